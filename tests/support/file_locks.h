#pragma once
// What the database engine locks on its files, seen from outside the session: for the tests of the sessions' hold
// on their database.
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <unistd.h>

namespace testing_locks {

// The bytes of the engine's locks: the shared lock of the database file, and the write-ahead index's marker that
// another session reads to know that it is not alone.
constexpr off_t kShared = 0x40000002, kSharedSize = 510, kIndexMarker = 128;

/// Whether a lock (of this process or another) covers a byte of [start, start + size) of the file; size 0 is to
/// the end of the file.
inline bool locked(const QString& file, off_t start, off_t size) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = start;
    l.l_len = size;
    const bool ok = ::fcntl(fd, F_OFD_GETLK, &l) == 0;
    ::close(fd);  // a description's query leaves the process's own locks alone
    return ok && l.l_type != F_UNLCK;
}

} // namespace testing_locks
