// The host program on a database it cannot use: a missing folder, a dropped table, a damaged header, a truncated
// file, a database another program holds locked, a read-only disk and a read-only file. Each is refused with the
// Portuguese explanation and the engine's text as the technical detail, and no screen is opened.
#include "platform/core/safe_file.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "tests/support/damaged_database.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCorrupt = QStringLiteral("O arquivo do banco de dados está danificado ou não é um banco de dados. Chame "
                                        "o administrador do sistema para restaurar uma cópia de segurança.");

class HostDatabase : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        demoDir = new QTemporaryDir();
        QProcess make;
        make.start(QStringLiteral(ERP_MAKE_DEMO_DB), {demoFile()});
        ASSERT_TRUE(make.waitForFinished(120000));
        ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite() {
        delete demoDir;
        demoDir = nullptr;
    }
    static QString demoFile() { return QDir(demoDir->path()).filePath(QStringLiteral("erp-demo.db")); }

    /// A copy of the demo database in `folder`.
    static QString copy(const QString& folder) {
        const QString file = QDir(folder).filePath(QStringLiteral("erp.db"));
        EXPECT_TRUE(QFile::copy(demoFile(), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
        return file;
    }

    struct Run {
        int exitCode;
        QString errors;
        bool screen;
    };
    /// Runs the host program on the database, as the user `asUser` when given (through setpriv).
    Run host(const QString& database, const QStringList& asUser = {}) {
        const QString screen = QDir(work.path()).filePath(QStringLiteral("screen.png"));
        QStringList args = asUser;
        args << QStringLiteral(ERP_HOST) << QStringLiteral("--database") << database << QStringLiteral("--module")
             << QStringLiteral(ERP_MODULE) << QStringLiteral("--screenshot") << screen;
        QProcess p;
        p.start(args.takeFirst(), args);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError()), QFileInfo::exists(screen)};
    }
    void expectRefused(const Run& r, const QString& explanation, const QString& technical) {
        EXPECT_NE(r.exitCode, 0);
        EXPECT_FALSE(r.screen);
        const QString expected = QStringLiteral("erp_host: %1\n\nDetalhe técnico: %2\n").arg(explanation, technical);
        EXPECT_TRUE(r.errors.contains(expected)) << r.errors.toStdString() << "\nwanted:\n" << expected.toStdString();
    }

    static QTemporaryDir* demoDir;
    QTemporaryDir work;
};

QTemporaryDir* HostDatabase::demoDir = nullptr;

TEST_F(HostDatabase, MissingFolder) {
    const QString file = QDir(work.path()).filePath(QStringLiteral("nao/erp.db"));
    expectRefused(host(file),
                  db::cantOpenExplanation(file, QStringLiteral("a pasta %1 não existe").arg(QFileInfo(file).absolutePath())),
                  file + QStringLiteral(": unable to open database file"));
}

// A database file that does not exist (a mistyped name) is refused and not created: creating the database is an
// explicit step of its own (make_demo_db). An empty file is no database of the system either, and stays empty.
TEST_F(HostDatabase, MissingOrEmptyFile) {
    const QString missing = QDir(work.path()).filePath(QStringLiteral("erp-digitado-errado.db"));
    expectRefused(host(missing), db::cantOpenExplanation(missing, QStringLiteral("o arquivo não existe")),
                  missing + QStringLiteral(": unable to open database file"));
    EXPECT_EQ(QDir(work.path()).entryList(QDir::Files), QStringList()) << "nothing written in the folder";

    const QString empty = QDir(work.path()).filePath(QStringLiteral("vazio.db"));
    QFile(empty).open(QIODevice::WriteOnly);
    const Run r = host(empty);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.screen);
    EXPECT_TRUE(r.errors.contains(QStringLiteral("O banco de dados não tem um objeto que o sistema usa"))) << r.errors.toStdString();
    auto c = db::Connection::openSqlite(empty, db::Connection::OpenMode::Existing);
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM sqlite_master").toInt(), 0) << "no schema made";
}

TEST_F(HostDatabase, DroppedTable) {
    const QString file = copy(work.path());
    {
        auto c = db::Connection::openSqlite(file);
        c->exec("PRAGMA foreign_keys = OFF");
        c->exec("DROP TABLE EMPRESA");
    }
    expectRefused(host(file),
                  QStringLiteral("O banco de dados não tem um objeto que o sistema usa (EMPRESA). Verifique com o "
                                 "administrador do sistema a versão do banco de dados."),
                  QStringLiteral("no such table: EMPRESA"));
}

TEST_F(HostDatabase, DamagedHeaderAndTruncatedFile) {
    const QString header = copy(work.path());
    ASSERT_TRUE(testing_db::overwriteFile(header, 0, 16));
    expectRefused(host(header), kCorrupt, QStringLiteral("file is not a database"));

    QTemporaryDir other;
    const QString truncated = copy(other.path());
    ASSERT_TRUE(QFile::resize(truncated, QFileInfo(truncated).size() / 5));
    expectRefused(host(truncated), kCorrupt, QStringLiteral("database disk image is malformed"));
}

// Another program holds the database (in the rollback journal) locked for writing past the busy wait.
TEST_F(HostDatabase, LockedByAnotherProgram) {
    const QString file = copy(work.path());
    auto other = db::Connection::openSqlite(file);
    other->exec("PRAGMA journal_mode = DELETE");
    other->exec("BEGIN EXCLUSIVE");
    expectRefused(host(file),
                  QStringLiteral("O banco de dados está bloqueado por outro usuário, que está gravando nele neste "
                                 "momento. Aguarde alguns instantes e tente novamente."),
                  QStringLiteral("database is locked"));
    other->exec("ROLLBACK");
}

TEST_F(HostDatabase, ReadOnlyDisk) {
    testing_files::SmallDisk disk(2048);
    if (!disk.mounted()) GTEST_SKIP() << "this system does not let the test mount a small disk";
    const QString file = copy(disk.path());
    ASSERT_TRUE(disk.makeReadOnly());
    expectRefused(host(file), db::cantOpenExplanation(file, core::systemErrorText(EROFS)),
                  QStringLiteral("unable to open database file"));
}

// A database file without the write right, in a folder without it either (a share open for reading): the
// superuser, whom no right stops, runs the host as an unprivileged user.
TEST_F(HostDatabase, ReadOnlyFile) {
    QStringList asUser;
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty()) GTEST_SKIP() << "no setpriv to run the host without the superuser's rights";
        asUser = {setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                  QStringLiteral("--clear-groups")};
    }
    ::chmod(QFile::encodeName(work.path()).constData(), 0755);
    const QString folder = QDir(work.path()).filePath(QStringLiteral("leitura"));
    ASSERT_TRUE(QDir(work.path()).mkdir(QStringLiteral("leitura")));
    const QString file = copy(folder);
    ::chmod(QFile::encodeName(file).constData(), 0444);
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    const Run r = host(file, asUser);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    if (r.errors.contains(QStringLiteral("error while loading")) || r.errors.contains(QStringLiteral("Permission denied")))
        GTEST_SKIP() << "the unprivileged user cannot run the build: " << r.errors.toStdString();
    expectRefused(r,
                  QStringLiteral("O banco de dados está aberto somente para leitura: as alterações não puderam ser "
                                 "gravadas. Verifique com o administrador do sistema a permissão de gravação no banco "
                                 "de dados."),
                  QStringLiteral("attempt to write a readonly database"));
}

} // namespace
