#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <unordered_set>

// What the user chose in the filter of one column's header: which of the column's values show (all of them
// unless a list is given) and a condition on the text (none while the text is empty). A row shows when its
// value passes both. Values are the texts the grid shows, so the empty text stands for an empty cell.
//
// The text condition ignores case and accents as the grid's sort does ("novak" finds "Novák"), since names
// in the downloaded list are spelt every way.
class ColumnFilter
{
public:
    enum class TextMatch
    {
        Contains,
        BeginsWith
    };

    // No list: every value shows. An empty list: none does.
    void setCheckedValues(std::optional<QStringList> values);
    const std::optional<QStringList> &checkedValues() const { return m_checked; }
    bool isChecked(QStringView value) const;

    void setTextCondition(TextMatch match, const QString &text);
    TextMatch textMatch() const { return m_match; }
    const QString &text() const { return m_text; }

    // False when the filter lets every value through.
    bool isActive() const { return m_checked.has_value() || !m_text.isEmpty(); }
    bool accepts(QStringView value) const;

    bool operator==(const ColumnFilter &other) const;

private:
    struct ViewHash
    {
        using is_transparent = void;
        size_t operator()(QStringView text) const { return qHash(text); }
    };
    struct ViewEqual
    {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a == b; }
    };

    bool matchesText(QStringView value) const;

    std::optional<QStringList> m_checked;
    std::unordered_set<QString, ViewHash, ViewEqual> m_checkedSet;
    TextMatch m_match = TextMatch::Contains;
    QString m_text;
    // The condition's text folded once, so a row costs a fold of its own value only.
    std::u16string m_foldedText;
};
