#include "core/lang/LanguageFile.h"

#include "core/files/DataFile.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace {

// The encoding named by an XML declaration at the start of bytes written in an ASCII-compatible encoding; no
// value without a declaration or without an encoding in it.
std::optional<QByteArray> declaredEncoding(QByteArrayView bytes)
{
    // A declaration is short; a limit keeps a file without one from being searched end to end.
    const QByteArrayView head = bytes.first(std::min<qsizetype>(bytes.size(), 256));
    const qsizetype end = head.indexOf("?>");
    if (end < 0)
        return std::nullopt;
    static const QRegularExpression declaration(
        QStringLiteral(R"(^\s*<\?xml\s[^>]*?\bencoding\s*=\s*(["'])([^"']*)\1)"));
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(head.first(end)));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(2).toLatin1();
}

bool isUtf16Or32(const QByteArray &name)
{
    const std::optional<QStringConverter::Encoding> encoding =
        QStringConverter::encodingForName(name.constData());
    return encoding && *encoding != QStringConverter::Utf8 && *encoding != QStringConverter::Latin1 &&
           *encoding != QStringConverter::System;
}

LanguageFile::Result unreadable(QString reason)
{
    LanguageFile::Result result;
    result.status = LanguageFile::Status::Unreadable;
    result.reason = std::move(reason);
    return result;
}

} // namespace

LanguageFile::Result LanguageFile::read(const QString &path)
{
    DataFile::Result file = DataFile::read(path);
    if (file.status == DataFile::Status::Missing)
        return {};
    if (file.status == DataFile::Status::Unreadable)
        return unreadable(file.reason);
    return parse(file.bytes);
}

LanguageFile::Result LanguageFile::parse(QByteArrayView bytes)
{
    QString reason;
    const std::optional<QString> text = decode(bytes, &reason);
    if (!text)
        return unreadable(reason);
    const QByteArray utf8 = text->toUtf8();

    // Default parsing is what the look-up needs: text made only of blanks is dropped, so a blank key counts
    // as missing; line breaks inside a text stay. The declaration may name another encoding; the text is
    // UTF-8 by now, and the reader is told so.
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed = document->load_buffer(utf8.constData(), size_t(utf8.size()),
                                                                pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        return unreadable(DataFile::parseProblem(parsed, utf8));

    // The reader takes several top-level elements without complaint; such a file is still not XML.
    bool rootSeen = false;
    for (const pugi::xml_node &node : document->children()) {
        if (node.type() != pugi::node_element)
            continue;
        // The reader places an element at its name, one past the "<".
        if (rootSeen)
            return unreadable(QStringLiteral("more than one top-level element (") +
                              DataFile::placeOf(utf8, node.offset_debug() - 1) + u')');
        rootSeen = true;
    }

    Result result;
    result.status = Status::Loaded;
    result.document = std::move(document);
    return result;
}

std::optional<QString> LanguageFile::decode(QByteArrayView bytes, QString *reason)
{
    QByteArray name;
    if (const std::optional<QStringConverter::Encoding> shown =
            QStringConverter::encodingForData(bytes, u'<')) {
        name = QStringConverter::nameForEncoding(*shown);
    } else if (const std::optional<QByteArray> declared = declaredEncoding(bytes)) {
        name = *declared;
        // The declaration is readable as ASCII, so the file is in no encoding of 16 or 32 bits.
        if (isUtf16Or32(name)) {
            *reason =
                QStringLiteral("the XML declaration names the encoding \"%1\", but the file is not written "
                               "in it")
                    .arg(QString::fromLatin1(name));
            return std::nullopt;
        }
    } else {
        name = "UTF-8";
    }

    // Stateless: a sequence cut off at the end of the file is an error, not something to wait for.
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        *reason = QStringLiteral("the XML declaration names the encoding \"%1\", which is not known")
                      .arg(QString::fromLatin1(name));
        return std::nullopt;
    }
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        *reason = QStringLiteral("the text is not valid %1").arg(QString::fromLatin1(name));
        return std::nullopt;
    }
    return text;
}
