#pragma once

#include <QString>
#include <QTextStream>

// What merely copying a file's bytes costs on this machine, printed beside a benchmark's figures so that the
// distance to the machine's limit is plain: `cp` of the file (a whole process, as the program's figures
// are), and a memcpy of its bytes in memory, into fresh memory and into memory already in use.
class CopyBaseline
{
public:
    static void print(QTextStream &out, const QString &path);
};
