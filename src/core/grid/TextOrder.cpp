#include "core/grid/TextOrder.h"

#include <QString>
#include <array>
#include <memory>

namespace {
// Letters that have no canonical decomposition but that readers take for an accented base letter.
constexpr std::pair<char16_t, char16_t> extraBases[] = {
    {u'ł', u'l'}, {u'Ł', u'L'}, {u'đ', u'd'}, {u'Đ', u'D'}, {u'ø', u'o'}, {u'Ø', u'O'},
    {u'ħ', u'h'}, {u'Ħ', u'H'}, {u'ı', u'i'}, {u'ŧ', u't'}, {u'Ŧ', u'T'}, {u'ß', u's'},
};

char16_t baseOf(char16_t unit)
{
    for (const auto &[letter, base] : extraBases) {
        if (letter == unit)
            return base;
    }
    QChar c(unit);
    // A canonical decomposition starts with the base letter; decompose again for letters with two marks.
    while (c.decompositionTag() == QChar::Canonical) {
        const QString parts = c.decomposition();
        if (parts.isEmpty() || parts.at(0) == c)
            break;
        c = parts.at(0);
    }
    return c.unicode();
}

using FoldTable = std::array<char16_t, 0x10000>;

std::unique_ptr<FoldTable> buildFoldTable()
{
    auto table = std::make_unique<FoldTable>();
    for (int unit = 0; unit < 0x10000; ++unit) {
        const QChar c{char16_t(unit)};
        if (unit < 0x80) {
            (*table)[unit] = (unit >= 'A' && unit <= 'Z') ? char16_t(unit + ('a' - 'A')) : char16_t(unit);
        } else if (c.isSurrogate()) {
            (*table)[unit] = char16_t(unit);
        } else {
            (*table)[unit] = QChar(baseOf(char16_t(unit))).toCaseFolded().unicode();
        }
    }
    return table;
}

const FoldTable &foldTable()
{
    static const std::unique_ptr<FoldTable> table = buildFoldTable();
    return *table;
}
} // namespace

char16_t TextOrder::fold(char16_t unit)
{
    return foldTable()[unit];
}

int TextOrder::compare(QStringView a, QStringView b)
{
    const FoldTable &table = foldTable();
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t fa = table[a[i].unicode()];
        const char16_t fb = table[b[i].unicode()];
        if (fa != fb)
            return fa < fb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int exact = a.compare(b);
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

quint64 TextOrder::prefixKey(QStringView text)
{
    const FoldTable &table = foldTable();
    quint64 key = 0;
    for (qsizetype i = 0; i < 4; ++i)
        key = (key << 16) | (i < text.size() ? table[text[i].unicode()] : 0);
    return key;
}

std::u16string TextOrder::folded(QStringView text)
{
    const FoldTable &table = foldTable();
    std::u16string key(size_t(text.size()), u'\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        key[size_t(i)] = table[text[i].unicode()];
    return key;
}

bool TextOrder::foldedStartsWith(QStringView text, std::u16string_view key)
{
    if (size_t(text.size()) < key.size())
        return false;
    const FoldTable &table = foldTable();
    for (size_t i = 0; i < key.size(); ++i) {
        if (table[text[qsizetype(i)].unicode()] != key[i])
            return false;
    }
    return true;
}

bool TextOrder::foldedContains(QStringView text, std::u16string_view key)
{
    const qsizetype needle = qsizetype(key.size());
    if (needle == 0)
        return true;
    const FoldTable &table = foldTable();
    const char16_t first = key[0];
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    // Most places fail on their first unit, so that one is tested before the rest is compared.
    for (qsizetype start = 0, last = text.size() - needle; start <= last; ++start) {
        if (table[units[start]] != first)
            continue;
        qsizetype i = 1;
        while (i < needle && table[units[start + i]] == key[size_t(i)])
            ++i;
        if (i == needle)
            return true;
    }
    return false;
}
