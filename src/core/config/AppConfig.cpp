/*
 * Holds an XML settings document in memory, answers lookups from it and writes changed values back
 * to the same file. A successful load() has to come before any save, since it sets the path and
 * notes the indentation, line ends and byte order mark that serialise() restores. A change goes
 * into the document first, and save() then rewrites the whole file. Texts for elements the file
 * lacks wait in m_heldTexts, where readText() finds them but serialise() does not.
 */
#include "core/config/AppConfig.h"

#include "core/files/DataFile.h"
#include "core/files/FileProblem.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// Comments, processing instructions and the document type are kept so that a save gives the user's file
// back with only the changed value different.
constexpr unsigned int parseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_declaration |
                                      pugi::parse_pi | pugi::parse_doctype;

// pugixml does not keep the byte order mark in the document, so load() notes it and serialise()
// puts it back.
const QByteArray utf8Bom("\xEF\xBB\xBF");

bool isText(const pugi::xml_node &node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The element's own text; a comment beside it does not end it.
QString elementText(const pugi::xml_node &element)
{
    // All text and CDATA pieces are joined, so 23<!-- x -->0 reads as "230".
    QByteArray text;
    for (const pugi::xml_node &child : element.children()) {
        if (isText(child))
            text.append(child.value());
    }
    return QString::fromUtf8(text);
}

// The new text goes into the first text node and later text nodes are removed, so comments stay in
// place: setting 23<!-- x -->0 to 5 gives 5<!-- x -->. The element is passed by value, but it is a
// handle, so the document itself changes.
void setElementText(pugi::xml_node element, const QByteArray &text)
{
    pugi::xml_node first;
    for (pugi::xml_node child = element.first_child(); child;) {
        // Fetched before the child may be removed, because a removed node no longer leads to its
        // sibling.
        const pugi::xml_node next = child.next_sibling();
        if (isText(child)) {
            if (first)
                element.remove_child(child);
            else
                first = child;
        }
        child = next;
    }
    if (!first)
        first = element.append_child(pugi::node_pcdata);
    first.set_value(text.constData());
}

// The first indented line of the file is taken as one level of indentation.
QByteArray indentUnit(const QByteArray &bytes)
{
    // The search starts after the first line break. Only a line whose blanks are followed by "<"
    // counts, so blank lines and indented text are passed over; a first such line of two spaces
    // and <Global> gives two spaces. Without one, a tab is used.
    qsizetype line = bytes.indexOf('\n');
    while (line >= 0) {
        qsizetype end = line + 1;
        while (end < bytes.size() && (bytes.at(end) == ' ' || bytes.at(end) == '\t'))
            ++end;
        if (end > line + 1 && end < bytes.size() && bytes.at(end) == '<')
            return bytes.mid(line + 1, end - line - 1);
        line = bytes.indexOf('\n', end);
    }
    return QByteArrayLiteral("\t");
}

QString heldKey(const char *section, const char *name)
{
    return QLatin1StringView(section) + u'/' + QLatin1StringView(name);
}

// pugixml may hand over the output in several pieces, so each call appends.
class ByteArrayWriter : public pugi::xml_writer
{
public:
    QByteArray bytes;
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
};

} // namespace

QString AppConfig::loadErrorText()
{
    return QStringLiteral("Chyba načítání souboru Config.xml. Soubor neexistuje nebo má chybnou strukturu.");
}

bool AppConfig::load(const QString &path)
{
    // Everything from an earlier load is dropped first, and m_path is set again only at the very
    // end. After a failed load it is therefore empty, which makes save() refuse.
    m_document.reset();
    m_path.clear();
    m_loadProblem.clear();
    m_heldTexts.clear();
    const DataFile::Result file = DataFile::read(path);
    if (file.status != DataFile::Status::Read) {
        m_loadProblem = file.reason;
        return false;
    }
    const QByteArray &bytes = file.bytes;
    // A broken file leaves whatever pugixml parsed before the error in the document; none of it may be used.
    if (const pugi::xml_parse_result parsed =
            m_document.load_buffer(bytes.constData(), size_t(bytes.size()), parseOptions);
        !parsed) {
        m_loadProblem = DataFile::parseProblem(parsed, bytes);
        m_document.reset();
        return false;
    }
    if (!m_document.child("Config")) {
        m_loadProblem = QStringLiteral("it has no Config element");
        m_document.reset();
        return false;
    }
    m_path = path;
    m_indent = indentUnit(bytes);
    // A single CRLF anywhere marks the file, and a save then writes every line end that way.
    m_crlf = bytes.contains("\r\n");
    m_bom = bytes.startsWith(utf8Bom);
    return true;
}

bool AppConfig::hasConfig() const
{
    return bool(m_document.child("Config"));
}

pugi::xml_node AppConfig::globalElement(const char *name) const
{
    // In pugixml a child of an empty node is again an empty node, so a missing Config or Global
    // needs no check of its own.
    return m_document.child("Config").child("Global").child(name);
}

std::optional<QString> AppConfig::readGlobalText(const char *name) const
{
    const pugi::xml_node element = globalElement(name);
    if (!element)
        return std::nullopt;
    return elementText(element);
}

