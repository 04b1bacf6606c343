/*
 * Runs the assessment list on the demo database and drives it and its detail form for the tests. A
 * test queues its steps with noDetalhe first and then presses the button that opens the form, so
 * the steps run inside that click. The SQL helpers write past the list, which has to search again
 * before it shows such a change.
 */
#include "tests/assessment/apuracao_fixture.h"

#include "forms/base/db_field_controls.h"

namespace testing_assessment {

ListaApuracao::ListaApuracao(const QString& user, const QString& arquivo) : erp(true, user, arquivo) {
    lista = std::make_unique<TF_ApuracaoPisCofins>();
    lista->show();
}

// The form goes first, while the connection and the scripted message boxes it works with still
// exist.
ListaApuracao::~ListaApuracao() { lista.reset(); }

void ListaApuracao::noDetalhe(std::function<void(TF_ApuracaoPISCOFINSDetalhe&)> passos) {
    // The driver keeps this and a copy of passos, so the fixture must outlive the modal run it is
    // queued for.
    modais.drivers.push_back([this, passos](QDialog& form) {
        form.show();
        passos(detalhe());
        form.hide();
        return int(QDialog::Accepted);
    });
}

void ListaApuracao::digitaDataInicial(const QString& texto) {
    TDBDateEdit* e = detalhe().cxDBDateEdit1;
    e->setText(texto);
    e->writeToField();
    detalhe().cxDBDateEdit1Exit();
}

void ListaApuracao::posiciona(const QString& inicio) {
    // A failed ASSERT leaves only this function; the calling test still goes on.
    ASSERT_TRUE(apuracoes().locate("DATA_INICIAL", db::Value(QDate::fromString(inicio, Qt::ISODate)))) << inicio.toStdString();
}

QStringList ListaApuracao::iniciosDaLista() {
    QStringList l;
    db::Dataset& t = apuracoes();
    const int f = t.fieldIndex("DATA_INICIAL");
    for (int row = 0; row < t.recordCount(); ++row) l << t.valueAt(row, f).toDate().toString(Qt::ISODate);
    return l;
}

db::Value ListaApuracao::coluna(const QString& inicio, const QString& campo) {
    // A column name cannot be a bound parameter, so it goes into the text; the company is fixed at
    // 1.
    return erp.conn->scalar(QStringLiteral("SELECT %1 FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = :D")
                                .arg(campo),
                            {{"D", inicio}});
}

void ListaApuracao::devolucaoCumulativaDeNovembro() {
    erp.conn->driver().execScript(
        "UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = 2 WHERE CODIGO_EMPRESA = 1 AND "
        "DATA_INICIAL = '2026-11-01';"
        "INSERT INTO NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, MODELO, NUMERO_DOCUMENTO, DATA_EMISSAO, "
        "DATA_SAIDA_ENTRADA) VALUES (9100, 1, 1, '55', '5500', '2026-10-20', '2026-10-20');"
        "INSERT INTO NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, EMITENTE, MODELO, NUMERO_DOCUMENTO, "
        "DATA_EMISSAO, DATA_SAIDA_ENTRADA, NOTA_DEVOLUCAO) VALUES (9101, 1, 0, 0, '55', '812', '2026-11-14', "
        "'2026-11-14', 1);"
        "INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CST_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS, ALIQUOTA_COFINS, "
        "VALOR_COFINS) VALUES (9101, '01', 0.65, 10, '01', 3, 46);"
        "INSERT INTO NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL_REFERENCIADA) VALUES (9101, 9100);");
    lista->B_Localiza->click();
}

} // namespace testing_assessment
