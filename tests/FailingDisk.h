/*
 * Stands between SQLite and the default file system so that a test can turn writes into a chosen
 * error at any moment. The constructor copies the default VFS, swaps in its own open call and
 * registers the copy as the new default. Open then gives each file a method table in which Write
 * consults failWith, while the other calls forward to the real file or, for memory mapping,
 * decline. The error code and both counters are shared by all files opened through one object,
 * which must outlive the connections using it.
 */
#pragma once

#include <sqlite3.h>

#include <cstring>

namespace quorvel::fixture {

// A disk that can be made to refuse every write, as a full one does, for SQLite connections
// opened while it is installed: it wraps the default file system and becomes the default.
class FailingDisk {
  public:
    FailingDisk() {
        // Has to be looked up before the registration below, after which the default would be this
        // wrapper itself.
        real_ = sqlite3_vfs_find(nullptr);
        // The copy keeps the default's remaining entries, such as deletion and path handling, so
        // only opening is intercepted.
        vfs_ = *real_;
        vfs_.zName = "quorvel-failing-disk";
        // SQLite allocates this many bytes per open file, and both structures share the block. If
        // File takes 16 bytes and the real file 120, SQLite reserves 136 and the real one begins
        // at offset 16.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FailingDisk() { sqlite3_vfs_unregister(&vfs_); }
    // SQLite holds the address of vfs_, and pAppData points back at this object, so a copy would
    // refer to the wrong one.
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    // SQLITE_FULL, SQLITE_IOERR_WRITE... for every write from now on; SQLITE_OK lets them through.
    int failWith = SQLITE_OK;
    int refusedWrites = 0;  // writes that were refused
    int writes = 0;         // writes that went through

  private:
    struct File {
        // Must stay the first member: SQLite passes a pointer to it, and Of casts that pointer
        // back to the whole File.
        sqlite3_file base;
        FailingDisk* disk;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* outFlags) {
        auto* disk = static_cast<FailingDisk*>(vfs->pAppData);
        File* f = Of(file);
        std::memset(f, 0, sizeof(File));
        f->disk = disk;
        int rc = disk->real_->xOpen(disk->real_, name, f->real(), flags, outFlags);
        // Set only on success. SQLite calls xClose whenever pMethods is not null, even after a
        // failed open, so the zeroed pointer keeps Close from being called on such a file.
        if (rc == SQLITE_OK) f->base.pMethods = &kMethods;
        return rc;
    }
    static int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
        File* f = Of(file);
        // Checked on every write, so a test can change failWith while a connection is open. A
        // refused write never reaches the real file and leaves its contents as they were.
        if (f->disk->failWith != SQLITE_OK) {
            ++f->disk->refusedWrites;
            return f->disk->failWith;
        }
        ++f->disk->writes;
        return f->real()->pMethods->xWrite(f->real(), data, amount, offset);
    }
    // Everything else goes straight to the real file.
    static int Close(sqlite3_file* f) {
        sqlite3_file* r = Of(f)->real();
        return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    }
    static int Read(sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
        return Of(f)->real()->pMethods->xRead(Of(f)->real(), d, n, o);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        return Of(f)->real()->pMethods->xTruncate(Of(f)->real(), size);
    }
    static int Sync(sqlite3_file* f, int flags) {
        return Of(f)->real()->pMethods->xSync(Of(f)->real(), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), size);
    }
    static int Lock(sqlite3_file* f, int l) {
        return Of(f)->real()->pMethods->xLock(Of(f)->real(), l);
    }
    static int Unlock(sqlite3_file* f, int l) {
        return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), l);
    }
    static int CheckReservedLock(sqlite3_file* f, int* out) {
        return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, arg);
    }
    static int SectorSize(sqlite3_file* f) {
        return Of(f)->real()->pMethods->xSectorSize(Of(f)->real());
    }
    static int DeviceCharacteristics(sqlite3_file* f) {
        return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real());
    }
    static int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), page, size, extend, out);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { Of(f)->real()->pMethods->xShmBarrier(Of(f)->real()); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
        return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), deleteFlag);
    }
    // No memory-mapped reads: every page goes through Read.
    static int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
        *out = nullptr;
        // SQLITE_OK with a null page is no error; it tells SQLite that no mapping is available,
        // and it falls back to xRead.
        return SQLITE_OK;
    }
    static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    // The entries follow the field order of sqlite3_io_methods. The leading 3 is the table
    // version: the shared memory calls need at least 2, the fetch calls 3.
    static constexpr sqlite3_io_methods kMethods = {
        3,
        &Close,
        &Read,
        &Write,
        &Truncate,
        &Sync,
        &FileSize,
        &Lock,
        &Unlock,
        &CheckReservedLock,
        &FileControl,
        &SectorSize,
        &DeviceCharacteristics,
        &ShmMap,
        &ShmLock,
        &ShmBarrier,
        &ShmUnmap,
        &Fetch,
        &Unfetch,
    };

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

}  // namespace quorvel::fixture
