#pragma once

#include "RecordingProgress.h"
#include "ScriptedInteraction.h"
#include "ShippedDataFolder.h"
#include "SimulatedRadio.h"
#include "TestContacts.h"
#include "core/model/DataModule.h"
#include "core/transfer/RadioTransferCommands.h"
#include "core/transfer/SerialLink.h"

#include <QtTest>

#include <algorithm>
#include <memory>

// What the transfer tests share: a data module with a radio profile of one family, the read and write
// commands on a real serial link with a recording progress sink, and short time limits so that a silent
// radio ends a test quickly. Header-only, so each transfer test links only what it uses.
namespace TransferTest {

constexpr qint32 atTag = 10;
constexpr qint32 rt4dTag = 60;

struct Fixture
{
    explicit Fixture(qint32 tag)
    {
        dm = std::make_unique<DataModule>(DataFolder(folder.path()), ui);
        SelectedProfile &p = dm->profile;
        p.tag = tag;
        p.name = tag == rt4dTag ? QStringLiteral("RT-4D") : QStringLiteral("D878UV");
        p.baudRate = 115200;
        p.dataBits = 5;
        p.parity = 1;
        p.stopBits = 1;
        p.maxRecords = 1000;
        // Small banks with gaps, so that every walk crosses block boundaries.
        p.infoAddress = 0x04000000;
        p.block0400Size = 4;
        p.recordCountAddress = 0x044c0000;
        p.dataAddress = 0x04500000;
        p.blockSize = 4;
        p.blockStep = 0x40000;
        dm->keepDiacritics = false;
        dm->limitLength = true;
        dm->lengthLimit = 16;
        commands = std::make_unique<RadioTransferCommands>(*dm, link, progress);
        commands->setTimeouts(1000, 400);
    }

    void useRadio(const QString &portPath) { commands->setPortNames(QStringList{portPath}); }

    RadioSimulator::Family family() const
    {
        return dm->profile.tag == rt4dTag ? RadioSimulator::Family::Rt4d
                                          : RadioSimulator::Family::AtCompatible;
    }

    // The memory of a radio of the profile's family after the commands wrote `list` into it, as an image
    // text; empty when the write failed. The fixture's list is `list` afterwards, its records cleared.
    QByteArray memoryHolding(const QList<Contact> &list)
    {
        RadioSimulator writer(family());
        if (!writer.start())
            return {};
        useRadio(writer.portPath());
        fill(list);
        if (commands->writeToDevice() != TransferOutcome::Done ||
            !QTest::qWaitFor([&writer] { return !writer.isProgramming(); }))
            return {};
        ui.shown.clear();
        progress.calls.clear();
        return writer.imageText();
    }

    void fill(const QList<Contact> &contacts)
    {
        dm->contacts.clear();
        for (const Contact &c : contacts)
            QVERIFY(dm->contacts.appendRecord(c));
    }

    QList<Contact> contacts() const
    {
        QList<Contact> all;
        for (int row = 0; row < dm->contacts.count(); ++row)
            all << dm->contacts.record(row);
        return all;
    }

    // Every interface lock was given back, and nothing is left to cancel.
    bool unlocked() const
    {
        const auto count = [this](QStringView prefix) {
            return std::count_if(progress.calls.cbegin(), progress.calls.cend(),
                                 [prefix](const QString &call) { return call.startsWith(prefix); });
        };
        return count(u"begin ") == count(u"end ") && !progress.isCancellable();
    }

    // The phase text the last interface lock ended with.
    QString lastEnd() const
    {
        for (auto it = progress.calls.crbegin(); it != progress.calls.crend(); ++it) {
            if (it->startsWith(u"end "))
                return it->mid(4);
        }
        return {};
    }

    ShippedDataFolder folder;
    ScriptedInteraction ui;
    RecordingProgress progress;
    std::unique_ptr<DataModule> dm;
    SerialLink link;
    std::unique_ptr<RadioTransferCommands> commands;
};

// Forty short contacts: over 1020 bytes of RT-4D text (two blocks), and index and data rows enough for an
// AT-compatible radio to cross its banks several times.
inline QList<Contact> fortyContacts()
{
    QList<Contact> list;
    for (qint32 i = 0; i < 40; ++i)
        list << TestContacts::contact(2300100 + i, 0, 1, QStringLiteral("Operator %1").arg(i), {},
                                      QStringLiteral("Praha"));
    return list;
}

// What block 0 of an RT-4D holds: the stored length (most significant byte first), then `bytes`.
inline QByteArray rt4dStored(quint32 length, const QByteArray &bytes)
{
    QByteArray memory;
    for (int shift = 24; shift >= 0; shift -= 8)
        memory += char(length >> shift & 0xff);
    return memory + bytes;
}

} // namespace TransferTest
