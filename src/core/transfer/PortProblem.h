#pragma once

#include <QList>
#include <QSerialPort>
#include <QString>

struct InterfaceTexts;

// Why a serial port led to no radio, told apart because each asks something else of the user: a port that
// is not there (the cable, the name), one the user may not open (the dialout group), one another program
// holds (close it), one that opened but stayed silent (the radio, its cable), and one where something
// answered that is not the selected radio (the profile).
class PortProblem
{
public:
    enum class Kind
    {
        None,
        Missing,
        AccessDenied,
        Busy,
        Unusable, // a reason of its own, given in the system's words
        NoAnswer,
        OtherAnswer
    };

    // What the search found on one port.
    struct Attempt
    {
        QString port;
        Kind kind = Kind::None;
        QString systemText;
    };

    // The kind of a failed open, from Qt's error and the errno of the system's own open of the device: Qt
    // folds a refused device, a device held exclusively and a held lock file into PermissionError (0: that
    // open succeeded, so only the lock file of another program refused; -1: not known).
    static Kind classify(QSerialPort::SerialPortError error, int systemError);

    // What the user is told when no port of the search had the radio, and what to do, once for each kind of
    // problem met. One port is a sentence: why it could not be opened, or that the device was not found and
    // what the port did. Several are a line each under "Device <name> not found.", the advice after a blank
    // line.
    static QString searchFailedText(const QList<Attempt> &attempts, const InterfaceTexts &texts,
                                    const QString &deviceName);

    // The kind in a few words of the user's language, for a list of ports.
    static QString reasonText(const Attempt &attempt, const InterfaceTexts &texts);
    // What the user can do about this kind of problem; empty when the system's words are all there is.
    static QString adviceText(Kind kind, const InterfaceTexts &texts);
    // The kind in English, for the trace.
    static const char *traceName(Kind kind);
};
