/*
 * Edits one PIS/COFINS assessment directly on the list form's MainTable, so the form and the list
 * share the same current record and edit state. The constructor builds the widgets, then the
 * helpers and events that work on them. FormShow takes the record's start date and key as a
 * baseline; cxDBDateEdit1Exit compares against the date to detect a changed period, and the
 * refresh callback compares against the key to detect a changed record. Q_ReceitaBruta has to be
 * loaded before the credit lists, because its row supplies their percentages. Contribution,
 * credits and closing data load when their tab is selected, and the closing fields of the record
 * decide which controls accept input.
 */
#include "assessment/apuracao_detalhe_form.h"

#include "assessment/apuracao_list_form.h"
#include "assessment/apuracao_processamento.h"
#include "assessment/pagina_contribuicao.h"
#include "assessment/pagina_creditos.h"
#include "assessment/apuracao_registro.h"
#include "assessment/listas/lista_lancamentos.h"
#include "assessment/fechamento/pagina_fechamento.h"
#include "forms/base/db_field_controls.h"
#include "data/rotinas.h"
#include "forms/base/db_controls.h"
#include "forms/base/pesquisa_global.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"

#include <QBoxLayout>
#include <QShortcut>
#include <QSignalBlocker>

// The destructor resets this pointer only while it still refers to the form being destroyed, so a
// newer form stored here is not lost.
TF_ApuracaoPISCOFINSDetalhe* F_ApuracaoPISCOFINSDetalhe = nullptr;

namespace {

// Event handlers test this before writing a field: a record that is only being browsed needs
// edit() first, while one in Edit or Insert is written as it stands.
bool emEdicao(const db::Dataset& t) {
    return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

// A closed query counts as having no rows; active() is tested first so that isEmpty() is not asked
// of a closed dataset.
bool temLinhas(db::Query& q) { return q.active() && !q.isEmpty(); }

/// Reopens a page's dataset with the values of the parameters its statement has; a dataset without a statement
/// stays closed.
void reabre(db::Query& q, const std::vector<std::pair<QString, db::Value>>& valores) {
    q.close();
    if (q.sqlText().trimmed().isEmpty()) return;
    // A value whose name the statement lacks is skipped, which lets one list of values serve
    // several queries with different parameters.
    for (const auto& [nome, valor] : valores)
        if (db::Param* p = q.params().find(nome)) p->set(valor);
    q.open();
}

/// Closes and reopens a page's dataset with the parameters it has; one its page never loaded stays closed.
void reabreComOsMesmos(db::Query& q) {
    if (q.sqlText().trimmed().isEmpty()) return;
    // One unbound parameter is enough to leave the dataset untouched. The test runs before
    // close(), so nothing is closed that could not be opened again.
    for (const db::Param& p : q.params())
        if (!p.bound) return;
    q.close();
    q.open();
}

// ORDEM keeps the blank row (0) ahead of the codes (1) whatever the database does with nulls when
// sorting. The tax type goes into the text itself, so textoReceita(3) filters on
// CODIGO_TIPO_IMPOSTO = 3 and the query has no parameter to bind.
QString textoReceita(int tipoImposto) {
    // An empty first row lets the code be cleared.
    return QStringLiteral(
               "SELECT NULL AS ID_CODIGO_RECEITA_PIS_COFINS, NULL AS CODIGO_RECEITA, NULL AS COD_RECEITA, 0 AS ORDEM\n"
               "UNION ALL\n"
               "SELECT ID_CODIGO_RECEITA_PIS_COFINS, CODIGO_RECEITA,\n"
               "       CODIGO_RECEITA || ' - ' || SUBSTR(DESCRICAO, 1, 255) AS COD_RECEITA, 1 AS ORDEM\n"
               "FROM CODIGO_RECEITA_PIS_COFINS\n"
               "WHERE CODIGO_TIPO_IMPOSTO = %1\n"
               "ORDER BY ORDEM, CODIGO_RECEITA")
        .arg(tipoImposto);
}

// Only the Base role of the widget's own palette changes, so text and border colors stay as they
// were: white for an open period, light gray for a closed one.
void corDeFundo(QWidget* w, bool aberto) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, aberto ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0));
    w->setPalette(p);
}

} // namespace

