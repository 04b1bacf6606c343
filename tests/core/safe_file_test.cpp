// The safe file write: targets it refuses before writing anything, a write or a flush that fails on a full disk,
// and what a successful write leaves (the content, the permissions, a symbolic link, no temporary file).
#include "platform/core/errors.h"
#include "platform/core/safe_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/odd_targets.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A file that cannot be opened yields a marker, so it is not mistaken for an empty one.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed ASSERT_TRUE returns from this helper only, and the calling test goes on with the
// failure recorded. The content reaches the disk when f is destroyed at the end.
void put(const QString& path, const QByteArray& content) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Runs the action and returns the message of the core::Error it throws. The marker for no error
// makes a write that wrongly succeeds fail the comparison with the expected message; exceptions of
// other types pass through to the test.
QString messageOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const core::Error& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

struct Refused {
    const char* name;
    // Prepares the target in the folder and returns its path.
    std::function<QString(const QDir&)> prepare;
    const char* reason;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of the raw
// bytes of the struct.
void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

class RefusedTarget : public ::testing::TestWithParam<Refused> {};

// Each case builds its target in a fresh folder, and an empty path from prepare means the system
// could not create it, which skips the case. The folder is listed after the target exists, so the
// two listings can differ only by what writeAll left or removed.
TEST_P(RefusedTarget, IsRefusedWithItsReasonBeforeAnythingIsWritten) {
    QTemporaryDir dir;
    const QString target = GetParam().prepare(QDir(dir.path()));
    if (target.isEmpty()) GTEST_SKIP() << "this system does not let the test create the target";
    const auto entries = [&] {
        // Without QDir::System the listing would leave out pipes, sockets, devices and dangling
        // links, the very targets under test; Hidden brings in a temporary file whose name starts
        // with a dot.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    };
    const QStringList before = entries();
    const QString message = messageOf([&] { core::SafeFile::writeAll(target, "novo"); });
    EXPECT_EQ(message, core::fileWriteError(target, QString::fromUtf8(GetParam().reason))) << message.toStdString();
    EXPECT_EQ(entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    SafeFile, RefusedTarget,
    ::testing::Values(
        Refused{"Folder",
                [](const QDir& d) {
                    d.mkdir("pasta");
                    return d.filePath("pasta");
                },
                "o caminho é uma pasta, não um arquivo"},
        Refused{"Device", [](const QDir& d) { return testing_files::makeDevice(d); },
                "o caminho é um dispositivo, não um arquivo comum"},
        Refused{"Pipe",
                [](const QDir& d) { return testing_files::makePipe(d); },
                "o caminho é um canal (pipe), não um arquivo comum"},
        Refused{"Socket",
                [](const QDir& d) {
                    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
                    sockaddr_un a{};
                    a.sun_family = AF_UNIX;
                    const QByteArray n = QFile::encodeName(d.filePath("s"));
                    // The struct starts zeroed and one byte is held back, so the path always ends
                    // in a null.
                    strncpy(a.sun_path, n.constData(), sizeof a.sun_path - 1);
                    // Binding creates the socket's entry in the folder, and closing the descriptor
                    // does not remove it, so the target is still there when the write is tried.
                    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
                    close(s);
                    return d.filePath("s");
                },
                "o caminho é um soquete, não um arquivo comum"},
        Refused{"ReadOnlyFile",
                [](const QDir& d) {
                    put(d.filePath("ro.txt"), "antigo");
                    // Only the file loses its write permission; the folder stays writable, so the
                    // refusal has to come from the file's own mode.
                    chmod(QFile::encodeName(d.filePath("ro.txt")).constData(), 0444);
                    return d.filePath("ro.txt");
                },
                "o arquivo é somente leitura"},
        Refused{"DanglingLink",
                [](const QDir& d) {
                    // The first argument is what the link points to. Nothing creates "nada", so
                    // the link exists while its target does not.
                    QFile::link(d.filePath("nada"), d.filePath("link"));
                    return d.filePath("link");
                },
                "o caminho é um atalho para um arquivo que não existe"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SafeFile, MissingFolderIsNamed) {
    QTemporaryDir dir;
    // The folder "nao" is never created, and the expected message names that folder besides the
    // full target.
    const QString target = QDir(dir.path()).filePath("nao/existe.txt");
    EXPECT_EQ(messageOf([&] { core::SafeFile::writeAll(target, "x"); }),
              core::fileWriteError(target, "a pasta " + QDir(dir.path()).filePath("nao") + " não existe"));
}

// A full disk (the file-size limit) at a write or only at the final flush of the last bytes: the earlier file
// stays, no temporary file is left, and the error says the disk refused.
TEST(SafeFile, FullDiskKeepsTheEarlierFile) {
    // The limit is 4096 bytes: 100000 goes far beyond it, while 4097 passes it by a single byte,
    // so a failure on the very last byte has to be reported too.
    for (const qint64 size : {qint64(100000), qint64(4097)}) {
        QTemporaryDir dir;
        const QString target = QDir(dir.path()).filePath("efd.txt");
        put(target, "antigo");
        QString message;
        {
            // The limit lives only in this block, after the earlier file is written and before the
            // checks. The SafeFile is gone by then as well, since it belongs to the lambda, so its
            // cleanup has already run when the folder is listed.
            testing_files::FileSizeLimit limit(4096);
            message = messageOf([&] {
                core::SafeFile f(target);
                f.write(QByteArray(size, 'x'));
                f.commit();
            });
        }
        EXPECT_EQ(message, core::fileWriteError(target, "o arquivo excede o tamanho máximo permitido")) << size;
        EXPECT_EQ(read(target), "antigo");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"efd.txt"});
    }
}

// A real small disk: full (the write meets ENOSPC), and read-only (an earlier file and a new name alike).
TEST(SafeFile, SmallDiskFullOrReadOnly) {
    testing_files::SmallDisk disk(16);
    if (!disk.mounted()) GTEST_SKIP() << "this system does not let the test mount a small disk";
    const QString target = disk.filePath("efd.txt");
    // The earlier file has to be written first, while the disk still has room and accepts writes;
    // both halves of the test then check that it survives.
    put(target, "antigo");
    EXPECT_EQ(messageOf([&] { core::SafeFile::writeAll(target, QByteArray(64 * 1024, 'x')); }),
              core::fileWriteError(target, "não há espaço livre no disco"));
    EXPECT_EQ(read(target), "antigo");
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"efd.txt"});

    ASSERT_TRUE(disk.makeReadOnly());
    // The existing file and the new name must give the same reason, so the read-only disk is
    // reported as such whether or not the target is there.
    for (const QString& name : {target, disk.filePath("novo.txt")})
        EXPECT_EQ(messageOf([&] { core::SafeFile::writeAll(name, "novo"); }),
                  core::fileWriteError(name, "o disco é somente leitura"));
    EXPECT_EQ(read(target), "antigo");
}

TEST(SafeFile, ReplacesTheFileKeepingItsPermissionsAndLinks) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    put(d.filePath("real.txt"), "antigo");
    // 0640 differs from the modes new files usually get, 0644 or 0600, so a replacement that did
    // not copy the mode would show.
    chmod(QFile::encodeName(d.filePath("real.txt")).constData(), 0640);
    QFile::link(d.filePath("real.txt"), d.filePath("link.txt"));
    // The write goes through the link: the content must land in real.txt, and the link must not be
    // replaced by a regular file.
    core::SafeFile::writeAll(d.filePath("link.txt"), "novo");
    EXPECT_EQ(read(d.filePath("real.txt")), "novo");
    EXPECT_TRUE(QFileInfo(d.filePath("link.txt")).isSymLink());
    struct stat st {};
    stat(QFile::encodeName(d.filePath("real.txt")).constData(), &st);
    // The mask drops the file type bits of st_mode and keeps the permissions with the setuid,
    // setgid and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"link.txt", "real.txt"}));
}

TEST(SafeFile, UncommittedWriteLeavesNothing) {
    QTemporaryDir dir;
    const QString target = QDir(dir.path()).filePath("novo.xls");
    {
        // The inner block destroys f without a commit, so the listing below sees what its
        // destructor leaves: neither the target nor a temporary file.
        core::SafeFile f(target);
        f.write("parcial");
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
