// velmora-radio-sim: a radio on a pty, for trying transfers without a radio. Prints the port's path on the
// first line of its output and answers until it is stopped (SIGINT or SIGTERM end it cleanly).
#include "RadioSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    if (::write(signalPipe[1], &byte, 1) < 0) {
        // The pipe is full: a quit is on its way already.
    }
    errno = savedErrno;
}

// SIGINT and SIGTERM quit the event loop, so main() can dump the memory and close the pty on its way out. A
// signal that comes before the loop runs waits in the pipe.
bool quitOnSignals(QCoreApplication &app)
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

// "3,7,12" as numbers; nothing when a part is not a number.
std::optional<QList<int>> numberList(const QString &text)
{
    QList<int> numbers;
    for (const QString &part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        numbers << part.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-radio-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Answers on a pty as a radio in programming mode would."));
    parser.addHelpOption();
    const QCommandLineOption rt4d(QStringLiteral("rt4d"), QStringLiteral("Answer as an RT-4D."));
    const QCommandLineOption identity(QStringLiteral("identity"),
                                      QStringLiteral("Identity words of an AT-compatible radio."),
                                      QStringLiteral("words"), QStringLiteral("ID878UV V100"));
    const QCommandLineOption handshakeDelay(QStringLiteral("handshake-delay"),
                                            QStringLiteral("Answer the handshake this late."),
                                            QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption answered(QStringLiteral("answer-frames"),
                                      QStringLiteral("Answer this many frames, then stay silent."),
                                      QStringLiteral("count"), QStringLiteral("-1"));
    const QCommandLineOption closeAt(QStringLiteral("close-at-frame"),
                                     QStringLiteral("Close the port when this frame arrives."),
                                     QStringLiteral("number"), QStringLiteral("-1"));
    const QCommandLineOption pieces(QStringLiteral("pieces"),
                                    QStringLiteral("Send every reply in pieces, this far apart."),
                                    QStringLiteral("ms"), QStringLiteral("-1"));
    const QCommandLineOption pieceSize(QStringLiteral("piece-size"), QStringLiteral("Bytes in each piece."),
                                       QStringLiteral("bytes"), QStringLiteral("1"));
    const QCommandLineOption badChecksum(
        QStringLiteral("bad-checksum"),
        QStringLiteral(
            "Give the read replies to these frames (counted from 1, the handshake included) a wrong "
            "checksum."),
        QStringLiteral("N,M,..."));
    const QCommandLineOption badChecksumEvery(
        QStringLiteral("bad-checksum-every"),
        QStringLiteral("Give every Kth read reply a wrong checksum (1: every one)."), QStringLiteral("K"));
    const QCommandLineOption refuseWriteAt(
        QStringLiteral("refuse-write-at"),
        QStringLiteral("Answer the write frames with these numbers with 15 (NAK) and store nothing."),
        QStringLiteral("N,M,..."));
    const QCommandLineOption refuseWritesFrom(QStringLiteral("refuse-writes-from"),
                                              QStringLiteral("Refuse every write frame from this one on."),
                                              QStringLiteral("N"));
    const QCommandLineOption corruptWrite(
        QStringLiteral("corrupt-write"),
        QStringLiteral("Acknowledge the writes with these numbers (counted among the write frames, from 1) "
                       "but store them with their middle byte inverted."),
        QStringLiteral("N,M,..."));
    const QCommandLineOption dropWrite(
        QStringLiteral("drop-write"),
        QStringLiteral("Acknowledge the writes with these numbers and store nothing."),
        QStringLiteral("N,M,..."));
    const QCommandLineOption endlessIdentity(
        QStringLiteral("endless-identity"),
        QStringLiteral("Answer the identity request with its words over and over, one round this often, "
                       "never closing the reply, until the next frame."),
        QStringLiteral("ms"), QStringLiteral("-1"));
    const QCommandLineOption identityStreamFor(
        QStringLiteral("identity-stream-for"),
        QStringLiteral("With --endless-identity: fall quiet of itself this long after the stream began."),
        QStringLiteral("ms"), QStringLiteral("-1"));
    const QCommandLineOption load(
        QStringLiteral("load"), QStringLiteral("Preload memory from an image text."), QStringLiteral("file"));
    const QCommandLineOption dump(
        QStringLiteral("dump"),
        QStringLiteral("Write the memory as an image text to this file at each end command and on exit."),
        QStringLiteral("file"));
    parser.addOptions({rt4d, identity, handshakeDelay, answered, closeAt, pieces, pieceSize, badChecksum,
                       badChecksumEvery, refuseWriteAt, refuseWritesFrom, load, dump});
    parser.addOptions({endlessIdentity, identityStreamFor, corruptWrite, dropWrite});
    parser.process(app);

    QTextStream err(stderr);
    // The numbers an option was given (one only where `single`); nothing, with a message, when it takes none.
    const auto numbersOf = [&](const QCommandLineOption &option, bool single) -> std::optional<QList<int>> {
        if (!parser.isSet(option))
            return QList<int>();
        const std::optional<QList<int>> numbers = numberList(parser.value(option));
        if (numbers && (!single || numbers->size() == 1))
            return numbers;
        err << "velmora-radio-sim: --" << option.names().constFirst()
            << (single ? " takes a number" : " takes numbers") << ", not " << parser.value(option)
            << Qt::endl;
        return std::nullopt;
    };
    const std::optional<QList<int>> badChecksumFrames = numbersOf(badChecksum, false);
    const std::optional<QList<int>> badChecksumPeriod = numbersOf(badChecksumEvery, true);
    const std::optional<QList<int>> refusedWrites = numbersOf(refuseWriteAt, false);
    const std::optional<QList<int>> refusedFrom = numbersOf(refuseWritesFrom, true);
    const std::optional<QList<int>> corruptedWrites = numbersOf(corruptWrite, false);
    const std::optional<QList<int>> droppedWrites = numbersOf(dropWrite, false);
    if (!badChecksumFrames || !badChecksumPeriod || !refusedWrites || !refusedFrom || !corruptedWrites ||
        !droppedWrites)
        return 1;

    RadioSimulator radio(parser.isSet(rt4d) ? RadioSimulator::Family::Rt4d
                                            : RadioSimulator::Family::AtCompatible);
    // The identity reply separates its words with 00 bytes and closes with 00 and the acknowledge byte.
    QByteArray identityReply = parser.value(identity).toLatin1().replace(' ', '\0');
    identityReply += QByteArrayLiteral("\0\0\x06");
    radio.setIdentityReply(identityReply);
    RadioSimulator::Faults faults;
    faults.handshakeDelayMs = parser.value(handshakeDelay).toInt();
    faults.framesAnswered = parser.value(answered).toInt();
    faults.closeAtFrame = parser.value(closeAt).toInt();
    faults.pieceDelayMs = parser.value(pieces).toInt();
    faults.pieceSize = parser.value(pieceSize).toInt();
    faults.wrongChecksumFrames = *badChecksumFrames;
    faults.wrongChecksumEvery = badChecksumPeriod->value(0, 0);
    faults.refusedWriteFrames = *refusedWrites;
    faults.refuseWritesFromFrame = refusedFrom->value(0, -1);
    faults.corruptedWrites = *corruptedWrites;
    faults.droppedWrites = *droppedWrites;
    faults.identityStreamMs = parser.value(endlessIdentity).toInt();
    faults.identityStreamForMs = parser.value(identityStreamFor).toInt();
    radio.setFaults(faults);

    QString error;
    if (parser.isSet(load) && !radio.loadImageFile(parser.value(load), &error)) {
        err << "velmora-radio-sim: " << error << Qt::endl;
        return 1;
    }
    const QString dumpPath = parser.value(dump);
    bool dumped = true;
    const auto dumpMemory = [&] {
        dumped = radio.saveImageFile(dumpPath, &error);
        if (!dumped)
            err << "velmora-radio-sim: " << error << Qt::endl;
    };
    if (!dumpPath.isEmpty())
        QObject::connect(&radio, &RadioSimulator::programmingEnded, &app, dumpMemory);
    if (!quitOnSignals(app)) {
        err << "velmora-radio-sim: cannot catch signals: " << std::strerror(errno) << Qt::endl;
        return 1;
    }

    QTextStream out(stdout);
    if (!radio.start()) {
        err << "velmora-radio-sim: no pty: " << radio.errorText() << Qt::endl;
        return 1;
    }
    out << radio.portPath() << Qt::endl;
    const int status = app.exec();
    radio.closePort();
    if (!dumpPath.isEmpty())
        dumpMemory();
    return status != 0 ? status : dumped ? 0 : 1;
}
