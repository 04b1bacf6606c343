/*
 * Sets up and runs the PIS/COFINS assessment of the period open in the detail form. The
 * constructor builds the warning panel and the query and grid of the presumed totals, and ties the
 * button to the run. A run passes its checks and the question, saves the record, then calls two
 * stored procedures and stamps user and time in one transaction before the results are reloaded.
 * The current record is the list form's MainTable, shared with the detail form, so its state and
 * pending edit matter at each step.
 */
#include "assessment/apuracao_processamento.h"

#include "assessment/apuracao_detalhe_form.h"
#include "assessment/apuracao_list_form.h"
#include "assessment/fechamento/fechamento_apuracao.h"
#include "assessment/fechamento/resumo_fechamento.h"
#include "assessment/pagina_documentos.h"
#include "data/rotinas.h"
#include "forms/base/dataset_model.h"
#include "forms/base/gravacao_registro.h"
#include "forms/base/db_controls.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/stored_proc.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// Turns the one stored record, which keeps methods A, B and C side by side in suffixed columns,
// into three rows. For method A the column PRESUMIDO_VENDA_MI_A is read AS PRESUMIDO_VENDA_MI, so
// a single set of grid columns serves the three methods.
QString sqlCalculoPresumido() {
    QStringList metodos;
    for (const char* m : {"A", "B", "C"}) {
        QStringList c{QStringLiteral("'%1' AS METODO").arg(m)};
        // These six totals have no method suffix in the table, so the same figures come back on
        // each of the three rows.
        for (const char* t : {"SAIDA_BRUTA", "SAIDA_DEVOLUCAO", "SAIDA_LIQUIDO", "ENTRADA_BRUTA", "ENTRADA_DEVOLUCAO",
                              "ENTRADA_LIQUIDO"})
            c << QStringLiteral("A.PRESUMIDO_%1").arg(t);
        for (const char* t : {"VENDA_MI", "BASE_PIS_MI", "VALOR_PIS_MI", "BASE_PIS_EX", "VALOR_PIS_EX", "BASE_COFINS_MI",
                              "VALOR_COFINS_MI", "BASE_COFINS_EX", "VALOR_COFINS_EX"})
            c << QStringLiteral("A.PRESUMIDO_%1_%2 AS PRESUMIDO_%1").arg(t, m);
        metodos << QStringLiteral("SELECT %1 FROM APURACAO_PIS_COFINS A WHERE A.ID_APURACAO_PIS_COFINS = "
                                  ":ID_APURACAO_PIS_COFINS")
                       .arg(c.join(", "));
    }
    // The ORDER BY closes the whole union and not just its last SELECT, giving the rows in the
    // order A, B, C.
    return QStringLiteral("/*PRG# 8794*/ ") + metodos.join(" UNION ALL ") + QStringLiteral(" ORDER BY METODO");
}

QString dataTexto(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

} // namespace

