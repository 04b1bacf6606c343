#pragma once
// A text file written in ISO-8859-1 into a temporary file beside the target, which takes the target's name only
// when commit() runs: a failed run leaves an earlier file as it was.
#include <QByteArray>
#include <QSaveFile>
#include <QString>

namespace data {

class TextFile {
public:
    /// Opens the temporary file; fails with a clear message when the folder cannot be written.
    explicit TextFile(const QString& path);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    /// Appends text; a character with no Latin-1 form becomes its unaccented letter, or a blank.
    void write(const QString& text);
    /// Writes everything out and replaces the target.
    void commit();
    QString path() const { return path_; }
    /// Bytes written so far (the committed file's content).
    const QByteArray& bytes() const { return written_; }

    /// The Latin-1 bytes of a text, with the same replacement rule.
    static QByteArray toLatin1(const QString& text);

private:
    void flush();

    QString path_;
    QSaveFile file_;
    QByteArray buffer_;
    QByteArray written_;
    bool committed_ = false;
};

} // namespace data