TF_ApuracaoPISCOFINSDetalhe::TF_ApuracaoPISCOFINSDetalhe(TF_ApuracaoPisCofins& lista, QWidget* parent)
    : TF_DetailGrid5(parent), lista_(lista) {
    setObjectName("F_ApuracaoPISCOFINSDetalhe");
    setWindowTitle(QStringLiteral("Apuração PIS/COFINS Detalhe"));
    resize(1180, 740);

    const std::pair<db::Query*, const char*> nomes[] = {
        {&Q_NotasSaida, "Q_NotasSaida"},
        {&Q_ResumoApuracaoContribuicao, "Q_ResumoApuracaoContribuicao"},
        {&Q_OutrasReceitasAuferidas, "Q_OutrasReceitasAuferidas"},
        {&Q_ReceitaBruta, "Q_ReceitaBruta"},
        {&Q_NotasEntrada, "Q_NotasEntrada"},
        {&Q_Creditos_base_credito, "Q_Creditos_base_credito"},
        {&Q_Resumo, "Q_Resumo"},
        {&Q_OutrosCreditos, "Q_OutrosCreditos"},
        {&Q_OutrasContribuicoes, "Q_OutrasContribuicoes"},
        {&Q_PC_Ajuste_Contribuicao, "Q_PC_Ajuste_Contribuicao"},
        {&Q_PC_Ajuste_Contribuicao_BC, "Q_PC_Ajuste_Contribuicao_BC"},
        {&Q_PC_Ajuste_Creditos, "Q_PC_Ajuste_Creditos"},
        {&qryCalculoPresumido, "qryCalculoPresumido"},
        {&Q_Depreciacao, "Q_Depreciacao"},
        {&Q_Aquisicao, "Q_Aquisicao"},
        {&Q_CodigoReceitaPis, "Q_CodigoReceitaPis"},
        {&Q_CodigoReceitaCofins, "Q_CodigoReceitaCofins"}};
    for (auto [q, n] : nomes) q->name = QString::fromLatin1(n);
    // Type 3 feeds the PIS list and type 4 the COFINS list. The statements never change
    // afterwards, so FormShow only has to close and open them.
    Q_CodigoReceitaPis.setSql(textoReceita(3));
    Q_CodigoReceitaCofins.setSql(textoReceita(4));

    ClientLayout()->setContentsMargins(6, 4, 6, 6);
    criaCabecalho(ClientArea());
    PageControl1 = new QTabWidget(ClientArea());
    PageControl1->setObjectName("PageControl1");
    tbsParametros = new QWidget(PageControl1);
    tbsParametros->setObjectName("tbsParametros");
    TabSheet2 = new QWidget(PageControl1);
    TabSheet2->setObjectName("TabSheet2");
    tbsCreditos = new QWidget(PageControl1);
    tbsCreditos->setObjectName("tbsCreditos");
    TabSheet6 = new QWidget(PageControl1);
    TabSheet6->setObjectName("TabSheet6");
    PageControl1->addTab(tbsParametros, QStringLiteral("Parâmetros"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Contribuição"));
    PageControl1->addTab(tbsCreditos, QStringLiteral("Créditos"));
    PageControl1->addTab(TabSheet6, QStringLiteral("Fechamento"));
    ClientLayout()->addWidget(PageControl1, 1);
    criaParametros();
    criaContribuicao();
    criaCreditos();
    criaFechamento();
    // The widget pointers have no default value, so the helpers receive the form only after the
    // cria methods have run. They must also exist before the tab signals are connected, because
    // those handlers call them.
    paginaContribuicao_ = new PaginaContribuicao(*this);
    paginaCreditos_ = new PaginaCreditos(*this);
    processamento_ = new ApuracaoProcessamento(*this);
    // Holds addresses of this form's own members, which stay valid for its whole life.
    // atualizarControlesFechamento walks this vector, so a list left out of it would not follow
    // the state of the period.
    listas_ = {&outrasContribuicoes, &ajustesContribuicao, &outrosCreditos, &ajustesCreditos,
               &aquisicao,           &depreciacao,         &ajustesBC};

    cxDBDateEdit1->onExit = [this] { cxDBDateEdit1Exit(); };
    dbeEscritorioContador->onExit = [this] { dbeEscritorioContadorExit(); };
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), dbeEscritorioContador, nullptr, nullptr, Qt::WidgetShortcut);
    // F3 works only while the accounting-office field has the focus. It goes through the button's
    // click(), which Qt ignores on a disabled button, so the key follows the same enabling rule as
    // the mouse.
    ui::connectGuarded(f3, &QShortcut::activated, this, [this] { b_entidade->click(); });
    ui::connectGuarded(b_entidade, &QToolButton::clicked, this, [this](auto&&...) { b_entidadeClick(); });
    radioTipoEscrituracao->onClick = [this] { radioTipoEscrituracaoClick(); };
    rdgIncidenciaTributaria->onClick = [this] { rdgIncidenciaTributariaClick(); };
    cxDBRadioGroup5->onClick = [this] { cxDBRadioGroup5Click(); };
    // A change made while the form is hidden (data loading) leaves the rates alone.
    cbxUtilizarMetodos->onClick = [this] {
        if (isVisible()) configurarMetodoCalcPresumido();
    };
    // Connected after the tabs were added, because QTabWidget emits currentChanged for the first
    // tab it receives and that would start a load during construction.
    ui::connectGuarded(PageControl1, &QTabWidget::currentChanged, this, [this](int) { PageControl1Change(); });
    ui::connectGuarded(PageControl3, &QTabWidget::currentChanged, this, [this](int) { PageControl3Change(); });

    fechamento_ = new PaginaFechamento(*this);
    FirstTabField = DBEdit1;
    Lbl_CNPJConsolidada->clear();
    Memo_CNPJConsolidada->clear();
    listasLancamentos_ = std::make_unique<lancamentos::Listas>(*this);
    // A record read again after another session changed it: the screen follows what the database holds.
    // A record gone from the database closes the form.
    lista_.MainTable->afterRefresh = [this](db::Dataset& t) {
        if (!isVisible()) return;
        // The list may have moved to another record, so the key is compared with the one taken in
        // FormShow. A different key or an empty dataset closes the form instead of showing another
        // assessment under the same window.
        if (t.isEmpty() || t["ID_APURACAO_PIS_COFINS"].value() != chaveMostrada_) close();
        else mostrarEstadoDoRegistro();
    };
}

