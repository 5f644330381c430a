#pragma once

#include <sqlite3.h>

#include <array>

// The system's file layer under SQLite with faults a test switches on, made the default for every database
// opened while it lives. With a write fault set, every write to a database file or its side files fails with
// it, as the system's layer reports a full disk (SQLITE_FULL) or a refused write, a file-size limit among
// them (SQLITE_IOERR_WRITE); with a read fault every read fails; with readOnly a database file opens
// read-only, as one its user may not write (which chmod cannot make for root). Without faults it is the
// system's layer itself.
class FaultyStorage
{
public:
    FaultyStorage()
    {
        s_real = sqlite3_vfs_find(nullptr);
        s_vfs = *s_real;
        s_vfs.zName = "faulty_storage";
        s_vfs.pNext = nullptr;
        s_vfs.xOpen = &open;
        sqlite3_vfs_register(&s_vfs, 1);
    }
    ~FaultyStorage()
    {
        clear();
        sqlite3_vfs_unregister(&s_vfs);
    }
    FaultyStorage(const FaultyStorage&) = delete;
    FaultyStorage& operator=(const FaultyStorage&) = delete;

    void failWrites(int sqliteCode) { s_writeFault = sqliteCode; }
    void failReads(int sqliteCode) { s_readFault = sqliteCode; }
    void openReadOnly(bool on) { s_readOnly = on; }
    void clear()
    {
        s_writeFault = 0;
        s_readFault = 0;
        s_readOnly = false;
    }

private:
    // A file keeps the system's own state; only its table of methods is swapped for one whose reads and
    // writes can fail, each kind of file (the system has a few) with a table of its own.
    struct Methods
    {
        const sqlite3_io_methods* real;
        sqlite3_io_methods faulty;
    };

    static const Methods* methodsOf(sqlite3_file* f)
    {
        for (const Methods& m : s_methods)
            if (m.real && f->pMethods == &m.faulty)
                return &m;
        return nullptr;
    }

    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
    {
        if (s_writeFault)
            return s_writeFault;
        return methodsOf(f)->real->xWrite(f, data, amount, offset);
    }

    static int read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
    {
        if (s_readFault)
            return s_readFault;
        return methodsOf(f)->real->xRead(f, data, amount, offset);
    }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
    {
        if (s_readOnly && (flags & SQLITE_OPEN_MAIN_DB))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        const int rc = s_real->xOpen(s_real, name, f, flags, outFlags);
        if (rc != SQLITE_OK || !f->pMethods)
            return rc;
        for (Methods& m : s_methods) {
            if (!m.real) {
                m.real = f->pMethods;
                m.faulty = *f->pMethods;
                m.faulty.xWrite = &write;
                m.faulty.xRead = &read;
            }
            if (m.real == f->pMethods) {
                f->pMethods = &m.faulty;
                break;
            }
        }
        return rc;
    }

    inline static sqlite3_vfs* s_real = nullptr;
    inline static sqlite3_vfs s_vfs = {};
    inline static std::array<Methods, 8> s_methods = {};
    inline static int s_writeFault = 0;
    inline static int s_readFault = 0;
    inline static bool s_readOnly = false;
};
