#pragma once
// Writing a file so that a failure never leaves a damaged file at its name: the content goes into a temporary
// file in the target's folder, every write is checked, and only a complete file, flushed to the disk and closed
// without error, takes the target's name. On any failure the earlier file stays as it was.
#include <QByteArray>
#include <QString>

namespace core {

class SafeFile {
public:
    /// Checks the target (see checkTarget) and creates the temporary file beside it.
    /// @throws core::Error with a message naming the file and the cause; nothing is written then.
    explicit SafeFile(const QString& target);
    /// Removes the temporary file unless commit() succeeded.
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    /// Appends bytes to the temporary file.
    /// @throws core::Error when the write fails (full disk, size limit, input-output error).
    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    /// Flushes the temporary file to the disk, closes it and renames it over the target.
    /// @throws core::Error on any failure; the target then stays as it was.
    void commit();

    /// The target as given.
    QString target() const { return target_; }

    /// Refuses a target that a regular file may not replace: an existing folder, device, pipe or socket, a
    /// read-only file, a folder that does not exist or cannot be written. Writes nothing.
    /// @throws core::Error naming the file and what is wrong with it.
    static void checkTarget(const QString& target);
    /// Writes a whole content to the target through a SafeFile.
    static void writeAll(const QString& target, const QByteArray& content);

private:
    [[noreturn]] void fail(int error);

    QString target_;
    QByteArray finalName_; // the target with symbolic links resolved: a link keeps pointing at the new file
    QByteArray tempName_;
    int fd_ = -1;
    bool committed_ = false;
};

/// The Portuguese explanation of a system error number ("não há espaço livre no disco").
QString systemErrorText(int error);

/// What a path that is not a regular file is, by the kind bits of its mode ("o caminho é uma pasta, não um
/// arquivo").
QString fileKindText(unsigned mode);

/// The message of a failed file write: "Não foi possível gravar o arquivo <file>: <reason>."
QString fileWriteError(const QString& file, const QString& reason);

} // namespace core
