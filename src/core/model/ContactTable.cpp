/*
 * Holds the contact list as compact rows in ID order, their texts packed in one arena, with a
 * cursor, an edit buffer and notices to listeners. New contacts pass keyTaken() and then
 * storeOrdered(), which inserts them in place, or collects them in m_pending while listeners are
 * suspended; ensureOrdered() merges those before rows are read. While recording is on, changes go
 * into a ContactStep as they happen, and apply() later swaps such a change for its reverse.
 * Removed texts are only counted as unused until compactTextsIfWorthwhile() copies the rest.
 */
#include "core/model/ContactTable.h"

#include "core/model/CodeNameTable.h"
#include "core/model/ContactChange.h"
#include "core/model/ContactStep.h"
#include "core/model/ContactTableListener.h"
#include "core/model/RadixSort.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {
// The text fields in the order they are packed into one string per contact.
constexpr std::array<ContactField, 7> packedTexts{
    ContactField::FirstName, ContactField::LastName, ContactField::City,   ContactField::State,
    ContactField::CallSign,  ContactField::Country,  ContactField::Remarks};

int packedIndex(ContactField field)
{
    for (int i = 0; i < int(packedTexts.size()); ++i) {
        if (packedTexts[i] == field)
            return i;
    }
    return -1;
}

enum HasBits : quint8
{
    HasId = 1,
    HasGroup = 2,
    HasAlert = 4,
    HasType = 8,
    // Typed in by the user (the record dialog, a bulk write) rather than loaded from a file, radio or site.
    ByHand = 16
};

// The text fields of a contact in packing order; works for const and non-const contacts alike.
template <typename ContactRef>
auto textOf(ContactRef &contact, int index)
{
    // Pointers rather than values, so that viewOf() can write through them while pack() reads. The
    // order must match packedTexts, as the same index picks a field's width there and its text
    // here.
    const std::array texts{&contact.firstName, &contact.lastName, &contact.city,   &contact.state,
                           &contact.callSign,  &contact.country,  &contact.remarks};
    return texts[index];
}
} // namespace

// One stored contact: its numbers, which of them have a value, and where its seven texts lie one after
// another in the table's text arena; the contact itself holds no memory of its own.
struct ContactTable::Packed
{
    const char16_t *texts = nullptr;
    qint32 id = 0;
    qint32 group = 0;
    qint32 alert = 0;
    qint32 type = 0;
    // HasBits flags. A number whose bit is clear has no value, which its stored 0 alone could not
    // tell from a real 0.
    quint8 has = 0;
    // UTF-16 units of each text, in packing order. A quint8 ends at 255, so a field's width must
    // keep its cut text within that, and a character can take two units.
    std::array<quint8, 7> lengths{};

    // Sort key of the row: the ID widened to 64 bits, so that NullKey can lie below every possible
    // ID.
    qint64 key() const { return (has & HasId) ? qint64(id) : NullKey; }
    std::optional<qint32> idValue() const { return (has & HasId) ? std::optional<qint32>(id) : std::nullopt; }

    qsizetype textUnits() const
    {
        qsizetype units = 0;
        for (const quint8 length : lengths)
            units += length;
        return units;
    }

    QStringView text(int index) const
    {
        // No offsets are stored: with lengths 4, 4, 4 at the front, the third text (index 2)
        // starts at 4 + 4 = 8.
        qsizetype offset = 0;
        for (int i = 0; i < index; ++i)
            offset += lengths[i];
        return QStringView(texts + offset, lengths[index]);
    }
};

ContactTable::ContactTable(const CodeNameTable *callTypes, const CodeNameTable *callAlerts)
    : m_callTypes(callTypes), m_callAlerts(callAlerts)
{
}

ContactTable::~ContactTable() = default;

void ContactTable::setLookups(const CodeNameTable *callTypes, const CodeNameTable *callAlerts)
{
    m_callTypes = callTypes;
    m_callAlerts = callAlerts;
}

template <typename Notify>
void ContactTable::notify(Notify &&notifyOne) const
{
    if (m_disableDepth > 0)
        return;
    for (ContactTableListener *listener : m_listeners)
        notifyOne(listener);
}

ContactTable::Packed ContactTable::pack(const ContactView &contact)
{
    return pack(contact, m_texts);
}

// Builds a stored contact from a view, with its texts copied into the given arena: the table's
// own, or a batch's that the table adopts later. The ByHand mark starts clear; post() sets it.
ContactTable::Packed ContactTable::pack(const ContactView &contact, TextArena &texts)
{
    Packed packed;
    packed.id = contact.id.value_or(0);
    packed.group = contact.group.value_or(0);
    packed.alert = contact.callAlert.value_or(0);
    packed.type = contact.callType.value_or(0);
    packed.has = (contact.id ? HasId : 0) | (contact.group ? HasGroup : 0) |
                 (contact.callAlert ? HasAlert : 0) | (contact.callType ? HasType : 0);

    std::array<QStringView, 7> cut;
    qsizetype total = 0;
    for (int i = 0; i < int(packedTexts.size()); ++i) {
        const QStringView text = *textOf(contact, i);
        const int width = ContactFields::width(packedTexts[i]);
        // Most texts are far shorter than their width, which only then needs counting in code points.
        cut[i] = text.size() <= width ? text : text.left(ContactFields::unitsWithin(text, width));
        packed.lengths[i] = quint8(cut[i].size());
        total += cut[i].size();
    }
    if (total > 0) {
        char16_t *out = texts.allocate(total);
        packed.texts = out;
        for (const QStringView text : cut)
            out = std::copy(text.utf16(), text.utf16() + text.size(), out);
    }
    return packed;
}

ContactTable::Batch::Batch() = default;
ContactTable::Batch::~Batch() = default;

// The rows point into the text arena, so both must change hands together, or the moved rows would
// point into memory of the other batch.
ContactTable::Batch::Batch(Batch &&other) noexcept : m_rows(std::move(other.m_rows))
{
    m_texts.swap(other.m_texts);
}

