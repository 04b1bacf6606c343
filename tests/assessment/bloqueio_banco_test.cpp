// The session's hold on its database file survives a file dialog on the database's folder: the host (a process
// of its own) chooses the EFD file with "..." while holding the database; another session then opens and closes
// the database; the host saves and is killed; its saved change is in the database afterwards.
#include "erpdb/demo/demo_data.h"
#include "erpdb/erpdb.h"
#include "tests/support/file_locks.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

/// Reads the child's output until a line that is one of `linhas`; returns it (empty when the child ended).
QString esperaLinha(QProcess& p, const QStringList& linhas) {
    while (p.state() != QProcess::NotRunning || p.canReadLine()) {
        if (!p.canReadLine() && !p.waitForReadyRead(120000)) return QString();
        while (p.canReadLine()) {
            const QString l = QString::fromUtf8(p.readLine()).trimmed();
            if (linhas.contains(l)) return l;
        }
    }
    return QString();
}

using testing_locks::kIndexMarker;
using testing_locks::kShared;
using testing_locks::kSharedSize;
using testing_locks::locked;

TEST(BloqueioBanco, TheHostsHoldSurvivesTheFileDialogAndItsSavedChangeAKill) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString banco = pasta.filePath(QStringLiteral("erp.db"));
    {
        auto c = erpdb::open(banco, QStringLiteral("DEMO"));
        erpdb::demo::fillDemoData(*c);
    }
    QProcess host;
    host.setWorkingDirectory(pasta.path());
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.start(QStringLiteral(BLOQUEIO_FILHO), {banco});
    ASSERT_TRUE(host.waitForStarted());
    ASSERT_EQ(esperaLinha(host, {"DIALOGO"}), "DIALOGO") << "exit " << host.exitCode();

    EXPECT_TRUE(locked(banco, kShared, kSharedSize)) << "the database file's shared lock";
    EXPECT_TRUE(locked(banco + "-shm", kIndexMarker, 1)) << "the write-ahead index's marker";
    // Another session opens and closes the database: the host is still there, so it leaves the write-ahead files.
    {
        auto outra = erpdb::open(banco, QStringLiteral("DEMO"));
        EXPECT_EQ(outra->scalar("SELECT DESCRICAO FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = 3").toString(),
                  QStringLiteral("Apuração Outubro/2026"));
    }
    EXPECT_TRUE(QFile::exists(banco + "-wal"));

    host.write("GRAVA\n");
    EXPECT_EQ(esperaLinha(host, {"GRAVADO", "RECUSADO"}), "GRAVADO");
    host.kill();
    host.waitForFinished();

    auto depois = erpdb::open(banco, QStringLiteral("DEMO"));
    EXPECT_EQ(depois->scalar("SELECT DESCRICAO FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = 3").toString(),
              QStringLiteral("Gravada depois do diálogo"));
}

} // namespace
