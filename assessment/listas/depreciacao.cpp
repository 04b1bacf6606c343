// "Depreciações" of fixed assets: the depreciation value less the charges to deduct is the base of both taxes.
// Rows the depreciation process wrote ("A") open read-only and are never deleted here.
#include "assessment/apuracao_detalhe_form.h"
#include "assessment/listas/consultas_compartilhadas.h"
#include "assessment/listas/divisao_credito.h"
#include "assessment/listas/imobilizado_comum.h"
#include "assessment/listas/lista_lancamentos.h"
#include "assessment/listas/lista_sql.h"
#include "data/rotinas.h"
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

bool emEdicao(const db::Dataset& t) {
    return t.state() == db::Dataset::State::Edit || t.state() == db::Dataset::State::Insert;
}

// Shown both on leaving a value field and on saving, so the two checks refuse with the same words.
const char* kDeducaoMaior = "ATENÇÃO: O valor da dedução não pode ser maior que o valor da Depreciação!";

// Edits one depreciation row. The constructor builds the lookups, controls and handlers, and
// FormShow then decides by ORIGEM_LANCAMENTO whether the row can be changed. The checks before
// saving are not here but in the hooks of criaDepreciacao, which reach processo and conta through
// a pointer to this dialog.
class TF_ApuracaoPISCOFINSDetalheImobilizado_Depreciacao : public DialogoLancamento {
public:
    TF_ApuracaoPISCOFINSDetalheImobilizado_Depreciacao(QWidget* parent, db::Dataset& dados,
                                                       TF_ApuracaoPISCOFINSDetalhe& form)
        : DialogoLancamento(parent, "F_ApuracaoPISCOFINSDetalheImobilizado_Depreciacao",
                            QStringLiteral("Detalhes Depreciação Imobilizado - Apuração PIS/COFINS"), dados),
          form_(form), conta(*this, [this] { return dados_["CODIGO_EMPRESA"].value(); }, true) {
        // Contains the parameter :EMPRESA, which FormShow fills each time the dialog is shown.
        Q_Empresa = &lista("Q_Empresa", "/*PRG# 8865*/ " + sqlEmpresasDoEscopo());
        Q_Tipo_Credito = &lista("Q_Tipo_Credito", "/*PRG# 8865*/ SELECT CODIGO_CREDITO, CODIGO_CREDITO || ' - ' || "
                                                  "DESCRICAO AS EXIBIDO FROM TIPO_CREDITO_PIS_COFINS ORDER BY 1");
        Q_Base_Credito = &lista("Q_Base_Credito", "/*PRG 8865*/ SELECT CODIGO_CREDITO, CODIGO_CREDITO || ' - ' || "
                                                  "DESCRICAO AS EXIBIDO FROM BASE_CREDITO_PIS_COFINS "
                                                  "WHERE CODIGO_CREDITO IN (9, 11) ORDER BY 1");
        Q_Grupo = &lista("Q_Grupo", sqlGruposBem(true));
        Q_Utilizacao = &lista("Q_Utilizacao", sqlUtilizacoesBem(true));
        dlcEmpresa = combo("dlcEmpresa", "CODIGO_EMPRESA", *Q_Empresa, "CODIGO_EMPRESA", "EXIBIDO");
        DBLookupComboBox1 = combo("DBLookupComboBox1", "CODIGO_TIPO_CREDITO", *Q_Tipo_Credito, "CODIGO_CREDITO", "EXIBIDO");
        DBLookupComboBox2 = combo("DBLookupComboBox2", "CODIGO_BASE_CREDITO", *Q_Base_Credito, "CODIGO_CREDITO", "EXIBIDO");
        DBLookupComboBox3 = combo("DBLookupComboBox3", "IDENTIFICACAO_BEM", *Q_Grupo, "CODIGO", "TEXTO");
        cxDBRadioGroup1 = radio("cxDBRadioGroup1", QString(), "ORIGEM", {{0, "Mercado Interno"}, {1, "Mercado Externo"}});
        DBLookupComboBox4 = combo("DBLookupComboBox4", "INDICADOR_UTILIZACAO", *Q_Utilizacao, "CODIGO", "TEXTO");
        DBEdit1 = edit("DBEdit1", "DESCRICAO_BEM");
        DBEdit2 = edit("DBEdit2", "VALOR_OPERACAO");
        DBEdit3 = edit("DBEdit3", "VALOR_ENCARGO_DEDUZIR");
        DBText1 = texto("DBText1", "VALOR_BASE");
        DBCst = edit("DBCst", "CST_PIS");
        b_CST = pesquisa("b_CST");
        DBEdit5 = edit("DBEdit5", "ALIQUOTA_PIS");
        DBEdit4 = edit("DBEdit4", "ALIQUOTA_COFINS");
        processo = criaProcesso(*this, "RGOrigemProcesso", "DBEdit6");
        linha(QStringLiteral("Empresa"), {dlcEmpresa});
        linha(QStringLiteral("Tipo Crédito"), {DBLookupComboBox1});
        linha(QStringLiteral("Base Crédito"), {DBLookupComboBox2});
        linha(QStringLiteral("Grupo"), {DBLookupComboBox3});
        linha(QStringLiteral("Origem"), {cxDBRadioGroup1});
        linha(QStringLiteral("Utilização"), {DBLookupComboBox4});
        linha(QStringLiteral("Descrição do Bem"), {DBEdit1});
        linha(QStringLiteral("Valor Depreciação"), {DBEdit2, rotulo(QStringLiteral("Dedução")), DBEdit3});
        linha(QStringLiteral("Valor Base"), {DBText1});
        linha(QStringLiteral("CST"), {DBCst, b_CST, texto("DESCRICAO_CST", "DESCRICAO_CST")});
        linha(QStringLiteral("Alíquota PIS"), {DBEdit5, rotulo("%"), rotulo(QStringLiteral("Alíquota COFINS")), DBEdit4,
                                               rotulo("%")});
        linha(QStringLiteral("Conta Contábil"), {conta.edContaContabil, conta.b_ContaContabil, conta.descricaoConta});
        linha(QStringLiteral("Objeto de Custo"), {conta.edObjetoCusto, conta.b_ObjetoCusto, conta.descricaoObjeto});
        linha(QStringLiteral("Processo Referenciado"), {processo.origem});
        linha(QStringLiteral("Numero Processo"), {processo.numero});
        FirstTabField = dlcEmpresa;
        resize(760, 620);

        processo.origem->onClick = [this] { processo.clique(); };
        // DESC_ORIGEM holds the caption of the chosen origin for the list's column, so it has to
        // follow ORIGEM at each choice. A negative index has no button to read the caption from.
        cxDBRadioGroup1->onClick = [this] {
            if (emEdicao(dados_) && cxDBRadioGroup1->itemIndex() >= 0)
                dados_["DESC_ORIGEM"].setValue(cxDBRadioGroup1->button(cxDBRadioGroup1->itemIndex())->text());
        };
        // The combo stores the code in IDENTIFICACAO_BEM, while the list shows GRUPO_BEM, so the
        // text is copied as well. The activated signal comes from a choice by the user, not from
        // setting the index in code, so loading a row does not write here.
        connect(DBLookupComboBox3, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
            ui::guarded([this, i] {
                if (emEdicao(dados_)) dados_["GRUPO_BEM"].setValue(DBLookupComboBox3->itemText(i));
            });
        });
        // Each exit passes its own edit, so a refusal returns the focus to the field just left.
        DBEdit2->onExit = [this] { valorEDeducao(DBEdit2); };
        DBEdit3->onExit = [this] { valorEDeducao(DBEdit3); };
        ui::connectGuarded(b_CST, &QToolButton::clicked, this, [this](auto&&...) { b_CSTClick(); });
        DBCst->onExit = [this] { DBCstExit(); };
        // A disabled button ignores click(), so F3 does nothing on a row that is shown read-only.
        auto* s = new QShortcut(QKeySequence(Qt::Key_F3), DBCst, nullptr, nullptr, Qt::WidgetShortcut);
        connect(s, &QShortcut::activated, this, [this] { b_CST->click(); });
    }

    void FormShow() override {
        // The scope is the company of the assessment, not that of the row, and it is bound before
        // the base class shows the dialog.
        Q_Empresa->bind("EMPRESA", form_.registroApuracao()["CODIGO_EMPRESA"].value());
        DialogoLancamento::FormShow();
        // A row the depreciation process wrote opens read-only, and nothing here writes to it; the others open with
        // every control free first, and the exits then lock what the row's CST and account lock.
        QWidget* painel = findChild<QWidget*>("Panel1");
        // Any mark other than "M", null included, makes the row read-only here.
        const bool manual = dados_["ORIGEM_LANCAMENTO"].asString() == QLatin1String("M");
        if (manual) HabilitaControles(painel, true);
        // This may run for automatic rows too, since saidaCst writes to the row just while it is
        // being edited.
        ui::guarded([this] { DBCstExit(); });
        // This exit calls edit() by itself, so it is kept away from automatic rows. A new row is
        // left out as well.
        if (manual && !inserindo()) ui::guarded([this] { conta.edContaContabilExit(); });
        if (dados_["ORIGEM_PROCESSO"].isNull() || inserindo()) {
            // The click would change the row, so an automatic row without an origin just gets its
            // number disabled.
            if (manual && processo.origem->itemIndex() != 0) processo.origem->clickItem(0);
            processo.numero->setEnabled(false);
        } else {
            processo.numero->setEnabled(true);
        }
        if (manual) return;
        // The lock comes last because DBCstExit above enables the rate edits again for a CST of
        // taxation type 1. The search buttons are then disabled one by one in addition to the
        // panel.
        HabilitaControles(painel, false);
        for (QWidget* w : std::initializer_list<QWidget*>{conta.b_ContaContabil, conta.b_ObjetoCusto, b_CST})
            w->setEnabled(false);
    }

    void valorEDeducao(QWidget* deixado) {
        // With 1000.00 and 250.00 the base is 750.00; with 100.00 and 150.00 it is -50.00, which
        // is refused and leaves VALOR_BASE as it was. A deduction equal to the value gives 0 and
        // is accepted. Rounding before the comparison keeps a tiny binary remainder below zero
        // from counting as an excess.
        const double base = decimal::round(dados_["VALOR_OPERACAO"].asFloat() - dados_["VALOR_ENCARGO_DEDUZIR"].asFloat(), 2);
        if (base < 0) {
            ui::showMessage(ui::MsgKind::Error, QString::fromUtf8(kDeducaoMaior));
            deixado->setFocus();
            core::abort();
        }
        dados_["VALOR_BASE"].setValue(db::Value(base));
    }

    void b_CSTClick() {
        DBCst->setFocus();
        if (!F_PesquisaGlobal5) return;
        // COALESCE keeps the CSTs whose OPERACAO is null: compared directly with 'S' they would
        // give null and drop out of the list. DBCstExit accepts them too, as it refuses just "S".
        const db::Value c = F_PesquisaGlobal5->Open(
            "SELECT CODIGO_SITUACAO_PIS_COFINS AS \"CST\", DESCRICAO AS \"Descrição\" FROM SITUACAO_TRIBUTARIA_PIS_COFINS "
            "WHERE COALESCE(OPERACAO, ' ') <> 'S' ORDER BY CODIGO_SITUACAO_PIS_COFINS",
            1, 2, 3, pgWordSearch);
        if (c.isNull()) return;
        dados_["CST_PIS"].setValue(c);
        DBCst->readFromField();
        // Setting the field does not run the exit, so it is called here to fill the description
        // and set the rates.
        DBCstExit();
    }
    // The result is ignored, because leaving the field without a CST is allowed; the save hook
    // calls exigeCst.
    void DBCstExit() {
        saidaCst(dados_, "DESCRICAO_CST", "S", QString::fromUtf8(kSoEntradaOuOutros), DBEdit5, DBEdit4, DBCst);
    }

    // Held by reference, so the form must outlive the dialog.
    TF_ApuracaoPISCOFINSDetalhe& form_;
    // Asks for the company through a function that reads the row at each call, so an account is
    // looked up under the company chosen at that moment.
    ContaObjeto conta;
    Processo processo;
    db::Query *Q_Empresa, *Q_Tipo_Credito, *Q_Base_Credito, *Q_Grupo, *Q_Utilizacao;
    TDBLookupComboBox *dlcEmpresa, *DBLookupComboBox1, *DBLookupComboBox2, *DBLookupComboBox3, *DBLookupComboBox4;
    TDBRadioGroup* cxDBRadioGroup1;
    TDBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBCst, *DBEdit5, *DBEdit4;
    TDBText* DBText1;
    QToolButton* b_CST;
};

} // namespace

