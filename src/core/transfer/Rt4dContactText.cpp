#include "core/transfer/Rt4dContactText.h"

#include "core/csv/OutputTransform.h"
#include "core/interaction/Progress.h"
#include "core/model/Contact.h"
#include "core/model/ContactTable.h"
#include "core/model/GroupRule.h"
#include "core/transfer/RadioWriteImage.h"

#include <QString>

#include <algorithm>

namespace {

// One text of a line: transformed, and with the characters that would break the line made blanks. The
// buffer is kept from text to text.
void appendField(QByteArray &line, QStringView text, const OutputTransform &transform, bool trimName = false)
{
    static thread_local QString out;
    out.resize(0);
    if (trimName) {
        while (!text.isEmpty() && text.back() == u' ')
            text.chop(1);
    }
    if (!text.isEmpty())
        transform.appendText(out, text);
    if (trimName) {
        // A blank left at the end by the cut would come back as part of the name.
        while (!out.isEmpty() && out.back() == u' ')
            out.chop(1);
    }
    for (QChar &c : out) {
        if (c == u',' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    line.append(out.toUtf8());
}

// Digits, perhaps after a minus sign, too many for a 64-bit number: an ID out of range, not a damaged line.
bool isLongNumber(QStringView text)
{
    if (text.startsWith(u'-'))
        text = text.sliced(1);
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

void Rt4dContactText::appendLine(QByteArray &text, const Contact &contact, const OutputTransform &transform)
{
    appendLine(text, ContactView::of(contact), transform);
}

void Rt4dContactText::appendLine(QByteArray &text, const ContactView &contact,
                                 const OutputTransform &transform)
{
    text.append(QByteArray::number(contact.id.value_or(0)));
    text.append(',');
    appendField(text, contact.callSign, transform);
    text.append(',');
    static thread_local QString name;
    name.resize(0);
    name.append(contact.firstName);
    if (!contact.lastName.isEmpty())
        name.append(u' ').append(contact.lastName);
    appendField(text, name, transform, true);
    for (const QStringView field : {contact.city, contact.state, contact.country, contact.remarks}) {
        text.append(',');
        appendField(text, field, transform);
    }
    text.append('\n');
}

QByteArray Rt4dContactText::build(const ContactTable &table, const OutputTransform &transform, int *leftOut,
                                  Progress *progress)
{
    QByteArray text;
    const int rows = table.count();
    text.reserve(qsizetype(rows) * 48);
    int without = 0;
    for (int row = 0; row < rows; ++row) {
        const ContactView contact = table.view(row);
        if (contact.id)
            appendLine(text, contact, transform);
        else
            ++without;
        if (progress)
            progress->step(row + 1);
    }
    if (leftOut)
        *leftOut = without;
    return text;
}

MemoryImage Rt4dContactText::memoryImage(QByteArrayView text)
{
    const quint32 stored = quint32(text.size() + lengthFieldSize);
    QByteArray bytes;
    bytes.reserve(stored + blockSize);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char(stored >> shift & 0xff));
    bytes.append(text);
    if (const qsizetype rest = bytes.size() % blockSize)
        bytes.append(blockSize - rest, char(0xff));

    MemoryImage::Area area;
    area.start = 0;
    area.piecesPerBlock = 1;
    area.blockStep = quint32(blockSize);
    area.pieceSize = blockSize;
    area.bytes = std::move(bytes);
    MemoryImage image;
    image.addArea(std::move(area));
    return image;
}

quint32 Rt4dContactText::storedLength(QByteArrayView firstBlock)
{
    if (firstBlock.size() < lengthFieldSize)
        return 0;
    return quint32(quint8(firstBlock[0])) << 24 | quint32(quint8(firstBlock[1])) << 16 |
           quint32(quint8(firstBlock[2])) << 8 | quint32(quint8(firstBlock[3]));
}

Rt4dContactText::ReadResult Rt4dContactText::appendContacts(QByteArrayView text, ContactTable &table,
                                                            Progress *progress)
{
    // Whatever follows the last line feed is the fill or the rest of a block, not a line.
    const qsizetype end = text.lastIndexOf('\n');
    ReadResult result;
    qsizetype position = 0;
    qsizetype lineNumber = 0;
    // A line feed as the very last byte after the last line is an empty line of nothing, not a line.
    while (end > 0 && position < end) {
        const qsizetype lineEnd = text.indexOf('\n', position);
        const QString line = QString::fromUtf8(text.sliced(position, lineEnd - position));
        position = lineEnd + 1;
        ++lineNumber;
        if (progress)
            progress->step(position);

        const QList<QStringView> fields = QStringView(line).split(u',');
        const auto field = [&fields](int index) {
            return index < fields.size() ? fields[index].toString() : QString();
        };
        bool numeric = false;
        const qint64 id = fields[0].toLongLong(&numeric);
        if ((numeric && (id < 0 || id > RadioWriteImage::maxId)) || (!numeric && isLongNumber(fields[0]))) {
            ++result.idsOutOfRange;
            continue;
        }
        Contact contact;
        if (numeric) {
            contact.id = qint32(id);
            contact.group = GroupRule::fromIdText(fields[0]);
            contact.callSign = field(1);
            contact.firstName = field(2);
            contact.city = field(3);
            contact.state = field(4);
            contact.country = field(5);
            contact.remarks = field(6);
        }
        if (!numeric || !table.appendRecord(contact)) {
            result.ok = false;
            result.failedLine = lineNumber;
            return result;
        }
    }
    return result;
}
