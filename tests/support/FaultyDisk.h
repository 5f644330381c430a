#pragma once

#include "platform/FileReplace.h"

#include <QSet>
#include <QStringList>

namespace kalyx::test {
// The file calls of a save failing as a full or broken disk does; only the new files a save creates
// are touched, every other call goes to the real one. Installed while the object lives.
class FaultyDisk : public FileCalls
{
public:
    enum Fault
    {
        None,
        Full,        // takes `room` bytes, then ENOSPC
        NoProgress,  // a write that answers 0
        FsyncFails,  // EIO
        CloseFails,  // EIO, as a network file system reports a lost write
        RenameFails, // EACCES
        CreateFails  // EACCES, as a read-only folder
    };
    explicit FaultyDisk(Fault fault = None, qint64 room = 0);
    ~FaultyDisk() override;
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    // The largest write taken at once (0: all): a short answer that the caller must continue.
    size_t chunk = 0;
    // What was called, in order: "create", "write", "fsync", "close", "rename", "unlink", and
    // "fsync folder" for the folder.
    QStringList calls;

    int open(const char* path, int flags, mode_t mode) override;
    ssize_t write(int fd, const void* data, size_t size) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const char* from, const char* to) override;
    int unlink(const char* path) override;

private:
    Fault m_fault;
    qint64 m_room;
    QSet<int> m_files;
    QSet<int> m_folders;
    FileCalls* m_previous;
};
} // namespace kalyx::test