ContactTable::Batch &ContactTable::Batch::operator=(Batch &&other) noexcept
{
    m_rows = std::move(other.m_rows);
    m_texts.swap(other.m_texts);
    other.m_rows.clear();
    other.m_texts.clear();
    return *this;
}

void ContactTable::Batch::clear(int contacts)
{
    m_rows.clear();
    m_rows.reserve(size_t(qMax(contacts, 0)));
    m_texts.clear();
}

int ContactTable::Batch::count() const
{
    return int(m_rows.size());
}

std::optional<qint32> ContactTable::Batch::idAt(int index) const
{
    return m_rows.at(size_t(index)).idValue();
}

qsizetype ContactTable::Batch::memoryBytes() const
{
    return qsizetype(m_rows.capacity() * sizeof(Packed)) +
           m_texts.storedUnits() * qsizetype(sizeof(char16_t));
}

void ContactTable::Batch::append(const ContactView &contact)
{
    // Huge pages from the start: a batch is a large part of a large file.
    if (m_rows.empty())
        m_texts.reserve(TextArena::largestBlockUnits);
    m_rows.push_back(pack(contact, m_texts));
}

// Takes a batch's contacts in order without copying their texts. At the first ID already present
// it stops: the contacts before it stay in the table, it and the rest are given up, and the result
// names its index and ID.
ContactTable::BatchResult ContactTable::appendBatch(Batch &&batch)
{
    if (m_state == State::Inactive)
        open();
    // Adopted before any row is stored, since the rows keep pointing into the batch's text memory.
    m_texts.adopt(batch.m_texts);
    BatchResult result;
    for (size_t i = 0; i < batch.m_rows.size(); ++i) {
        Packed &packed = batch.m_rows[i];
        if (keyTaken(packed.key())) {
            m_lastError = duplicateIdText(packed.idValue());
            result.refused = int(i);
            result.refusedId = packed.idValue();
            for (size_t rest = i; rest < batch.m_rows.size(); ++rest)
                m_texts.release(batch.m_rows[rest].textUnits());
            break;
        }
        storeOrdered(std::move(packed));
    }
    batch.m_rows.clear();
    return result;
}

// Replaces this table's contacts with the other's, moving rows and texts instead of copying them,
// and leaves the other table open and empty. The listeners here get one reset for the whole
// exchange.
void ContactTable::takeContactsOf(ContactTable &other)
{
    other.ensureOrdered();
    suspendListeners();
    // On an open table that records, clear() sets the old list aside as a Table change, which
    // covers the contacts taken in afterwards as well.
    clear();
    m_texts.adopt(other.m_texts);
    m_rows = std::move(other.m_rows);
    other.m_rows = {};
    other.clear();
    first();
    resumeListeners();
}

Contact ContactTable::unpack(const Packed &packed)
{
    return viewOf(packed).toContact();
}

// Reads stored numbers and texts only. Derived names need the code tables, so value() resolves
// them before it comes here; the default case is reached by the seven text fields.
QVariant ContactTable::packedValue(const Packed &packed, ContactField field)
{
    switch (field) {
    case ContactField::Id:
        return (packed.has & HasId) ? QVariant(packed.id) : QVariant();
    case ContactField::Group:
        return (packed.has & HasGroup) ? QVariant(packed.group) : QVariant();
    case ContactField::CallAlert:
        return (packed.has & HasAlert) ? QVariant(packed.alert) : QVariant();
    case ContactField::CallType:
        return (packed.has & HasType) ? QVariant(packed.type) : QVariant();
    case ContactField::CallTypeName:
    case ContactField::CallAlertName:
        return {};
    default:
        return packed.text(packedIndex(field)).toString();
    }
}

void ContactTable::release(const Packed &packed)
{
    m_texts.release(packed.textUnits());
}

// Contacts outside m_rows and m_pending would keep pointers into the old arena, so callers first
// store or erase the contact they work on. Views handed out earlier point there too and must not
// outlive a change.
void ContactTable::compactTextsIfWorthwhile()
{
    if (!m_texts.worthCompacting())
        return;
    // Copies every stored text, in row order, into a new arena; the old one goes with its unused pieces.
    TextArena compacted;
    for (Rows *rows : {&m_rows, &m_pending}) {
        for (Packed &packed : *rows) {
            const qsizetype units = packed.textUnits();
            if (units == 0)
                continue;
            char16_t *const out = compacted.allocate(units);
            std::copy(packed.texts, packed.texts + units, out);
            packed.texts = out;
        }
    }
    m_texts.swap(compacted);
}

void ContactTable::open()
{
    if (m_state != State::Inactive)
        return;
    m_state = State::Browse;
    m_cursor = -1;
    m_eof = true;
}

// Empties the table and makes it inactive, dropping an edit in progress. Closing a table that is
// not open does nothing and sends no notices.
void ContactTable::close()
{
    if (m_state == State::Inactive)
        return;
    // Only a close that loses contacts is counted. Closing an empty table can still record a Table
    // change, but with the count unchanged hasRecordedChanges() sees nothing done.
    if (!m_rows.empty() || !m_pending.empty())
        ++m_changes;
    notify([](ContactTableListener *l) { l->contactsAboutToBeReset(); });
    if (ContactChange *record = recordInto(int(ContactChange::Kind::Table), true)) {
        // Moved aside whole, rows and texts: putting the list back costs nothing either.
        ensureOrdered();
        record->m_rows.m_rows = std::move(m_rows);
        record->m_rows.m_texts.swap(m_texts);
        m_rows = {};
    }
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_pending.clear();
    m_pending.shrink_to_fit();
    m_texts.clear();
    m_pendingKeys.clear();
    m_pendingInOrder = true;
    m_cursorKey.reset();
    m_cursor = -1;
    m_eof = true;
    m_state = State::Inactive;
    m_buffer = {};
    m_editRow = -1;
    notify([](ContactTableListener *l) { l->contactsReset(); });
}

