/*
 * Gives each test its own database with five known products and sends exceptions to a TF_Erro form
 * through a shared handler. SetUp goes from connection to table to form to handler, and TearDown
 * takes them down in reverse. A query from produtos belongs to the test but points to an update
 * object kept by the fixture. The count and description helpers ask the connection directly, so
 * they see stored data, not a query's cached changes.
 */
#pragma once
// A small product table on the private ERP database, the browse query over it with cached updates, and the
// error form installed as the exception handler, for the base-form tests.
#include "forms/base/erro_form.h"
#include "platform/core/errors.h"
#include "platform/db/query.h"
#include "platform/db/update_sql.h"
#include "platform/ui/guard.h"
#include "tests/support/erp_fixture.h"
#include "tests/support/ui_script.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace forms_test {

// The select is wrapped as T so that a condition placed at the WHERE marker acts on the result's
// columns. Tests expect the sort to be the last line.
inline const QStringList kProdutoSql{"SELECT * FROM (",
                                     "SELECT CODIGO, DESCRICAO, VALOR, DATA FROM PRODUTO_TESTE",
                                     ") T",
                                     "/* Clausula WHERE */",
                                     "/* Clausula ORDER BY */",
                                     "ORDER BY CODIGO"};

class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        erp = std::make_unique<testing_erp::ErpFixture>();
        db::Connection& c = *erp->conn;
        c.exec("CREATE TABLE PRODUTO_TESTE (CODIGO INTEGER PRIMARY KEY, DESCRICAO VARCHAR(60) NOT NULL, "
               "VALOR NUMBER, DATA DATE)");
        // Expected counts throughout the tests rest on these rows: an apostrophe and a null VALOR
        // in 3, small letters and a null DATA in 4, a semicolon in 10.
        c.exec("INSERT INTO PRODUTO_TESTE VALUES (1, 'ARROZ', 10.5, '2020-01-05'), (2, 'FEIJAO', 1234.56, "
               "'2020-01-31'), (3, 'D''AVILA', NULL, '2020-02-01'), (4, 'abc minusculo', 7, NULL), "
               "(10, 'ACUCAR; DROP', 3, '2019-12-31')");
        // The key repeats SQLite's own error text, so it must follow any change to the table or
        // column name.
        c.exec("INSERT INTO MENSAGEM_ERRO (CHAVE, MENSAGEM) VALUES ('NOT NULL constraint failed: "
               "PRODUTO_TESTE.DESCRICAO', 'Informe a descrição do produto.')");
        F_Erro = new TF_Erro();
        ui::setExceptionHandler([](const std::exception& e) { F_Erro->Translate(e); });
    }
    void TearDown() override {
        // The handler uses F_Erro, so it is removed before the form is deleted.
        ui::setExceptionHandler(nullptr);
        delete F_Erro;
        F_Erro = nullptr;
        erp.reset();
    }

    /// The browse query over the products, with its update object.
    std::unique_ptr<db::Query> produtos() {
        auto q = std::make_unique<db::Query>();
        q->name = "MainTable";
        q->setSql(kProdutoSql);
        q->setCachedUpdates(true);
        // The fixture holds one update object and each call replaces it, so an earlier query must
        // be gone by then.
        upd = std::make_unique<db::UpdateSQL>();
        upd->insertSQL = {"INSERT INTO PRODUTO_TESTE (CODIGO, DESCRICAO, VALOR, DATA) VALUES (:CODIGO, :DESCRICAO, "
                          ":VALOR, :DATA)"};
        // OLD_CODIGO is the key before the edit, which still finds the row when CODIGO itself
        // changes.
        upd->modifySQL = {"UPDATE PRODUTO_TESTE SET CODIGO = :CODIGO, DESCRICAO = :DESCRICAO, VALOR = :VALOR, "
                          "DATA = :DATA WHERE CODIGO = :OLD_CODIGO"};
        upd->deleteSQL = {"DELETE FROM PRODUTO_TESTE WHERE CODIGO = :OLD_CODIGO"};
        q->setUpdateObject(upd.get());
        return q;
    }

    void setRights(int noInsert, int noUpdate, int noDelete) {
        erp->conn->exec("UPDATE USUARIO_PERMISSAO SET NO_INSERT = :I, NO_UPDATE = :U, NO_DELETE = :D WHERE USUARIO = 'DEMO'",
                        {{"I", noInsert}, {"U", noUpdate}, {"D", noDelete}});
    }

    QString descricao(int codigo) {
        return erp->conn->scalar("SELECT DESCRICAO FROM PRODUTO_TESTE WHERE CODIGO = :C", {{"C", codigo}}).toString();
    }
    // The condition is joined to the statement as SQL text, so pass fixed conditions only.
    std::int64_t count(const QString& where = "1 = 1") {
        return erp->conn->scalar("SELECT COUNT(*) FROM PRODUTO_TESTE WHERE " + where).toInt();
    }

    std::unique_ptr<testing_erp::ErpFixture> erp;
    std::unique_ptr<db::UpdateSQL> upd;
};

/// The error form's shown text, captured when it is shown modally.
inline ui::ModalDriver captureError(QString& shown) {
    // Holds a reference to shown, which must outlive the driver.
    return [&shown](QDialog& form) {
        if (auto* memo = form.findChild<QPlainTextEdit*>("Memo1")) shown = memo->toPlainText();
        return int(QDialog::Accepted);
    };
}

} // namespace forms_test
