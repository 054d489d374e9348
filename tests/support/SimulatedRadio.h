#pragma once

#include "RadioSimulator.h"

#include <QSerialPort>
#include <QtTest>

// What every test that talks to the radio simulator needs. Header-only: the simulator's library is linked
// by those tests alone.

// Starts a simulator or fails the test.
#define START_RADIO(radio)                                                                                   \
    do {                                                                                                     \
        if (!(radio).start())                                                                                \
            QFAIL(qPrintable(QStringLiteral("no pty: ") + (radio).errorText()));                             \
    } while (false)

namespace TransferTest {

// Whether the program could take the port now: a transfer that ended has to let go of it.
inline bool portIsFree(const QString &path)
{
    QSerialPort port;
    port.setPortName(path);
    const bool opened = port.open(QIODevice::ReadWrite);
    port.close();
    return opened;
}

} // namespace TransferTest
