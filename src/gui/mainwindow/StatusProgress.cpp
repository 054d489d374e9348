#include "gui/mainwindow/StatusProgress.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QShortcut>
#include <QWidget>

#include <limits>

StatusProgress::StatusProgress(QProgressBar *gauge, QLabel *activity, const QList<QWidget *> &lockedWidgets,
                               QObject *parent)
    : QObject(parent), m_gauge(gauge), m_activity(activity)
{
    setLockedWidgets(lockedWidgets);
    if (m_gauge) {
        // A style sheet, not the palette: several desktop styles ignore the palette's colour for the bar.
        m_gauge->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid rgb(160, 170, 182); "
                                              "border-radius: 2px; background: white; text-align: center; }"
                                              "QProgressBar::chunk { background-color: rgb(%1, %2, %3); }")
                                   .arg(gaugeColor.red())
                                   .arg(gaugeColor.green())
                                   .arg(gaugeColor.blue()));
        m_gauge->setRange(0, 0);
        m_gauge->hide();
    }
}

StatusProgress::~StatusProgress()
{
    // A window destroyed in the middle of an operation must not leave the busy cursor behind.
    if (m_depth > 0) {
        m_depth = 0;
        unlock();
    }
}

void StatusProgress::setLockedWidgets(const QList<QWidget *> &widgets)
{
    m_lockable.clear();
    for (QWidget *widget : widgets)
        addLockedWidget(widget);
}

void StatusProgress::addLockedWidget(QWidget *widget)
{
    if (widget)
        m_lockable << widget;
}

void StatusProgress::setCancelButton(QAbstractButton *button)
{
    if (m_cancelButton)
        disconnect(m_cancelButton, nullptr, this, nullptr);
    delete m_escape;
    m_cancelButton = button;
    if (!button)
        return;
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (!isCancellable())
            return;
        requestCancel();
        // Taken: the operation stops at its next step or wait.
        if (m_cancelButton)
            m_cancelButton->setEnabled(false);
    });
    // A window shortcut, so Escape reaches the button whichever control has the focus, a locked one too.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), button->window());
    m_escape->setContext(Qt::WindowShortcut);
    connect(m_escape, &QShortcut::activated, button, &QAbstractButton::click);
    cancellableChanged(isCancellable());
}

void StatusProgress::cancellableChanged(bool cancellable)
{
    if (m_cancelButton) {
        m_cancelButton->setEnabled(cancellable);
        m_cancelButton->setVisible(cancellable);
    }
    if (m_escape)
        m_escape->setEnabled(cancellable);
}

void StatusProgress::begin(const QString &activity, qint64 maximum)
{
    if (m_depth++ == 0) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_locked.clear();
        for (const QPointer<QWidget> &widget : std::as_const(m_lockable)) {
            if (widget && !widget->testAttribute(Qt::WA_ForceDisabled)) {
                widget->setEnabled(false);
                m_locked << widget;
            }
        }
        if (m_gauge) {
            m_window = m_gauge->window();
            m_window->installEventFilter(this);
        }
    }
    m_maxima << maximum;
    applyMaximum(maximum);
    if (m_gauge)
        m_gauge->show();
    setActivity(activity);
}

void StatusProgress::setMaximum(qint64 maximum)
{
    if (!m_maxima.isEmpty())
        m_maxima.last() = maximum;
    applyMaximum(maximum);
}

void StatusProgress::setPosition(qint64 position)
{
    if (m_gauge && m_maximum > 0)
        m_gauge->setValue(int(qBound(qint64(0), position, m_maximum) / m_divisor));
}

void StatusProgress::setActivity(const QString &activity)
{
    if (m_activity)
        m_activity->setText(activity);
}

void StatusProgress::showDone(const QString &text)
{
    setActivity(text);
}

void StatusProgress::end(const QString &activityAfter)
{
    if (m_depth == 0)
        return;
    setActivity(activityAfter);
    m_maxima.removeLast();
    if (--m_depth > 0) {
        applyMaximum(m_maxima.last());
        return;
    }
    if (m_gauge)
        m_gauge->hide();
    unlock();
}

void StatusProgress::pump()
{
    // All events, user input included: the locked controls drop clicks and keys, whereas excluding input
    // would only hold it back and replay it, a second command among it, once the operation ends.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool StatusProgress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Close && m_depth > 0) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void StatusProgress::applyMaximum(qint64 maximum)
{
    m_maximum = qMax(qint64(0), maximum);
    constexpr qint64 gaugeLimit = std::numeric_limits<int>::max();
    m_divisor = m_maximum > gaugeLimit ? m_maximum / gaugeLimit + 1 : 1;
    if (m_gauge) {
        // A maximum of 0 leaves the range empty, which the gauge shows as "busy, end unknown".
        m_gauge->setRange(0, int(m_maximum / m_divisor));
        m_gauge->setValue(0);
    }
}

void StatusProgress::unlock()
{
    for (const QPointer<QWidget> &widget : std::as_const(m_locked)) {
        if (widget)
            widget->setEnabled(true);
    }
    m_locked.clear();
    if (m_window)
        m_window->removeEventFilter(this);
    m_window.clear();
    QGuiApplication::restoreOverrideCursor();
}
