#pragma once

#include "core/csv/CsvFamily.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

// What every target shares: the input as bytes, and for the loaders that take a path, a file that holds it.
namespace FuzzInput {

inline constexpr CsvFamily csvFamilies[] = {CsvFamily::AT, CsvFamily::BlueDV, CsvFamily::RT4D,
                                            CsvFamily::Baofeng};
static_assert(std::size(csvFamilies) == CsvFamilies::Count);

inline QByteArrayView bytes(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// One file per process in memory (/dev/shm where it exists), rewritten for every input, so the data files'
// loaders read the input the way they read the user's file.
inline QString writeFile(QByteArrayView content, const char *name)
{
    static const QString folder =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    const QString path =
        folder + QStringLiteral("/velmora-fuzz-") + QString::number(getpid()) + u'-' + QLatin1String(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content.data(), content.size());
    return path;
}

} // namespace FuzzInput
