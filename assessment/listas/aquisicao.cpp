// "Aquisições" of fixed assets: the acquisition value less the charges to deduct is the asset's credit base,
// taken whole or in monthly instalments; the instalment of the period is the base of both taxes.
#include "assessment/apuracao_detalhe_form.h"
#include "assessment/listas/consultas_compartilhadas.h"
#include "assessment/listas/divisao_credito.h"
#include "assessment/listas/imobilizado_comum.h"
#include "assessment/listas/lista_lancamentos.h"
#include "assessment/listas/lista_sql.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/pesquisa_global.h"
#include "platform/core/decimal.h"
#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"

#include <QShortcut>

namespace lancamentos {
namespace {

// Tells whether the row is open for changes. The group and instalment handlers ask this before
// writing, since their combos may be used while the dataset is merely browsing.
bool emEdicao(const db::Dataset& t) {
    return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

// Dialog for one acquired asset. Its amounts form a chain: VALOR_OPERACAO less
// VALOR_ENCARGO_DEDUZIR gives BASE_CALCULO_CREDITO, which divided by QUANTIDADE_PARCELAS gives
// VALOR_PARCELAS. Leaving an amount, leaving the quantity or choosing an instalment option
// recalculates the chain from that point on, and the save hook in criaAquisicao copies its last
// value to both taxes.
class TF_ApuracaoPISCOFINSDetalheImobilizadoAquisicao : public DialogoLancamento {
public:
    TF_ApuracaoPISCOFINSDetalheImobilizadoAquisicao(QWidget* parent, db::Dataset& dados, TF_ApuracaoPISCOFINSDetalhe& form)
        : DialogoLancamento(parent, "F_ApuracaoPISCOFINSDetalheImobilizadoAquisicao",
                            QStringLiteral("Detalhes Aquisição Imobilizado - Apuração PIS/COFINS"), dados),
          form_(form), conta(*this, [this] { return dados_["CODIGO_EMPRESA"].value(); }, true) {
        // The query takes the company as a parameter, which FormShow supplies.
        Q_Empresa = &lista("Q_Empresa", "/*PRG# 8866*/ " + sqlEmpresasDoEscopo());
        Q_Tipo_Credito = &lista("Q_Tipo_Credito", "/*PRG# 8866*/ SELECT CODIGO_CREDITO, CODIGO_CREDITO || ' - ' || "
                                                  "DESCRICAO AS EXIBIDO FROM TIPO_CREDITO_PIS_COFINS ORDER BY 1");
        // The filter leaves a single base, code 10, as the choice for an acquisition.
        Q_Base_Credito = &lista("Q_Base_Credito", "/*PRG# 8866*/ SELECT CODIGO_CREDITO, CODIGO_CREDITO || ' - ' || "
                                                  "DESCRICAO AS EXIBIDO FROM BASE_CREDITO_PIS_COFINS WHERE CODIGO_CREDITO = 10");
        Q_Grupo = &lista("Q_Grupo", sqlGruposBem(false));
        Q_Utilizacao = &lista("Q_Utilizacao", sqlUtilizacoesBem(false));
        // CODIGO is the option and QUANTIDADE the number of months it stands for, and the two must
        // not be mixed up: option 5 means 6 months. Option 1 has no quantity, and option 9 carries
        // 0 because the user types the number.
        Q_Numero_Parcelas = &lista(
            "Q_Numero_Parcelas",
            "SELECT 1 AS CODIGO, '1 - Integral' AS TEXTO, NULL AS QUANTIDADE UNION ALL SELECT 2, '2 - 12 Meses', 12 "
            "UNION ALL SELECT 3, '3 - 24 Meses', 24 UNION ALL SELECT 4, '4 - 48 Meses', 48 UNION ALL "
            "SELECT 5, '5 - 6 Meses (Embalagens Bebidas Frias)', 6 UNION ALL SELECT 9, '9 - Outra periodicidade', 0 ORDER BY 1");
        dlcEmpresa = combo("dlcEmpresa", "CODIGO_EMPRESA", *Q_Empresa, "CODIGO_EMPRESA", "EXIBIDO");
        DBLTipoCredito = combo("DBLTipoCredito", "CODIGO_TIPO_CREDITO", *Q_Tipo_Credito, "CODIGO_CREDITO", "EXIBIDO");
        DBLBaseCredito = combo("DBLBaseCredito", "CODIGO_BASE_CREDITO", *Q_Base_Credito, "CODIGO_CREDITO", "EXIBIDO");
        // The combo stores the group's code in IDENTIFICACAO_BEM; the text shown in the grid goes
        // to GRUPO_BEM through the handler further down.
        DBLGrupo = combo("DBLGrupo", "IDENTIFICACAO_BEM", *Q_Grupo, "CODIGO", "TEXTO");
        RGOrigem = radio("RGOrigem", QString(), "ORIGEM", {{0, "Mercado Interno"}, {1, "Mercado Externo"}});
        DBEDescricaoBem = edit("DBEDescricaoBem", "DESCRICAO_BEM");
        DBLUtilizacao = combo("DBLUtilizacao", "INDICADOR_UTILIZACAO", *Q_Utilizacao, "CODIGO", "TEXTO");
        cxDBAquisicao = data("cxDBAquisicao", "DATA_OPERACAO");
        DBEValorAquisicao = edit("DBEValorAquisicao", "VALOR_OPERACAO");
        DBEDeducao = edit("DBEDeducao", "VALOR_ENCARGO_DEDUZIR");
        DBTValorBase = texto("DBTValorBase", "BASE_CALCULO_CREDITO");
        DBLNumeroParcelas = combo("DBLNumeroParcelas", "NUMERO_PARCELAS", *Q_Numero_Parcelas, "CODIGO", "TEXTO");
        lblQuantidade = rotulo(QStringLiteral("Quantidade"));
        DBQuantidade = edit("DBQuantidade", "QUANTIDADE_PARCELAS");
        DBTValorParcela = texto("DBTValorParcela", "VALOR_PARCELAS");
        // One field serves both taxes: it edits CST_PIS, and the save hook copies the value to
        // CST_COFINS.
        DBECST = edit("DBECST", "CST_PIS");
        b_cst = pesquisa("b_cst");
        DBEAliquotaPIS = edit("DBEAliquotaPIS", "ALIQUOTA_PIS");
        DBEAliquotaCOFINS = edit("DBEAliquotaCOFINS", "ALIQUOTA_COFINS");
        // This has to come before the layout rows and handlers below, which use the controls it
        // creates.
        processo = criaProcesso(*this, "dbrgOrigemProcesso", "DBENumeroProcesso");
        linha(QStringLiteral("Empresa"), {dlcEmpresa});
        linha(QStringLiteral("Tipo de Crédito"), {DBLTipoCredito});
        linha(QStringLiteral("Base de Crédito"), {DBLBaseCredito});
        linha(QStringLiteral("Grupo"), {DBLGrupo});
        linha(QStringLiteral("Origem"), {RGOrigem});
        linha(QStringLiteral("Descrição do Bem"), {DBEDescricaoBem});
        linha(QStringLiteral("Utilização"), {DBLUtilizacao});
        linha(QStringLiteral("Aquisição"), {cxDBAquisicao});
        linha(QStringLiteral("Valor Aquisição"), {DBEValorAquisicao, rotulo(QStringLiteral("Dedução")), DBEDeducao,
                                                  rotulo(QStringLiteral("Valor Base")), DBTValorBase});
        linha(QStringLiteral("Número Parcelas"), {DBLNumeroParcelas, lblQuantidade, DBQuantidade,
                                                  rotulo(QStringLiteral("Valor Parcela")), DBTValorParcela});
        linha(QStringLiteral("CST"), {DBECST, b_cst, texto("DESCRICAO_CST", "DESCRICAO_CST")});
        linha(QStringLiteral("Alíquota PIS"), {DBEAliquotaPIS, rotulo("%"), rotulo(QStringLiteral("Alíquota COFINS")),
                                               DBEAliquotaCOFINS, rotulo("%")});
        linha(QStringLiteral("Conta Contábil"), {conta.edContaContabil, conta.b_ContaContabil, conta.descricaoConta});
        linha(QStringLiteral("Objeto de Custo"), {conta.edObjetoCusto, conta.b_ObjetoCusto, conta.descricaoObjeto});
        linha(QStringLiteral("Processo Referenciado"), {processo.origem});
        linha(QStringLiteral("Número Processo"), {processo.numero});
        FirstTabField = dlcEmpresa;
        resize(760, 680);

        processo.origem->onClick = [this] { processo.clique(); };
        RGOrigem->onClick = [this] {
            // The index is negative while no option is selected, and there is then no button to
            // take a caption from.
            if (RGOrigem->itemIndex() >= 0) dados_["DESC_ORIGEM"].setValue(RGOrigem->button(RGOrigem->itemIndex())->text());
        };
        connect(DBLGrupo, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
            ui::guarded([this, i] {
                // The text is taken from the entry chosen, so the grid shows the group without
                // another lookup.
                if (emEdicao(dados_)) dados_["GRUPO_BEM"].setValue(DBLGrupo->itemText(i));
            });
        });
        connect(DBLNumeroParcelas, QOverload<int>::of(&QComboBox::activated), this,
                [this](int) { ui::guarded([this] { escolheParcelas(); }); });
        // Each field passes itself along, so that a refused deduction brings the focus back to the
        // field just left.
        DBEValorAquisicao->onExit = [this] { calcularBaseCredito(DBEValorAquisicao); };
        DBEDeducao->onExit = [this] { calcularBaseCredito(DBEDeducao); };
        // Under option 9 the quantity is typed here, so its text and the instalment have to follow
        // when the field is left: 10 gives "10 Meses" and a tenth of the base.
        DBQuantidade->onExit = [this] {
            dados_["DESC_PARCELAS"].setValue(dados_["QUANTIDADE_PARCELAS"].asString() + " Meses");
            calcularValorParcelas();
        };
        ui::connectGuarded(b_cst, &QToolButton::clicked, this, [this](auto&&...) { b_cstClick(); });
        DBECST->onExit = [this] { DBECSTExit(); };
        // F3 opens the CST search while the CST field has the focus, and does nothing when the
        // button is disabled.
        auto* s = new QShortcut(QKeySequence(Qt::Key_F3), DBECST, nullptr, nullptr, Qt::WidgetShortcut);
        connect(s, &QShortcut::activated, this, [this] { b_cst->click(); });
    }

    // Prepares the dialog for the current row. Either way the CST description is refreshed; an
    // existing row also has its account description looked up, while a new one runs the process
    // handler as if its origin had been clicked.
    void FormShow() override {
        // Bound ahead of the base class's opening, so the company is in place before the list is
        // needed.
        Q_Empresa->bind("EMPRESA", form_.registroApuracao()["CODIGO_EMPRESA"].value());
        DialogoLancamento::FormShow();
        mostraQuantidade();
        if (!inserindo()) {
            ui::guarded([this] { DBECSTExit(); });
            processo.mostra(false);
            ui::guarded([this] { conta.edContaContabilExit(); });
        } else {
            ui::guarded([this] { DBECSTExit(); });
            processo.clique();
        }
    }

    // The quantity is typed by the user under option 9 alone; for the others it follows from the
    // option, so the field and its label are hidden.
    void mostraQuantidade() {
        const bool outra = dados_["NUMERO_PARCELAS"].asInteger() == 9;
        lblQuantidade->setVisible(outra);
        DBQuantidade->setVisible(outra);
    }

    /// The instalment option chosen in its combo: the quantity and its text follow, then the instalment.
    void escolheParcelas() {
        // Visibility follows the option even when the row is not being edited; the writes below
        // need an open row.
        mostraQuantidade();
        if (!emEdicao(dados_)) return;
        const int opcao = int(dados_["NUMERO_PARCELAS"].asInteger());
        if (opcao != 1) {
            // Moves the options list to the chosen row so that QUANTIDADE is read from it: option
            // 3 gives 24 and the text "24 Meses".
            Q_Numero_Parcelas->locate("CODIGO", db::Value(opcao));
            const db::Value quantidade = Q_Numero_Parcelas->fieldByName("QUANTIDADE").value();
            dados_["QUANTIDADE_PARCELAS"].setValue(quantidade);
            const int q = int(quantidade.toInt());
            // A quantity of 0, as under option 9, leaves the text null until the user types the
            // number and leaves the field.
            dados_["DESC_PARCELAS"].setValue(q == 0 ? db::Value() : q == 1 ? db::Value(QStringLiteral("1 Mês"))
                                                                           : db::Value(QString::number(q) + " Meses"));
        } else {
            // Taken whole there is no number of months, and one left from an earlier choice must
            // not remain on the row.
            dados_["QUANTIDADE_PARCELAS"].clear();
            dados_["DESC_PARCELAS"].setValue(QStringLiteral("Integral"));
        }
        calcularValorParcelas();
    }

    // Recomputes the credit base from the two amounts and goes on to the instalment. It is called
    // from the exit of either amount, with that control as the argument.
    void calcularBaseCredito(QWidget* deixado) {
        // Rounded to cents, so that binary remainders of the subtraction cannot make an exact zero
        // look negative: 1000.00 less 100.00 gives 900.00.
        const double base = decimal::round(dados_["VALOR_OPERACAO"].asFloat() - dados_["VALOR_ENCARGO_DEDUZIR"].asFloat(), 2);
        dados_["BASE_CALCULO_CREDITO"].setValue(db::Value(base));
        // A deduction equal to the acquisition value is accepted and gives a base of zero. A
        // larger one stops here, before an instalment is computed from a negative base.
        if (base < 0) {
            ui::showMessage(ui::MsgKind::Error,
                            QStringLiteral("ATENÇÃO: O valor da dedução não pode ser maior que o valor da aquisição!"));
            // The focus is set first because the abort leaves the method.
            deixado->setFocus();
            core::abort();
        }
        calcularValorParcelas();
    }

    // Derives the instalment from the base and quantity already in the row, so callers must have
    // written both beforehand.
    void calcularValorParcelas() {
        const double base = dados_["BASE_CALCULO_CREDITO"].asFloat();
        const std::int64_t quantidade = dados_["QUANTIDADE_PARCELAS"].asInteger();
        // The whole base is used under option 1 and also while the quantity is still zero, which
        // avoids a division by zero. Otherwise the result is rounded to cents: 1000.00 over 12
        // gives 83.33.
        if (dados_["NUMERO_PARCELAS"].asInteger() != 1 && quantidade != 0)
            dados_["VALOR_PARCELAS"].setValue(db::Value(decimal::round(base / double(quantidade), 2)));
        else
            dados_["VALOR_PARCELAS"].setValue(db::Value(base));
    }

    void b_cstClick() {
        DBECST->setFocus();
        if (!F_PesquisaGlobal5) return;
        // COALESCE keeps the situations that have no OPERACAO; a plain comparison with null would
        // drop them from the search.
        const db::Value c = F_PesquisaGlobal5->Open(
            "SELECT CODIGO_SITUACAO_PIS_COFINS AS \"CST\", DESCRICAO AS \"Descrição\" FROM SITUACAO_TRIBUTARIA_PIS_COFINS "
            "WHERE COALESCE(OPERACAO, ' ') <> 'S'",
            1, 2, 3, pgWordSearch);
        if (c.isNull()) return;
        // Both taxes receive the picked code at once. The control is then reloaded and the exit
        // handler run, so a picked code is treated like a typed one.
        dados_["CST_PIS"].setValue(c);
        dados_["CST_COFINS"].setValue(c);
        DBECST->readFromField();
        DBECSTExit();
    }
    // Passes "S", the operation the search leaves out, together with the refusal message, so a
    // code typed by hand meets the same restriction as one picked from the search.
    void DBECSTExit() {
        saidaCst(dados_, "DESCRICAO_CST", "S",
                 QStringLiteral("ATENÇÃO: Apenas é permitido informar Situação Tributária de Operação igual a Entrada "
                                "ou Outros. Por favor verifique!"),
                 DBEAliquotaPIS, DBEAliquotaCOFINS, DBECST);
    }

    TF_ApuracaoPISCOFINSDetalhe& form_;
    // It receives a function for the company and not a value, because the user can change the
    // company in this same dialog and the accounts have to follow the current choice.
    ContaObjeto conta;
    Processo processo;
    db::Query *Q_Empresa, *Q_Tipo_Credito, *Q_Base_Credito, *Q_Grupo, *Q_Utilizacao, *Q_Numero_Parcelas;
    TDBLookupComboBox *dlcEmpresa, *DBLTipoCredito, *DBLBaseCredito, *DBLGrupo, *DBLUtilizacao, *DBLNumeroParcelas;
    TDBRadioGroup* RGOrigem;
    TDBEdit *DBEDescricaoBem, *DBEValorAquisicao, *DBEDeducao, *DBQuantidade, *DBECST, *DBEAliquotaPIS,
        *DBEAliquotaCOFINS;
    TDBText *DBTValorBase, *DBTValorParcela;
    QLabel* lblQuantidade;
    TDBDateEdit* cxDBAquisicao;
    QToolButton* b_cst;
};

} // namespace

// Builds the list of acquisitions, its dialog and the hooks for inserting and saving. The save
// hook keeps raw pointers to the list, the dialog and the form, so it depends on all three being
// alive when it runs.
std::unique_ptr<Lista> criaAquisicao(TF_ApuracaoPISCOFINSDetalhe& form) {
    ConfigLista config;
    config.sequencia = "SQ_PC_AQUISICAO_BEM";
    config.campoData = "DATA_OPERACAO";
    config.textoPeriodo = QStringLiteral("A data da aquisição deve estar compreendida no período de apuração (");
    config.reabre = Reabre::CreditosBaseCredito;
    config.naoNegativos =
        QStringList{"VALOR_OPERACAO", "VALOR_ENCARGO_DEDUZIR", "QUANTIDADE_PARCELAS", "ALIQUOTA_PIS", "ALIQUOTA_COFINS"};
    config.colunas = {
        {"CODIGO_EMPRESA", QStringLiteral("Código Empresa ")},
        {"CODIGO_TIPO_CREDITO", QStringLiteral("Tipo Crédito")},
        {"CODIGO_BASE_CREDITO", QStringLiteral("Base Crédito")},
        {"GRUPO_BEM", QStringLiteral("Grupo Bem")},
        {"DESC_ORIGEM", QStringLiteral("Origem")},
        {"DESCRICAO_BEM", QStringLiteral("Descrição")},
        {"INDICADOR_UTILIZACAO", QStringLiteral("Indicador Utilização")},
        {"DATA_OPERACAO", QStringLiteral("Aquisição")},
        {"VALOR_OPERACAO", QStringLiteral("Valor")},
        {"VALOR_ENCARGO_DEDUZIR", QStringLiteral("Dedução")},
        {"BASE_CALCULO_CREDITO", QStringLiteral("Valor Base")},
        {"DESC_PARCELAS", QStringLiteral("Número Parcelas")},
        {"VALOR_PARCELAS", QStringLiteral("Valor Parcela")}};
    // The columns shared with the other credit lists are appended here, so they come after the
    // ones above.
    acrescentaColunasDosCreditos(config.colunas);
    // The shared columns bring their own totals, joined to the four amounts of this list.
    config.somados = QStringList{"VALOR_OPERACAO", "VALOR_ENCARGO_DEDUZIR", "BASE_CALCULO_CREDITO", "VALOR_PARCELAS"} + somasDosCreditos();
    config.bandasPorImposto = true;
    auto lista = std::make_unique<Lista>(form, form.aquisicao, form.Q_Aquisicao, sqlAquisicao(), config);
    auto dialogo = std::make_unique<TF_ApuracaoPISCOFINSDetalheImobilizadoAquisicao>(&form, form.Q_Aquisicao, form);
    auto* d = dialogo.get();
    Lista* l = lista.get();
    TF_ApuracaoPISCOFINSDetalhe* f = &form;
    // Zeros give the row definite starting values: both radio groups begin at their option 0, and
    // with no deduction the credit base equals the acquisition value.
    lista->aposInserir = [](db::Dataset& ds) {
        for (const char* c : {"ORIGEM", "ORIGEM_PROCESSO", "VALOR_ENCARGO_DEDUZIR", "ALIQUOTA_PIS", "ALIQUOTA_COFINS"})
            ds[c].setValue(db::Value(0));
    };
    // The order matters: the checks come first, then the bases and the CST are completed, and the
    // division runs on the completed row.
    lista->antesDeGravar = [l, d, f](db::Dataset& ds) {
        // The process is checked as the user left it, before limpaSeNenhum touches its fields.
        d->processo.verifica(ds, d->processo.numero);
        l->verificaPeriodo(d->cxDBAquisicao);
        d->processo.limpaSeNenhum(ds);
        // The file (F130) carries the asset's group and use.
        l->exige("IDENTIFICACAO_BEM");
        l->exige("INDICADOR_UTILIZACAO");
        l->exigeCst("CST_PIS");
        // Each tax is given the instalment and not the full credit base: 12000.00 in 12 months
        // puts 1000.00 in both columns. This must precede the division below, which works on the
        // same row.
        ds["BASE_CALCULO_PIS"].setValue(ds["VALOR_PARCELAS"].value());
        ds["BASE_CALCULO_COFINS"].setValue(ds["VALOR_PARCELAS"].value());
        // The dialog edits the PIS code alone, so a code typed by hand reaches COFINS here, after
        // exigeCst has checked it.
        ds["CST_COFINS"].setValue(ds["CST_PIS"].value());
        divideSeCstExiste(*f, ds, 0, 0, nullptr);
        l->carimba();
        // The account and the cost object are validated last, with the dialog's own group of
        // controls passed along.
        validaConta(ds, &d->conta);
    };
    // The list takes over the dialog; the pointer held by the save hook still refers to the same
    // object.
    lista->defineDialogo(std::move(dialogo));
    return lista;
}

} // namespace lancamentos
