#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CachedUpdates : public ::testing::Test {
protected:
    void SetUp() override {
        conn = db::Connection::openSqlite(":memory:");
        conn->exec("CREATE TABLE ITEM (ID INTEGER PRIMARY KEY, NOME VARCHAR(40) NOT NULL, VALOR REAL)");
        conn->exec("INSERT INTO ITEM VALUES (1, 'um', 1.5), (2, 'dois', 2.5)");
        database.attach(conn.get());
        upd.insertSQL = QStringList{"INSERT INTO ITEM (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)"};
        upd.modifySQL = QStringList{"UPDATE ITEM SET ID = :ID, NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID"};
        upd.deleteSQL = QStringList{"DELETE FROM ITEM WHERE ID = :OLD_ID"};
        q.setSql("SELECT ID, NOME, VALOR FROM ITEM ORDER BY ID");
        q.setCachedUpdates(true);
        q.setUpdateObject(&upd);
        q.open();
    }
    void applyInTransaction() {
        db::Transaction tx(conn.get() ? *conn : *conn);
        q.applyUpdates();
        tx.commit();
        q.commitUpdates();
    }
    std::unique_ptr<db::Connection> conn;
    db::Database database{"Data_Base"};
    db::UpdateSQL upd{database};
    db::Query q{database};
};

TEST_F(CachedUpdates, InsertModifyDeleteReachTheTableOnlyWhenApplied) {
    q.edit();
    q.fieldByName("ID").setValue(10);  // key change: OLD_ID finds the row
    q.fieldByName("NOME").setValue("um!");
    q.post();
    q.next();
    q.remove();
    q.append();
    q.fieldByName("ID").setValue(3);
    q.fieldByName("NOME").setValue("três");
    q.post();
    EXPECT_EQ(conn->scalar("SELECT COUNT(*) FROM ITEM").toInt(), 2);
    applyInTransaction();
    EXPECT_EQ(conn->scalar("SELECT group_concat(ID || NOME, ',') FROM (SELECT * FROM ITEM ORDER BY ID)").toString(),
              "3três,10um!");
    EXPECT_FALSE(q.updatesPending());
}

TEST_F(CachedUpdates, FailingApplyRollsBackAndKeepsTheTypedValues) {
    q.edit();
    q.fieldByName("VALOR").setValue(9.75);
    q.post();
    q.append();
    q.fieldByName("ID").setValue(3);  // NOME missing: NOT NULL fails
    q.post();
    {
        db::Transaction tx(*conn);
        EXPECT_THROW(q.applyUpdates(), db::DatabaseError);
    }  // rolled back
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(conn->scalar("SELECT VALOR FROM ITEM WHERE ID = 1").toDouble(), 1.5);
    EXPECT_TRUE(q.updatesPending());
    q.edit();
    EXPECT_EQ(q.fieldByName("ID").asInteger(), 3);
    q.fieldByName("NOME").setValue("três");
    q.post();
    applyInTransaction();
    EXPECT_EQ(conn->scalar("SELECT VALOR FROM ITEM WHERE ID = 1").toDouble(), 9.75);
    EXPECT_EQ(conn->scalar("SELECT NOME FROM ITEM WHERE ID = 3").toString(), "três");
}

// A number typed as text into a column the statement computes (no declared type, so the dataset keeps the text)
// reaches the table as a number; a text that is no number is refused naming the field, and nothing is written.
TEST_F(CachedUpdates, TextTypedIntoANumberColumnIsWrittenAsANumber) {
    db::Query q{database};
    q.setSql("SELECT ID, NOME, COALESCE(VALOR, 0) AS VALOR FROM ITEM WHERE ID > 5");  // empty: VALOR has no type
    q.setCachedUpdates(true);
    q.setUpdateObject(&upd);
    q.open();
    q.append();
    q.fieldByName("ID").setValue(db::Value(QStringLiteral("7")));
    q.fieldByName("NOME").setValue("sete");
    q.fieldByName("VALOR").setValue(db::Value(QStringLiteral("1.234,56")));
    q.post();
    {
        db::Transaction tx(*conn);
        q.applyUpdates();
        tx.commit();
        q.commitUpdates();
    }
    EXPECT_EQ(conn->scalar("SELECT TYPEOF(ID) || ' ' || TYPEOF(VALOR) || ' ' || VALOR FROM ITEM WHERE ID = 7").toString(),
              "integer real 1234.56");
    q.edit();
    q.fieldByName("VALOR").setValue(db::Value(QStringLiteral("1,6x")));
    q.post();
    try {
        db::Transaction tx(*conn);
        q.applyUpdates();
        FAIL() << "applied";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("'1,6x' do campo VALOR")));
    }
    EXPECT_EQ(conn->scalar("SELECT VALOR FROM ITEM WHERE ID = 7").toDouble(), 1234.56);
}