std::optional<qint32> AppConfig::readGlobalInteger(const char *name) const
{
    const pugi::xml_node element = globalElement(name);
    if (!element)
        return std::nullopt;
    return ConfigValue::parseInteger(elementText(element));
}

std::optional<bool> AppConfig::readGlobalTruth(const char *name) const
{
    const pugi::xml_node element = globalElement(name);
    if (!element)
        return std::nullopt;
    return ConfigValue::parseTruth(elementText(element));
}

QList<RadioProfileNode> AppConfig::profiles() const
{
    QList<RadioProfileNode> result;
    // The parse options keep comments as nodes, so children that are not elements have to be
    // passed over.
    for (const pugi::xml_node &profile : m_document.child("Config").child("Device").children()) {
        if (profile.type() == pugi::node_element)
            result.append(RadioProfileNode::read(profile));
    }
    return result;
}

bool AppConfig::hasDevice() const
{
    return bool(m_document.child("Config").child("Device"));
}

std::optional<QString> AppConfig::readText(const char *section, const char *name) const
{
    // An element in the document takes precedence; a held text counts only while there is none.
    if (const pugi::xml_node element = m_document.child("Config").child(section).child(name))
        return elementText(element);
    const auto held = m_heldTexts.constFind(heldKey(section, name));
    if (held != m_heldTexts.cend())
        return *held;
    return std::nullopt;
}

std::optional<QString> AppConfig::webAddress(const char *name) const
{
    std::optional<QString> address = readText("Web", name);
    if (address && address->isEmpty())
        return std::nullopt;
    return address;
}

std::optional<QList<qint32>> AppConfig::filterList(const char *name) const
{
    const std::optional<QString> text = readText("Filter", name);
    if (!text)
        return std::nullopt;
    QList<qint32> groups;
    // For example "230, abc,,231" gives 230 and 231, while "abc" alone gives no list.
    for (QStringView piece : QStringView(*text).tokenize(u',')) {
        if (const std::optional<qint32> group = ConfigValue::parseInteger(piece.trimmed()))
            groups.append(*group);
    }
    if (groups.isEmpty())
        return std::nullopt;
    return groups;
}

bool AppConfig::writeGlobal(const char *name, const QString &text)
{
    const pugi::xml_node element = globalElement(name);
    if (!element)
        return false;
    setElementText(element, text.toUtf8());
    return save();
}

QList<qsizetype> AppConfig::writeTexts(const QList<TextChange> &changes)
{
    QList<qsizetype> notSaved;
    QList<qsizetype> inDocument;
    for (qsizetype i = 0; i < changes.size(); ++i) {
        const TextChange &change = changes.at(i);
        const pugi::xml_node element = m_document.child("Config").child(change.section).child(change.name);
        if (element) {
            setElementText(element, change.text.toUtf8());
            inDocument.append(i);
        } else {
            m_heldTexts.insert(heldKey(change.section, change.name), change.text);
            notSaved.append(i);
        }
    }
    // No save is tried when none of the changes found an element. When a save fails, the changes
    // made in memory are reported too, and sorting restores the caller's order: with three changes
    // of which only position 1 lacks an element, the list goes from 1 to 1, 0, 2 and then to 0, 1,
    // 2.
    if (!inDocument.isEmpty() && !save()) {
        notSaved += inDocument;
        std::sort(notSaved.begin(), notSaved.end());
    }
    return notSaved;
}

QByteArray AppConfig::serialise()
{
    unsigned int flags = pugi::format_indent;
    QByteArray bytes;
    if (m_bom)
        bytes.append(utf8Bom);

    pugi::xml_node declaration;
    for (const pugi::xml_node &node : m_document.children()) {
        if (node.type() == pugi::node_declaration) {
            declaration = node;
            break;
        }
    }
    if (declaration) {
        // The file is always written in UTF-8, whatever it was read in.
        pugi::xml_attribute encoding = declaration.attribute("encoding");
        // A name that differs only in letter case, such as "UTF-8", stays as the user wrote it. A
        // declaration without an encoding is left alone, since UTF-8 is what XML assumes then.
        if (encoding && QByteArray(encoding.value()).compare("utf-8", Qt::CaseInsensitive) != 0)
            encoding.set_value("utf-8");
    } else {
        // pugixml would otherwise add a declaration of its own that names no encoding.
        flags |= pugi::format_no_declaration;
        bytes.append("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    }

    ByteArrayWriter writer;
    m_document.save(writer, m_indent.constData(), flags, pugi::encoding_utf8);
    bytes.append(writer.bytes);
    // Done last, so that it also covers the declaration line added above. Parsing has turned line
    // ends into a plain LF and the writer uses LF too, so no CR is doubled.
    if (m_crlf)
        bytes.replace("\n", "\r\n");
    return bytes;
}

bool AppConfig::save()
{
    // A write-protected Config.xml is never replaced, not even when the program runs as root.
    const QFileInfo info(m_path);
    // An empty path means no file was loaded. A file deleted since then is not created again.
    if (m_path.isEmpty() || !info.isFile() || FileProblems::isWriteProtected(info))
        return false;

    const QByteArray bytes = serialise();
    // Written beside the file and renamed over it, so a failure halfway never leaves a truncated Config.xml.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result needs no check here: after a write error commit() returns false and leaves the
    // old file in place.
    file.write(bytes);
    return file.commit();
}
