/*
 * Keeps country rows in file order and finds a name by code through a hash from each code to its
 * first row. The hash is built by the first lookup and then kept in step by append, while clear
 * discards both. Loading empties the table, parses the XML and appends entry by entry, so rows
 * read before a faulty entry remain usable.
 */
#include "core/config/CountryCodeTable.h"

#include "core/config/ConfigValue.h"
#include "core/files/DataFile.h"
#include "core/model/ContactField.h"

#include <pugixml.hpp>

QString CountryCodeTable::loadErrorText()
{
    return QStringLiteral(
        "Chyba načítání souboru CountryCode.xml. Soubor neexistuje nebo má chybnou strukturu.");
}

void CountryCodeTable::clear()
{
    m_rows.clear();
    m_firstRow.clear();
    m_indexed = false;
}

void CountryCodeTable::append(qint32 code, const QString &country)
{
    m_rows.append({code, ContactFields::cutToWidth(country, CountryWidth)});
    // Before the first lookup there is no index to maintain. Afterwards a new code gets the index
    // of the row just added, while a repeated code keeps pointing to its earlier row.
    if (m_indexed && !m_firstRow.contains(code))
        m_firstRow.insert(code, int(m_rows.size()) - 1);
}

std::optional<QString> CountryCodeTable::countryOf(qint32 code) const
{
    if (!m_indexed) {
        m_firstRow.clear();
        for (int i = 0; i < m_rows.size(); ++i) {
            if (!m_firstRow.contains(m_rows.at(i).code))
                m_firstRow.insert(m_rows.at(i).code, i);
        }
        m_indexed = true;
    }
    const auto found = m_firstRow.constFind(code);
    if (found == m_firstRow.cend())
        return std::nullopt;
    return m_rows.at(*found).country;
}

bool CountryCodeTable::loadFromFile(const QString &path)
{
    // Cleared before the file is read, so a failed load cannot leave the rows of an earlier one
    // behind.
    clear();
    m_open = false;
    m_loadProblem.clear();
    const DataFile::Result file = DataFile::read(path);
    if (file.status != DataFile::Status::Read) {
        m_loadProblem = file.reason;
        return false;
    }
    pugi::xml_document document;
    if (const pugi::xml_parse_result parsed =
            document.load_buffer(file.bytes.constData(), size_t(file.bytes.size()));
        !parsed) {
        m_loadProblem = DataFile::parseProblem(parsed, file.bytes);
        return false;
    }
    // The root's name is not examined, like the names of the entries.
    const pugi::xml_node root = document.document_element();
    if (!root) {
        m_loadProblem = QStringLiteral("the file holds no element");
        return false;
    }
    // Open from here on: an entry that cannot be read ends the load, and the rows before it keep naming
    // their countries.
    m_open = true;
    for (const pugi::xml_node &entry : root.children()) {
        // Text between the entries is a child node as well; having no Code attribute, it would
        // otherwise end the load as an unreadable entry.
        if (entry.type() != pugi::node_element)
            continue;
        const std::optional<qint32> code =
            ConfigValue::parseInteger(QString::fromUtf8(entry.attribute("Code").value()));
        if (!code) {
            // offset_debug gives the position of the element's name, so one less is its opening
            // bracket.
            m_loadProblem = QStringLiteral("the code \"%1\" is not a number (%2)")
                                .arg(QString::fromUtf8(entry.attribute("Code").value()),
                                     DataFile::placeOf(file.bytes, entry.offset_debug() - 1));
            return false;
        }
        append(*code, QString::fromUtf8(entry.attribute("Country").value()));
    }
    return true;
}
