// The engine's locks on a database file stay with the session while other parts of the process open and close
// the same files (as a file dialog does to guess a file's type), and go when the sessions close.
#include "platform/db/connection.h"
#include "tests/support/file_locks.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using testing_locks::kIndexMarker;
using testing_locks::kShared;
using testing_locks::kSharedSize;
using testing_locks::locked;

/// Opens, reads and closes the file as a type guess does.
void glance(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0) << file.toStdString();
    char head[16];
    EXPECT_GE(::read(fd, head, sizeof head), 0);
    ::close(fd);
}

struct FileDatabase : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath("erp.db");
};

TEST_F(FileDatabase, TheSessionsLocksStayWhenTheProcessGlancesAtItsFiles) {
    auto c = db::Connection::openSqlite(path);
    c->exec("CREATE TABLE T (A INTEGER)");
    c->exec("INSERT INTO T VALUES (1)");
    ASSERT_TRUE(QFile::exists(path + "-wal"));
    for (const char* suffix : {"", "-wal", "-shm"}) glance(path + suffix);
    EXPECT_TRUE(locked(path, kShared, kSharedSize));
    EXPECT_TRUE(locked(path + "-shm", kIndexMarker, 1));
    c->exec("INSERT INTO T VALUES (2)");
    EXPECT_EQ(c->scalar("SELECT SUM(A) FROM T").toInt(), 3);
}

TEST_F(FileDatabase, TwoSessionsOfOneProcessTakeTurnsAndLeaveNothingLocked) {
    {
        auto a = db::Connection::openSqlite(path);
        auto b = db::Connection::openSqlite(path);
        a->exec("CREATE TABLE T (A INTEGER)");
        for (int i = 0; i < 3; ++i) {
            a->startTransaction();
            a->exec("INSERT INTO T VALUES (1)");
            a->commit();
            b->startTransaction();
            b->exec("INSERT INTO T VALUES (10)");
            b->commit();
        }
        a.reset();  // the first to close leaves the other's locks in place
        EXPECT_TRUE(locked(path, kShared, kSharedSize));
        EXPECT_EQ(b->scalar("SELECT SUM(A) FROM T").toInt(), 33);
    }
    // The last session took the database whole to fold the write-ahead file in, and let everything go.
    EXPECT_FALSE(QFile::exists(path + "-wal"));
    EXPECT_FALSE(locked(path, 0, 0));
}

} // namespace
