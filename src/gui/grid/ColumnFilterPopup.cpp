/*
 * Builds the filter's widgets, fills them from the column's values and its current filter, and
 * turns their state back into one ColumnFilter when the user applies. The checks live in m_values
 * and the text condition in m_match and m_text; the filter passed in is only read. Typing in the
 * search box restarts a timer, and its timeout narrows the list. Applying and clearing both end in
 * the applied signal, while Cancel and Escape just close.
 */
#include "gui/grid/ColumnFilterPopup.h"

#include "gui/grid/ColumnValueListModel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ColumnFilterPopup::ColumnFilterPopup(const Texts &texts, const QList<ColumnValueCounts::Value> &values,
                                     const ColumnFilter &current, QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("ColumnFilterPopup"));
    // Closing also deletes the pop-up, so it has to be created with new, and its pointer must not
    // be kept in use after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    resize(280, 380);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edFilterSearch"));
    m_search->setPlaceholderText(texts.search);
    m_search->setClearButtonEnabled(true);

    m_values = new ColumnValueListModel(this);
    m_values->setTexts(texts.all, texts.blanks);
    m_values->setValues(values, current);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("lvFilterValues"));
    // Tens of thousands of names: equal heights keep the list's layout cheap.
    m_list->setUniformItemSizes(true);
    m_list->setModel(m_values);

    m_match = new QComboBox(this);
    m_match->setObjectName(QStringLiteral("cbFilterMatch"));
    m_match->addItem(texts.contains, int(ColumnFilter::TextMatch::Contains));
    m_match->addItem(texts.beginsWith, int(ColumnFilter::TextMatch::BeginsWith));
    // Index 1 is the second item added above, so the order of the two addItem calls and this
    // choice belong together.
    m_match->setCurrentIndex(current.textMatch() == ColumnFilter::TextMatch::BeginsWith ? 1 : 0);
    m_text = new QLineEdit(current.text(), this);
    m_text->setObjectName(QStringLiteral("edFilterText"));

    auto *ok = new QPushButton(texts.ok, this);
    ok->setObjectName(QStringLiteral("btnFilterOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(texts.cancel, this);
    cancel->setObjectName(QStringLiteral("btnFilterCancel"));
    auto *clear = new QPushButton(texts.clear, this);
    clear->setObjectName(QStringLiteral("btnFilterClear"));

    auto *condition = new QHBoxLayout;
    condition->addWidget(m_match);
    condition->addWidget(m_text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(clear);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_search);
    layout->addWidget(m_list, 1);
    layout->addLayout(condition);
    layout->addLayout(buttons);

    m_searchDelay = new QTimer(this);
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(SearchDelayMs);
    // Starting a running timer begins the wait anew: keys at 0, 100 and 200 ms lead to a single
    // search at 350 ms.
    connect(m_search, &QLineEdit::textChanged, m_searchDelay, qOverload<>(&QTimer::start));
    connect(m_searchDelay, &QTimer::timeout, this, [this] { m_values->setSearchText(m_search->text()); });
    connect(m_text, &QLineEdit::returnPressed, this, &ColumnFilterPopup::accept);
    connect(ok, &QPushButton::clicked, this, &ColumnFilterPopup::accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(clear, &QPushButton::clicked, this, &ColumnFilterPopup::clearFilter);
    m_search->setFocus();
}

ColumnFilter ColumnFilterPopup::chosenFilter() const
{
    ColumnFilter filter;
    // Covers the values hidden by the search too, so a search still waiting on its timer makes no
    // difference to the result.
    filter.setCheckedValues(m_values->checkedValues());
    filter.setTextCondition(ColumnFilter::TextMatch(m_match->currentData().toInt()),
                            m_text->text().trimmed());
    return filter;
}

void ColumnFilterPopup::accept()
{
    const ColumnFilter filter = chosenFilter();
    // The deletion on close is deferred to the event loop, so the object can still emit on the
    // next line. The filter was read from the widgets beforehand.
    close();
    Q_EMIT applied(filter);
}

void ColumnFilterPopup::clearFilter()
{
    close();
    Q_EMIT applied(ColumnFilter());
}

void ColumnFilterPopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter anywhere but in the search box applies, as the default button would in a dialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_search->hasFocus()) {
        accept();
        return;
    }
    QFrame::keyPressEvent(event);
}
