#pragma once
// A text file written in ISO-8859-1 through the safe file write (platform/core/safe_file.h): the target takes the
// new content only when commit() succeeds; a failed run leaves an earlier file as it was.
#include "platform/core/safe_file.h"

#include <QByteArray>
#include <QString>

namespace data {

class TextFile {
public:
    /// Opens the temporary file; fails with a clear message, before anything is written, when the target cannot be
    /// replaced by a regular file (a folder, device or pipe, a read-only file, a missing or unwritable folder).
    explicit TextFile(const QString& path);
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    /// Appends text; a character with no Latin-1 form becomes its unaccented letter, or a blank.
    /// @throws core::Error when a write fails (full disk, size limit); the target stays as it was.
    void write(const QString& text);
    /// Appends bytes that are already ISO-8859-1.
    /// @throws core::Error when a write fails (full disk, size limit); the target stays as it was.
    void writeLatin1(const QByteArray& bytes) { writeLatin1(bytes.constData(), bytes.size()); }
    void writeLatin1(const char* bytes, qsizetype size);
    /// Writes everything out, flushes it to the disk and replaces the target.
    /// @throws core::Error on any failure; the target stays as it was.
    void commit();
    QString path() const { return path_; }

    /// The Latin-1 bytes of a text, with the same replacement rule.
    static QByteArray toLatin1(const QString& text);

private:
    void flush();

    QString path_;
    core::SafeFile file_;
    QByteArray buffer_;
};

} // namespace data
