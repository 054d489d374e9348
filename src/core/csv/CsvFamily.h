#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// The four CSV layouts that the radios' own programming software reads and writes.
enum class CsvFamily
{
    AT,
    BlueDV,
    RT4D,
    Baofeng
};

class CsvFamilies
{
public:
    static constexpr int Count = 4;

    // The header line exactly as the family's software writes it, without its line end.
    static QByteArray headerLine(CsvFamily family);
    // A short name for logs and the command line ("AT", "BlueDV", "RT4D", "Baofeng").
    static QString name(CsvFamily family);
    static std::optional<CsvFamily> byName(QStringView name);
    // The family of a radio profile's tag; no value for a tag without a CSV format.
    static std::optional<CsvFamily> fromTag(qint32 tag);
};