// Builds the list, its dialog and the hooks that tie them together. The hooks hold plain pointers
// to all three: the list takes over the dialog at the end, and the form has to outlive both.
std::unique_ptr<Lista> criaDepreciacao(TF_ApuracaoPISCOFINSDetalhe& form) {
    ConfigLista config;
    config.sequencia = "SQ_PC_DEPRECIACAO";
    config.reabre = Reabre::CreditosBaseCredito;
    // VALOR_BASE is not named here; the save hook tests it itself, with a message about the
    // deduction.
    config.naoNegativos = QStringList{"VALOR_OPERACAO", "VALOR_ENCARGO_DEDUZIR", "ALIQUOTA_PIS", "ALIQUOTA_COFINS"};
    config.colunas = {
        {"CODIGO_EMPRESA", QStringLiteral("Código Empresa")},
        {"CODIGO_TIPO_CREDITO", QStringLiteral("Tipo Crédito")},
        {"CODIGO_BASE_CREDITO", QStringLiteral("Base Crédito")},
        {"GRUPO_BEM", QStringLiteral("Grupo Bem")},
        {"DESC_ORIGEM", QStringLiteral("Origem")},
        {"DESCRICAO_BEM", QStringLiteral("Descrição")},
        {"INDICADOR_UTILIZACAO", QStringLiteral("Indicador Utilização")},
        {"VALOR_OPERACAO", QStringLiteral("Valor")},
        {"VALOR_ENCARGO_DEDUZIR", QStringLiteral("Dedução")},
        {"VALOR_BASE", QStringLiteral("Valor Base")}};
    acrescentaColunasDosCreditos(config.colunas);
    config.somados = QStringList{"VALOR_OPERACAO", "VALOR_ENCARGO_DEDUZIR", "VALOR_BASE"} + somasDosCreditos();
    config.bandasPorImposto = true;
    auto lista = std::make_unique<Lista>(form, form.depreciacao, form.Q_Depreciacao, sqlDepreciacao(), config);
    auto dialogo = std::make_unique<TF_ApuracaoPISCOFINSDetalheImobilizado_Depreciacao>(&form, form.Q_Depreciacao, form);
    // Points to the object on the heap, so it stays valid when the unique_ptr is returned to the
    // caller.
    Lista* l = lista.get();
    TF_ApuracaoPISCOFINSDetalhe* f = &form;
    lista->aposInserir = [](db::Dataset& ds) {
        // Origin 0 is "Mercado Interno", so a new row already passes the origin check on saving. A
        // deduction of 0 makes the base equal to the full value until one is typed.
        for (const char* c : {"ORIGEM", "ORIGEM_PROCESSO", "VALOR_ENCARGO_DEDUZIR", "ALIQUOTA_PIS", "ALIQUOTA_COFINS"})
            ds[c].setValue(db::Value(0));
        // Without this mark FormShow would lock the new row and soConsulta would treat it as one
        // to be shown only.
        ds["ORIGEM_LANCAMENTO"].setValue(db::Value("M"));
    };
    // Taken before the dialog is moved into the list, because the unique_ptr is null afterwards
    // while the dialog itself stays where it is.
    auto* d = dialogo.get();
    lista->antesDeGravar = [l, d, f](db::Dataset& ds) {
        // The stored origin and number are checked first; limpaSeNenhum below then turns an origin
        // of "Nenhum" into null in both fields.
        d->processo.verifica(ds, d->processo.numero);
        if (ds["ORIGEM"].isNull()) {
            ui::showMessage(ui::MsgKind::Error,
                            QStringLiteral("É necessário informar se a Origem é Mercado Interno ou Mercado Externo! "));
            core::abort();
        }
        d->processo.limpaSeNenhum(ds);
        // The file (F120) carries the asset's group and use.
        l->exige("IDENTIFICACAO_BEM");
        l->exige("INDICADOR_UTILIZACAO");
        l->exigeCst("CST_PIS");
        // Calculated again from the two amounts instead of taken from VALOR_BASE, which is only
        // updated when an edit is left. With 1000.00 and 250.00, all three base fields receive
        // 750.00.
        const double base = decimal::round(ds["VALOR_OPERACAO"].asFloat() - ds["VALOR_ENCARGO_DEDUZIR"].asFloat(), 2);
        ds["VALOR_BASE"].setValue(db::Value(base));
        ds["BASE_CALCULO_PIS"].setValue(db::Value(base));
        ds["BASE_CALCULO_COFINS"].setValue(db::Value(base));
        // The dialog edits the PIS code alone, so the COFINS code is copied from it on each save.
        ds["CST_COFINS"].setValue(ds["CST_PIS"].value());
        // Called once the bases and both CST fields are set, since it works on this row; placed
        // higher up it would receive the values from before this save.
        divideSeCstExiste(*f, ds, 0, 0, nullptr);
        l->carimba();
        // The abort stops the save, but the fields assigned above already hold the new values in
        // the row being edited.
        if (base < 0) {
            ui::showMessage(ui::MsgKind::Error, QString::fromUtf8(kDeducaoMaior));
            core::abort();
        }
        // Runs last and also writes the account key into the row. The dialog's controls are passed
        // so that a refusal can put the focus on the account or the cost object.
        validaConta(ds, &d->conta);
    };
    // A row the depreciation process wrote is only shown: nothing saves it, so nothing stamps it as changed.
    lista->soConsulta = [](db::Dataset& ds) { return ds["ORIGEM_LANCAMENTO"].asString() != QLatin1String("M"); };
    lista->podeExcluir = [](db::Dataset& ds) {
        // Only "A" blocks deletion, whereas soConsulta covers every mark except "M"; the two tests
        // are independent, and a new mark would have to be considered in both.
        if (ds["ORIGEM_LANCAMENTO"].asString() != QLatin1String("A")) return true;
        ui::showMessage(ui::MsgKind::Warning,
                        QStringLiteral("Atenção! Operação não permitida! Lançamento inserido automaticamente através do "
                                       "Processo de Depreciação!"));
        return false;
    };
    // From here on the list owns the dialog, and the pointer d captured by the save hook refers to
    // that same object.
    lista->defineDialogo(std::move(dialogo));
    return lista;
}

} // namespace lancamentos
