#pragma once

#include <QByteArray>
#include <QString>

// Keeps this process's memory, where typed passwords live while they are needed, out of core files
// and away from the user's other processes: the core-file limit drops to 0 (soft and hard, so no
// library can raise it again) and the process becomes non-dumpable, which the kernel also takes as
// "no ptrace attach and no /proc/PID/mem" for processes of the same user that are not root. A
// debugger that starts the program keeps working. Only system calls: safe right after fork.
// Returns false when either step failed.
bool DisableCoreDumps();

// The UTF-8 bytes of a secret, overwritten when it goes (or on wipe()) however the code that holds it
// ends: the copies a driver makes for the client library must not outlive their use.
class SecretBytes
{
public:
    explicit SecretBytes(const QString& text) : m_bytes(text.toUtf8()) {}
    ~SecretBytes() { wipe(); }
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    char* data() { return m_bytes.data(); }
    qsizetype size() const { return m_bytes.size(); }
    // Zeroes the bytes in place; the size stays.
    void wipe();

private:
    QByteArray m_bytes;
};