void ContactTable::clear()
{
    close();
    open();
}

void ContactTable::reserve(int contacts)
{
    const size_t wanted = size_t(qMax(contacts, 0));
    if (m_disableDepth > 0)
        m_pending.reserve(wanted > m_rows.size() ? wanted - m_rows.size() : 0);
    else
        m_rows.reserve(wanted);
}

// Readers by row call this first. It is const, as merging does not alter which contacts the list
// holds, and afterwards m_pending is empty and the cursor is a row number again.
void ContactTable::ensureOrdered() const
{
    if (m_pending.empty())
        return;
    if (m_rows.empty() && m_pendingInOrder) {
        // A load in ID order into an empty table, the usual case: the pending contacts are the rows.
        m_rows.swap(m_pending);
        m_pending = {};
    } else {
        mergePending();
    }
    m_pendingKeys.clear();
    m_pendingInOrder = true;
    if (m_cursorKey) {
        m_cursor = lowerBound(*m_cursorKey);
        m_cursorKey.reset();
    }
}

void ContactTable::mergePending() const
{
    // Sort the pending contacts by key through an index, then merge them with the stored ones in one pass.
    // The contact without an ID, which sorts first, is at most one and is set apart from the others.
    std::vector<RadixSort::Item> order;
    order.reserve(m_pending.size());
    std::optional<int> withoutId;
    for (int i = 0; i < int(m_pending.size()); ++i) {
        if (m_pending[i].has & HasId)
            order.emplace_back(RadixSort::keyOf(m_pending[i].id), i);
        else
            withoutId = i;
    }
    if (!m_pendingInOrder)
        RadixSort::sort(order);
    // Goes in front only after sorting, since its sort key 0 is also that of the lowest qint32.
    if (withoutId)
        order.insert(order.begin(), {0, *withoutId});

    Rows merged;
    merged.reserve(m_rows.size() + m_pending.size());
    auto stored = m_rows.begin();
    // Each pending contact first lets the stored ones with smaller keys pass. Stored 10, 30 and
    // pending 20, 40 give 10, 20, 30, 40; equal keys do not meet, as keyTaken() refused them.
    for (const auto &[sortKey, index] : order) {
        const qint64 key = m_pending[index].key();
        while (stored != m_rows.end() && stored->key() < key)
            merged.push_back(std::move(*stored++));
        merged.push_back(std::move(m_pending[index]));
    }
    while (stored != m_rows.end())
        merged.push_back(std::move(*stored++));

    m_rows = std::move(merged);
    m_pending.clear();
    m_pending.shrink_to_fit();
}

// First row whose key is not below the given one, or the number of rows when all are. It looks at
// m_rows alone, so pending contacts are not seen.
int ContactTable::lowerBound(qint64 key) const
{
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), key,
                                     [](const Packed &packed, qint64 k) { return packed.key() < k; });
    return int(it - m_rows.begin());
}

// Checks stored and pending contacts without merging them, so that a load does not reorder the
// list for every contact.
bool ContactTable::keyTaken(qint64 key) const
{
    // A load in ID order asks only about keys beyond everything it has stored.
    if (!m_pending.empty() && m_pendingInOrder && key > m_pending.back().key() &&
        (m_rows.empty() || key > m_rows.back().key()))
        return false;
    const int row = lowerBound(key);
    if (row < int(m_rows.size()) && m_rows[row].key() == key)
        return true;
    if (m_pending.empty())
        return false;
    if (m_pendingInOrder) {
        const auto it = std::lower_bound(m_pending.begin(), m_pending.end(), key,
                                         [](const Packed &packed, qint64 k) { return packed.key() < k; });
        return it != m_pending.end() && it->key() == key;
    }
    return m_pendingKeys.contains(idOfKey(key));
}

QString ContactTable::duplicateIdText(std::optional<qint32> id)
{
    if (!id)
        return QStringLiteral("Key violation: a contact without a TG/DMR ID is already in the list.");
    return QStringLiteral("Key violation: the TG/DMR ID %1 is already in the list.").arg(*id);
}

int ContactTable::count() const
{
    return int(m_rows.size() + m_pending.size());
}

Contact ContactTable::record(int row) const
{
    ensureOrdered();
    return unpack(m_rows.at(row));
}

ContactView ContactTable::view(int row) const
{
    ensureOrdered();
    return viewOf(m_rows.at(row));
}

ContactView ContactTable::viewOf(const Packed &packed)
{
    ContactView view;
    if (packed.has & HasId)
        view.id = packed.id;
    if (packed.has & HasGroup)
        view.group = packed.group;
    if (packed.has & HasAlert)
        view.callAlert = packed.alert;
    if (packed.has & HasType)
        view.callType = packed.type;
    const char16_t *text = packed.texts;
    for (int i = 0; i < int(packedTexts.size()); ++i) {
        *textOf(view, i) = QStringView(text, packed.lengths[i]);
        text += packed.lengths[i];
    }
    return view;
}

// A row out of range gives an invalid QVariant. A code name gives an empty text when the contact
// has no code or no table of names is set.
QVariant ContactTable::value(int row, ContactField field) const
{
    ensureOrdered();
    if (row < 0 || row >= int(m_rows.size()))
        return {};
    const Packed &packed = m_rows[row];
    if (field == ContactField::CallTypeName)
        return (m_callTypes && (packed.has & HasType)) ? m_callTypes->nameOf(packed.type) : QString();
    if (field == ContactField::CallAlertName)
        return (m_callAlerts && (packed.has & HasAlert)) ? m_callAlerts->nameOf(packed.alert) : QString();
    return packedValue(packed, field);
}

std::optional<qint32> ContactTable::idAt(int row) const
{
    ensureOrdered();
    return m_rows.at(row).idValue();
}