TF_ApuracaoPISCOFINSDetalhe::~TF_ApuracaoPISCOFINSDetalhe() {
    if (F_ApuracaoPISCOFINSDetalhe == this) F_ApuracaoPISCOFINSDetalhe = nullptr;
    // The callback captures this form but is stored in the list's dataset, so it has to be removed
    // here or the next refresh would call into a destroyed object.
    lista_.MainTable->afterRefresh = nullptr;
    // The grids and lookups let go of this form's datasets before the datasets go.
    for (TDBGrid* g : findChildren<TDBGrid*>()) g->setDataset(nullptr);
    // C++ destroys the query members right after this body, but the child widgets only later, in
    // the base class destructor. Without these two loops the widgets would spend that time
    // pointing at datasets that no longer exist.
    for (TDBLookupComboBox* c : findChildren<TDBLookupComboBox*>()) c->setList(nullptr, QString(), QString());
}

// The one access path to the shared record. Edits made through it are edits of the list's dataset,
// not of a copy.
db::Dataset& TF_ApuracaoPISCOFINSDetalhe::registro() const { return *lista_.MainTable; }

// ---------------------------------------------------------------------------------------------- showing

void TF_ApuracaoPISCOFINSDetalhe::FormShow() {
    TF_DetailGrid5::FormShow();
    setWindowState(windowState() | Qt::WindowMaximized);
    db::Dataset& t = registro();
    // Taken before cxDBDateEdit1Exit runs, so an unchanged record compares equal there and is
    // neither refused nor treated as a new period.
    dataInicial_ = t["DATA_INICIAL"].asDate();
    chaveMostrada_ = t["ID_APURACAO_PIS_COFINS"].value();
    // A record opened for editing gets its lists loaded through the period rule. In other states
    // only these four datasets are closed, so rows of an earlier assessment do not stay on screen.
    if (t.state() == db::Dataset::State::Edit) {
        cxDBDateEdit1Exit();
    } else {
        Q_NotasSaida.close();
        Q_ResumoApuracaoContribuicao.close();
        Q_OutrasReceitasAuferidas.close();
        Q_ReceitaBruta.close();
    }
    radioTipoEscrituracaoClick();
    {
        // Going back to the first tabs must not count as a user's tab change, which would load
        // page data at once. The blockers end with this scope, before the later steps.
        const QSignalBlocker b1(PageControl1), b2(PageControl2), b3(PageControl3);
        PageControl1->setCurrentWidget(tbsParametros);
        PageControl2->setCurrentWidget(TSNotasSaidas);
        PageControl3->setCurrentWidget(TSNotasEntrada);
    }
    atualizarControlesFechamento();
    // Once a run has stamped DATA_APURACAO, the composition of the gross revenue is locked, since
    // the results depend on it.
    grbComposicaoReceitaBruta->setEnabled(t["DATA_APURACAO"].isNull());
    b_fechamento->setText(t["DATA_FECHAMENTO"].isNull() ? QStringLiteral("&Fechar") : QStringLiteral("&Reabrir"));
    edtCaminhoEFD->clear();
    rdgIncidenciaTributariaClick();
    mostrarDadosCalcPresumido(cbxUtilizarMetodos->isChecked());
    Q_CodigoReceitaPis.close();
    Q_CodigoReceitaPis.open();
    Q_CodigoReceitaCofins.close();
    Q_CodigoReceitaCofins.open();
    // Must follow rdgIncidenciaTributariaClick, which sets the same panel by the tax regime; here
    // the choice in cxDBRadioGroup5 has the last word.
    pnlReceitaBruta->setVisible(cxDBRadioGroup5->itemIndex() == 1);
    pnlPeriodoInconsistencia->hide();
    btnVisualizarDocInconsistencias->hide();
    Lbl_CNPJConsolidada->setText(lista_.Q_Empresa.active() && !lista_.Q_Empresa.isEmpty()
                                     ? lista_.Q_Empresa["CGC"].asString()
                                     : QString());
    carregarApuracaoConsolidada();
}

void TF_ApuracaoPISCOFINSDetalhe::B_NovoClick() {
    TF_DetailGrid5::B_NovoClick();
    // Applies the period rule to whatever start date the new record carries; with a null date it
    // returns at once. A record in Insert state cannot be refused, because the refusal covers Edit
    // only.
    cxDBDateEdit1Exit();
}

