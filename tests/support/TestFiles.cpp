#include "TestFiles.h"

#include <QFile>

#include <pugixml.hpp>

QByteArray TestFiles::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestFiles::write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray TestFiles::xmlContent(const QByteArray &bytes)
{
    pugi::xml_document document;
    if (!document.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_full))
        return "not well-formed";
    struct Writer : pugi::xml_writer
    {
        QByteArray text;
        void write(const void *data, size_t size) override
        {
            text.append(static_cast<const char *>(data), qsizetype(size));
        }
    } writer;
    document.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
    return writer.text;
}
