#pragma once

#include <QString>

#include <cerrno>

class QFileDevice;
class QFileInfo;
class QIODevice;

// Why a file could not be read or written, in terms the user can act on. The open and save flows turn it into
// a message in the user's language; Other comes with the system's own text.
enum class FileProblem
{
    None,
    Missing,            // the file does not exist
    MissingFolder,      // the folder it should be written into does not exist
    Folder,             // the path names a folder
    NotRegular,         // a pipe, a device or a socket, which cannot be read as a file
    AccessDenied,       // the system refused access
    WriteProtected,     // the file's permission bits forbid writing
    DiskFull,           // no space left (or the disk quota is used up)
    ReadOnlyFileSystem, // the file system is mounted read-only
    Changed,            // the file became shorter, or went away, while it was read
    Other,
};

// A problem with the system's text of it, when the system gave one.
struct FileFailure
{
    FileProblem problem = FileProblem::None;
    QString systemText;

    explicit operator bool() const { return problem != FileProblem::None; }
};

class FileProblems
{
public:
    // The problem behind a system error number.
    static FileProblem fromErrno(int error);
    // A failed operation on `device`: the problem behind the error number the system gave the failing call,
    // with the device's text of it. `error` is errno as it was right after that call (the default reads it
    // where this is called, so call it at once). A device that reports no error of its own, or a call that
    // set no error number, gives Other.
    static FileFailure fromDevice(const QFileDevice &device, int error = errno);
    // The same for any device: one that is no file gives the problem behind `error` with its own text.
    static FileFailure ofDevice(const QIODevice &device, int error = errno);

    // What stands in the way of reading `path` as a file before it is opened: a missing file, a folder, a
    // pipe or a device (a pipe would be used up by the header check before it is read).
    static FileFailure beforeReading(const QString &path);
    // What stands in the way of writing `path`: a folder, a file on a file system mounted read-only, or a
    // file whose permission bits forbid writing. The superuser passes every access check, so the bits
    // themselves are looked at.
    static FileFailure beforeWriting(const QString &path);
    // Whether an existing file may not be written: the superuser passes every access check, and a save that
    // renames a new file over the old one would ignore the protection, so the permission bits are looked at.
    static bool isWriteProtected(const QFileInfo &info);
};
