// velmora-radio-sim: a radio on a pty, for trying transfers without a radio. Prints the port's path on the
// first line of its output and answers until it is stopped.
#include "RadioSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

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
    parser.addOptions({rt4d, identity, handshakeDelay, answered, closeAt, pieces, pieceSize});
    parser.process(app);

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
    radio.setFaults(faults);

    QTextStream out(stdout);
    if (!radio.start()) {
        QTextStream(stderr) << "velmora-radio-sim: no pty: " << radio.errorText() << Qt::endl;
        return 1;
    }
    out << radio.portPath() << Qt::endl;
    return app.exec();
}
