// Each record query is parsed once per run, however many parent rows reopen it.
#include "efd/exportacao_efd_002.h"
#include "erpdb/demo/demo_data.h"
#include "erpdb/erpdb.h"
#include "platform/db/database.h"
#include "platform/db/sqlite_driver.h"
#include "tests/support/ui_script.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// The SQLite driver, counting the statements it prepares.
class DriverContador : public db::SqliteDriver {
public:
    using db::SqliteDriver::SqliteDriver;
    std::unique_ptr<db::Statement> prepare(const QString& sql) override {
        ++preparados[sql];
        return db::SqliteDriver::prepare(sql);
    }
    std::map<QString, int> preparados;
};

TEST(EfdPreparo, RecordQueriesArePreparedOncePerRun) {
    auto driver = std::make_unique<DriverContador>(QStringLiteral(":memory:"));
    DriverContador* contador = driver.get();
    db::Connection conn(std::move(driver));
    erpdb::createSchema(conn);
    erpdb::install(conn, QStringLiteral("DEMO"));
    erpdb::demo::fillDemoData(conn);
    db::Database database(QStringLiteral("Data_Base"));
    database.attach(&conn);
    testing_ui::ScriptedMessages mensagens;
    QTemporaryDir pasta;

    contador->preparados.clear();
    TF_ExportacaoEFDContribuicoes002 w;
    w.fCodigoEmpresa = 11;
    w.fIdApuracao = 201205;
    w.fDataInicial = QDate(2012, 5, 1);
    w.fDataFinal = QDate(2012, 5, 31);
    w.fNotasSaida = w.fNotasEntrada = true;
    w.fCaminhoEfd = pasta.filePath(QStringLiteral("efd.txt"));
    w.GerarArquivo();

    ASSERT_GT(w.v_RegistroC170, 1);  // C170 reopened for each C100 document
    int consultas = 0;
    for (const auto& [sql, vezes] : contador->preparados) {
        if (!sql.contains(QStringLiteral("/*PRG# 8794*/"))) continue;
        // 1100 and 1500 share one statement text, each query preparing it once.
        const int usos = sql.contains(QStringLiteral("'1100'")) ? 2 : 1;
        consultas += vezes;
        EXPECT_EQ(vezes, usos) << sql.left(80).toStdString();
    }
    EXPECT_EQ(consultas, 70);  // every record query of layout 002: all record types but the X990 and last 9 lines
    database.detach();
}

} // namespace
