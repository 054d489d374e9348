// Header recognition: the bounded first line of a file, split into its values and compared with the header of
// every radio family.
#include "FuzzInput.h"
#include "core/csv/CsvFamily.h"
#include "core/csv/CsvHeaderProbe.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray content = FuzzInput::bytes(data, size).toByteArray();
    QBuffer buffer(&content);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<QString> line = CsvHeaderProbe::readHeaderLine(buffer);
    if (!line)
        return 0;
    const QStringList values = CsvHeaderProbe::values(*line);
    for (const CsvFamily family : FuzzInput::csvFamilies) {
        const QString header = QString::fromUtf8(CsvFamilies::headerLine(family));
        CsvHeaderProbe::matches(values, CsvHeaderProbe::values(header));
    }
    return 0;
}