ApuracaoProcessamento::ApuracaoProcessamento(TF_ApuracaoPISCOFINSDetalhe& form) : QObject(&form), f_(form) {
    f_.b_Apurar->setToolTip(QStringLiteral("Processa Apuração"));
    // The run starts only if exigeAlteracao returns normally; an exception from it leaves the
    // record and the database untouched by this click.
    ui::connectGuarded(f_.b_Apurar, &QToolButton::clicked, this, [this](auto&&...) {
        f_.exigeAlteracao();
        b_ApurarClick();
    });

    lblPeriodoInconsistencia = new QLabel(QStringLiteral("Periodo com Inconsistências"), f_.pnlPeriodoInconsistencia);
    lblPeriodoInconsistencia->setObjectName("lblPeriodoInconsistencia");
    QFont fonte = lblPeriodoInconsistencia->font();
    fonte.setBold(true);
    lblPeriodoInconsistencia->setFont(fonte);
    lblPeriodoInconsistencia->setStyleSheet(QStringLiteral("color: white;"));
    // A plain child widget does not paint its palette background by default; without this the red
    // set below would not show behind the white text.
    f_.pnlPeriodoInconsistencia->setAutoFillBackground(true);
    QPalette p = f_.pnlPeriodoInconsistencia->palette();
    p.setColor(QPalette::Window, QColor(Qt::red));
    f_.pnlPeriodoInconsistencia->setPalette(p);
    (new QHBoxLayout(f_.pnlPeriodoInconsistencia))->addWidget(lblPeriodoInconsistencia);
    f_.btnVisualizarDocInconsistencias->setToolTip(QStringLiteral("Clique para Visualizar os Documentos Inconsistentes"));

    db::Query& q = f_.qryCalculoPresumido;
    // Only the text is set here. The parameter ID_APURACAO_PIS_COFINS has to be bound before the
    // query is opened, as b_ApurarClick does after a run.
    q.setSql(sqlCalculoPresumido());
    const std::pair<const char*, const char*> rotulos[] = {
        {"METODO", "Método"},
        {"PRESUMIDO_VENDA_MI", "Venda"},
        {"PRESUMIDO_BASE_PIS_MI", "Base Cálc. MI"},
        {"PRESUMIDO_VALOR_PIS_MI", "Tributação MI"},
        {"PRESUMIDO_BASE_PIS_EX", "Base Cálc. EX"},
        {"PRESUMIDO_VALOR_PIS_EX", "Tributação EX"},
        {"PRESUMIDO_BASE_COFINS_MI", "Base Cálc. MI"},
        {"PRESUMIDO_VALOR_COFINS_MI", "Tributação MI"},
        {"PRESUMIDO_BASE_COFINS_EX", "Base Cálc. EX"},
        {"PRESUMIDO_VALOR_COFINS_EX", "Tributação EX"}};
    for (const auto& [campo, rotulo] : rotulos)
        defineField(q, QLatin1String(campo), db::FieldType::Unknown, QString::fromUtf8(rotulo));
    for (const char* t : {"SAIDA_BRUTA", "SAIDA_DEVOLUCAO", "SAIDA_LIQUIDO", "ENTRADA_BRUTA", "ENTRADA_DEVOLUCAO",
                          "ENTRADA_LIQUIDO"})
        defineField(q, QStringLiteral("PRESUMIDO_%1").arg(t), db::FieldType::Unknown, QString(), QString(), false);
    // The format is set after each opening, over whatever fields the query returned. METODO is
    // skipped because it holds a letter, not an amount.
    q.afterOpen = [](db::Dataset& ds) {
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (ds.fieldDef(i).name != "METODO") ds.fieldDef(i).displayFormat = "#,0.00";
    };
    // The two lists hold the field names in band order: "BASE_%1_MI" with PIS gives
    // PRESUMIDO_BASE_PIS_MI. They must match the aliases built by sqlCalculoPresumido.
    QStringList pis, cofins;
    for (const char* t : {"BASE_%1_MI", "VALOR_%1_MI", "BASE_%1_EX", "VALOR_%1_EX"}) {
        pis << QStringLiteral("PRESUMIDO_") + QString::fromLatin1(t).arg(QStringLiteral("PIS"));
        cofins << QStringLiteral("PRESUMIDO_") + QString::fromLatin1(t).arg(QStringLiteral("COFINS"));
    }
    // The same lists feed the bands and the last argument, so a column added to one tax reaches
    // both. The grid is looked up by object name and must already exist on the tab.
    paginas::preparaBandasERodape(f_.tabCalculoPresumido->findChild<TDBGrid*>("grdCalculoPresumido"),
                                  {{QString(), {"METODO", "PRESUMIDO_VENDA_MI"}},
                                   {QStringLiteral("PIS"), pis},
                                   {QStringLiteral("COFINS"), cofins}},
                                  QStringList{"PRESUMIDO_VENDA_MI"} + pis + cofins);
}

// ---------------------------------------------------------------------------------------------- inconsistencies