TEST_F(CachedUpdates, CancelRestoresEveryRow) {
    q.edit();
    q.fieldByName("NOME").setValue("x");
    q.post();
    q.next();
    q.remove();
    q.append();
    q.fieldByName("ID").setValue(7);
    q.post();
    q.cancelUpdates();
    std::vector<QString> names;
    for (q.first(); !q.eof(); q.next()) names.push_back(q.fieldByName("NOME").asString());
    EXPECT_EQ(names, (std::vector<QString>{"um", "dois"}));
    EXPECT_FALSE(q.updatesPending());
}

TEST_F(CachedUpdates, HooksCanAbort) {
    int posted = 0;
    q.beforePost = [](db::Dataset& ds) {
        if (ds.fieldByName("NOME").isNull()) throw core::Abort();
    };
    q.afterPost = [&](db::Dataset&) { ++posted; };
    q.beforeDelete = [](db::Dataset&) { throw core::Abort(); };
    q.edit();
    q.fieldByName("NOME").clear();
    EXPECT_THROW(q.post(), core::Abort);
    EXPECT_EQ(q.state(), db::Dataset::State::Edit);
    q.fieldByName("NOME").setValue("ok");
    q.post();
    EXPECT_EQ(posted, 1);
    EXPECT_THROW(q.remove(), core::Abort);
    EXPECT_EQ(q.recordCount(), 2);
}

TEST(InMemoryDataset, WorksWithoutADatabase) {
    db::Dataset ds;
    ds.addField("CHAVE", db::FieldType::Integer);
    ds.addField("TEXTO", db::FieldType::Text);
    ds.createDataset();
    EXPECT_TRUE(ds.isEmpty());
    for (int i = 1; i <= 3; ++i) {
        ds.append();
        ds.fieldByName("chave").setValue(QString::number(i));  // converted to the field's type
        ds.fieldByName("texto").setValue(QString("t%1").arg(i));
        ds.post();
    }
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.fieldByName("CHAVE").value().type(), db::FieldType::Integer);
    ASSERT_TRUE(ds.locate("CHAVE", 2));
    EXPECT_EQ(ds.fieldByName("TEXTO").asString(), "t2");
    ds.remove();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_THROW(ds.fieldByName("TEXTO").setValue("x"), db::DatabaseError);  // browse state
}

TEST(InMemoryDataset, EditOfEmptyDatasetAppends) {
    db::Dataset ds;
    ds.addField("A", db::FieldType::Text);
    ds.createDataset();
    ds.edit();
    EXPECT_EQ(ds.state(), db::Dataset::State::Insert);
    ds.cancel();
    EXPECT_TRUE(ds.isEmpty());
}

} // namespace

