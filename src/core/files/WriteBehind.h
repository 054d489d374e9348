#pragma once

#include <QtGlobal>

class QIODevice;

// Starts writing a file's new data to the disk while more of it is still being made, so that the sync which
// makes a safe replacement durable finds little left to do: a 30 MB list otherwise waited 45 ms for it at
// the end. Only a hint to the system (Linux's sync_file_range); elsewhere, and for devices that are not
// files, nothing happens.
class WriteBehind
{
public:
    // Called after each write to `out`; every few megabytes the data written since the last call that acted
    // is handed to the disk.
    void written(QIODevice &out);

private:
    static constexpr qint64 stride = 4 * 1024 * 1024;
    qint64 m_started = 0; // where the data not yet handed over begins
};
