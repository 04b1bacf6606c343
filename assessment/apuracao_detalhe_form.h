#pragma once
// "Apuração PIS/COFINS Detalhe": the record editor of one assessment. It edits the list's own dataset (the
// list form's MainTable): header, parameters page, the contribution, credits and closing pages, the period rule
// (a period is one calendar month) and the enabling of the controls by the state of the period.
#include "forms/base/detail_grid5.h"
#include "platform/db/query.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <memory>
#include <vector>

class TF_ApuracaoPisCofins;
class PaginaContribuicao;
class PaginaCreditos;
class ApuracaoProcessamento;
class PaginaFechamento;
class TDBEdit;
class TDBGrid;
class TDBText;
class TDBDateEdit;
class TDBRadioGroup;
class TDBCheckBox;
class TDBLookupComboBox;
namespace lancamentos {
class Listas;
}

/// One entry list of the detail form: its grid, its add, modify and delete buttons and popup items.
struct ListaLancamentos {
    TDBGrid* grid = nullptr;
    QToolButton* add = nullptr;
    QToolButton* mod = nullptr;
    QToolButton* exc = nullptr;
    QMenu* menu = nullptr;
    QAction* miAdd = nullptr;
    QAction* miMod = nullptr;
    QAction* miExc = nullptr;
};

class TF_ApuracaoPISCOFINSDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    /// Created by the list form, on the list's dataset and company list.
    explicit TF_ApuracaoPISCOFINSDetalhe(TF_ApuracaoPisCofins& lista, QWidget* parent = nullptr);
    ~TF_ApuracaoPISCOFINSDetalhe() override;

    // --- datasets of the pages (their statements belong to the pages that show them) ---
    db::Query Q_NotasSaida, Q_ResumoApuracaoContribuicao, Q_OutrasReceitasAuferidas, Q_ReceitaBruta;
    db::Query Q_NotasEntrada, Q_Creditos_base_credito, Q_Resumo;
    db::Query Q_OutrosCreditos, Q_OutrasContribuicoes, Q_PC_Ajuste_Contribuicao, Q_PC_Ajuste_Contribuicao_BC;
    db::Query Q_PC_Ajuste_Creditos, qryCalculoPresumido, Q_Depreciacao, Q_Aquisicao;
    db::Query Q_CodigoReceitaPis, Q_CodigoReceitaCofins;

    // --- header ---
    TDBText* DBText1;
    TDBEdit* DBEdit1;
    TDBDateEdit* cxDBDateEdit1;
    TDBDateEdit* cxDBDateEdit2;
    QGroupBox* GpB_ApuracaoConsolidada;
    QLabel* Lbl_CNPJConsolidada;
    QPlainTextEdit* Memo_CNPJConsolidada;

    // --- pages ---
    QTabWidget* PageControl1;
    QWidget *tbsParametros, *TabSheet2, *tbsCreditos, *TabSheet6;
    QTabWidget* PageControl2;
    QWidget *TSNotasSaidas, *TSOutrasOperacoesContribuicoes, *TSAjustes, *TSAjustesBC, *TSResumo;
    QTabWidget* PageControl3;
    QWidget *TSNotasEntrada, *TabSheet1, *TSOutrasOperacoes, *TSAjustesCreditos, *tabCalculoPresumido, *TSResumoCreditos;
    QWidget *pnlReceitaBruta, *pnlApuracaoContribuicao, *pnlAquisicao, *pnlDepreciasao;

    // --- parameters page ---
    TDBRadioGroup *cxDBRadioGroup2, *cxDBRadioGroup4, *rdgIncidenciaTributaria, *cxDBRadioGroup5, *cxDBRadioGroup6;
    TDBEdit *dbeContador, *dbeCPFContador, *dbeCRC, *dbeEscritorioContador;
    QToolButton* b_entidade;
    TDBText *DBText15, *DBText18;
    QGroupBox* grbComposicaoReceitaBruta;
    TDBCheckBox* dbcDeduzirDevolucaoVenda;
    TDBCheckBox* cbxUtilizarMetodos;
    TDBEdit *edtAliquotaPisA, *edtAliquotaCofinsA, *edtAliquotaPisB, *edtAliquotaCofinsB, *edtAliquotaPisC,
        *edtAliquotaCofinsC;
    TDBLookupComboBox *lpkCodigoReceitaPIS, *lpkCodigoReceitaCOFINS;

    // --- closing page ---
    TDBRadioGroup* radioTipoEscrituracao;
    QLabel* lblNumeroRecibo;
    TDBEdit* DBEditNumeroRecibo;
    QLineEdit* edtCaminhoEFD;
    QToolButton *SpeedButton2, *b_GerarArquivo, *b_fechamento, *b_Apurar, *b_ImprimirApuracao,
        *btnVisualizarDocInconsistencias;
    QWidget* pnlPeriodoInconsistencia;
    QLabel *lblDetalhesCreditoAtualPis, *lblDetalhesCreditoAnteriorPis, *lblDetalhesCreditoAtualCofins,
        *lblDetalhesCreditoAnteriorCofins;

    // --- entry lists ---
    ListaLancamentos ajustesContribuicao, ajustesBC, outrasContribuicoes, ajustesCreditos, outrosCreditos, aquisicao,
        depreciacao;

    // --- interface ---
    void FormShow() override;
    void B_NovoClick() override;
    /// The period rule: run when the start-date edit is left.
    void cxDBDateEdit1Exit();
    void PageControl1Change();
    void PageControl3Change();
    void b_entidadeClick();
    void dbeEscritorioContadorExit();
    void radioTipoEscrituracaoClick();
    void rdgIncidenciaTributariaClick();
    void cxDBRadioGroup5Click();
    /// Enables the controls by the state of the period (open, or closed).
    void atualizarControlesFechamento();
    void habilitarLinkDetalhes(QLabel* label, bool enabled);
    /// Shows the state of the record as it is now: closing button, enabled controls, the result of the period.
    void mostrarEstadoDoRegistro();
    void carregarApuracaoConsolidada();
    void carregarContribuicao();
    void carregarCreditos();
    void carregarFechamento();
    /// Reopens the contribution summary, the other revenues and the gross revenue with their current parameters
    /// (the entry lists call it after a change).
    void reabrirResumoContribuicao();
    /// Reopens the credit summary with its current parameters (the run and the credit entry lists call it).
    void reabrirCreditosBaseCredito();
    /// Copies the presumed-credit method rates from the company, or clears them, by the check box.
    void configurarMetodoCalcPresumido();
    /// Shows or hides the presumed-credit method tab.
    void mostrarDadosCalcPresumido(bool mostrar);
    /// Closes the datasets of the pages, so that nothing of the previous assessment stays visible.
    void fecharDadosApuracao();

    QDate dataInicial() const { return dataInicial_; }
    TF_ApuracaoPisCofins& lista() const { return lista_; }
    PaginaContribuicao& paginaContribuicao() const { return *paginaContribuicao_; }
    PaginaCreditos& paginaCreditos() const { return *paginaCreditos_; }
    ApuracaoProcessamento& processamento() const { return *processamento_; }
    /// The closing page's actions (result, closing, credits, EFD file, printing).
    PaginaFechamento& fechamento() const { return *fechamento_; }

    // --- entry lists (assessment/listas) ---
    lancamentos::Listas& listasLancamentos() const { return *listasLancamentos_; }
    db::Dataset& registroApuracao() const { return registro(); }
    /// Reopens the contribution-base adjustments of the assessment.
    void reabrirAjustesBC();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void criaCabecalho(QWidget* area);
    void criaParametros();
    void criaContribuicao();
    void criaCreditos();
    void criaFechamento();
    ListaLancamentos criaLista(QWidget* page, const QString& caption, db::Query& dataset, const QString& gridName,
                               const QStringList& names, const QString& menuName);
    /// Whether a change of the start date must be refused (shows why).
    bool alteracaoDataBloqueada();
    void recarregaListas();
    void FormResize();
    db::Dataset& registro() const;

    TF_ApuracaoPisCofins& lista_;
    QDate dataInicial_;
    db::Value chaveMostrada_;  // the key of the assessment the form shows
    std::vector<ListaLancamentos*> listas_;
    // The contribution and credits pages and the run (owned as children of the form).
    PaginaContribuicao* paginaContribuicao_ = nullptr;
    PaginaCreditos* paginaCreditos_ = nullptr;
    ApuracaoProcessamento* processamento_ = nullptr;
    std::unique_ptr<lancamentos::Listas> listasLancamentos_;
    PaginaFechamento* fechamento_ = nullptr;
};

extern TF_ApuracaoPISCOFINSDetalhe* F_ApuracaoPISCOFINSDetalhe;
