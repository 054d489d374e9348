#pragma once

#include "core/interaction/Progress.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QShortcut;
class QWidget;

// Long operations in the main window: while one runs, the cursor is busy, the gauge in the status bar shows
// how far it is, the activity panel says what it does, and the navigation bar and grids are locked so that
// no second command can start. Events keep running (throttled by Progress::step) so the window repaints;
// closing the window is refused until the operation ends.
//
// An operation that can be cancelled (a transfer, a download; any that says so) gets a Cancel button beside
// the gauge, and Escape in the window clicks it, the locked controls notwithstanding. A click asks the
// operation to stop; the button stays in view, disabled, until the operation stops being cancellable.
class StatusProgress : public QObject, public Progress
{
    Q_OBJECT

public:
    static constexpr QColor gaugeColor{144, 238, 144};

    // Gives the gauge its look and hides it until an operation begins. `lockedWidgets` as for
    // setLockedWidgets().
    StatusProgress(QProgressBar *gauge, QLabel *activity, const QList<QWidget *> &lockedWidgets = {},
                   QObject *parent = nullptr);
    ~StatusProgress() override;

    // The controls locked while an operation runs. A control that is already disabled when an operation
    // begins stays disabled after it.
    void setLockedWidgets(const QList<QWidget *> &widgets);
    void addLockedWidget(QWidget *widget);
    // The button that cancels; hidden while nothing can be cancelled. Escape is taken in its window.
    void setCancelButton(QAbstractButton *button);

    bool isRunning() const { return m_depth > 0; }

    void begin(const QString &activity, qint64 maximum) override;
    void setMaximum(qint64 maximum) override;
    void setPosition(qint64 position) override;
    void setActivity(const QString &activity) override;
    void end(const QString &activityAfter) override;
    void showDone(const QString &text) override;

protected:
    void pump() override;
    void cancellableChanged(bool cancellable) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyMaximum(qint64 maximum);
    void unlock();

    QPointer<QProgressBar> m_gauge;
    QPointer<QLabel> m_activity;
    QPointer<QAbstractButton> m_cancelButton;
    QPointer<QShortcut> m_escape;
    QList<QPointer<QWidget>> m_lockable;
    QList<QPointer<QWidget>> m_locked;
    QPointer<QWidget> m_window;
    // Maxima of the operations under way, outermost first: an inner operation's end gives the gauge back
    // to the one around it.
    QList<qint64> m_maxima;
    int m_depth = 0;
    // The gauge counts in int; larger positions are divided down.
    qint64 m_divisor = 1;
    qint64 m_maximum = 0;
};