QStringView ContactTable::textAt(int row, ContactField field) const
{
    ensureOrdered();
    const int index = packedIndex(field);
    return index < 0 ? QStringView() : m_rows.at(row).text(index);
}

std::optional<qint32> ContactTable::numberAt(int row, ContactField field) const
{
    ensureOrdered();
    return numberOf(m_rows.at(row), field);
}

std::optional<int> ContactTable::locate(ContactId id) const
{
    ensureOrdered();
    const qint64 key = keyOf(id);
    const int row = lowerBound(key);
    if (row < int(m_rows.size()) && m_rows[row].key() == key)
        return row;
    return std::nullopt;
}

// With IDs 10, 20, 30 a search for 15 gives row 1, and one for 31 gives 3, which is no row; the
// caller must check.
int ContactTable::findNearest(qint32 id) const
{
    ensureOrdered();
    return lowerBound(id);
}

QList<int> ContactTable::rowsOf(const ContactIds &ids) const
{
    ensureOrdered();
    // The IDs are looked up in ascending order, each search starting where the one before ended: half a
    // million selected contacts cost one walk over the list instead of half a million searches.
    std::vector<RadixSort::Item> keys;
    keys.reserve(size_t(ids.size()));
    bool withoutId = false;
    for (const ContactId &id : ids) {
        if (id)
            keys.emplace_back(RadixSort::keyOf(*id), 0);
        else
            withoutId = true;
    }
    if (!std::is_sorted(keys.begin(), keys.end()))
        RadixSort::sort(keys);

    QList<int> rows;
    rows.reserve(qsizetype(keys.size()) + 1);
    // NullKey sorts first, so this row comes before the others and the result stays ascending,
    // which removeIds() relies on.
    if (withoutId) {
        if (const auto row = locate(std::nullopt))
            rows.append(*row);
    }
    auto from = m_rows.begin();
    for (size_t i = 0; i < keys.size(); ++i) {
        // An ID asked for twice gives its row once; after sorting, equal ones are neighbours.
        if (i > 0 && keys[i].first == keys[i - 1].first)
            continue;
        // Turns the sort key back into the signed ID by flipping the top bit: 0x80000005 becomes 5
        // and 0x7FFFFFFF becomes -1.
        const qint64 key = qint64(qint32(keys[i].first ^ 0x80000000u));
        // Gallops ahead from the last place, then searches the last step.
        size_t step = 1;
        auto probe = from;
        // Say row r holds ID 10r and 100 is wanted from row 0: the probe goes to rows 1, 3 and 7,
        // then finds 150 at row 15 too high. The binary search covers rows 7 to 15 and lands on
        // row 10.
        while (m_rows.end() - probe > qsizetype(step) && (probe + qsizetype(step))->key() < key) {
            probe += qsizetype(step);
            step *= 2;
        }
        // One past the row that stopped the gallop, because that row itself may be the answer.
        const auto limit =
            m_rows.end() - probe > qsizetype(step) ? probe + qsizetype(step) + 1 : m_rows.end();
        from = std::lower_bound(probe, limit, key,
                                [](const Packed &packed, qint64 k) { return packed.key() < k; });
        if (from != m_rows.end() && from->key() == key)
            rows.append(int(from - m_rows.begin()));
    }
    return rows;
}

int ContactTable::currentRow() const
{
    ensureOrdered();
    return m_rows.empty() ? -1 : m_cursor;
}

void ContactTable::setCursor(int row)
{
    m_cursor = row;
    notify([row](ContactTableListener *l) { l->currentChanged(row); });
}

bool ContactTable::setCurrentRow(int row)
{
    ensureOrdered();
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    m_eof = false;
    setCursor(row);
    return true;
}

void ContactTable::first()
{
    ensureOrdered();
    m_eof = m_rows.empty();
    setCursor(m_rows.empty() ? -1 : 0);
}

// On the last row the cursor stays and only the end mark is set, so a loop runs first(), then
// next() until atEnd().
void ContactTable::next()
{
    ensureOrdered();
    if (m_cursor + 1 < int(m_rows.size()))
        setCursor(m_cursor + 1);
    else
        m_eof = true;
}

bool ContactTable::atEnd() const
{
    return m_eof || count() == 0;
}

bool ContactTable::moveTo(qint32 id)
{
    const auto row = locate(id);
    if (!row)
        return false;
    return setCurrentRow(*row);
}

// Starts a new contact in the buffer; it joins the list only in post(). An edit in progress is
// dropped without a word.
void ContactTable::append()
{
    if (m_state == State::Inactive)
        open();
    m_buffer = {};
    m_editRow = -1;
    m_state = State::Insert;
}

// Does nothing when an edit or insert is already open or no row is current. Otherwise the buffer
// gets a copy, and the stored contact stays as it is until post().
void ContactTable::edit()
{
    ensureOrdered();
    if (m_state != State::Browse || m_cursor < 0 || m_cursor >= int(m_rows.size()))
        return;
    m_buffer = unpack(m_rows[m_cursor]);
    m_editRow = m_cursor;
    m_state = State::Edit;
}

void ContactTable::setField(ContactField field, const QVariant &value)
{
    if (m_state == State::Edit || m_state == State::Insert)
        m_buffer.setValue(field, value);
}

// While editing or inserting this reads the buffer, so unsaved values and the names of their codes
// are seen; otherwise it reads the current row. With no current row value() gets -1 and answers
// with an invalid QVariant.
QVariant ContactTable::field(ContactField field) const
{
    if (m_state == State::Edit || m_state == State::Insert) {
        if (field == ContactField::CallTypeName)
            return (m_callTypes && m_buffer.callType) ? m_callTypes->nameOf(*m_buffer.callType) : QString();
        if (field == ContactField::CallAlertName)
            return (m_callAlerts && m_buffer.callAlert) ? m_callAlerts->nameOf(*m_buffer.callAlert)
                                                        : QString();
        return m_buffer.value(field);
    }
    return value(currentRow(), field);
}

