#pragma once

#include "core/grid/QuickFilter.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

// The filter box over the contact list (object name pnlQuickFilter): a caption, the text box
// (edQuickFilter) and the column the text is looked for in (cbQuickFilterColumn, every column first).
// Keys that arrive together (a fast typist, a held Backspace) make one filter change, so the list is
// narrowed once for them; Escape in the box empties it.
class QuickFilterBar : public QWidget
{
    Q_OBJECT

public:
    struct Texts
    {
        QString caption = QStringLiteral("Filter:");
        QString placeholder = QStringLiteral("Name, call sign, city or ID");
        QString allColumns = QStringLiteral("All columns");
    };

    explicit QuickFilterBar(QWidget *parent = nullptr);

    // The columns' captions are the grid's, given by whoever knows them.
    void setTexts(const Texts &texts, const std::function<QString(ContactField)> &columnCaption);
    QuickFilter filter() const;
    void setFilter(const QuickFilter &filter);
    QLineEdit *textBox() const { return m_text; }
    QComboBox *columnBox() const { return m_column; }
    // Puts the cursor in the text box with its text selected, so typing replaces it.
    void focusText();

Q_SIGNALS:
    void filterChanged(const QuickFilter &filter);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_caption;
    QLineEdit *m_text;
    QComboBox *m_column;
    QTimer *m_coalesce;
};
