#include "core/files/DataFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <pugixml.hpp>

namespace {

DataFile::Result unusable(QString reason)
{
    return {DataFile::Status::Unreadable, {}, std::move(reason)};
}

} // namespace

DataFile::Result DataFile::read(const QString &path)
{
    // Looked at before it is opened: opening a pipe waits for a writer.
    const QFileInfo info(path);
    if (!info.exists())
        return {Status::Missing, {}, QStringLiteral("the file does not exist")};
    if (info.isDir())
        return unusable(QStringLiteral("it is a folder, not a file"));
    if (!info.isFile())
        return unusable(QStringLiteral("it is a pipe or a device, not a file"));
    const QString tooLarge = QStringLiteral("it is larger than %1 MB").arg(MaxBytes / (1024 * 1024));
    if (info.size() > MaxBytes)
        return unusable(tooLarge);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unusable(file.errorString());
    // Swapped for something else since it was looked at, or grown meanwhile: still read only this far.
    if (file.isSequential())
        return unusable(QStringLiteral("it is a pipe or a device, not a file"));
    QByteArray bytes = file.read(MaxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return unusable(file.errorString());
    if (bytes.size() > MaxBytes)
        return unusable(tooLarge);
    return {Status::Read, std::move(bytes), {}};
}

QString DataFile::placeOf(QByteArrayView utf8, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, utf8.size());
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < offset; ++i) {
        const auto byte = static_cast<unsigned char>(utf8.at(i));
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    return QStringLiteral("line %1, column %2").arg(line).arg(column);
}

QString DataFile::parseProblem(const pugi::xml_parse_result &result, QByteArrayView utf8)
{
    // The XML reader's descriptions start with a capital letter; inside a sentence they do not.
    QString text = QString::fromUtf8(result.description());
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text + QStringLiteral(" (") + placeOf(utf8, result.offset) + u')';
}
