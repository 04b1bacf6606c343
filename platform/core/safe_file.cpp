/*
 * Replaces a file in one step: the constructor checks the target and opens a temporary file, write
 * appends to it, and commit checks the target again and renames the temporary file over it. The
 * calls must come in that order, with any number of writes before the one commit. A negative fd_
 * means nothing more can be written, and an empty tempName_ means there is no temporary file to
 * remove. System errors after the temporary file exists go through fail, which cleans up and then
 * throws.
 */
#include "platform/core/safe_file.h"

#include "platform/core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

QString systemErrorText(int error) {
    switch (error) {
    case ENOSPC: return QStringLiteral("não há espaço livre no disco");
    case EDQUOT: return QStringLiteral("a cota de disco do usuário se esgotou");
    case EFBIG: return QStringLiteral("o arquivo excede o tamanho máximo permitido");
    case EACCES:
    case EPERM: return QStringLiteral("sem permissão de gravação");
    case EROFS: return QStringLiteral("o disco é somente leitura");
    case ENOENT: return QStringLiteral("a pasta não existe");
    case ENOTDIR: return QStringLiteral("uma parte do caminho não é uma pasta");
    case EISDIR: return QStringLiteral("o caminho é uma pasta");
    case ENAMETOOLONG: return QStringLiteral("o nome do arquivo é longo demais");
    case EIO: return QStringLiteral("erro de leitura ou gravação no disco");
    case EMFILE:
    case ENFILE: return QStringLiteral("arquivos abertos demais no sistema");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("o arquivo está em uso");
    default:
        return QStringLiteral("erro do sistema %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// The final period is added here, so reasons are lower-case fragments without one.
QString fileWriteError(const QString& file, const QString& reason) {
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2.").arg(QDir::toNativeSeparators(file), reason);
}

QString fileKindText(unsigned mode) {
    if (S_ISDIR(mode)) return QStringLiteral("o caminho é uma pasta, não um arquivo");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("o caminho é um dispositivo, não um arquivo comum");
    if (S_ISFIFO(mode)) return QStringLiteral("o caminho é um canal (pipe), não um arquivo comum");
    if (S_ISSOCK(mode)) return QStringLiteral("o caminho é um soquete, não um arquivo comum");
    return QStringLiteral("o caminho não é um arquivo comum");
}

namespace {

[[noreturn]] void refuse(const QString& target, const QString& reason) { throw Error(fileWriteError(target, reason)); }

// Read-only for the user: no write right, or no write bit at all (which the superuser would otherwise override).
bool readOnly(const QByteArray& name, const struct stat& st) {
    return ::access(name.constData(), W_OK) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The name the new file takes: the target, or the file a symbolic link at the target points to.
QByteArray finalNameOf(const QString& target) {
    const QFileInfo info(target);
    // A link whose file is missing has no canonical path, so it falls through to its own absolute
    // path.
    if (info.isSymLink() && info.exists()) return QFile::encodeName(info.canonicalFilePath());
    return QFile::encodeName(info.absoluteFilePath());
}

} // namespace

void SafeFile::checkTarget(const QString& target) {
    if (target.trimmed().isEmpty()) throw Error(QStringLiteral("Não foi informado o nome do arquivo a gravar."));
    const QByteArray name = QFile::encodeName(QFileInfo(target).absoluteFilePath());
    struct stat st {};
    // lstat sees the link itself, which tells a broken link from a missing file; for a working
    // link, stat then refills st, so the checks below judge the file it points to.
    if (::lstat(name.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0)
            refuse(target, QStringLiteral("o caminho é um atalho para um arquivo que não existe"));
        if (!S_ISREG(st.st_mode)) refuse(target, fileKindText(st.st_mode));
        // access sets errno when it fails, but a refusal by the mode bits alone leaves it
        // untouched; clearing it first keeps an old EROFS from choosing the wrong message.
        errno = 0;
        if (readOnly(name, st))
            refuse(target, errno == EROFS ? systemErrorText(EROFS) : QStringLiteral("o arquivo é somente leitura"));
    } else if (errno != ENOENT) {
        // ENOENT is accepted because the file is about to be created; other failures, such as
        // ENOTDIR, are refused.
        refuse(target, systemErrorText(errno));
    }
    // The folder checked is the one of the resolved name, since the temporary file is created and
    // renamed there, not beside the link.
    const QString folder = QFileInfo(QString::fromLocal8Bit(finalNameOf(target))).absolutePath();
    const QByteArray dir = QFile::encodeName(folder);
    if (::stat(dir.constData(), &st) != 0)
        refuse(target, QStringLiteral("a pasta %1 não existe").arg(QDir::toNativeSeparators(folder)));
    if (!S_ISDIR(st.st_mode))
        refuse(target, QStringLiteral("%1 não é uma pasta").arg(QDir::toNativeSeparators(folder)));
    // Creating and renaming an entry needs both write and search rights on the folder.
    if (::access(dir.constData(), W_OK | X_OK) != 0) {
        if (errno == EROFS) refuse(target, systemErrorText(EROFS));
        refuse(target, QStringLiteral("sem permissão de gravação na pasta %1").arg(QDir::toNativeSeparators(folder)));
    }
}

SafeFile::SafeFile(const QString& target) : target_(target) {
    checkTarget(target);
    finalName_ = finalNameOf(target);
    const QFileInfo info(QString::fromLocal8Bit(finalName_));
    // A hidden name beside the target; short enough for any file system when the target's name is long.
    QString base = info.fileName();
    if (base.size() > 200) base = QStringLiteral("arquivo");
    // The temporary file shares the target's folder because rename cannot cross file systems.
    tempName_ = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + base + QStringLiteral(".XXXXXX"));
    // mkostemp replaces the X's in tempName_ itself, so afterwards it holds the real name.
    fd_ = ::mkostemp(tempName_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        tempName_.clear();
        refuse(target_, systemErrorText(error));
    }
    // The new file gets the earlier file's permissions, or those of any new file.
    struct stat st {};
    mode_t mode;
    if (::stat(finalName_.constData(), &st) == 0) {
        // The mask keeps the permission, set-id and sticky bits and drops the file type.
        mode = st.st_mode & 07777;
    } else {
        // umask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // 0666 & ~022 = 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // mkostemp creates the file as 0600, hence the explicit mode. The destructor does not run when
    // a constructor throws, so fail has to remove the file itself.
    if (::fchmod(fd_, mode) != 0) fail(errno);
}

SafeFile::~SafeFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !tempName_.isEmpty()) ::unlink(tempName_.constData());
}

// The error number comes as an argument because close and unlink may overwrite errno before the
// message is built.
void SafeFile::fail(int error) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tempName_.isEmpty()) ::unlink(tempName_.constData());
    tempName_.clear();
    refuse(target_, systemErrorText(error));
}