void TF_ApuracaoPISCOFINSDetalhe::fecharDadosApuracao() {
    // Every dataset that holds rows of an assessment (all but the revenue-code lists).
    for (db::Query* q : {&Q_NotasSaida, &Q_ResumoApuracaoContribuicao, &Q_OutrasReceitasAuferidas, &Q_ReceitaBruta,
                         &Q_NotasEntrada, &Q_Creditos_base_credito, &Q_Resumo, &Q_OutrosCreditos,
                         &Q_OutrasContribuicoes, &Q_PC_Ajuste_Contribuicao, &Q_PC_Ajuste_Contribuicao_BC,
                         &Q_PC_Ajuste_Creditos, &qryCalculoPresumido, &Q_Depreciacao, &Q_Aquisicao})
        q->close();
}

// ---------------------------------------------------------------------------------------------- the period rule

void TF_ApuracaoPISCOFINSDetalhe::cxDBDateEdit1Exit() {
    // Works in three steps: refuse the new date or widen it to a full month, reload the entry
    // lists, then reload the visible page if the period changed. A null start date leaves
    // everything as it is.
    db::Dataset& t = registro();
    if (t["DATA_INICIAL"].isNull()) return;
    const QDate inicio = t["DATA_INICIAL"].asDate();
    // alteracaoDataBloqueada comes last because it shows a message; an unchanged date or a new
    // record never reaches it. A refusal returns before the reload, so the lists keep the rows of
    // the old period.
    if (inicio != dataInicial_ && t.state() == db::Dataset::State::Edit && alteracaoDataBloqueada()) {
        t["DATA_INICIAL"].setValue(db::Value(dataInicial_));
        // One month forward and one day back gives the month's end when the start is a first day:
        // 2024-02-01 goes to 2024-03-01 and then to 2024-02-29.
        t["DATA_FINAL"].setValue(db::Value(dataInicial_.addMonths(1).addDays(-1)));
        return;
    }
    if (inicio.isValid() && emEdicao(t)) {
        // Any day of a month stands for the whole month: a start typed as 2024-03-17 is stored as
        // 2024-03-01, with 2024-03-31 as the end.
        const QDate primeiro = apuracao::primeiroDiaDoMes(inicio);
        t["DATA_INICIAL"].setValue(db::Value(primeiro));
        t["DATA_FINAL"].setValue(db::Value(apuracao::ultimoDiaDoMes(primeiro)));
        // The layout version follows the period at once (the list computes it only when it reloads).
        const QString versao = apuracao::versaoEfd(primeiro);
        // Written only when it differs, and an empty version is stored as null rather than as
        // empty text.
        if (t["VERSAO_EFD"].asString() != versao) t["VERSAO_EFD"].setValue(versao.isEmpty() ? db::Value() : db::Value(versao));
    }
    // Runs after the dates are settled, because Q_ReceitaBruta is bound to both of them. It runs
    // even when the date did not change, which is how FormShow fills the lists.
    recarregaListas();
    if (!emEdicao(t)) t.edit();
    const QDate atual = t["DATA_INICIAL"].asDate();
    if (atual != dataInicial_) {
        // Updated before the page loads, since other classes read the period through
        // dataInicial(). Only the visible page is reloaded here; the other tabs load when
        // PageControl1Change selects them.
        dataInicial_ = atual;
        QWidget* pagina = PageControl1->currentWidget();
        if (pagina == tbsCreditos) carregarCreditos();
        else if (pagina == TabSheet2) carregarContribuicao();
        else if (pagina == TabSheet6) carregarFechamento();
    }
}

void TF_ApuracaoPISCOFINSDetalhe::recarregaListas() {
    db::Dataset& t = registro();
    // The order matters: Q_ReceitaBruta is opened first, then the lists that need only the
    // assessment key, and last the three credit lists that take percentages from its row.
    const db::Value id = t["ID_APURACAO_PIS_COFINS"].value();
    reabre(Q_ReceitaBruta, {{"CODIGO_EMPRESA", t["CODIGO_EMPRESA"].value()},
                            {"DATA_INICIAL", db::Value(t["DATA_INICIAL"].asDate())},
                            {"DATA_FINAL", db::Value(t["DATA_FINAL"].asDate())},
                            {"DEDUZIR_DEVOLUCAO_VENDAS", db::Value(t["DEDUZIR_DEVOLUCAO_VENDAS"].asInteger())}});
    for (db::Query* q : {&Q_OutrasContribuicoes, &Q_PC_Ajuste_Creditos, &qryCalculoPresumido, &Q_PC_Ajuste_Contribuicao,
                         &Q_PC_Ajuste_Contribuicao_BC})
        reabre(*q, {{"ID_APURACAO_PIS_COFINS", id}});
    // Gives null when the gross revenue is closed, has no rows or lacks the column, so the credit
    // lists still open, with a null percentage.
    auto percentual = [this](const char* coluna) {
        return temLinhas(Q_ReceitaBruta) && Q_ReceitaBruta.fieldIndex(coluna) >= 0 ? Q_ReceitaBruta[coluna].value()
                                                                                    : db::Value();
    };
    const std::vector<std::pair<QString, db::Value>> comPercentuais{
        {"ID_APURACAO_PIS_COFINS", id},
        {"PERCENTUAL_MI", percentual("PERC_MI")},
        {"PERCENTUAL_NT", percentual("PERC_NT")},
        {"PERCENTUAL_EX", percentual("PERC_EX")},
        {"PERCENTUAL_MI_CP", percentual("PERC_MI_CP")},
        {"PERCENTUAL_NT_CP", percentual("PERC_NT_CP")},
        {"PERCENTUAL_EX_CP", percentual("PERC_EX_CP")}};
    for (db::Query* q : {&Q_OutrosCreditos, &Q_Depreciacao, &Q_Aquisicao}) reabre(*q, comPercentuais);
}

