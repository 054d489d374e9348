#pragma once

#include <QByteArray>
#include <QString>

// Files that are not regular files, made in a test's own folder: a pipe (FIFO) and copies of the character
// devices /dev/null and /dev/full. A test writes to its own copies, never to the machine's devices, so a
// writer that wrongly replaces the node harms nothing but the test folder.
class FileNodes
{
public:
    // False when the system refuses (device nodes need the superuser).
    static bool makeFifo(const QString &path);
    static bool makeNullDevice(const QString &path);
    static bool makeFullDevice(const QString &path);
    static bool isCharacterDevice(const QString &path);
    static bool isFifo(const QString &path);
};

// Holds a pipe's reading end open without waiting for a writer, so a writer opens it at once; what was
// written is taken out afterwards. A pipe holds 64 KiB, enough for the small lists of the tests.
class FifoReader
{
public:
    explicit FifoReader(const QString &path);
    ~FifoReader();
    FifoReader(const FifoReader &) = delete;
    FifoReader &operator=(const FifoReader &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    QByteArray readAvailable();

private:
    int m_fd = -1;
};