void SafeFile::write(const char* data, qint64 size) {
    if (fd_ < 0) throw Error(fileWriteError(target_, QStringLiteral("o arquivo já foi fechado")));
    while (size > 0) {
        // One call may take fewer bytes than asked: if 4096 of 10000 are accepted, the loop goes
        // on with the other 5904. An interrupted call is repeated.
        const ssize_t n = ::write(fd_, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        // Without progress the loop would not end, so a zero count is reported as a full disk.
        if (n == 0) fail(ENOSPC);
        data += n;
        size -= n;
    }
}

void SafeFile::commit() {
    if (fd_ < 0) throw Error(fileWriteError(target_, QStringLiteral("o arquivo já foi fechado")));
    // The content must reach the disk before the rename; otherwise a crash could leave the
    // target's name on incomplete data.
    if (::fsync(fd_) != 0) fail(errno);
    const int fd = fd_;
    // Cleared before close, so that neither fail nor the destructor closes the same descriptor
    // number again.
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
    // Checked again: the target may have changed kind while the content was written.
    checkTarget(target_);
    if (::rename(tempName_.constData(), finalName_.constData()) != 0) fail(errno);
    committed_ = true;
    // The rename itself reaches the disk with the folder.
    const QByteArray dir = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(finalName_)).absolutePath());
    const int dfd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The target is already replaced here, so a failure to open or flush the folder is not
    // reported as a failed commit.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

void SafeFile::writeAll(const QString& target, const QByteArray& content) {
    SafeFile file(target);
    file.write(content);
    file.commit();
}

} // namespace core
