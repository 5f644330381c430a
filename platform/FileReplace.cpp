#include "FileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
FileCalls*& installed()
{
    static FileCalls* calls = nullptr;
    return calls;
}

bool writeAll(FileCalls& calls, int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const size_t rest = size_t(data.size() - done);
        const ssize_t n = calls.write(fd, data.constData() + done, rest);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0) {
            errno = ENOSPC; // no progress: the disk takes nothing more
            return false;
        }
        if (n < 0)
            return false;
        if (size_t(n) > rest) {
            errno = EIO; // more than was asked for is no answer to trust
            return false;
        }
        done += n;
    }
    return true;
}

// Gives up the new file; errno keeps the cause of the failure.
void discard(FileCalls& calls, int fd, const QByteArray& path)
{
    const int cause = errno;
    if (fd >= 0)
        calls.close(fd);
    calls.unlink(path.constData());
    errno = cause;
}

void syncFolder(FileCalls& calls, const QByteArray& file)
{
    // Makes the rename itself durable; some file systems cannot sync a folder, which costs nothing
    // but that guarantee, so a failure here is no failed save.
    const int cause = errno;
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath());
    const int fd = calls.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd >= 0) {
        calls.fsync(fd);
        calls.close(fd);
    }
    errno = cause;
}
} // namespace

int FileCalls::open(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

ssize_t FileCalls::write(int fd, const void* data, size_t size)
{
    return ::write(fd, data, size);
}

int FileCalls::fsync(int fd)
{
    return ::fsync(fd);
}

int FileCalls::close(int fd)
{
    return ::close(fd);
}

int FileCalls::rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

int FileCalls::unlink(const char* path)
{
    return ::unlink(path);
}

FileCalls& FileCalls::current()
{
    static FileCalls real;
    return installed() ? *installed() : real;
}

FileCalls* FileCalls::install(FileCalls* calls)
{
    FileCalls* previous = installed();
    installed() = calls;
    return previous;
}

bool ReplaceFileContents(const QString& fileName, const QByteArray& data)
{
    FileCalls& calls = FileCalls::current();
    const QFileInfo info(fileName);
    const QByteArray target = QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : fileName);
    struct stat old;
    const bool exists = ::stat(target.constData(), &old) == 0;

    // A name of our own beside the target: the rename stays within one file system.
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        fd = calls.open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 16))
            return false;
    }
    if ((exists && ::fchmod(fd, old.st_mode & 07777) != 0) || !writeAll(calls, fd, data) || calls.fsync(fd) != 0) {
        discard(calls, fd, temp);
        return false;
    }
    // A failed close may be the first word of a lost write (network file systems).
    if (calls.close(fd) != 0 || calls.rename(temp.constData(), target.constData()) != 0) {
        discard(calls, -1, temp);
        return false;
    }
    syncFolder(calls, target);
    return true;
}

void IgnoreFileSizeSignal()
{
#ifdef SIGXFSZ
    struct sigaction action = {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGXFSZ, &action, nullptr);
#endif
}
