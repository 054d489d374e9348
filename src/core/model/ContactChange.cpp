/*
 * Keeps what a change to the contact table replaced, so that it can be turned back. For a field
 * write it stores each distinct value once and an index into those per contact: addText() or
 * addNumber() runs once for every key, in key order, then finishValues() drops the lookups, and
 * textAt() and numberAt() read by the key's position.
 */
#include "core/model/ContactChange.h"

#include <limits>

namespace {
// A number without a value, and the key of the contact without an ID, as the table writes it.
constexpr qint64 NoNumber = std::numeric_limits<qint64>::min();
} // namespace

ContactChange::ContactChange(Kind kind) : m_kind(kind) {}

// A Table change counts even without contacts: putting back a list that was empty is still a
// change.
bool ContactChange::isEmpty() const
{
    return m_kind != Kind::Table && m_keys.empty() && m_rows.count() == 0;
}

std::optional<qint32> ContactChange::firstId() const
{
    if (!m_keys.empty())
        return m_keys.front() == NoNumber ? std::nullopt : std::optional<qint32>(qint32(m_keys.front()));
    return m_rows.count() > 0 ? m_rows.idAt(0) : std::nullopt;
}

qsizetype ContactChange::memoryBytes() const
{
    qsizetype texts = 0;
    for (const QStringView text : m_distinctTexts)
        texts += text.size() * qsizetype(sizeof(char16_t));
    return m_rows.memoryBytes() + qsizetype(m_keys.capacity() * sizeof(qint64)) +
           qsizetype(m_valueOf.capacity() * sizeof(quint32)) +
           qsizetype(m_distinctTexts.capacity() * sizeof(QStringView)) + texts +
           qsizetype(m_distinctNumbers.capacity() * sizeof(qint64));
}

void ContactChange::addText(QStringView text)
{
    const std::u16string_view wanted(text.utf16(), size_t(text.size()));
    const auto found = m_textIndex.find(wanted);
    if (found != m_textIndex.end()) {
        m_valueOf.push_back(found->second);
        return;
    }
    // Stored where it never moves, so the lookup's key stays valid while values keep arriving.
    char16_t *const stored = text.isEmpty() ? nullptr : m_textStore.allocate(text.size());
    std::copy(text.utf16(), text.utf16() + text.size(), stored);
    const auto index = quint32(m_distinctTexts.size());
    m_distinctTexts.emplace_back(stored, text.size());
    m_textIndex.emplace(std::u16string_view(stored, size_t(text.size())), index);
    m_valueOf.push_back(index);
}

// Adding 5, none, 5 leaves m_distinctNumbers as {5, NoNumber} and m_valueOf as {0, 1, 0}; for a
// known number emplace() adds nothing and gives the entry stored before.
void ContactChange::addNumber(std::optional<qint32> number)
{
    const qint64 wanted = number ? qint64(*number) : NoNumber;
    const auto [found, added] = m_numberIndex.emplace(wanted, quint32(m_distinctNumbers.size()));
    if (added)
        m_distinctNumbers.push_back(wanted);
    m_valueOf.push_back(found->second);
}

std::optional<qint32> ContactChange::numberAt(size_t index) const
{
    const qint64 number = m_distinctNumbers[m_valueOf[index]];
    return number == NoNumber ? std::nullopt : std::optional<qint32>(qint32(number));
}

// Values added after this would no longer find their equals, as both lookups are empty.
void ContactChange::finishValues()
{
    m_textIndex = {};
    m_numberIndex = {};
    m_keys.shrink_to_fit();
    m_valueOf.shrink_to_fit();
}
