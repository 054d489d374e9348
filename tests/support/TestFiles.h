#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes for tests that check what the program wrote or give it what to read.
namespace TestFiles {
// The file's bytes; empty when it cannot be read (a comparison then shows what was missing).
QByteArray read(const QString &path);
// Writes the file afresh; false when it could not be written completely.
bool write(const QString &path, const QByteArray &bytes);
// The tree of an XML text, comments included, written without layout, so two documents compare by content
// alone; "not well-formed" for a text that is not XML.
QByteArray xmlContent(const QByteArray &bytes);
} // namespace TestFiles
