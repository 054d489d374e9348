#include "core/model/ContactTable.h"

#include "core/model/CodeNameTable.h"
#include "core/model/ContactTableListener.h"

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
    HasType = 8
};

// The text fields of a contact in packing order; works for const and non-const contacts alike.
template <typename ContactRef>
auto textOf(ContactRef &contact, int index)
{
    const std::array texts{&contact.firstName, &contact.lastName, &contact.city,   &contact.state,
                           &contact.callSign,  &contact.country,  &contact.remarks};
    return texts[index];
}
} // namespace

// One stored contact: its numbers, which of them have a value, and its seven texts in one string, so a
// contact costs one allocation however many texts it has.
struct ContactTable::Packed
{
    qint32 id = 0;
    qint32 group = 0;
    qint32 alert = 0;
    qint32 type = 0;
    quint8 has = 0;
    std::array<quint8, 7> lengths{};
    QString texts;

    qint64 key() const { return (has & HasId) ? qint64(id) : NullKey; }

    QString text(int index) const
    {
        int offset = 0;
        for (int i = 0; i < index; ++i)
            offset += lengths[i];
        return texts.mid(offset, lengths[index]);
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

ContactTable::Packed ContactTable::pack(const Contact &contact)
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
        cut[i] = text.left(ContactFields::unitsWithin(text, ContactFields::width(packedTexts[i])));
        packed.lengths[i] = quint8(cut[i].size());
        total += cut[i].size();
    }
    if (total > 0) {
        packed.texts = QString(total, Qt::Uninitialized);
        QChar *out = packed.texts.data();
        for (const QStringView text : cut)
            out = std::copy(text.begin(), text.end(), out);
    }
    return packed;
}

Contact ContactTable::unpack(const Packed &packed)
{
    Contact contact;
    if (packed.has & HasId)
        contact.id = packed.id;
    if (packed.has & HasGroup)
        contact.group = packed.group;
    if (packed.has & HasAlert)
        contact.callAlert = packed.alert;
    if (packed.has & HasType)
        contact.callType = packed.type;
    int offset = 0;
    for (int i = 0; i < int(packedTexts.size()); ++i) {
        *textOf(contact, i) = packed.texts.mid(offset, packed.lengths[i]);
        offset += packed.lengths[i];
    }
    return contact;
}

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
        return packed.text(packedIndex(field));
    }
}

void ContactTable::open()
{
    if (m_state != State::Inactive)
        return;
    m_state = State::Browse;
    m_cursor = -1;
    m_eof = true;
}

void ContactTable::close()
{
    if (m_state == State::Inactive)
        return;
    notify([](ContactTableListener *l) { l->contactsAboutToBeReset(); });
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_pending.clear();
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
    m_pendingKeys.squeeze();
    m_pendingInOrder = true;
    if (m_cursorKey) {
        m_cursor = lowerBound(*m_cursorKey);
        m_cursorKey.reset();
    }
}

void ContactTable::mergePending() const
{
    // Sort the pending contacts by key through an index, then merge them with the stored ones in one pass.
    std::vector<std::pair<qint64, int>> order(m_pending.size());
    for (int i = 0; i < int(m_pending.size()); ++i)
        order[i] = {m_pending[i].key(), i};
    if (!m_pendingInOrder)
        std::sort(order.begin(), order.end());

    std::vector<Packed> merged;
    merged.reserve(m_rows.size() + m_pending.size());
    auto stored = m_rows.begin();
    for (const auto &[key, index] : order) {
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

int ContactTable::lowerBound(qint64 key) const
{
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), key,
                                     [](const Packed &packed, qint64 k) { return packed.key() < k; });
    return int(it - m_rows.begin());
}

bool ContactTable::keyTaken(qint64 key) const
{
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
    return m_pendingKeys.contains(key);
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
    const Packed &packed = m_rows.at(row);
    ContactView view;
    if (packed.has & HasId)
        view.id = packed.id;
    if (packed.has & HasGroup)
        view.group = packed.group;
    if (packed.has & HasAlert)
        view.callAlert = packed.alert;
    if (packed.has & HasType)
        view.callType = packed.type;
    const QStringView texts(packed.texts);
    qsizetype offset = 0;
    for (int i = 0; i < int(packedTexts.size()); ++i) {
        *textOf(view, i) = texts.sliced(offset, packed.lengths[i]);
        offset += packed.lengths[i];
    }
    return view;
}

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
    const Packed &packed = m_rows.at(row);
    return (packed.has & HasId) ? std::optional<qint32>(packed.id) : std::nullopt;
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

int ContactTable::findNearest(qint32 id) const
{
    ensureOrdered();
    return lowerBound(id);
}

