/*
 * Sorts a failed port open into a kind and words the outcome of a port search for the user.
 * classify maps the two error codes to a kind; the other functions take a kind, alone or within an
 * Attempt, and searchFailedText builds its message from reasonText for each port and adviceText
 * for each kind met. Nothing is kept between calls.
 */
#include "core/transfer/PortProblem.h"

#include "core/lang/InterfaceTexts.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>

// The errno decides first, being the finer of the two; 0, -1 and codes not listed leave it to Qt's
// error. EACCES with PermissionError gives AccessDenied, 0 with the same error gives Busy. A
// listed errno wins even over NoError, so a leftover one must not be passed in.
PortProblem::Kind PortProblem::classify(QSerialPort::SerialPortError error, int systemError)
{
    switch (systemError) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return Kind::Missing;
    case EACCES:
    case EPERM:
        return Kind::AccessDenied;
    case EBUSY:
        return Kind::Busy;
    default:
        break;
    }
    switch (error) {
    case QSerialPort::NoError:
        return Kind::None;
    case QSerialPort::DeviceNotFoundError:
        return Kind::Missing;
    case QSerialPort::PermissionError:
        // The device itself opened: what refused was the lock file of the program that holds the port.
        if (systemError == 0)
            return Kind::Busy;
#ifdef Q_OS_WIN
        // Windows has no device groups; it refuses a port that another program has open this way.
        return Kind::Busy;
#else
        // Reached with -1 or an errno not listed above, where Qt's error is all there is to go by.
        return Kind::AccessDenied;
#endif
    case QSerialPort::OpenError:
        return Kind::Busy;
    default:
        return Kind::Unusable;
    }
}

QString PortProblem::reasonText(const Attempt &attempt, const InterfaceTexts &texts)
{
    switch (attempt.kind) {
    case Kind::Missing:
        return texts.portMissingReason;
    case Kind::AccessDenied:
        return texts.portDeniedReason;
    case Kind::Busy:
        return texts.portBusyReason;
    case Kind::NoAnswer:
        return texts.portNoAnswerReason;
    case Kind::OtherAnswer:
        return texts.portOtherAnswerReason;
    case Kind::None:
    case Kind::Unusable:
        break;
    }
    return attempt.systemText;
}

QString PortProblem::adviceText(Kind kind, const InterfaceTexts &texts)
{
    switch (kind) {
    case Kind::Missing:
        return texts.portMissingAdvice;
    case Kind::AccessDenied:
        return texts.portDialoutAdvice;
    case Kind::Busy:
        return texts.portBusyAdvice;
    case Kind::NoAnswer:
        return texts.portNoAnswerAdvice;
    case Kind::OtherAnswer:
        return texts.portOtherAnswerAdvice;
    case Kind::None:
    case Kind::Unusable:
        break;
    }
    return {};
}

QString PortProblem::searchFailedText(const QList<Attempt> &attempts, const InterfaceTexts &texts,
                                      const QString &deviceName)
{
    const auto opened = [](const Attempt &attempt) {
        return attempt.kind == Kind::NoAnswer || attempt.kind == Kind::OtherAnswer;
    };
    const auto portText = [&texts](const Attempt &attempt) -> QString {
        return attempt.port + QStringLiteral(": ") + reasonText(attempt, texts);
    };
    // Each piece of advice once, however many ports needed it.
    QStringList advice;
    // Advice follows the order of this list, not that of the ports: Busy, Missing, Busy gives the
    // Missing advice, then the Busy one. None and Unusable are left out, as their empty advice
    // would only add stray blanks when joined.
    for (const Kind kind :
         {Kind::Missing, Kind::AccessDenied, Kind::Busy, Kind::NoAnswer, Kind::OtherAnswer}) {
        const bool met = std::any_of(attempts.cbegin(), attempts.cend(),
                                     [kind](const Attempt &attempt) { return attempt.kind == kind; });
        if (met)
            advice << adviceText(kind, texts);
    }

    const QString notFound = texts.deviceMessage + deviceName + texts.notFoundMessage;
    if (attempts.isEmpty())
        return notFound;
    // One port: a sentence. Several: a line each, so that the ports stand apart, then what to do.
    if (attempts.size() == 1) {
        const Attempt &attempt = attempts.first();
        // Joined to the port text without a blank, so any gap has to be in the message itself.
        QString lead = texts.portOpenFailedMessage;
        if (opened(attempt))
            lead = notFound + u' ' + texts.portsTriedMessage + u' ';
        return (QStringList{lead + portText(attempt) + u'.'} + advice).join(u' ');
    }
    QStringList lines{notFound + u' ' + texts.portsTriedMessage};
    for (const Attempt &attempt : attempts)
        lines << portText(attempt);
    // The empty entry becomes the blank line: two silent ports give the heading, two port lines,
    // the blank line and one advice.
    if (!advice.isEmpty())
        lines << QString() << advice.join(u' ');
    return lines.join(u'\n');
}

// Returns string literals, which the caller must not free.
const char *PortProblem::traceName(Kind kind)
{
    switch (kind) {
    case Kind::None:
        return "no problem";
    case Kind::Missing:
        return "no such port";
    case Kind::AccessDenied:
        return "permission denied";
    case Kind::Busy:
        return "busy";
    case Kind::Unusable:
        return "cannot be used";
    case Kind::NoAnswer:
        return "no answer";
    case Kind::OtherAnswer:
        break;
    }
    return "an answer not of this radio";
}
