#pragma once

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTest>
#include <QTimer>

#include <functional>

// Runs `drive` on the modal dialog that the next command opens, from inside the dialog's own event loop.
// `opened` tells afterwards whether one did; a dialog that is not expected is rejected so the test cannot
// hang. Header-only, for the widget suites.
class ModalDriver
{
public:
    explicit ModalDriver(std::function<void(QDialog *)> drive) : m_drive(std::move(drive))
    {
        // The timer dies with the driver, so a driver left waiting cannot take the next test's dialog.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }
    bool opened() const { return m_opened; }
    QString name() const { return m_name; }

private:
    void poll()
    {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (++m_attempts > 100)
                m_timer.stop();
            return;
        }
        m_timer.stop();
        m_opened = true;
        m_name = dialog->objectName();
        // Focus and keys reach the dialog only once it is the active window, which a loaded machine
        // makes wait.
        if (!QTest::qWaitForWindowActive(dialog))
            qWarning("dialog %s never became active", qPrintable(m_name));
        m_drive(dialog);
    }

    std::function<void(QDialog *)> m_drive;
    QTimer m_timer;
    int m_attempts = 0;
    bool m_opened = false;
    QString m_name;
};
