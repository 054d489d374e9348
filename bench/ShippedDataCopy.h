#pragma once

#include <QFile>
#include <QString>

// The shipped data files copied into a benchmark's own folder, writable, so the program's saves of
// Config.xml never reach the checkout. Header-only: VELMORA_SOURCE_DATA_DIR is defined per benchmark.
namespace ShippedDataCopy {
inline void into(const QString &dir)
{
    for (const char *name : {"Config.xml", "CountryCode.xml", "Languages.xml"}) {
        const QString target = dir + u'/' + QLatin1String(name);
        QFile::copy(QStringLiteral(VELMORA_SOURCE_DATA_DIR "/") + QLatin1String(name), target);
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}
} // namespace ShippedDataCopy