QList<int> ContactTable::rowsOf(const ContactIds &ids) const
{
    QList<int> rows;
    rows.reserve(ids.size());
    for (const ContactId &id : ids) {
        if (const auto row = locate(id))
            rows.append(*row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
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

void ContactTable::append()
{
    if (m_state == State::Inactive)
        open();
    m_buffer = {};
    m_editRow = -1;
    m_state = State::Insert;
}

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

void ContactTable::storeOrdered(Packed &&packed)
{
    const qint64 key = packed.key();
    if (m_disableDepth > 0) {
        // Nobody is looking: keep the order for later and only remember the key.
        if (m_pendingInOrder && !m_pending.empty() && key < m_pending.back().key()) {
            m_pendingInOrder = false;
            m_pendingKeys.reserve(qsizetype(m_pending.size()) * 2);
            for (const Packed &earlier : m_pending)
                m_pendingKeys.insert(earlier.key());
        }
        if (!m_pendingInOrder)
            m_pendingKeys.insert(key);
        m_pending.push_back(std::move(packed));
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

bool ContactTable::appendRecord(const Contact &contact)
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
    Packed packed = source.m_rows.at(row);
    if (m_state == State::Inactive)
        open();
    if (keyTaken(packed.key())) {
        m_lastError = duplicateIdText((packed.has & HasId) ? std::optional<qint32>(packed.id) : std::nullopt);
        return false;
    }
    storeOrdered(std::move(packed));
    return true;
}

bool ContactTable::post()
{
    if (m_state == State::Insert) {
        if (keyTaken(keyOf(m_buffer.id))) {
            m_lastError = duplicateIdText(m_buffer.id);
            return false;
        }
        m_state = State::Browse;
        storeOrdered(pack(m_buffer));
        m_buffer = {};
        return true;
    }
    if (m_state != State::Edit)
        return true;

    ensureOrdered();
    const int oldRow = m_editRow;
    const qint64 newKey = keyOf(m_buffer.id);
    if (newKey != m_rows[oldRow].key() && keyTaken(newKey)) {
        m_lastError = duplicateIdText(m_buffer.id);
        return false;
    }
    Packed packed = pack(m_buffer);
    m_state = State::Browse;
    m_buffer = {};
    m_editRow = -1;
    if (newKey == m_rows[oldRow].key()) {
        m_rows[oldRow] = std::move(packed);
        notify([oldRow](ContactTableListener *l) { l->contactChanged(oldRow); });
        return true;
    }
    // A new ID moves the contact to its new place in ID order.
    notify([oldRow](ContactTableListener *l) { l->contactAboutToBeRemoved(oldRow); });
    m_rows.erase(m_rows.begin() + oldRow);
    notify([oldRow](ContactTableListener *l) { l->contactRemoved(oldRow); });
    storeOrdered(std::move(packed));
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
    notify([row](ContactTableListener *l) { l->contactAboutToBeRemoved(row); });
    m_rows.erase(m_rows.begin() + row);
    notify([row](ContactTableListener *l) { l->contactRemoved(row); });
    m_eof = m_rows.empty();
    setCursor(std::min(row, int(m_rows.size()) - 1));
}

int ContactTable::removeIds(const ContactIds &ids)
{
    const QList<int> rows = rowsOf(ids);
    if (rows.isEmpty())
        return 0;
    const qint64 currentKey =
        m_cursor >= 0 && m_cursor < int(m_rows.size()) ? m_rows[m_cursor].key() : NullKey;
    suspendListeners();
    // One pass that keeps every row not in the (ascending) list of rows to drop.
    std::vector<Packed> kept;
    kept.reserve(m_rows.size() - rows.size());
    auto drop = rows.begin();
    for (int row = 0; row < int(m_rows.size()); ++row) {
        if (drop != rows.end() && *drop == row) {
            ++drop;
            continue;
        }
        kept.push_back(std::move(m_rows[row]));
    }
    m_rows = std::move(kept);
    // The cursor stays on its contact, or on the next one after it when that went too.
    m_cursor = m_rows.empty() ? -1 : std::min(lowerBound(currentKey), int(m_rows.size()) - 1);
    m_eof = m_rows.empty();
    resumeListeners();
    return int(rows.size());
}

int ContactTable::setFieldForIds(const ContactIds &ids, ContactField field, const QVariant &value)
{
    if (field == ContactField::Id || ContactFields::isDerived(field))
        return 0;
    const QList<int> rows = rowsOf(ids);
    const bool bulk = rows.size() > 1;
    if (bulk)
        suspendListeners();
    for (int row : rows) {
        Contact contact = unpack(m_rows[row]);
        contact.setValue(field, value);
        m_rows[row] = pack(contact);
        if (!bulk)
            notify([row](ContactTableListener *l) { l->contactChanged(row); });
    }
    if (bulk)
        resumeListeners();
    return int(rows.size());
}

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
    ensureOrdered();
    for (ContactTableListener *listener : m_listeners)
        listener->contactsReset();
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
