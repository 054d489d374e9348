#include "core/lang/InterfaceTexts.h"

#include "core/interaction/Interaction.h"
#include "core/lang/LanguageFile.h"
#include "core/lang/TextTable.h"

#include <algorithm>

namespace {

// The blanks the XML reader drops from a text made of nothing else. A CDATA section or character references
// can still bring such a text through, and it must count as missing all the same.
bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; });
}

} // namespace

InterfaceTexts::InterfaceTexts(QString languagesFile)
    : mainWindowTitle(englishTitle()), missingLanguagesFileMessage(TextTable::missingFileText.toString()),
      unreadableLanguagesFileMessage(TextTable::unreadableFileText.toString()),
      noLanguagesMessage(TextTable::noLanguagesText.toString()), m_languagesFile(std::move(languagesFile))
{
    for (const TextTable::Entry &entry : TextTable::entries()) {
        if (entry.variable)
            this->*entry.variable = entry.builtIn;
    }
}

QString InterfaceTexts::englishTitle()
{
    return QStringLiteral("Velmora Ver." VELMORA_VERSION " - contact list editor for DMR radios");
}

QString InterfaceTexts::czechTitle()
{
    return QStringLiteral("Velmora Ver." VELMORA_VERSION " - editor seznamu kontaktů pro radiostanice DMR");
}

void InterfaceTexts::load(int language, Interaction &ui)
{
    // A fresh document every time, so edits to the file show at the next switch. Until it proves usable the
    // previous one stays: the current node points into it.
    LanguageFile::Result file = LanguageFile::read(m_languagesFile);
    if (file.status == LanguageFile::Status::Missing) {
        ui.showMessage(missingLanguagesFileMessage, Interaction::MessageKind::Warning);
        return;
    }
    if (file.status == LanguageFile::Status::Unreadable) {
        ui.showMessage(unreadableLanguagesFileMessage.arg(file.reason), Interaction::MessageKind::Warning);
        return;
    }
    std::unique_ptr<pugi::xml_document> document = std::move(file.document);
    const pugi::xml_node languages = document->child("Languages");
    if (!languages) {
        ui.showMessage(noLanguagesMessage, Interaction::MessageKind::Warning);
        return;
    }

    pugi::xml_node node;
    switch (language) {
    case 0:
        node = languages.child("English");
        mainWindowTitle = englishTitle();
        break;
    case 1:
        // A file without Czech is not an error: every key falls back to English.
        node = languages.child("Czech");
        mainWindowTitle = czechTitle();
        break;
    default:
        node = languages.child("English");
        break;
    }
    m_document = std::move(document);
    m_languageNode = node;
}

std::optional<QString> InterfaceTexts::lookup(QStringView section, QStringView key) const
{
    return lookupUtf8(section.toUtf8().constData(), key.toUtf8().constData());
}

std::optional<QString> InterfaceTexts::lookupUtf8(const char *section, const char *key) const
{
    // A null node yields null children, so a missing language or section falls through to the checks below.
    const pugi::xml_node keyNode = m_languageNode.child(section).child(key);
    const pugi::xml_node textNode = keyNode.first_child();
    if (!textNode || textNode.next_sibling())
        return std::nullopt;
    if (textNode.type() != pugi::node_pcdata && textNode.type() != pugi::node_cdata)
        return std::nullopt;
    QString value = QString::fromUtf8(textNode.value());
    if (isBlank(value))
        return std::nullopt;
    return value;
}

QString InterfaceTexts::text(QStringView section, QStringView key) const
{
    if (std::optional<QString> value = lookup(section, key))
        return *std::move(value);
    return TextTable::builtIn(section, key);
}

void InterfaceTexts::applyTextVariables()
{
    for (const TextTable::Entry &entry : TextTable::entries()) {
        if (!entry.variable)
            continue;
        std::optional<QString> value = lookupUtf8(entry.section, entry.key);
        this->*entry.variable = value ? *std::move(value) : entry.builtIn;
    }
}

void InterfaceTexts::applyTextVariables(QStringView section)
{
    for (const TextTable::Entry &entry : TextTable::entries()) {
        if (!entry.variable || section != QLatin1String(entry.section))
            continue;
        std::optional<QString> value = lookupUtf8(entry.section, entry.key);
        this->*entry.variable = value ? *std::move(value) : entry.builtIn;
    }
}