namespace {

// A change or deletion meets the row as it was read: another session's change of a guarded column, or its
// deletion of the row, refuses the write; nothing is written and the row can be read again as it is now.
struct OutraSessao {
    const char* caso;
    const char* sql;       // what the other session did after the row was read
    bool excluida;         // the row is gone
    const char* alterado;  // the guarded column it changed (empty: none)
};

class RowGuard : public CachedUpdates, public ::testing::WithParamInterface<OutraSessao> {};

TEST_P(RowGuard, ChangeAndDeletionMeetTheRowAsRead) {
    const OutraSessao& o = GetParam();
    upd.fetchRowSQL = QStringList{"SELECT NOME, VALOR FROM ITEM WHERE ID = :OLD_ID"};
    for (bool excluindo : {false, true}) {
        SCOPED_TRACE(excluindo ? "delete" : "modify");
        conn->exec("DELETE FROM ITEM");
        conn->exec("INSERT INTO ITEM VALUES (1, 'um', 1.5), (2, 'dois', 2.5)");
        q.close();
        q.open();
        conn->exec(QString::fromLatin1(o.sql));
        if (excluindo) {
            q.remove();
        } else {
            q.edit();
            q.fieldByName("NOME").setValue("meu");
            q.post();
        }
        const QString antes = conn->scalar("SELECT group_concat(ID || NOME || VALOR, ',') FROM ITEM").toString();
        bool recusado = false;
        try {
            applyInTransaction();
        } catch (const db::RecordChanged& e) {
            recusado = true;
            EXPECT_EQ(e.deleted(), o.excluida);
            EXPECT_EQ(e.dataset(), &q);
            if (*o.alterado) {
                ASSERT_NE(e.change(o.alterado), nullptr);
                EXPECT_EQ(e.changes().size(), 1u);
            }
            EXPECT_TRUE(e.message().contains(o.excluida ? "excluído por outro usuário" : "alterado por outro usuário"))
                << e.message().toStdString();
        }
        EXPECT_TRUE(recusado);
        EXPECT_EQ(conn->scalar("SELECT group_concat(ID || NOME || VALOR, ',') FROM ITEM").toString(), antes);
        q.cancelUpdates();
        q.first();
        EXPECT_EQ(q.refreshRecord(), !o.excluida);
        if (!o.excluida) {
            EXPECT_EQ(q.fieldByName("NOME").asString(),
                      conn->scalar("SELECT NOME FROM ITEM WHERE ID = 1").toString());
            EXPECT_EQ(q.fieldByName("VALOR").asFloat(), conn->scalar("SELECT VALOR FROM ITEM WHERE ID = 1").toDouble());
            EXPECT_NO_THROW(q.checkRecord());
        } else {
            EXPECT_EQ(q.recordCount(), 1);
            EXPECT_EQ(q.fieldByName("ID").asInteger(), 2);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    OutraSessao, RowGuard,
    ::testing::Values(OutraSessao{"Alterou", "UPDATE ITEM SET VALOR = 7.25 WHERE ID = 1", false, "VALOR"},
                      OutraSessao{"Esvaziou", "UPDATE ITEM SET VALOR = NULL WHERE ID = 1", false, "VALOR"},
                      OutraSessao{"Excluiu", "DELETE FROM ITEM WHERE ID = 1", true, ""}),
    [](const auto& info) { return std::string(info.param.caso); });

TEST_F(CachedUpdates, ChangeOfAnUnguardedColumnOrOfNoColumnPasses) {
    // Only the fetch statement's columns are guarded; without one, only the row's existence.
    upd.fetchRowSQL = QStringList{"SELECT VALOR FROM ITEM WHERE ID = :OLD_ID"};
    conn->exec("UPDATE ITEM SET NOME = 'outro' WHERE ID = 1");
    q.edit();
    q.fieldByName("VALOR").setValue(3.75);
    q.post();
    EXPECT_NO_THROW(applyInTransaction());
    EXPECT_EQ(conn->scalar("SELECT NOME || VALOR FROM ITEM WHERE ID = 1").toString(), "um3.75");
    upd.fetchRowSQL.clear();
    conn->exec("DELETE FROM ITEM WHERE ID = 2");
    q.next();
    q.remove();
    EXPECT_THROW(applyInTransaction(), db::RecordChanged) << "a deletion that meets no row";
}

TEST_F(CachedUpdates, ARowIsReadBackAsStoredSoThatItsNextChangeMeetsIt) {
    // The database stores the name otherwise than it was written (as another column type or a trigger would).
    upd.fetchRowSQL = QStringList{"SELECT NOME, VALOR FROM ITEM WHERE ID = :OLD_ID"};
    conn->exec("CREATE TRIGGER MAIUSCULA AFTER UPDATE OF NOME ON ITEM BEGIN "
               "UPDATE ITEM SET NOME = UPPER(NEW.NOME) WHERE ID = NEW.ID AND NOME <> UPPER(NEW.NOME); END");
    for (const char* nome : {"meu", "seu"}) {
        q.edit();
        q.fieldByName("NOME").setValue(nome);
        q.post();
        EXPECT_NO_THROW(applyInTransaction()) << nome;
        EXPECT_EQ(q.fieldByName("NOME").asString(), QString::fromLatin1(nome).toUpper());
    }
}

} // namespace

namespace {

// Two sessions on one database file: this dataset's (A) and another user's (B).
struct DuasSessoesNoArquivo : ::testing::Test {
    QTemporaryDir pasta;
    std::unique_ptr<db::Connection> a, b;
    db::Database database{"Data_Base"};
    db::UpdateSQL upd{database};
    db::Query q{database};
    void SetUp() override {
        const QString arquivo = pasta.filePath("erp.db");
        a = db::Connection::openSqlite(arquivo);
        // NOTA has no declared type: its first values, numbers, type it as a number.
        a->exec("CREATE TABLE LANCAMENTO (ID INTEGER PRIMARY KEY, HISTORICO VARCHAR(40), VALOR NUMERIC(15,2), NOTA)");
        a->exec("INSERT INTO LANCAMENTO VALUES (1, 'Frete de outubro', 120.35, 10), (2, 'Aluguel', 1000.00, 20)");
        b = db::Connection::openSqlite(arquivo);
        database.attach(a.get());
        upd.modifySQL = QStringList{"UPDATE LANCAMENTO SET HISTORICO = :HISTORICO, VALOR = :VALOR, NOTA = :NOTA "
                                    "WHERE ID = :OLD_ID"};
        upd.fetchRowSQL = QStringList{"SELECT HISTORICO, VALOR, NOTA FROM LANCAMENTO WHERE ID = :OLD_ID"};
        q.setSql("SELECT ID, HISTORICO, VALOR, NOTA FROM LANCAMENTO ORDER BY ID");
        q.setUpdateObject(&upd);
        q.open();
    }
    /// The first row as a new read of the same statement gives it.
    std::vector<db::Value> leituraNova() {
        db::Query nova{database};
        nova.setSql(q.sql());
        nova.open();
        return nova.recordValues();
    }
};

TEST_F(DuasSessoesNoArquivo, AnEmptiedTextWrittenAtOnceReadsAsStoredAndItsNextChangeMeetsIt) {
    // The database keeps no empty text: the history is stored empty (null), and the row shows it so.
    q.edit();
    q.fieldByName("HISTORICO").setValue(QString());
    q.post();
    EXPECT_TRUE(a->scalar("SELECT HISTORICO FROM LANCAMENTO WHERE ID = 1").isNull());
    EXPECT_EQ(q.recordValues(), leituraNova());
    // Nobody touched the row: its next change is written.
    q.edit();
    q.fieldByName("VALOR").setValue(130.45);
    EXPECT_NO_THROW(q.post());
    EXPECT_EQ(a->scalar("SELECT VALOR FROM LANCAMENTO WHERE ID = 1").toDouble(), 130.45);
    // Once B wrote a history, A's change that did not see it is refused.
    b->exec("UPDATE LANCAMENTO SET HISTORICO = 'Frete corrigido' WHERE ID = 1");
    q.edit();
    q.fieldByName("VALOR").setValue(140.55);
    EXPECT_THROW(q.post(), db::RecordChanged);
    EXPECT_EQ(a->scalar("SELECT HISTORICO || VALOR FROM LANCAMENTO WHERE ID = 1").toString(), "Frete corrigido130.45");
}

TEST_F(DuasSessoesNoArquivo, AColumnTypedByItsFirstValuesReadsAStoredTextAgainAsTheText) {
    ASSERT_EQ(q.fieldByName("NOTA").dataType(), db::FieldType::Integer);
    b->exec("UPDATE LANCAMENTO SET NOTA = 'NF 4410', VALOR = 120.37 WHERE ID = 1");
    EXPECT_THROW(q.checkRecord(), db::RecordChanged);
    ASSERT_TRUE(q.refreshRecord());
    EXPECT_EQ(q.fieldByName("NOTA").asString(), "NF 4410");
    EXPECT_EQ(q.recordValues(), leituraNova());
    // Read again as stored, the row's next change is written.
    EXPECT_NO_THROW(q.checkRecord());
    q.edit();
    q.fieldByName("VALOR").setValue(121.99);
    EXPECT_NO_THROW(q.post());
    EXPECT_EQ(a->scalar("SELECT NOTA || ' ' || VALOR FROM LANCAMENTO WHERE ID = 1").toString(), "NF 4410 121.99");
}

} // namespace