bool TF_ApuracaoPISCOFINSDetalhe::alteracaoDataBloqueada() {
    // The field already holds the new date, so the search for another assessment looks at the new
    // month, while the lists still hold the rows loaded before the change. The first reason found
    // wins and is the only one shown.
    db::Dataset& t = registro();
    QString motivo;
    if (apuracao::existeOutraApuracaoNoMes(t["CODIGO_EMPRESA"].value(), t["ID_APURACAO_PIS_COFINS"].value(),
                                           t["DATA_INICIAL"].asDate()))
        motivo = QStringLiteral("Já existe uma apuração no período informado, os dados não serão atualizados.");
    else if (temLinhas(Q_PC_Ajuste_Creditos))
        motivo = QStringLiteral("Existem Ajustes de Crédito informados no período, os dados não serão atualizados.");
    else if (temLinhas(Q_OutrosCreditos))
        motivo = QStringLiteral(
            "Existem Outras Operações de Crédito informadas no período, os dados não serão atualizados.");
    else if (temLinhas(Q_OutrasContribuicoes))
        motivo = QStringLiteral(
            "Existem Outras Operações de Contribuição informadas no período, os dados não serão atualizados.");
    else if (temLinhas(Q_PC_Ajuste_Contribuicao))
        motivo = QStringLiteral(
            "Existem Ajustes de Contribuição informados no período, os dados não serão atualizados.");
    else if (!t["USUARIO_FECHAMENTO"].isNull() && !t["DATA_FECHAMENTO"].isNull())
        motivo = QStringLiteral("A apuração na data atual já está fechada, os dados não serão atualizados.");
    // The results of a run (contributions, credits, their uses, the stamp) belong to the period it ran on.
    else if (!t["DATA_APURACAO"].isNull())
        motivo = QStringLiteral("A apuração do período já foi realizada, os dados não serão atualizados.");
    if (motivo.isEmpty()) return false;
    // The user is told here, so the caller has only to put the old dates back.
    ui::showMessage(ui::MsgKind::Information, QStringLiteral("Não é permitido alterar a data da apuração.\r") + motivo,
                    windowTitle(), this);
    return true;
}

// ---------------------------------------------------------------------------------------------- pages

void TF_ApuracaoPISCOFINSDetalhe::PageControl1Change() {
    // Each page reads its data when it becomes current, so a change made on one tab shows on the
    // next. The parameters tab needs no load because its controls edit the record itself.
    QWidget* pagina = PageControl1->currentWidget();
    if (pagina == TabSheet2) {
        carregarContribuicao();
        // Comes after the load, so it works on the datasets just opened.
        paginaContribuicao_->TabSheet2Show();
    } else if (pagina == tbsCreditos) {
        carregarCreditos();
    } else if (pagina == TabSheet6) {
        carregarFechamento();
        processamento_->mostrarAvisoInconsistencias();
    }
}

void TF_ApuracaoPISCOFINSDetalhe::PageControl3Change() {
    if (PageControl3->currentWidget() != TabSheet1) return;
    auto percentual = [this](const char* coluna) {
        return temLinhas(Q_ReceitaBruta) && Q_ReceitaBruta.fieldIndex(coluna) >= 0 ? Q_ReceitaBruta[coluna].value()
                                                                                    : db::Value();
    };
    // Depreciation is read again each time its tab is shown, because reabrirResumoContribuicao may
    // have reopened Q_ReceitaBruta since the last load and its percentages may differ.
    reabre(Q_Depreciacao, {{"ID_APURACAO_PIS_COFINS", registro()["ID_APURACAO_PIS_COFINS"].value()},
                           {"PERCENTUAL_MI", percentual("PERC_MI")},
                           {"PERCENTUAL_NT", percentual("PERC_NT")},
                           {"PERCENTUAL_EX", percentual("PERC_EX")},
                           {"PERCENTUAL_MI_CP", percentual("PERC_MI_CP")},
                           {"PERCENTUAL_NT_CP", percentual("PERC_NT_CP")},
                           {"PERCENTUAL_EX_CP", percentual("PERC_EX_CP")}});
}

// The pages' own loading: the contribution, credits and closing pages fill these in.
void TF_ApuracaoPISCOFINSDetalhe::carregarContribuicao() { paginaContribuicao_->carregarContribuicao(); }
void TF_ApuracaoPISCOFINSDetalhe::carregarCreditos() { paginaCreditos_->carregarCreditos(); }
void TF_ApuracaoPISCOFINSDetalhe::carregarFechamento() { fechamento_->carregarFechamento(); }

