#pragma once

#include "core/files/FileProblem.h"

#include <QString>

#include <functional>

class QIODevice;

// How the program writes a file it makes. What stands in the way is found first
// (FileProblems::beforeWriting). A regular file, or one not there yet, is written to a temporary file beside
// it that replaces it only once whole, so a failed write leaves the old file as it was. A device or a pipe is
// written directly, unbuffered so that a failure shows at its write (a temporary file would replace the node
// with a regular file).
class FileWrite
{
public:
    // Gives the content to the device; its failure (from the error number of the failing call), or none.
    using Writer = std::function<FileFailure(QIODevice &out)>;

    // What would stop `path` from being written, found before its content is made: what
    // FileProblems::beforeWriting finds, and a folder that is not there.
    static FileFailure problemBefore(const QString &path);
    // Writes `path` through `write`. The failure, or none.
    static FileFailure toPath(const QString &path, const Writer &write);
};
