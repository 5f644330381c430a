#include "FaultyDisk.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>

namespace kalyx::test {
FaultyDisk::FaultyDisk(Fault fault, qint64 room) : m_fault(fault), m_room(room), m_previous(FileCalls::install(this)) {}

FaultyDisk::~FaultyDisk()
{
    FileCalls::install(m_previous);
}

int FaultyDisk::open(const char* path, int flags, mode_t mode)
{
    if (!(flags & O_CREAT)) {
        const int fd = FileCalls::open(path, flags, mode);
        if (fd >= 0 && (flags & O_DIRECTORY))
            m_folders.insert(fd);
        return fd;
    }
    calls.append(QStringLiteral("create"));
    if (m_fault == CreateFails) {
        errno = EACCES;
        return -1;
    }
    const int fd = FileCalls::open(path, flags, mode);
    if (fd >= 0)
        m_files.insert(fd);
    return fd;
}

ssize_t FaultyDisk::write(int fd, const void* data, size_t size)
{
    if (!m_files.contains(fd))
        return FileCalls::write(fd, data, size);
    calls.append(QStringLiteral("write"));
    if (m_fault == NoProgress)
        return 0;
    if (chunk > 0)
        size = std::min(size, chunk);
    if (m_fault == Full) {
        if (m_room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        size = std::min(size, size_t(m_room));
    }
    const ssize_t n = FileCalls::write(fd, data, size);
    if (n > 0 && m_fault == Full)
        m_room -= n;
    return n;
}

int FaultyDisk::fsync(int fd)
{
    if (m_folders.contains(fd)) {
        calls.append(QStringLiteral("fsync folder"));
        return FileCalls::fsync(fd);
    }
    if (!m_files.contains(fd))
        return FileCalls::fsync(fd);
    calls.append(QStringLiteral("fsync"));
    if (m_fault == FsyncFails) {
        errno = EIO;
        return -1;
    }
    return FileCalls::fsync(fd);
}

int FaultyDisk::close(int fd)
{
    m_folders.remove(fd);
    if (!m_files.remove(fd))
        return FileCalls::close(fd);
    calls.append(QStringLiteral("close"));
    const int r = FileCalls::close(fd);
    if (m_fault == CloseFails) {
        errno = EIO;
        return -1;
    }
    return r;
}

int FaultyDisk::rename(const char* from, const char* to)
{
    calls.append(QStringLiteral("rename"));
    if (m_fault == RenameFails) {
        errno = EACCES;
        return -1;
    }
    return FileCalls::rename(from, to);
}

int FaultyDisk::unlink(const char* path)
{
    calls.append(QStringLiteral("unlink"));
    return FileCalls::unlink(path);
}
} // namespace kalyx::test