void TF_ApuracaoPISCOFINSDetalhe::reabrirResumoContribuicao() {
    // A dataset not yet loaded for this form is left closed, so this may be called before the
    // contribution page was ever shown.
    for (db::Query* q : {&Q_ResumoApuracaoContribuicao, &Q_OutrasReceitasAuferidas, &Q_ReceitaBruta}) reabreComOsMesmos(*q);
}

void TF_ApuracaoPISCOFINSDetalhe::reabrirCreditosBaseCredito() {
    // The credits follow the gross revenue as it stands (a run reads it anew): the incoming documents too, when
    // their split changed.
    paginaCreditos_->aplicaPercentuais(Q_Creditos_base_credito);
    reabreComOsMesmos(Q_Creditos_base_credito);
    // The incoming documents are read again only when they are open and aplicaPercentuais reports
    // a change; for a closed dataset the percentages are not even applied. The credit summary
    // above has no such condition, since entries may have changed it.
    if (Q_NotasEntrada.active() && paginaCreditos_->aplicaPercentuais(Q_NotasEntrada)) reabreComOsMesmos(Q_NotasEntrada);
}

void TF_ApuracaoPISCOFINSDetalhe::resizeEvent(QResizeEvent* e) {
    TF_DetailGrid5::resizeEvent(e);
    FormResize();
}

void TF_ApuracaoPISCOFINSDetalhe::FormResize() {
    // The halves are kept by the pages' own layouts, with equal stretch: a page sized while hidden is right when
    // it shows, and after every resize. The acquisition panel takes half of its page; the contribution panel half
    // of what the gross-revenue panel at the foot of its page leaves (each summary grid as wide as the page).
    if (auto* l = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
        l->setStretchFactor(pnlAquisicao, 1);
        l->setStretchFactor(pnlDepreciasao, 1);
    }
    // With a stretch of 0 beside items of 1, the gross-revenue panel keeps its preferred size and
    // the others share the rest equally. Items that are not widgets keep their own stretch.
    if (auto* l = qobject_cast<QBoxLayout*>(TSResumo->layout()))
        for (int i = 0; i < l->count(); ++i)
            if (QWidget* w = l->itemAt(i)->widget()) l->setStretch(i, w == pnlReceitaBruta ? 0 : 1);
}

// ---------------------------------------------------------------------------------------------- parameters

void TF_ApuracaoPISCOFINSDetalhe::b_entidadeClick() {
    dbeEscritorioContador->setFocus();
    // The global search is a separate form that may not exist; the button then only moves the
    // focus.
    if (!F_PesquisaGlobal5) return;
    const db::Value entidade = F_PesquisaGlobal5->Open(
        QStringLiteral("/*PRG# 8794*/ SELECT F.RAZAO_SOCIAL AS \"Razão Social\", F.CODIGO_FORNECEDOR AS \"Código\",\n"
                       "       F.ID_ENTIDADE AS \"Entidade\", F.NOME_FANTASIA AS \"Fantasia\"\n"
                       "FROM FORNECEDOR F\n"
                       "JOIN ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
                       "WHERE F.SITUACAO = 'A' AND E.TIPO_ENTIDADE = 'J'"),
        3, 1, 3, pgWordSearch);
    // A null answer means nothing was chosen, and the record is not even put into edit.
    if (entidade.isNull()) return;
    db::Dataset& t = registro();
    if (!emEdicao(t)) t.edit();
    t["ID_ENTIDADE_ESCRITORIO"].setValue(entidade);
    // Setting the field from code does not count as leaving the edit, so the exit handler is
    // called directly to look up the name of the chosen office.
    dbeEscritorioContadorExit();
}

void TF_ApuracaoPISCOFINSDetalhe::dbeEscritorioContadorExit() {
    db::Dataset& t = registro();
    if (!t.active()) return;
    const db::Value escritorio = t["ID_ENTIDADE_ESCRITORIO"].value();
    // Writes only when the name really differs, so passing through the field does not put a
    // browsed record into edit. Nullness is compared separately to keep a null apart from a value
    // that compares equal to it.
    auto gravaNome = [&t](const db::Value& nome) {
        if (t["RAZAO_SOCIAL"].value() == nome && t["RAZAO_SOCIAL"].isNull() == nome.isNull()) return;
        if (!emEdicao(t)) t.edit();
        t["RAZAO_SOCIAL"].setValue(nome);
    };
    if (escritorio.isNull()) {
        gravaNome(db::Value());
        return;
    }
    // Uses the same conditions as the search in b_entidadeClick, an active supplier whose entity
    // is of type J, so a typed code and a picked one are held to the same rule.
    const db::Value nome = BuscaValor(QStringLiteral("FORNECEDOR F"), QStringLiteral("F.RAZAO_SOCIAL"),
                                      QStringLiteral("F.ID_ENTIDADE"),
                                      QStringLiteral("F.SITUACAO = 'A' AND EXISTS (SELECT 1 FROM ENTIDADE E WHERE "
                                                     "E.ID_ENTIDADE = F.ID_ENTIDADE AND E.TIPO_ENTIDADE = 'J')"),
                                      escritorio);
    if (!nome.isNull()) {
        gravaNome(nome);
        return;
    }
    ui::showMessage(ui::MsgKind::Information,
                    QStringLiteral("ATENÇÃO! Escritório informado não está cadastrado ou não é Pessoa Jurídica.\r\n"
                                   "Permitido apenas informar Pessoa Júridica no campo \"Escritório Contabilidade\"!"));
    // Only the name is cleared; the code typed stays in the record, and the message returns the
    // next time the field is left.
    gravaNome(db::Value());
}