Contact ContactTable::current() const
{
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer;
    const int row = currentRow();
    return row < 0 ? Contact() : record(row);
}

// Stores a contact whose key the caller has checked with keyTaken(), makes it current and records
// the addition. The texts must already lie in m_texts.
void ContactTable::storeOrdered(Packed &&packed)
{
    ++m_changes;
    const qint64 key = packed.key();
    recordAdded(key);
    if (m_disableDepth > 0) {
        // Nobody is looking: keep the order for later and only remember the key.
        if (m_pendingInOrder && !m_pending.empty() && key < m_pending.back().key()) {
            // The first contact out of order ends the binary search over m_pending, so the keys of
            // all earlier ones go into m_pendingKeys; for 10, 30, 20 that is 10 and 30, and 20
            // follows below.
            m_pendingInOrder = false;
            for (const Packed &earlier : m_pending)
                m_pendingKeys.insert(earlier.idValue());
        }
        if (!m_pendingInOrder)
            m_pendingKeys.insert(packed.idValue());
        m_pending.push_back(std::move(packed));
        // The row is settled only by the merge, so the cursor is kept as a key until
        // ensureOrdered().
        m_cursorKey = key;
        m_eof = false;
        return;
    }
    const int row = lowerBound(key);
    notify([row](ContactTableListener *l) { l->contactAboutToBeInserted(row); });
    m_rows.insert(m_rows.begin() + row, std::move(packed));
    notify([row](ContactTableListener *l) { l->contactInserted(row); });
    m_eof = false;
    setCursor(row);
}

bool ContactTable::isByHand(int row) const
{
    ensureOrdered();
    return (m_rows.at(row).has & ByHand) != 0;
}

bool ContactTable::appendRecord(const Contact &contact)
{
    return appendRecord(ContactView::of(contact));
}

bool ContactTable::appendRecord(const ContactView &contact)
{
    if (m_state == State::Inactive)
        open();
    if (keyTaken(keyOf(contact.id))) {
        m_lastError = duplicateIdText(contact.id);
        return false;
    }
    storeOrdered(pack(contact));
    return true;
}

bool ContactTable::appendCopyOf(const ContactTable &source, int row)
{
    source.ensureOrdered();
    // Copies the flags too, so a contact made by hand keeps that mark, unlike one that goes
    // through pack().
    Packed packed = source.m_rows.at(row);
    if (m_state == State::Inactive)
        open();
    if (keyTaken(packed.key())) {
        m_lastError = duplicateIdText(packed.idValue());
        return false;
    }
    // The texts are already cut to their widths: one copy of the whole run into this table's arena.
    const qsizetype units = packed.textUnits();
    if (units > 0) {
        char16_t *const out = m_texts.allocate(units);
        std::copy(packed.texts, packed.texts + units, out);
        packed.texts = out;
    }
    storeOrdered(std::move(packed));
    return true;
}

// Writes the buffer into the list. On a duplicate ID it returns false with the text in
// m_lastError, and state and buffer stay, so that the ID can be corrected and posted again. With
// nothing being edited it returns true.
bool ContactTable::post()
{
    if (m_state == State::Insert) {
        if (keyTaken(keyOf(m_buffer.id))) {
            m_lastError = duplicateIdText(m_buffer.id);
            return false;
        }
        m_state = State::Browse;
        Packed packed = pack(ContactView::of(m_buffer));
        packed.has |= ByHand;
        storeOrdered(std::move(packed));
        m_buffer = {};
        return true;
    }
    if (m_state != State::Edit)
        return true;

    ensureOrdered();
    const int oldRow = m_editRow;
    const qint64 newKey = keyOf(m_buffer.id);
    // An unchanged ID is the contact's own and would be found taken, so only a new one is looked
    // up.
    if (newKey != m_rows[oldRow].key() && keyTaken(newKey)) {
        m_lastError = duplicateIdText(m_buffer.id);
        return false;
    }
    Packed packed = pack(ContactView::of(m_buffer));
    packed.has |= ByHand;
    recordRemoved(m_rows[oldRow]);
    release(m_rows[oldRow]);
    m_state = State::Browse;
    m_buffer = {};
    m_editRow = -1;
    if (newKey == m_rows[oldRow].key()) {
        ++m_changes;
        recordAdded(newKey);
        m_rows[oldRow] = packed;
        compactTextsIfWorthwhile();
        notify([oldRow](ContactTableListener *l) { l->contactChanged(oldRow); });
        return true;
    }
    // A new ID moves the contact to its new place in ID order.
    notify([oldRow](ContactTableListener *l) { l->contactAboutToBeRemoved(oldRow); });
    m_rows.erase(m_rows.begin() + oldRow);
    notify([oldRow](ContactTableListener *l) { l->contactRemoved(oldRow); });
    storeOrdered(std::move(packed));
    compactTextsIfWorthwhile();
    return true;
}

void ContactTable::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer = {};
        m_editRow = -1;
    }
}

void ContactTable::deleteCurrent()
{
    ensureOrdered();
    if (m_state != State::Browse || m_cursor < 0 || m_cursor >= int(m_rows.size()))
        return;
    const int row = m_cursor;
    ++m_changes;
    notify([row](ContactTableListener *l) { l->contactAboutToBeRemoved(row); });
    recordRemoved(m_rows[row]);
    release(m_rows[row]);
    m_rows.erase(m_rows.begin() + row);
    compactTextsIfWorthwhile();
    notify([row](ContactTableListener *l) { l->contactRemoved(row); });
    m_eof = m_rows.empty();
    // The next contact moves up into the row and becomes current; after deleting the last one it
    // is the new last, and -1 when none is left.
    setCursor(std::min(row, int(m_rows.size()) - 1));
}