bool ApuracaoProcessamento::existemInconsistencias(const QString& modo) {
    // Only an exact "S" leaves the contingency emissions out; another text, an empty one included,
    // counts them.
    return apuracao::existemInconsistencias(*f_.lista().MainTable, modo == "S");
}

bool ApuracaoProcessamento::existemNotasContingencia() { return apuracao::existemNotasContingencia(*f_.lista().MainTable); }

// Tests the period again at each call and sets both controls from the one answer, so they cannot
// disagree. At the end of b_ApurarClick this is also the reply to a run blocked by
// inconsistencies, which shows no message of its own there.
void ApuracaoProcessamento::mostrarAvisoInconsistencias() {
    const bool ha = existemInconsistencias(QStringLiteral("N"));
    f_.pnlPeriodoInconsistencia->setVisible(ha);
    f_.btnVisualizarDocInconsistencias->setVisible(ha);
}

// Works at two levels: the field definitions of the two queries, and the columns the grids already
// have.
void ApuracaoProcessamento::mostraColunasPresumido(bool mostrar) {
    for (db::Query* q : {&f_.Q_NotasSaida, &f_.Q_NotasEntrada})
        for (const char* m : {"UTILIZA_METODO_PRESUMIDO_A", "UTILIZA_METODO_PRESUMIDO_B", "UTILIZA_METODO_PRESUMIDO_C"}) {
            // A query without this field gives a negative index and is passed over.
            const int i = q->fieldIndex(QLatin1String(m));
            if (i >= 0) q->fieldDef(i).visible = mostrar;
        }
    for (auto [pagina, grade] : {std::pair{f_.TSNotasSaidas, "cxGrid1DBBandedTableView1"},
                                 std::pair{f_.TSNotasEntrada, "cxGrid5DBBandedTableView1"}})
        if (auto* g = pagina->findChild<TDBGrid*>(QLatin1String(grade)))
            for (int c = 0; c < g->model()->columnCount(); ++c)
                if (g->fieldNameOf(c).startsWith("UTILIZA_METODO_PRESUMIDO_")) g->setColumnHidden(c, !mostrar);
}

// ---------------------------------------------------------------------------------------------- the run

