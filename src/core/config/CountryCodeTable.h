#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The country names by DMR country code (a contact's group number), filled from CountryCode.xml.
class CountryCodeTable
{
public:
    struct Row
    {
        qint32 code;
        QString country;
    };

    static constexpr int CountryWidth = 40;

    // Shown in Czech whatever the interface language, because the language file is not loaded yet.
    static QString loadErrorText();

    void clear();
    // The country name is cut to CountryWidth characters.
    void append(qint32 code, const QString &country);
    int count() const { return int(m_rows.size()); }
    const Row &row(int index) const { return m_rows.at(index); }
    // Several entries may share a code; the first one names it.
    std::optional<QString> countryOf(qint32 code) const;

    // Replaces the rows with the entries of the file: every child element of the root element, whatever its
    // name, with the attributes Code and Country. A missing Country gives an empty name. False unless the
    // whole file was read: a missing or not well-formed file leaves the table empty and not open; an
    // unreadable Code ends the load, and the table stays open with the rows read before it.
    bool loadFromFile(const QString &path);
    // Why the last load failed, in English ("no closing tag (line 3, column 1)"); empty after a full load.
    const QString &loadProblem() const { return m_loadProblem; }
    // True once a load has read the file as XML, whether or not every entry could be read: the grid names
    // the countries of whatever rows the table holds then. Not open, the grid names none at all.
    bool isOpen() const { return m_open; }

private:
    bool m_open = false;
    QString m_loadProblem;
    QList<Row> m_rows;
    // Row of the first entry of each code, built on the first lookup: the grid asks for a country per cell.
    mutable QHash<qint32, int> m_firstRow;
    mutable bool m_indexed = false;
};