int ContactTable::removeIds(const ContactIds &ids)
{
    const QList<int> rows = rowsOf(ids);
    if (rows.isEmpty())
        return 0;
    ++m_changes;
    // Kept as a key, because row numbers shift as contacts go. With IDs 10, 20, 30 and the cursor
    // on 20, removing 20 leads to row 1, which is then 30; with the cursor on 30, removing 30
    // leads to 20.
    const qint64 currentKey =
        m_cursor >= 0 && m_cursor < int(m_rows.size()) ? m_rows[m_cursor].key() : NullKey;
    suspendListeners();
    // One pass that keeps every row not in the (ascending) list of rows to drop.
    Rows kept;
    kept.reserve(m_rows.size() - rows.size());
    auto drop = rows.begin();
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (drop != rows.end() && *drop == row) {
            recordRemoved(m_rows[row]);
            release(m_rows[row]);
            ++drop;
            continue;
        }
        kept.push_back(std::move(m_rows[row]));
    }
    m_rows = std::move(kept);
    compactTextsIfWorthwhile();
    // The cursor stays on its contact, or on the next one after it when that went too.
    m_cursor = m_rows.empty() ? -1 : std::min(lowerBound(currentKey), int(m_rows.size()) - 1);
    m_eof = m_rows.empty();
    resumeListeners();
    return int(rows.size());
}

// Writes one value into a field of several contacts and returns how many were found, including
// those that already had the value. The ID is refused, since it decides a contact's place and must
// stay unique; derived names have nothing stored to write.
int ContactTable::setFieldForIds(const ContactIds &ids, ContactField field, const QVariant &value)
{
    if (field == ContactField::Id || ContactFields::isDerived(field))
        return 0;
    const QList<int> rows = rowsOf(ids);
    // The value as a contact takes it (cut to its width, or no number), worked out once for all rows.
    Contact written;
    written.setValue(field, value);
    const ContactView writtenView = ContactView::of(written);
    const int textIndex = packedIndex(field);

    // A fresh change every time: a Field change holds a single field, and the keys of one write in
    // ascending order, which applyField() needs.
    ContactChange *record = rows.isEmpty() ? nullptr : recordInto(int(ContactChange::Kind::Field), true);
    if (record)
        record->m_field = field;
    if (!rows.isEmpty())
        ++m_changes;
    const QVariant writtenNumber = textIndex >= 0 ? QVariant() : written.value(field);
    const std::optional<qint32> number =
        writtenNumber.isNull() ? std::nullopt : std::optional<qint32>(writtenNumber.toInt());
    for (int row : rows) {
        Packed &packed = m_rows[row];
        if (record) {
            // Key, mark and value are taken before the write below, one of each per contact, so
            // the three lists run in step.
            record->m_keys.push_back(packed.key());
            record->m_byHand.push_back((packed.has & ByHand) != 0);
            captureValue(*record, packed, field);
        }
        packed.has |= ByHand;
        if (textIndex >= 0)
            replaceText(packed, textIndex, *textOf(writtenView, textIndex));
        else
            setNumber(packed, field, number);
    }
    if (record)
        record->finishValues();
    compactTextsIfWorthwhile();
    // No contact moves: one notice for the lot, after the writing.
    if (rows.size() == 1)
        notify([row = rows.first()](ContactTableListener *l) { l->contactChanged(row); });
    else if (rows.size() > 1)
        notify([field](ContactTableListener *l) { l->contactsChanged(field); });
    return int(rows.size());
}

// Puts a new text into a contact's packed run and moves the later texts to fit. A longer text does
// not fit in the old run, so the whole contact is copied to a new one.
void ContactTable::replaceText(Packed &packed, int index, QStringView text)
{
    const QStringView old = packed.text(index);
    if (old == text)
        return;
    if (text.size() <= old.size()) {
        // A contact's texts are its own (a copy or a move never shares them), so a text no longer than the
        // old one is written over it, and the bulk write of a short value leaves nothing unused but the
        // difference.
        char16_t *const run = const_cast<char16_t *>(packed.texts);
        const qsizetype start = old.utf16() - packed.texts;
        const qsizetype end = packed.textUnits();
        std::copy(text.utf16(), text.utf16() + text.size(), run + start);
        // Closes the gap: in "AnnaBergRome" with "Li" written over "Berg", "Rome" moves from 8 to
        // 6, the run is 10 units long and 2 are released.
        std::copy(run + start + old.size(), run + end, run + start + text.size());
        m_texts.release(old.size() - text.size());
        packed.lengths[index] = quint8(text.size());
        return;
    }
    const qsizetype units = packed.textUnits() - old.size() + text.size();
    char16_t *out = units > 0 ? m_texts.allocate(units) : nullptr;
    char16_t *const start = out;
    const char16_t *in = packed.texts;
    for (int i = 0; i < int(packedTexts.size()); ++i) {
        const QStringView piece = i == index ? text : QStringView(in, packed.lengths[i]);
        out = std::copy(piece.utf16(), piece.utf16() + piece.size(), out);
        in += packed.lengths[i];
    }
    release(packed);
    packed.texts = start;
    packed.lengths[index] = quint8(text.size());
}

void ContactTable::setNumber(Packed &packed, ContactField field, std::optional<qint32> number)
{
    const auto set = [&packed, number](qint32 &stored, quint8 bit) {
        stored = number.value_or(0);
        packed.has = number ? (packed.has | bit) : (packed.has & ~bit);
    };
    switch (field) {
    case ContactField::Group:
        set(packed.group, HasGroup);
        break;
    case ContactField::CallAlert:
        set(packed.alert, HasAlert);
        break;
    case ContactField::CallType:
        set(packed.type, HasType);
        break;
    default:
        break;
    }
}

