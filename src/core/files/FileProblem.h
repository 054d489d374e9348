#pragma once

#include <QString>

class QFileDevice;
class QFileInfo;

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
    // The problem behind a failed file operation's error text, which Qt takes from the system's text of the
    // error number; a text of no known error number gives Other.
    static FileProblem fromSystemText(const QString &text);
    static FileFailure fromDevice(const QFileDevice &device);

    // What stands in the way of reading `path` as a file before it is opened: a missing file, a folder, a
    // pipe or a device (a pipe would be used up by the header check before it is read).
    static FileFailure beforeReading(const QString &path);
    // What stands in the way of writing `path`: a folder, or a file whose permission bits forbid writing.
    // The superuser passes every access check, so the bits themselves are looked at.
    static FileFailure beforeWriting(const QString &path);
    // Whether an existing file may not be written: the superuser passes every access check, and a save that
    // renames a new file over the old one would ignore the protection, so the permission bits are looked at.
    static bool isWriteProtected(const QFileInfo &info);
};
