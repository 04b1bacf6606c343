#include "platform/db/sqlite_file_locks.h"

#include <sqlite3.h>

#include <cstdarg>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace db {
namespace {

using OpenCall = int (*)(const char*, int, int);
using CloseCall = int (*)(int);
using FcntlCall = int (*)(int, int, ...);

OpenCall systemOpen = nullptr;
CloseCall systemClose = nullptr;
FcntlCall systemFcntl = nullptr;

struct FileKey {
    dev_t device;
    ino_t inode;
    bool operator<(const FileKey& o) const { return device != o.device ? device < o.device : inode < o.inode; }
};

/// The description that holds the locks of one file, and how many of the engine's descriptors use it.
struct Holder {
    int fd = -1;
    int users = 0;
};

std::mutex guard;
std::map<int, FileKey> engineFiles;  // the engine's open descriptors of regular files
std::map<FileKey, Holder> holders;

int engineOpen(const char* path, int flags, int mode) {
    const int fd = systemOpen(path, flags, mode);
    if (fd < 0) return fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fd;
    const FileKey key{st.st_dev, st.st_ino};
    std::lock_guard<std::mutex> lock(guard);
    Holder& h = holders[key];
    if (h.users == 0) {
        // A second descriptor of the same description: the engine's own may be closed and the locks stay.
        h.fd = systemFcntl(fd, F_DUPFD_CLOEXEC, 3);
        if (h.fd < 0) {
            holders.erase(key);
            return fd;  // the descriptor keeps the process's locks, as without this
        }
    }
    ++h.users;
    engineFiles[fd] = key;
    return fd;
}

int engineClose(int fd) {
    {
        std::lock_guard<std::mutex> lock(guard);
        const auto file = engineFiles.find(fd);
        if (file != engineFiles.end()) {
            const auto h = holders.find(file->second);
            if (h != holders.end() && --h->second.users == 0) {
                systemClose(h->second.fd);  // the engine released its locks before closing its last descriptor
                holders.erase(h);
            }
            engineFiles.erase(file);
        }
    }
    return systemClose(fd);
}

int holderOf(int fd) {
    std::lock_guard<std::mutex> lock(guard);
    const auto file = engineFiles.find(fd);
    if (file == engineFiles.end()) return -1;
    const auto h = holders.find(file->second);
    return h == holders.end() ? -1 : h->second.fd;
}

int engineFcntl(int fd, int cmd, ...) {
    va_list args;
    va_start(args, cmd);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (cmd != F_SETLK && cmd != F_SETLKW && cmd != F_GETLK) return systemFcntl(fd, cmd, arg);
    const int holder = holderOf(fd);
    if (holder < 0) return systemFcntl(fd, cmd, arg);
    auto* asked = static_cast<struct flock*>(arg);
    struct flock lock = *asked;
    lock.l_pid = 0;  // required of a description's lock
    const int ofd = cmd == F_SETLK ? F_OFD_SETLK : cmd == F_SETLKW ? F_OFD_SETLKW : F_OFD_GETLK;
    const int rc = systemFcntl(holder, ofd, &lock);
    if (rc == 0 && cmd == F_GETLK) *asked = lock;
    return rc;
}

bool install() {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall) return false;
    systemOpen = reinterpret_cast<OpenCall>(vfs->xGetSystemCall(vfs, "open"));
    systemClose = reinterpret_cast<CloseCall>(vfs->xGetSystemCall(vfs, "close"));
    systemFcntl = reinterpret_cast<FcntlCall>(vfs->xGetSystemCall(vfs, "fcntl"));
    if (!systemOpen || !systemClose || !systemFcntl) return false;
    // The lock calls first: a descriptor opened before the others are in place is simply not followed.
    return vfs->xSetSystemCall(vfs, "fcntl", reinterpret_cast<sqlite3_syscall_ptr>(&engineFcntl)) == SQLITE_OK &&
           vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&engineClose)) == SQLITE_OK &&
           vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&engineOpen)) == SQLITE_OK;
}

} // namespace

void installFileLocks() {
    static const bool installed = install();
    (void)installed;
}

} // namespace db
