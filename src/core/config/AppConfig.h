#pragma once

#include "core/config/ConfigValue.h"
#include "core/config/GlobalSetting.h"
#include "core/config/RadioProfileNode.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <type_traits>

#include <pugixml.hpp>

// Config.xml as loaded at start (the data module's config), held for the whole run. Every reader takes
// its value from memory and falls back when an element is missing; nothing here ever adds or removes an
// element, and a settings write saves the whole document back to the file it came from.
class AppConfig
{
public:
    // Shown in Czech whatever the interface language, because the language file is not loaded yet.
    static QString loadErrorText();

    // False for a missing or not well-formed file or one without a Config element. The document is then left
    // without Config, so every reader falls back to its default and every write fails, and the user's file
    // is never replaced by a program that could not read it.
    bool load(const QString &path);
    // Why the last load failed, in English ("no closing tag (line 3, column 1)"); empty after a good load.
    const QString &loadProblem() const { return m_loadProblem; }
    bool hasConfig() const;
    const QString &path() const { return m_path; }
    const pugi::xml_document &document() const { return m_document; }

    template <class T>
    T read(const GlobalSetting<T> &setting) const;
    // Writes the value in the form the program uses: decimal, "-1" or "0". An empty SelDevice writes nothing.
    template <class T>
    bool write(const GlobalSetting<T> &setting, const std::type_identity_t<T> &value);

    // The text of Config/Global/<name> as written; nothing when the element is missing.
    std::optional<QString> readGlobalText(const char *name) const;
    // The text of Config/Global/<name> in the integer or truth format; nothing when missing or unreadable.
    std::optional<qint32> readGlobalInteger(const char *name) const;
    std::optional<bool> readGlobalTruth(const char *name) const;

    // Every child element of Config/Device in document order; how many are offered is the caller's choice.
    QList<RadioProfileNode> profiles() const;
    bool hasDevice() const;
    // The text of Config/<section>/<name> for this run: the element's text, or what the user set where the
    // file has no such element; nothing when neither.
    std::optional<QString> readText(const char *section, const char *name) const;
    // The text of Config/Web/<name>; an element without text counts as missing.
    std::optional<QString> webAddress(const char *name) const;
    // The group numbers of Config/Filter/<name>, in the order written: numbers separated by commas, blanks
    // around each ignored. A piece that is empty or no number is skipped, so one typing error costs one
    // group and not the whole region. Nothing when the element is missing or gives no number at all.
    std::optional<QList<qint32>> filterList(const char *name) const;

    // Replaces the text of the existing element Config/Global/<name> and saves the whole document. False when
    // an element is missing (nothing is created) or the file cannot be replaced; the new text stays in memory
    // either way, since the caller has already put the setting into effect.
    bool writeGlobal(const char *name, const QString &text);

    struct TextChange
    {
        const char *section; // a child of Config
        const char *name;    // a child of the section
        QString text;
    };
    // Puts each text into its existing element and saves the whole document once. An element the file lacks
    // is not created: its text is held for the run, where readText and the readers above find it. The
    // positions of the changes that did not reach the file: those without an element, and every one when the
    // file cannot be replaced.
    QList<qsizetype> writeTexts(const QList<TextChange> &changes);

private:
    pugi::xml_node globalElement(const char *name) const;
    bool save();
    QByteArray serialise();

    pugi::xml_document m_document;
    QString m_path;
    QString m_loadProblem;
    // Texts the user set for elements the file does not have, by "section/name"; never saved.
    QHash<QString, QString> m_heldTexts;
    // How the loaded file was laid out, so that a save changes as little of it as the XML writer allows.
    QByteArray m_indent = "\t";
    bool m_crlf = false;
    bool m_bom = false;
};

template <class T>
T AppConfig::read(const GlobalSetting<T> &setting) const
{
    if constexpr (std::is_same_v<T, bool>) {
        return readGlobalTruth(setting.name).value_or(setting.fallback);
    } else if constexpr (std::is_same_v<T, qint32>) {
        return readGlobalInteger(setting.name).value_or(setting.fallback);
    } else {
        static_assert(std::is_same_v<T, std::optional<qint32>>, "unsupported setting type");
        const std::optional<qint32> value = readGlobalInteger(setting.name);
        return value ? value : setting.fallback;
    }
}

template <class T>
bool AppConfig::write(const GlobalSetting<T> &setting, const std::type_identity_t<T> &value)
{
    if constexpr (std::is_same_v<T, bool>) {
        return writeGlobal(setting.name, ConfigValue::formatTruth(value));
    } else if constexpr (std::is_same_v<T, qint32>) {
        return writeGlobal(setting.name, QString::number(value));
    } else {
        static_assert(std::is_same_v<T, std::optional<qint32>>, "unsupported setting type");
        return value && writeGlobal(setting.name, QString::number(*value));
    }
}