void TF_ApuracaoPISCOFINSDetalhe::radioTipoEscrituracaoClick() {
    const bool retificadora = radioTipoEscrituracao->itemIndex() == 1;
    lblNumeroRecibo->setVisible(retificadora);
    DBEditNumeroRecibo->setVisible(retificadora);
    db::Dataset& t = registro();
    // An original filing carries no earlier receipt number, so a leftover one is removed. The null
    // test matters because FormShow calls this too: without it, merely opening a record would put
    // it into edit.
    if (!retificadora && t.active() && !t["NUMERO_RECIBO_ANTERIOR"].isNull()) {
        if (!emEdicao(t)) t.edit();
        t["NUMERO_RECIBO_ANTERIOR"].clear();
    }
}

void TF_ApuracaoPISCOFINSDetalhe::rdgIncidenciaTributariaClick() {
    // Index 0 is the non-cumulative regime. Every other index, including -1 for no choice, hides
    // the credits tab and the revenue composition.
    const bool naoCumulativo = rdgIncidenciaTributaria->itemIndex() == 0;
    grbComposicaoReceitaBruta->setVisible(naoCumulativo);
    // The tab is found by its widget, not by a fixed position, so reordering the tabs does not
    // break this.
    PageControl1->setTabVisible(PageControl1->indexOf(tbsCreditos), naoCumulativo);
    tbsCreditos->setEnabled(naoCumulativo);
    pnlReceitaBruta->setVisible(naoCumulativo);
    // The links stay in sight: gray and inert under the cumulative regime.
    for (QLabel* l : {lblDetalhesCreditoAtualPis, lblDetalhesCreditoAnteriorPis, lblDetalhesCreditoAtualCofins,
                      lblDetalhesCreditoAnteriorCofins})
        habilitarLinkDetalhes(l, naoCumulativo);
    // Tests for index 1 explicitly, so a record with no regime chosen keeps its setting. A box
    // already off is not touched, which spares a needless change when the form is shown.
    if (rdgIncidenciaTributaria->itemIndex() == 1 && dbcDeduzirDevolucaoVenda->isChecked())
        dbcDeduzirDevolucaoVenda->clickTo(false);
}

// rdgIncidenciaTributariaClick sets the same panel, so whichever of the two ran last decides
// whether it is visible.
void TF_ApuracaoPISCOFINSDetalhe::cxDBRadioGroup5Click() { pnlReceitaBruta->setVisible(cxDBRadioGroup5->itemIndex() == 1); }

void TF_ApuracaoPISCOFINSDetalhe::habilitarLinkDetalhes(QLabel* label, bool enabled) {
    label->setEnabled(enabled);
    QPalette p = label->palette();
    // setColor without a color group covers the disabled state too, so the gray shows once the
    // label is disabled. A disabled label also receives no mouse clicks, which is what makes the
    // link inert.
    p.setColor(QPalette::WindowText, enabled ? QColor(Qt::blue) : QColor(Qt::gray));
    label->setPalette(p);
    QFont f = label->font();
    f.setUnderline(enabled);
    label->setFont(f);
}

void TF_ApuracaoPISCOFINSDetalhe::configurarMetodoCalcPresumido() {
    db::Dataset& t = registro();
    if (!t.active()) return;
    const bool usa = cbxUtilizarMetodos->isChecked();
    // The names serve twice, as columns of EMPRESA and as fields of the assessment, so both tables
    // must keep them identical.
    const char* colunas[] = {"METODO_AJUS_ALIQUOTA_PIS_A", "METODO_AJUS_ALIQUOTA_PIS_B",
                             "METODO_AJUS_ALIQUOTA_PIS_C", "METODO_AJUS_ALIQUOTA_COFINS_A",
                             "METODO_AJUS_ALIQUOTA_COFINS_B", "METODO_AJUS_ALIQUOTA_COFINS_C"};
    if (!emEdicao(t)) t.edit();
    // Ticking the box overwrites all six rates with the company's, including any typed by hand,
    // and a rate the company lacks arrives as null. Clearing the box sets all six to null.
    for (const char* c : colunas)
        t[c].setValue(usa ? BuscaValor(QStringLiteral("EMPRESA"), QString::fromLatin1(c),
                                       QStringLiteral("CODIGO_EMPRESA"), QString(), t["CODIGO_EMPRESA"].value())
                          : db::Value());
    mostrarDadosCalcPresumido(usa);
}

void TF_ApuracaoPISCOFINSDetalhe::mostrarDadosCalcPresumido(bool mostrar) {
    // The tab and the presumed-credit columns are switched together, so the grids do not show
    // figures of a method that is off.
    PageControl3->setTabVisible(PageControl3->indexOf(tabCalculoPresumido), mostrar);
    processamento_->mostraColunasPresumido(mostrar);
}

