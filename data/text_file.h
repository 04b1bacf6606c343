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
    /// Appends bytes that are already ISO-8859-1.
    void writeLatin1(const QByteArray& bytes);
    /// Writes everything out and replaces the target.
    void commit();
    QString path() const { return path_; }

    /// The Latin-1 bytes of a text, with the same replacement rule.
    static QByteArray toLatin1(const QString& text);

private:
    void flush();

    QString path_;
    QSaveFile file_;
    QByteArray buffer_;
    bool committed_ = false;
};

} // namespace data
