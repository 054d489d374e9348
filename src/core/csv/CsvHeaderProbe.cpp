#include "core/csv/CsvHeaderProbe.h"

#include "core/config/ConfigValue.h"

#include <QFile>
#include <QFileDevice>
#include <QStringDecoder>

namespace {
constexpr qint64 CheckedBytes = 4096;

// How many bytes at the end of `bytes` begin a UTF-8 sequence that is not complete yet.
qsizetype incompleteTail(const QByteArray &bytes)
{
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto byte = static_cast<unsigned char>(bytes.at(bytes.size() - back));
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for the lead byte
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}
} // namespace

std::optional<QString> CsvHeaderProbe::readHeaderLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return readHeaderLine(file);
}

std::optional<QString> CsvHeaderProbe::readHeaderLine(QIODevice &in, TextEncoding encoding)
{
    const auto *file = qobject_cast<const QFileDevice *>(&in);
    const auto failed = [file] {
        return file && file->error() != QFileDevice::NoError;
    };
    QByteArray bytes = in.read(CheckedBytes);
    if (failed())
        return std::nullopt;
    // A header longer than the block is read to its end (or the bound), so the whole line is checked too.
    // Only the bytes just read are searched for the line end: those before held none.
    const auto lineEndFrom = [&bytes](qsizetype from) {
        const QByteArrayView part = QByteArrayView(bytes).sliced(from);
        const qsizetype lf = part.indexOf('\n');
        const qsizetype cr = part.first(lf < 0 ? part.size() : lf).indexOf('\r');
        return cr >= 0 ? from + cr : lf >= 0 ? from + lf : -1;
    };
    qsizetype end = lineEndFrom(0);
    while (end < 0 && bytes.size() < MaxHeaderBytes && !in.atEnd()) {
        const QByteArray more = in.read(std::min<qint64>(CheckedBytes, MaxHeaderBytes - bytes.size()));
        if (failed())
            return std::nullopt;
        if (more.isEmpty())
            break;
        const qsizetype from = bytes.size();
        bytes += more;
        end = lineEndFrom(from);
    }

    QString text;
    if (encoding == TextEncoding::Utf8) {
        // A character cut at the end of what was read is no error while the file goes on: leave it out.
        if (!in.atEnd())
            bytes.chop(incompleteTail(bytes));
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = decoder.decode(bytes);
        if (decoder.hasError())
            return std::nullopt;
    } else {
        text.resize(bytes.size());
        TextEncodings::decodeSingleByte(encoding, bytes, text.data());
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r' || text.at(i) == u'\n') {
            text.truncate(i);
            break;
        }
    }
    return text;
}

QChar CsvHeaderProbe::separator(QStringView headerLine)
{
    const qsizetype semicolon = headerLine.indexOf(u';');
    const qsizetype comma = headerLine.indexOf(u',');
    return semicolon >= 0 && (comma < 0 || semicolon < comma) ? u';' : u',';
}

QStringList CsvHeaderProbe::values(QStringView headerLine)
{
    const QString lower = ConfigValue::toLowerAscii(headerLine);
    QStringList pieces = lower.split(separator(headerLine));
    if (pieces.size() > 4)
        pieces.resize(4);
    for (QString &piece : pieces) {
        if (piece.startsWith(u'"'))
            piece.remove(0, 1);
        if (piece.endsWith(u'"'))
            piece.chop(1);
    }
    return pieces;
}

bool CsvHeaderProbe::matches(const QStringList &fileValues, const QStringList &profileValues)
{
    if (fileValues.size() != 4 || profileValues.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (profileValues[i].isEmpty() || fileValues[i] != profileValues[i])
            return false;
    }
    return true;
}
