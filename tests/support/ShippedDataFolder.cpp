#include "ShippedDataFolder.h"

#include <QFile>
#include <QtTest>

ShippedDataFolder::ShippedDataFolder()
{
    QVERIFY2(m_dir.isValid(), qPrintable(m_dir.errorString()));
    for (const char *name : {"Config.xml", "CountryCode.xml", "Languages.xml"}) {
        QVERIFY2(QFile::copy(QStringLiteral(VELMORA_SOURCE_DATA_DIR "/") + QLatin1String(name), file(name)),
                 name);
        QVERIFY2(QFile::setPermissions(file(name), QFile::ReadOwner | QFile::WriteOwner), name);
    }
}

void ShippedDataFolder::replace(const QString &name, const QByteArray &before, const QByteArray &after)
{
    QFile source(file(name));
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(name));
    QByteArray bytes = source.readAll();
    source.close();
    QVERIFY2(bytes.contains(before), before.constData());
    bytes.replace(before, after);
    write(name, bytes);
}

void ShippedDataFolder::write(const QString &name, const QByteArray &bytes)
{
    QFile target(file(name));
    QVERIFY2(target.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(name));
    QCOMPARE(target.write(bytes), bytes.size());
}