void ApuracaoProcessamento::b_ApurarClick() {
    db::Dataset& t = *f_.lista().MainTable;
    // Both dates are read before the save and used in the question and in the procedure calls, so
    // the run covers exactly the period the user confirmed.
    const QDate inicio = t["DATA_INICIAL"].asDate(), fim = t["DATA_FINAL"].asDate();

    // 1. An earlier period of the company still open.
    if (const QString recusa = apuracao::recusaPeriodosAnterioresAbertos(
            apuracao::kMsgPeriodosAnterioresAbertosApuracao, t["CODIGO_EMPRESA"].value(),
            t["ID_APURACAO_PIS_COFINS"].value(), inicio);
        !recusa.isEmpty()) {
        ui::showMessage(ui::MsgKind::Information, recusa);
        return;
    }
    // 2. Inconsistencies, contingency emissions included: nothing is run.
    if (!existemInconsistencias(QStringLiteral("N"))) {
        // 3. The question.
        if (ui::showMessage(ui::MsgKind::InformationYesNo, QStringLiteral("Deseja Realmente Processar a Apuração de %1 a %2?")
                                                    .arg(dataTexto(inicio), dataTexto(fim))) != ui::MsgResult::Yes)
            return;
        // 4. The pending edit is saved; it meets the record as this form read it (another session's run or
        // closing meanwhile refuses it).
        if (t.state() != db::Dataset::State::Edit && t.state() != db::Dataset::State::Insert) t.edit();
        // A record that was only being browsed has just been put into edit, so Grava is called
        // with an edit or insert open in either case.
        f_.Grava();
        // The percentages as they are now (the return-deduction choice may have changed since the page loaded).
        db::Query& rb = f_.Q_ReceitaBruta;
        rb.close();
        rb.open();
        // With no revenue row the procedures receive 0.0 for these figures instead of a null.
        auto valor = [&rb](const char* coluna) {
            return rb.active() && !rb.isEmpty() ? db::Value(rb[coluna].asFloat()) : db::Value(0.0);
        };
        // The values are copied once and bound to both procedures, which therefore work on the
        // same company, dates and record.
        const std::vector<std::pair<QString, db::Value>> periodo{
            {"p_codigo_empresa", t["CODIGO_EMPRESA"].value()},
            {"p_data_inicial", db::Value(inicio)},
            {"p_data_final", db::Value(fim)},
            {"p_id_apuracao_pis_cofins", t["ID_APURACAO_PIS_COFINS"].value()}};
        const std::vector<std::pair<QString, db::Value>> percentuais{
            {"p_percentual_nt", valor("PERC_NT")},       {"p_percentual_mi", valor("PERC_MI")},
            {"p_percentual_ex", valor("PERC_EX")},       {"p_percentual_nt_cp", valor("PERC_NT_CP")},
            {"p_percentual_mi_cp", valor("PERC_MI_CP")}, {"p_percentual_ex_cp", valor("PERC_EX_CP")}};

        // 5, 6. Both procedures and the stamp in one transaction, which first checks the record against the
        // database: a failure leaves the period as it was.
        GravaEmTransacao(
            t,
            [&] {
                t.checkRecord();
                db::StoredProc presumido;
                presumido.storedProcName = QStringLiteral("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.presumido_metodo_abc");
                for (const auto& [n, v] : periodo) presumido.bind(n, v);
                // valor reads the row of Q_ReceitaBruta opened before the transaction; nothing is
                // queried again here.
                presumido.bind("p_presumido_saida_bruta", valor("PRESUMIDO_SAIDA_BRUTA"));
                presumido.bind("p_presumido_saida_devolucao", valor("PRESUMIDO_SAIDA_DEVOLUCAO"));
                presumido.bind("p_presumido_saida_liquida", valor("PRESUMIDO_SAIDA_LIQUITA"));
                for (const auto& [n, v] : percentuais) presumido.bind(n, v);
                // An exception from this call skips both the second procedure and the stamp, so
                // the stamp is written only after both have finished.
                presumido.execProc();
                db::StoredProc processa;
                processa.storedProcName = QStringLiteral("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.ProcessaApuracaoPisCofins");
                for (const auto& [n, v] : periodo) processa.bind(n, v);
                for (const auto& [n, v] : percentuais) processa.bind(n, v);
                processa.execProc();
                // These two columns are also what descreveAlteracao looks at in another session:
                // the changed DATA_APURACAO becomes the phrase "foi apurada novamente".
                t.edit();
                t["USUARIO_APURACAO"].setValue(db::Value(UsuarioBanco()));
                t["DATA_APURACAO"].setValue(db::Value(DataHoraServidor()));
                t.post();
                t.applyUpdates();
            },
            [&t] {
                // Drops a stamp that was posted but not stored, so that it does not stay pending
                // and go out with a later save.
                if (t.updatesPending()) t.cancelUpdates();
            },
            &f_);
        // Reached only when GravaEmTransacao returns normally, so the pending updates are not
        // settled before the transaction has ended.
        t.commitUpdates();

        // 7. Back to editing, the results reloaded.
        t.edit();
        apuracao::abreResumo(f_.Q_Resumo, t);
        // The totals are closed and rebound before reopening, so the grid shows the figures the
        // procedures have just written for this record.
        f_.qryCalculoPresumido.close();
        f_.qryCalculoPresumido.bind("ID_APURACAO_PIS_COFINS", t["ID_APURACAO_PIS_COFINS"].value());
        f_.qryCalculoPresumido.open();
        f_.reabrirCreditosBaseCredito();
        // 8. The return-deduction choice is fixed from the first run on.
        f_.grbComposicaoReceitaBruta->setEnabled(false);
    }
    // 9.
    mostrarAvisoInconsistencias();
}
