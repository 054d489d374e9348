/*
 * Turns a write image back into contacts and sorts the contacts of two tables into missing, extra,
 * changed and equal. appendWrittenContacts picks the decoder by radio family and fills a table,
 * which can then go to compare as the expected side. compare only reads its tables and returns a
 * fresh result.
 */
#include "core/transfer/RadioListComparison.h"

#include "core/model/Contact.h"
#include "core/model/ContactTable.h"
#include "core/transfer/AtCompatibleRecordDecoder.h"
#include "core/transfer/RadioWriteImage.h"
#include "core/transfer/Rt4dContactText.h"

namespace {

// Least significant byte first: 10 27 00 00 gives 10000. The row must hold four bytes; the quint8
// casts keep bytes from 80 up from being sign-extended.
quint32 storedCount(QByteArrayView countRow)
{
    return quint32(quint8(countRow[0])) | quint32(quint8(countRow[1])) << 8 |
           quint32(quint8(countRow[2])) << 16 | quint32(quint8(countRow[3])) << 24;
}

// Most significant byte first, unlike the count row: 00 00 01 00 gives 256. The length includes
// its own field.
quint32 storedLength(QByteArrayView firstBlock)
{
    return quint32(quint8(firstBlock[0])) << 24 | quint32(quint8(firstBlock[1])) << 16 |
           quint32(quint8(firstBlock[2])) << 8 | quint32(quint8(firstBlock[3]));
}

// The stored fields a radio can differ in; the ID is what contacts are matched by.
constexpr ContactField comparedFields[] = {
    ContactField::Group,   ContactField::CallAlert, ContactField::FirstName, ContactField::LastName,
    ContactField::City,    ContactField::CallType,  ContactField::State,     ContactField::CallSign,
    ContactField::Country, ContactField::Remarks};

} // namespace

bool RadioListComparison::appendWrittenContacts(const RadioWriteImage &image, RadioProtocol::Family family,
                                                ContactTable &into)
{
    const QList<MemoryImage::Area> &areas = image.image().areas();
    if (family == RadioProtocol::Family::Rt4d) {
        if (areas.isEmpty() || areas[0].bytes.size() < Rt4dContactText::lengthFieldSize)
            return false;
        const QByteArrayView stored(areas[0].bytes);
        // A stored length beyond the area is held to the area's size, and one shorter than the
        // length field gives an empty text, because sliced needs a range within the bytes.
        const qsizetype length = qMin(stored.size(), qsizetype(storedLength(stored)));
        const QByteArrayView text = stored.sliced(
            Rt4dContactText::lengthFieldSize, qMax<qsizetype>(0, length - Rt4dContactText::lengthFieldSize));
        return Rt4dContactText::appendContacts(text, into).ok;
    }
    // The ID index, the count row and the record data.
    if (areas.size() < 3 || areas[1].bytes.size() < 4)
        return false;
    return AtCompatibleRecordDecoder::appendContacts(areas[2].bytes, storedCount(areas[1].bytes), into).ok;
}

// Rows are walked in table order, so the result lists are in ID order only if the tables are. An
// ID that stands twice in `expected` is looked up and reported for each row.
RadioListComparison RadioListComparison::compare(const ContactTable &expected, const ContactTable &radio)
{
    RadioListComparison result;
    for (int row = 0; row < expected.count(); ++row) {
        const std::optional<qint32> id = expected.idAt(row);
        if (!id)
            continue;
        const std::optional<int> found = radio.locate(*id);
        if (!found) {
            result.m_missing.append(*id);
            continue;
        }
        Changed changed;
        changed.id = *id;
        for (const ContactField field : comparedFields) {
            const QVariant want = expected.value(row, field);
            const QVariant have = radio.value(*found, field);
            // An empty text and a text that is not there read alike.
            const bool same =
                ContactFields::isText(field) ? want.toString() == have.toString() : want == have;
            if (!same)
                changed.fields.append({field, want, have});
        }
        if (changed.fields.isEmpty())
            ++result.m_equal;
        else
            result.m_changed.append(std::move(changed));
    }
    // IDs in both tables were settled above; this pass adds only those `expected` lacks.
    for (int row = 0; row < radio.count(); ++row) {
        const std::optional<qint32> id = radio.idAt(row);
        if (id && !expected.locate(*id))
            result.m_extra.append(*id);
    }
    return result;
}
