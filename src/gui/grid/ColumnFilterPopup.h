#pragma once

#include "core/grid/ColumnFilter.h"
#include "core/grid/ColumnValueCounts.h"

#include <QFrame>

class ColumnValueListModel;
class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;
class QTimer;

// The pop-up of a column's header filter, as spreadsheet programs have it: a search box over a checklist of
// the column's values with their counts and "(All)", a text condition (contains or begins with) below, and
// buttons to apply, to clear the column's filter and to leave. OK (or Enter) reports the new filter as
// `applied`; the pop-up closes itself either way.
class ColumnFilterPopup : public QFrame
{
    Q_OBJECT

public:
    struct Texts
    {
        QString all = QStringLiteral("(All)");
        QString blanks = QStringLiteral("(Blanks)");
        QString search = QStringLiteral("Search");
        QString contains = QStringLiteral("Contains");
        QString beginsWith = QStringLiteral("Begins with");
        QString ok = QStringLiteral("OK");
        QString cancel = QStringLiteral("Cancel");
        QString clear = QStringLiteral("Clear filter");
    };

    // The search waits this long after the last key before it narrows the list.
    static constexpr int SearchDelayMs = 150;

    ColumnFilterPopup(const Texts &texts, const QList<ColumnValueCounts::Value> &values,
                      const ColumnFilter &current, QWidget *parent = nullptr);

    ColumnValueListModel *valueList() const { return m_values; }
    // What OK would report now.
    ColumnFilter chosenFilter() const;
    // OK: reports the filter and closes.
    void accept();
    // Clear filter: reports a filter that lets everything through and closes.
    void clearFilter();

Q_SIGNALS:
    void applied(const ColumnFilter &filter);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    ColumnValueListModel *m_values;
    QLineEdit *m_search;
    QListView *m_list;
    QComboBox *m_match;
    QLineEdit *m_text;
    QTimer *m_searchDelay;
};
