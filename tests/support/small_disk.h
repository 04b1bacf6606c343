#pragma once
// A real small disk, for tests: a memory file system of a few kilobytes mounted on a folder of the test's own, so
// that a write fails with ENOSPC as on a full disk, or a read-only one (EROFS). Mounting needs the right to mount
// (root in the build machine's container); where the system refuses it, mounted() is false and the test falls back
// to the file-size limit (tests/support/file_size_limit.h) or skips. Unmounted, lazily, when it goes.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/mount.h>

namespace testing_files {

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes) {
        if (!dir_.isValid()) return;
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           options.constData()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    /// Makes the disk read-only, with what it holds now.
    bool makeReadOnly() {
        return mounted_ && ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr,
                                   MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

} // namespace testing_files