// ---------------------------------------------------------------------------------------------- state of the period

void TF_ApuracaoPISCOFINSDetalhe::atualizarControlesFechamento() {
    db::Dataset& t = registro();
    // Both closing fields must be null for the period to be open; either one filled in is enough
    // to treat it as closed.
    const bool aberto = t["USUARIO_FECHAMENTO"].isNull() && t["DATA_FECHAMENTO"].isNull();
    // A read-only run types at most (what it typed is discarded): nothing that writes is offered.
    const bool alteravel = aberto && !somenteLeitura();
    for (ListaLancamentos* l : listas_) {
        for (QToolButton* b : {l->add, l->mod}) b->setEnabled(alteravel);
        for (QAction* a : {l->miAdd, l->miMod}) a->setEnabled(alteravel);
        // Deleting needs one permission more than adding or modifying: NO_Delete keeps it off even
        // in an open period. Button and menu item get the same value, so the menu offers no way
        // round.
        l->exc->setEnabled(alteravel && !NO_Delete);
        l->miExc->setEnabled(alteravel && !NO_Delete);
    }
    cbxUtilizarMetodos->setEnabled(aberto);
    b_Apurar->setEnabled(alteravel);
    b_entidade->setEnabled(alteravel);
    lpkCodigoReceitaPIS->setEnabled(aberto);
    lpkCodigoReceitaCOFINS->setEnabled(aberto);
    for (TDBEdit* e : {dbeContador, dbeCPFContador, dbeCRC, dbeEscritorioContador}) {
        e->setReadOnly(!aberto);
        corDeFundo(e, aberto);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lpkCodigoReceitaPIS, lpkCodigoReceitaCOFINS, edtAliquotaPisA,
                                                      edtAliquotaCofinsA, edtAliquotaPisB, edtAliquotaCofinsB,
                                                      edtAliquotaPisC, edtAliquotaCofinsC})
        corDeFundo(w, aberto);
    // The entry-list helper is the last one the constructor creates, so this method has to cope
    // with it still being null.
    if (listasLancamentos_) listasLancamentos_->atualizaBotoes();
}

void TF_ApuracaoPISCOFINSDetalhe::mostrarEstadoDoRegistro() {
    db::Dataset& t = registro();
    if (!t.active() || t.isEmpty()) return;
    // Repeats the button text and composition rules of FormShow without going back to the first
    // tab, so a refresh does not take the user off the current page. A rule changed in one place
    // has to change in the other.
    b_fechamento->setText(t["DATA_FECHAMENTO"].isNull() ? QStringLiteral("&Fechar") : QStringLiteral("&Reabrir"));
    grbComposicaoReceitaBruta->setEnabled(t["DATA_APURACAO"].isNull());
    atualizarControlesFechamento();
    fechamento_->recarregarResultado();
}

void TF_ApuracaoPISCOFINSDetalhe::carregarApuracaoConsolidada() {
    // Emptied and hidden before the query, so that the early return below leaves nothing of a
    // previous company on screen.
    Memo_CNPJConsolidada->clear();
    GpB_ApuracaoConsolidada->hide();
    db::Query q;
    // COUNT(*) OVER () repeats the total on every row, so the first row tells how many branches
    // there are without a second query. COALESCE keeps a missing number from turning the whole
    // text null.
    q.setSql(QStringList{
        QStringLiteral("SELECT COALESCE(CASE WHEN E.TIPO_PESSOA = 'J' THEN FORMATA_CNPJ(E.CGC) ELSE FORMATA_CPF(E.CGC) END, '')"),
        QStringLiteral("       || ' / ' || COALESCE(FORMATA_RG_INSCRICAO(E.INSCRICAO_ESTADUAL, E.TIPO_PESSOA, E.UF), '')"
                       " AS DOCUMENTO,"),
        QStringLiteral("       COUNT(*) OVER () AS TOTAL"),
        QStringLiteral("FROM FILIAL F"),
        QStringLiteral("JOIN EMPRESA E ON E.CODIGO_EMPRESA = F.CODIGO_EMPRESA_FILIAL"),
        QStringLiteral("WHERE F.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        QStringLiteral("ORDER BY E.CGC")});
    q.bind("CODIGO_EMPRESA", registro()["CODIGO_EMPRESA"].value()).open();
    if (q.isEmpty()) return;
    // A company with a single branch is not consolidated: with a TOTAL of 1 the group stays hidden
    // although the memo is filled, and from 2 on it shows.
    GpB_ApuracaoConsolidada->setVisible(q["TOTAL"].asInteger() > 1);
    QStringList documentos;
    // Reading the total did not move the cursor, but first() makes the loop independent of that.
    // Two branches end up as one line, such as "A / 1, B / 2", in order of E.CGC.
    for (q.first(); !q.eof(); q.next()) documentos << q["DOCUMENTO"].asString();
    Memo_CNPJConsolidada->setPlainText(documentos.join(", "));
}
