#pragma once
// Targets that a regular file may not replace, made inside a test's own folder so that a writer that wrongly
// replaces one never touches a device of the system.
#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace testing_files {

/// A character device like /dev/null named `name` in `dir`; empty when the system does not allow creating one.
inline QString makeDevice(const QDir& dir, const QString& name = QStringLiteral("dispositivo")) {
    const QString path = dir.filePath(name);
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? path : QString();
}

/// A named pipe `name` in `dir`.
inline QString makePipe(const QDir& dir, const QString& name = QStringLiteral("canal")) {
    const QString path = dir.filePath(name);
    ::mkfifo(QFile::encodeName(path).constData(), 0666);
    return path;
}

} // namespace testing_files
