#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The system calls an atomic file replace makes, behind one seam of ours: tests install calls that
// fail the way a full or broken disk does. Each call answers as its POSIX namesake (-1 and errno).
class FileCalls
{
public:
    virtual ~FileCalls() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);

    // The calls in use: the real ones unless a test installed others.
    static FileCalls& current();
    // Installs calls (nullptr: the real ones again); returns the previous installed calls or nullptr.
    static FileCalls* install(FileCalls* calls);
};

// Replaces the file with data in one step: the data goes to a new file in the same folder, every
// write, the size written, the sync and the close are checked, and only then is the new file renamed
// over the old one. On any failure the new file is removed, the old one is left as it was, errno
// tells the cause and the answer is false. A link is replaced at its target; an existing file's
// permissions are kept.
bool ReplaceFileContents(const QString& fileName, const QByteArray& data);

// A write past a file-size limit then fails with EFBIG and is reported, instead of the signal ending
// the process.
void IgnoreFileSizeSignal();
