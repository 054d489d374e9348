#pragma once

#include <QSerialPort>
#include <QString>

// A pty put in a state a user meets with a real port, for as long as the object lives: refused to the user
// by its mode, or held by another program, through Qt's lock file or an exclusive open (TIOCEXCL); else
// open to every user. The refusal and the exclusive hold show only to an ordinary user (see
// UnprivilegedUser).
class PortHold
{
public:
    enum class Kind
    {
        None,     // mode 666
        Refused,  // mode 000
        LockFile, // another QSerialPort holds it, as another Qt program would
        Exclusive // another program opened it with TIOCEXCL
    };

    PortHold(const QString &path, Kind kind);
    ~PortHold();
    PortHold(const PortHold &) = delete;
    PortHold &operator=(const PortHold &) = delete;

    // Whether the state could be set up; errorText() says why not.
    bool isReady() const { return m_ready; }
    QString errorText() const { return m_errorText; }
    // Whether the kind shows only when the ids are lowered.
    static bool needsOrdinaryUser(Kind kind) { return kind == Kind::Refused || kind == Kind::Exclusive; }

private:
    QString m_path;
    QSerialPort m_holder;
    int m_fd = -1;
    bool m_modeChanged = false;
    unsigned m_oldMode = 0;
    bool m_ready = false;
    QString m_errorText;
};