std::optional<qint32> ContactTable::numberOf(const Packed &packed, ContactField field)
{
    const auto number = [&packed](qint32 value, quint8 bit) {
        return (packed.has & bit) ? std::optional<qint32>(value) : std::nullopt;
    };
    switch (field) {
    case ContactField::Id:
        return number(packed.id, HasId);
    case ContactField::Group:
        return number(packed.group, HasGroup);
    case ContactField::CallAlert:
        return number(packed.alert, HasAlert);
    case ContactField::CallType:
        return number(packed.type, HasType);
    default:
        return std::nullopt;
    }
}

// Calls nest: the outermost alone announces the reset, and each needs a matching
// resumeListeners().
void ContactTable::suspendListeners()
{
    if (m_disableDepth++ == 0) {
        for (ContactTableListener *listener : m_listeners)
            listener->contactsAboutToBeReset();
    }
}

void ContactTable::resumeListeners()
{
    if (m_disableDepth == 0 || --m_disableDepth > 0)
        return;
    // Merged before the reset is told, so listeners that read rows in contactsReset() find them in
    // final order.
    ensureOrdered();
    for (ContactTableListener *listener : m_listeners)
        listener->contactsReset();
    m_resetIsLoad = false;
    const int row = currentRow();
    for (ContactTableListener *listener : m_listeners)
        listener->currentChanged(row);
}

void ContactTable::addListener(ContactTableListener *listener)
{
    if (!m_listeners.contains(listener))
        m_listeners.append(listener);
}

void ContactTable::removeListener(ContactTableListener *listener)
{
    m_listeners.removeAll(listener);
}

void ContactTable::setRecording(bool on)
{
    m_recording = on;
    if (on && !m_recorded) {
        m_recorded = std::make_unique<ContactStep>();
        m_recordedTable = false;
        m_changesAtTake = m_changes;
    }
}

bool ContactTable::hasRecordedChanges() const
{
    return m_recorded && !m_recorded->isEmpty() && m_changes != m_changesAtTake;
}

ContactStep ContactTable::takeRecordedStep()
{
    ContactStep step;
    if (hasRecordedChanges())
        step = std::move(*m_recorded);
    if (m_recorded)
        m_recorded = std::make_unique<ContactStep>();
    m_recordedTable = false;
    m_changesAtTake = m_changes;
    return step;
}

// Gives the change to record into, or null when nothing is to be recorded. During apply() that is
// so because the reverse is built there; after a Table change, because the list set aside already
// covers whatever follows. The pointer holds only until the next change is added to the vector.
ContactChange *ContactTable::recordInto(int kind, bool fresh)
{
    if (!m_recording || m_applying || !m_recorded || m_recordedTable)
        return nullptr;
    std::vector<ContactChange> &changes = m_recorded->m_changes;
    if (fresh || changes.empty() || int(changes.back().kind()) != kind)
        changes.emplace_back(ContactChange::Kind(kind));
    if (kind == int(ContactChange::Kind::Table))
        m_recordedTable = true;
    return &changes.back();
}

// The copy gets its own texts in the batch's arena, since the table may overwrite or compact the
// original's at a later write.
void ContactTable::copyInto(Batch &batch, const Packed &packed)
{
    Packed copy = packed;
    const qsizetype units = packed.textUnits();
    if (units > 0) {
        char16_t *const out = batch.m_texts.allocate(units);
        std::copy(packed.texts, packed.texts + units, out);
        copy.texts = out;
    }
    batch.m_rows.push_back(copy);
}

// Undoing an insert and then a delete of contact 7 shows the need for two changes: the newer puts
// 7 in, the older takes it out. Held in one change, 7 would be taken out first, without effect,
// and then put in and left there.
void ContactTable::recordRemoved(const Packed &packed)
{
    ContactChange *record = recordInto(int(ContactChange::Kind::Rows), false);
    if (!record)
        return;
    // A change puts its contacts back after taking out the added ones; a removal that follows an addition
    // needs a change of its own to keep that order.
    if (!record->m_keys.empty())
        record = recordInto(int(ContactChange::Kind::Rows), true);
    copyInto(record->m_rows, packed);
}

void ContactTable::recordAdded(qint64 key)
{
    if (ContactChange *record = recordInto(int(ContactChange::Kind::Rows), false))
        record->m_keys.push_back(key);
}

void ContactTable::captureValue(ContactChange &into, const Packed &packed, ContactField field)
{
    const int index = packedIndex(field);
    if (index >= 0)
        into.addText(packed.text(index));
    else
        into.addNumber(numberOf(packed, field));
}

// Puts a change into effect and leaves its reverse in it. An edit in progress is dropped first, as
// the row it was opened on might no longer be the same contact.
void ContactTable::apply(ContactChange &change)
{
    if (m_state == State::Inactive)
        open();
    cancel();
    // Keeps recordInto() from recording, as storeOrdered() would otherwise note the contacts put
    // back as new additions.
    m_applying = true;
    ++m_changes;
    switch (change.kind()) {
    case ContactChange::Kind::Table:
        applyTable(change);
        break;
    case ContactChange::Kind::Rows:
        applyRows(change);
        break;
    case ContactChange::Kind::Field:
        applyField(change);
        break;
    }
    m_applying = false;
    // With nothing recorded yet, this count must not pass for a recorded change: a later close()
    // of an empty table adds a Table change, and the difference in counts would then make it look
    // like a real one.
    if (m_recorded && m_recorded->isEmpty())
        m_changesAtTake = m_changes;
}

// Swapping rows and texts makes the change hold the list just replaced, so it becomes its own
// reverse whatever the size.
void ContactTable::applyTable(ContactChange &change)
{
    suspendListeners();
    // Pending contacts belong to the list being set aside, so they are merged before the swap.
    ensureOrdered();
    std::swap(m_rows, change.m_rows.m_rows);
    m_texts.swap(change.m_rows.m_texts);
    m_cursorKey.reset();
    first();
    resumeListeners();
}

