/*
 * Runs tests on the closing page of one company's assessments in the demo ERP, against a server
 * clock that a test can move. A test prepares rows by SQL through the connection the screens use,
 * then names a month by its first day. Its steps are queued on the detail form before the list's
 * edit button is clicked, as they have to run inside that click. A run can also be made without
 * the page's own button, by calling the two procedures and stamping the record.
 */
#include "tests/assessment/fechamento_fixture.h"

#include "assessment/fechamento/resumo_fechamento.h"
#include "forms/base/db_field_controls.h"
#include "platform/db/stored_proc.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace testing_assessment {

TelaFechamento::TelaFechamento(int codigo, const QString& arquivo) : ListaApuracao(QStringLiteral("DEMO"), arquivo), empresa(codigo) {
    // The clock reads `agora` at each call, so assigning it later moves the server's time.
    erp.conn->setServerClock([this] { return agora; });
    if (empresa != 1) EXPECT_TRUE(lista->DBLookupComboBox1->chooseKey(db::Value(empresa)));
}

db::Value TelaFechamento::valor(const QString& sql, const std::vector<std::pair<QString, db::Value>>& p) {
    return erp.conn->scalar(sql, p);
}

void TelaFechamento::exec(const QString& sql, const std::vector<std::pair<QString, db::Value>>& p) { erp.conn->exec(sql, p); }

db::Value TelaFechamento::de(const QString& inicio, const QString& campo) {
    // The column name is spliced in because it cannot be bound; a missing month reads as null.
    return valor(QStringLiteral("SELECT %1 FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = :E AND DATA_INICIAL = :D").arg(campo),
                 {{"E", empresa}, {"D", inicio}});
}

void TelaFechamento::apura(TF_ApuracaoPISCOFINSDetalhe& d) {
    db::Dataset& t = apuracoes();
    for (const char* proc : {"PRESUMIDO_METODO_ABC", "PROCESSAAPURACAOPISCOFINS"}) {
        db::StoredProc p;
        p.storedProcName = QStringLiteral("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.") + QLatin1String(proc);
        p.bind("P_CODIGO_EMPRESA", t["CODIGO_EMPRESA"].value())
            .bind("P_DATA_INICIAL", db::Value(t["DATA_INICIAL"].asDate()))
            .bind("P_DATA_FINAL", db::Value(t["DATA_FINAL"].asDate()))
            .bind("P_ID_APURACAO_PIS_COFINS", t["ID_APURACAO_PIS_COFINS"].value());
        // Each procedure commits alone, in this order.
        erp.conn->startTransaction();
        p.execProc();
        erp.conn->commit();
    }
    // The stamp needs the record in edit state; after saving, it is edited again so that the page
    // can go on changing it.
    if (t.state() == db::Dataset::State::Browse) t.edit();
    t["USUARIO_APURACAO"].setValue(QStringLiteral("DEMO"));
    t["DATA_APURACAO"].setValue(db::Value(agora));
    d.Grava();
    t.edit();
    apuracao::abreResumo(d.Q_Resumo, t);
}

void TelaFechamento::noFechamento(const QString& inicio, std::function<void(TF_ApuracaoPISCOFINSDetalhe&)> passos) {
    posiciona(inicio);
    noDetalhe([passos](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        passos(d);
    });
    lista->B_Altera->click();
}

void TelaFechamento::clica(QLabel* l) {
    // The release alone is sent, with no press before it.
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), l->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(l, &e);
}

} // namespace testing_assessment
