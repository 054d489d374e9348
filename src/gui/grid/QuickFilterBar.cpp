/*
 * Lets the user type a filter text and choose the column it applies to, and reports both as one
 * QuickFilter. The two inputs start the same zero timer, whose timeout reads them through filter()
 * and emits filterChanged; setFilter goes the same way, so setting text and column together also
 * makes one signal.
 */
#include "gui/grid/QuickFilterBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

QuickFilterBar::QuickFilterBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlQuickFilter"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("lbQuickFilter"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("edQuickFilter"));
    m_text->setClearButtonEnabled(true);
    m_text->installEventFilter(this);
    m_caption->setBuddy(m_text);
    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("cbQuickFilterColumn"));
    m_column->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The first item carries no data, which filter() reads as no particular column; the others
    // carry their field's number. The items are added before the signals are connected, so filling
    // the box starts no timer.
    m_column->addItem(QString());
    for (ContactField field : QuickFilter::choosableColumns())
        m_column->addItem(QString(), int(field));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->addWidget(m_caption);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_column);

    // A zero timer fires once the keys already waiting have been taken, so they make one change.
    m_coalesce = new QTimer(this);
    m_coalesce->setSingleShot(true);
    m_coalesce->setInterval(0);
    connect(m_coalesce, &QTimer::timeout, this, [this] { Q_EMIT filterChanged(filter()); });
    connect(m_text, &QLineEdit::textChanged, m_coalesce, qOverload<>(&QTimer::start));
    connect(m_column, &QComboBox::currentIndexChanged, m_coalesce, qOverload<>(&QTimer::start));
}

void QuickFilterBar::setTexts(const Texts &texts, const std::function<QString(ContactField)> &columnCaption)
{
    m_caption->setText(texts.caption);
    m_text->setPlaceholderText(texts.placeholder);
    m_column->setItemText(0, texts.allColumns);
    for (int i = 1; i < m_column->count(); ++i) {
        m_column->setItemText(i, columnCaption(ContactField(m_column->itemData(i).toInt())));
    }
}

QuickFilter QuickFilterBar::filter() const
{
    // Validity is tested, not the number, because toInt() on the first item's missing data would
    // give 0, which could pass for a field.
    const QVariant column = m_column->currentData();
    return QuickFilter(m_text->text(), column.isValid()
                                           ? std::optional<ContactField>(ContactField(column.toInt()))
                                           : std::nullopt);
}

void QuickFilterBar::setFilter(const QuickFilter &filter)
{
    m_text->setText(filter.text());
    // A column that is not in the list gives -1, which leaves no item current; filter() then
    // returns a filter without a column.
    m_column->setCurrentIndex(filter.column() ? m_column->findData(int(*filter.column())) : 0);
}

void QuickFilterBar::focusText()
{
    // Another page is showing: the box is not where the user looks.
    if (!isVisible())
        return;
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
}

bool QuickFilterBar::eventFilter(QObject *watched, QEvent *event)
{
    // Escape is taken only while there is text to clear. In an empty box it goes on, so it keeps
    // whatever meaning it has elsewhere in the window.
    if (watched == m_text && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && !m_text->text().isEmpty()) {
        m_text->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
