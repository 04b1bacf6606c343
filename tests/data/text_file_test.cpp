/*
 * Checks that data::TextFile replaces its destination only on commit(), writes Latin-1 and reports
 * failures as core::Error. The tests that write do so in a temporary folder and compare raw bytes
 * through read(); those about failed runs first lay down a complete file with writeEarlier(),
 * which must survive.
 */
#include "platform/core/errors.h"
#include "data/text_file.h"
#include "tests/support/file_size_limit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray read(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

TEST(TextFile, WritesLatin1WithAFallbackForOtherCharacters) {
    QTemporaryDir dir;
    QString path = dir.filePath("efd.txt");
    {
        data::TextFile f(path);
        f.write(QString::fromUtf8("Apuração ŝ – fim"));
        f.commit();
    }
    // ç and ã become E7 and E3, ŝ falls back to s, and the dash to a space, which with its two
    // neighbours makes three before "fim".
    EXPECT_EQ(read(path), QByteArray("Apura\xe7\xe3o s   fim"));
}

/// Writes a complete earlier file.
void writeEarlier(const QString& path) {
    data::TextFile f(path);
    f.write("antigo");
    f.commit();
}

TEST(TextFile, AnUncommittedRunLeavesTheEarlierFile) {
    QTemporaryDir dir;
    QString path = dir.filePath("efd.txt");
    writeEarlier(path);
    {
        data::TextFile f(path);
        f.write("novo, mas falhou");
    }
    EXPECT_EQ(read(path), QByteArray("antigo"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// The whole text waits in the buffer until commit(): the disk refuses only the final flush, and commit() says so.
TEST(TextFile, FullDiskAtTheFinalFlushFailsAndKeepsTheEarlierFile) {
    QTemporaryDir dir;
    QString path = dir.filePath("efd.txt");
    writeEarlier(path);
    {
        // Declared before f, so the limit still holds while f is destroyed.
        testing_files::FileSizeLimit limit(1024);
        data::TextFile f(path);
        f.write(QString(3000, QChar('x')));
        EXPECT_THROW(f.commit(), core::Error);
    }
    EXPECT_EQ(read(path), QByteArray("antigo"));
    // Hidden files count too, so a leftover with a dot name would also fail this.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(TextFile, UnwritableFolderGivesAClearError) {
    EXPECT_THROW(data::TextFile("/no/such/folder/efd.txt"), core::Error);
}

} // namespace
