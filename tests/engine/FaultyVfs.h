/*
 * Registers a second SQLite file layer that forwards to the platform's default one, except that
 * writes can be made to fail and waits are counted. Get() builds and registers the single instance
 * on first use, so it has to run before a connection is opened under kName. Open wraps a real file
 * in a File and gives it a method table whose entries look up that file and forward. The fault and
 * the sleep count belong to the instance, so they are shared by all connections opened through it
 * and last until a test resets them.
 */
#pragma once

#include <sqlite3.h>

#include <cstring>

namespace engine::testing {

// A file layer over the platform's own that fails writes on demand, as a full disk or a file
// system turned read-only would, and counts every wait SQLite asks for.
class FaultyVfs {
 public:
  enum class Fault { None, DiskFull, ReadOnly };
  static constexpr const char* kName = "hexfray-faulty";

  static FaultyVfs& Get() {
    static FaultyVfs vfs;
    return vfs;
  }
  // Read at the moment of a write, so it can be switched while a connection is open. Reads,
  // truncation, syncs and locks are still forwarded under a fault.
  Fault fault = Fault::None;
  int sleeps = 0;

 private:
  // SQLite allocates szOsFile bytes and treats them as a sqlite3_file, so base has to stay the
  // first member for the casts to hold.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // lives right behind this struct
  };

  FaultyVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = kName;
    // One block holds the shim and the platform's own file object: with 8-byte pointers the shim
    // takes 16 bytes and the real file starts at byte 16.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = Open;
    vfs_.xSleep = Sleep;
    methods_ = {};
    // Zero keeps the platform's layer as the default, so connections that don't name this one
    // bypass it.
    sqlite3_vfs_register(&vfs_, 0);
  }

  static FaultyVfs& Of(sqlite3_vfs* vfs) { return *static_cast<FaultyVfs*>(vfs->pAppData); }
  static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* out) {
    FaultyVfs& self = Of(vfs);
    File* shim = reinterpret_cast<File*>(file);
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    // The real layer gets its own vfs, since pAppData in the copy points to this object.
    const int code = self.real_->xOpen(self.real_, name, shim->real, flags, out);
    // A null pMethods tells SQLite not to call xClose, so it is passed on. A failed open that did
    // set methods is still wrapped, because SQLite then closes the file.
    if (shim->real->pMethods == nullptr) {
      shim->base.pMethods = nullptr;
      return code;
    }
    self.methods_ = *shim->real->pMethods;
    self.methods_.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
    self.methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
      return Real(f)->pMethods->xRead(Real(f), p, n, at);
    };
    self.methods_.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
      switch (Get().fault) {
        case Fault::DiskFull:
          return SQLITE_FULL;
        case Fault::ReadOnly:
          return SQLITE_IOERR_WRITE;
        case Fault::None:
          break;
      }
      return Real(f)->pMethods->xWrite(Real(f), p, n, at);
    };
    self.methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      return Real(f)->pMethods->xTruncate(Real(f), size);
    };
    self.methods_.xSync = [](sqlite3_file* f, int flags) {
      return Real(f)->pMethods->xSync(Real(f), flags);
    };
    self.methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
      return Real(f)->pMethods->xFileSize(Real(f), size);
    };
    self.methods_.xLock = [](sqlite3_file* f, int level) {
      return Real(f)->pMethods->xLock(Real(f), level);
    };
    self.methods_.xUnlock = [](sqlite3_file* f, int level) {
      return Real(f)->pMethods->xUnlock(Real(f), level);
    };
    self.methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
    };
    self.methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
      return Real(f)->pMethods->xFileControl(Real(f), op, arg);
    };
    self.methods_.xSectorSize = [](sqlite3_file* f) {
      return Real(f)->pMethods->xSectorSize(Real(f));
    };
    self.methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
      return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
    };
    self.methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend,
                               void volatile** out) {
      return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
    };
    self.methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
      return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    };
    self.methods_.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
    self.methods_.xShmUnmap = [](sqlite3_file* f, int remove) {
      return Real(f)->pMethods->xShmUnmap(Real(f), remove);
    };
    self.methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
      return Real(f)->pMethods->xFetch(Real(f), at, n, out);
    };
    self.methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
      return Real(f)->pMethods->xUnfetch(Real(f), at, p);
    };
    shim->base.pMethods = &self.methods_;
    return code;
  }

  static int Sleep(sqlite3_vfs* vfs, int microseconds) {
    FaultyVfs& self = Of(vfs);
    ++self.sleeps;
    return self.real_->xSleep(self.real_, microseconds);
  }

  sqlite3_vfs* real_;
  sqlite3_vfs vfs_;
  sqlite3_io_methods methods_;
};

}  // namespace engine::testing