// Takes out the contacts named by key, puts in those held with their texts, and builds the reverse
// from what really happened: a key not found or an ID already taken is passed over and left out of
// it.
void ContactTable::applyRows(ContactChange &change)
{
    ensureOrdered();
    ContactChange reverse(ContactChange::Kind::Rows);
    std::vector<qint64> &out = change.m_keys;
    std::sort(out.begin(), out.end());
    Rows &in = change.m_rows.m_rows;
    std::sort(in.begin(), in.end(), [](const Packed &a, const Packed &b) { return a.key() < b.key(); });
    m_texts.adopt(change.m_rows.m_texts);
    const std::optional<qint64> firstOut = out.empty() ? std::nullopt : std::optional<qint64>(out.front());
    const std::optional<qint64> firstIn = in.empty() ? std::nullopt : std::optional<qint64>(in.front().key());

    // A few contacts are told one by one, so the grid keeps its place and selection; many make one reset.
    constexpr size_t FewContacts = 32;
    if (out.size() + in.size() <= FewContacts) {
        int lastRemoved = -1;
        for (const qint64 key : out) {
            const int row = lowerBound(key);
            if (row >= int(m_rows.size()) || m_rows[row].key() != key)
                continue;
            notify([row](ContactTableListener *l) { l->contactAboutToBeRemoved(row); });
            copyInto(reverse.m_rows, m_rows[row]);
            release(m_rows[row]);
            m_rows.erase(m_rows.begin() + row);
            notify([row](ContactTableListener *l) { l->contactRemoved(row); });
            lastRemoved = row;
        }
        for (Packed &packed : in) {
            if (keyTaken(packed.key())) {
                release(packed);
                continue;
            }
            reverse.m_keys.push_back(packed.key());
            storeOrdered(std::move(packed));
        }
        // The cursor goes to the lowest contact put back or, when none was to come in, to the row
        // where the last one was taken out.
        if (firstIn)
            setCurrentRow(lowerBound(*firstIn));
        else if (lastRemoved >= 0) {
            m_eof = m_rows.empty();
            setCursor(std::min(lastRemoved, int(m_rows.size()) - 1));
        }
    } else {
        suspendListeners();
        // One pass that sets aside the contacts to take out, one that merges in the contacts to put back.
        Rows kept;
        kept.reserve(m_rows.size());
        auto drop = out.begin();
        for (Packed &packed : m_rows) {
            // Both lists ascend, so one iterator is enough; keys below the current row's belong to
            // no stored contact and are skipped.
            while (drop != out.end() && *drop < packed.key())
                ++drop;
            if (drop != out.end() && *drop == packed.key()) {
                copyInto(reverse.m_rows, packed);
                release(packed);
                continue;
            }
            kept.push_back(std::move(packed));
        }
        Rows merged;
        merged.reserve(kept.size() + in.size());
        reverse.m_keys.reserve(in.size());
        auto stored = kept.begin();
        for (Packed &packed : in) {
            while (stored != kept.end() && stored->key() < packed.key())
                merged.push_back(std::move(*stored++));
            if (stored != kept.end() && stored->key() == packed.key()) {
                release(packed);
                continue;
            }
            reverse.m_keys.push_back(packed.key());
            merged.push_back(std::move(packed));
        }
        while (stored != kept.end())
            merged.push_back(std::move(*stored++));
        m_rows = std::move(merged);
        // The cursor lands near the change: on the first contact to put in, else where the first
        // one taken out was, which its follower now holds.
        const std::optional<qint64> near = firstIn ? firstIn : firstOut;
        m_cursor = m_rows.empty() || !near ? (m_rows.empty() ? -1 : 0)
                                           : std::min(lowerBound(*near), int(m_rows.size()) - 1);
        m_eof = m_rows.empty();
        resumeListeners();
    }
    in.clear();
    compactTextsIfWorthwhile();
    change = std::move(reverse);
}

// Writes a recorded value back to each contact by key, capturing the present one for the reverse.
// Keys ascend, as setFieldForIds() recorded them row by row, so each search starts at the contact
// found before.
void ContactTable::applyField(ContactChange &change)
{
    ensureOrdered();
    ContactChange reverse(ContactChange::Kind::Field);
    const ContactField field = change.m_field;
    reverse.m_field = field;
    reverse.m_keys.reserve(change.m_keys.size());
    reverse.m_valueOf.reserve(change.m_keys.size());
    const int textIndex = packedIndex(field);
    auto from = m_rows.begin();
    int lastRow = -1;
    int written = 0;
    for (size_t i = 0; i < change.m_keys.size(); ++i) {
        const qint64 key = change.m_keys[i];
        from = std::lower_bound(from, m_rows.end(), key,
                                [](const Packed &packed, qint64 k) { return packed.key() < k; });
        // A contact that is gone is left out of the reverse too, whose positions then differ from
        // i; that is why keys and values are appended there.
        if (from == m_rows.end() || from->key() != key)
            continue;
        reverse.m_keys.push_back(key);
        reverse.m_byHand.push_back((from->has & ByHand) != 0);
        captureValue(reverse, *from, field);
        if (textIndex >= 0)
            replaceText(*from, textIndex, change.textAt(i));
        else
            setNumber(*from, field, change.numberAt(i));
        // The mark goes back with the value: undoing a bulk write makes a loaded contact count as
        // loaded again.
        if (i < change.m_byHand.size())
            from->has = change.m_byHand[i] ? (from->has | ByHand) : (from->has & ~ByHand);
        lastRow = int(from - m_rows.begin());
        ++written;
    }
    reverse.finishValues();
    compactTextsIfWorthwhile();
    if (written == 1)
        notify([lastRow](ContactTableListener *l) { l->contactChanged(lastRow); });
    else if (written > 1)
        notify([field](ContactTableListener *l) { l->contactsChanged(field); });
    // Replaced only after the loop, since textAt() hands out views into the change's own texts.
    change = std::move(reverse);
}
