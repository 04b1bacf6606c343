// "Outras Operações" of the credits page: PIS and COFINS credits of operations no incoming document carries; the
// base is the operation value and the credit is split into MI, NT and EX parts on save.
#include "assessment/apuracao_detalhe_form.h"
#include "assessment/listas/consultas_compartilhadas.h"
#include "assessment/listas/divisao_credito.h"
#include "assessment/listas/lista_lancamentos.h"
#include "assessment/listas/lista_sql.h"
#include "data/rotinas.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/pesquisa_global.h"
#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"

#include <QShortcut>

namespace lancamentos {
namespace {

// Edits the current row of the dataset it is given. It keeps the entity and CST descriptions in
// step with their codes, while the bases, the split and the remaining descriptions are left to
// antesDeGravar, set by criaOutrosCreditos.
class TF_ApuracaoPISCOFINSDetalheCreditosOutrasOperacoes : public DialogoLancamento {
public:
    // The company goes to conta as a function and not as a value, so a company changed during
    // editing is seen at the next call.
    TF_ApuracaoPISCOFINSDetalheCreditosOutrasOperacoes(QWidget* parent, db::Dataset& dados,
                                                       TF_ApuracaoPISCOFINSDetalhe& form)
        : DialogoLancamento(parent, "F_ApuracaoPISCOFINSDetalheCreditosOutrasOperacoes",
                            QStringLiteral("Outras Operações Crédito  - Apuração PIS/COFINS "), dados),
          form_(form), conta(*this, [this] { return dados_["CODIGO_EMPRESA"].value(); }, true) {
        Q_TipoCreditoPisCofins = &lista("Q_TipoCreditoPisCofins",
                                        "/*PRG# 8840*/ SELECT CODIGO_CREDITO, CODIGO_CREDITO || ' - ' || DESCRICAO AS "
                                        "EXIBIDO FROM TIPO_CREDITO_PIS_COFINS ORDER BY CODIGO_CREDITO");
        Q_BaseCreditoPisCofins = &lista("Q_BaseCreditoPisCofins",
                                        "/*PRG# 8840*/ SELECT CODIGO_CREDITO, CODIGO_CREDITO || ' - ' || DESCRICAO AS "
                                        "EXIBIDO FROM BASE_CREDITO_PIS_COFINS ORDER BY CODIGO_CREDITO");
        // ORDER BY 1 sorts by the first selected column, the operation key, not by the text shown.
        Q_OperacaoPisCofins = &lista("Q_OperacaoPisCofins",
                                     "/*PRG# 8840*/ SELECT ID_OPERACAO_PIS_COFINS, ID_OPERACAO_PIS_COFINS || ' - ' || "
                                     "DESCRICAO AS EXIBIDO FROM OPERACAO_PIS_COFINS WHERE OPERACAO = 'C' ORDER BY 1");
        Q_Empresa = &lista("Q_Empresa", "/*PRG# 8840*/ " + sqlEmpresasDoEscopo());
        DBLTipoCredito = combo("DBLTipoCredito", "CODIGO_TIPO_CREDITO", *Q_TipoCreditoPisCofins, "CODIGO_CREDITO", "EXIBIDO");
        DBLBaseCredito = combo("DBLBaseCredito", "CODIGO_BASE_CREDITO", *Q_BaseCreditoPisCofins, "CODIGO_CREDITO", "EXIBIDO");
        DBLOperacao = combo("DBLOperacao", "ID_OPERACAO_PIS_COFINS", *Q_OperacaoPisCofins, "ID_OPERACAO_PIS_COFINS",
                            "EXIBIDO");
        // Bound to CODIGO_ENTIDADE, the code as typed. ID_ENTIDADE is filled from it when the edit
        // is left and again on save.
        DBEEntidade = edit("DBEEntidade", "CODIGO_ENTIDADE");
        b_entidade = pesquisa("b_entidade");
        // Stores 0 or 1. No click handler copies the caption; DESC_ORIGEM is derived from the
        // number on save.
        RGOrigem = radio("RGOrigem", QString(), "ORIGEM_CREDITO", {{0, "Mercado Interno"}, {1, "Importação"}});
        cxDBDateEdit1 = data("cxDBDateEdit1", "DATA");
        DBEValor = edit("DBEValor", "VALOR_OPERACAO");
        DBCST = edit("DBCST", "CST_PIS");
        SpeedButton1 = pesquisa("SpeedButton1");
        DBEAliquotaPIS = edit("DBEAliquotaPIS", "ALIQUOTA_PIS");
        DBEAliquotaCofins = edit("DBEAliquotaCofins", "ALIQUOTA_COFINS");
        DBEDescricao = edit("DBEDescricao", "DESCRICAO");
        dlcEmpresa = combo("dlcEmpresa", "CODIGO_EMPRESA", *Q_Empresa, "CODIGO_EMPRESA", "EXIBIDO");
        // Must precede the linha calls and the upper-case loop, which use its controls.
        processo = criaProcesso(*this, "RGOrigemProcesso", "DBENumeroProcesso");
        linha(QStringLiteral("Tipo de Crédito"), {DBLTipoCredito});
        linha(QStringLiteral("Base de Crédito"), {DBLBaseCredito});
        linha(QStringLiteral("Operação"), {DBLOperacao});
        linha(QStringLiteral("Entidade"), {DBEEntidade, b_entidade, texto("NOME_ENTIDADE", "NOME_ENTIDADE")});
        linha(QStringLiteral("Origem"), {RGOrigem});
        linha(QStringLiteral("Data"), {cxDBDateEdit1});
        linha(QStringLiteral("Valor"), {DBEValor});
        linha(QStringLiteral("CST"), {DBCST, SpeedButton1, texto("DESC_CST", "DESC_CST")});
        linha(QStringLiteral("Alíquota PIS"), {DBEAliquotaPIS, rotulo("%")});
        linha(QStringLiteral("Alíquota COFINS"), {DBEAliquotaCofins, rotulo("%")});
        linha(QStringLiteral("Descrição"), {DBEDescricao});
        linha(QStringLiteral("Empresa"), {dlcEmpresa});
        linha(QStringLiteral("Conta Contábil"), {conta.edContaContabil, conta.b_ContaContabil, conta.descricaoConta});
        linha(QStringLiteral("Objeto de Custo"), {conta.edObjetoCusto, conta.b_ObjetoCusto, conta.descricaoObjeto});
        linha(QStringLiteral("Processo Referenciado"), {processo.origem});
        linha(QStringLiteral("Número Processo"), {processo.numero});
        for (auto* e : {DBEDescricao, processo.numero})
            connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
                // Turns typing into capitals, "ab1" becoming "AB1". textEdited is not emitted by
                // setText, so this does not call itself. The comparison avoids a needless setText,
                // which would send the cursor to the end while the user edits in the middle of the
                // text.
                if (t != t.toUpper()) e->setText(t.toUpper());
            });
        FirstTabField = DBLTipoCredito;
        resize(720, 640);

        processo.origem->onClick = [this] { processo.clique(); };
        ui::connectGuarded(b_entidade, &QToolButton::clicked, this, [this](auto&&...) { b_entidadeClick(); });
        ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, [this](auto&&...) { SpeedButton1Click(); });
        DBEEntidade->onExit = [this] { DBEEntidadeExit(); };
        DBCST->onExit = [this] { DBCSTExit(); };
        for (auto [campo, botao] : {std::pair{DBEEntidade, b_entidade}, std::pair{DBCST, SpeedButton1}}) {
            // F3 acts only in the edit that has the focus, so each of the two edits opens its own
            // search.
            auto* s = new QShortcut(QKeySequence(Qt::Key_F3), campo, nullptr, nullptr, Qt::WidgetShortcut);
            // Copied to an ordinary variable because C++17 does not portably allow capturing a
            // structured binding in a lambda.
            QToolButton* b = botao;
            connect(s, &QShortcut::activated, this, [b] { b->click(); });
        }
    }

    void FormShow() override {
        // Comes before the base class's FormShow, so the company list already has its parameter
        // when that runs, and it follows the assessment record at each show.
        Q_Empresa->bind("EMPRESA", form_.registroApuracao()["CODIGO_EMPRESA"].value());
        DialogoLancamento::FormShow();
        // Both branches refresh the CST description. An existing row then gets its account
        // description as well, while a new one starts from the state that processo.clique derives.
        if (!inserindo()) {
            ui::guarded([this] { DBCSTExit(); });
            processo.mostra(false);
            ui::guarded([this] { conta.edContaContabilExit(); });
        } else {
            ui::guarded([this] { DBCSTExit(); });
            processo.clique();
        }
    }

    void b_entidadeClick() {
        DBEEntidade->setFocus();
        if (!F_PesquisaGlobal5) return;
        const db::Value e = F_PesquisaGlobal5->Open(
            "SELECT ID_ENTIDADE AS \"Código\", NOME AS \"Nome\" FROM ENTIDADE", 1, 2, 3, pgWordSearch);
        // Nothing picked, nothing changed. Otherwise the code is stored and shown first, and
        // DBEEntidadeExit then derives the name and key from the field, just as for a typed code.
        if (e.isNull()) return;
        dados_["CODIGO_ENTIDADE"].setValue(e);
        DBEEntidade->readFromField();
        DBEEntidadeExit();
    }
    void DBEEntidadeExit() {
        // A cleared code clears the entity.
        if (dados_["CODIGO_ENTIDADE"].isNull()) {
            // Fields that are already null are left alone, so passing through an empty edit writes
            // nothing to the row.
            if (!dados_["ID_ENTIDADE"].isNull()) dados_["ID_ENTIDADE"].clear();
            if (!dados_["NOME_ENTIDADE"].isNull()) dados_["NOME_ENTIDADE"].clear();
            return;
        }
        const db::Value codigo = dados_["CODIGO_ENTIDADE"].value();
        dados_["NOME_ENTIDADE"].setValue(BuscaValor("ENTIDADE", "NOME", "ID_ENTIDADE", QString(), codigo));
        // The key is looked up in ENTIDADE instead of being copied from the typed code, so it
        // holds what the table returns for that code.
        dados_["ID_ENTIDADE"].setValue(BuscaValor("ENTIDADE", "ID_ENTIDADE", "ID_ENTIDADE", QString(), codigo));
    }
    void SpeedButton1Click() {
        DBCST->setFocus();
        if (!F_PesquisaGlobal5) return;
        // Situations without an operation stay in the search: COALESCE turns their NULL into ' ',
        // which differs from 'S', whereas NULL <> 'S' would exclude them.
        const db::Value c = F_PesquisaGlobal5->Open(
            "SELECT CODIGO_SITUACAO_PIS_COFINS AS \"CST\", DESCRICAO AS \"Descrição\" FROM SITUACAO_TRIBUTARIA_PIS_COFINS "
            "WHERE COALESCE(OPERACAO, ' ') <> 'S'",
            1, 2, 3, pgWordSearch);
        if (c.isNull()) return;
        // Only CST_PIS is set; the save copies it to CST_COFINS, for picked and typed codes alike.
        dados_["CST_PIS"].setValue(c);
        DBCST->readFromField();
        DBCSTExit();
    }
    void DBCSTExit() {
        // Excludes 'S', as the search does, but passes nullptr where the contribution dialog
        // passes its CST edit.
        saidaCst(dados_, "DESC_CST", "S", QString::fromUtf8(kSoEntradaOuOutros), DBEAliquotaPIS, DBEAliquotaCofins, nullptr);
    }

    // A reference, so the dialog must not outlive the form.
    TF_ApuracaoPISCOFINSDetalhe& form_;
    ContaObjeto conta;
    // Assigned in the constructor body; the save callback also uses it directly, through the
    // dialog pointer.
    Processo processo;
    db::Query *Q_TipoCreditoPisCofins, *Q_BaseCreditoPisCofins, *Q_OperacaoPisCofins, *Q_Empresa;
    TDBLookupComboBox *DBLTipoCredito, *DBLBaseCredito, *DBLOperacao, *dlcEmpresa;
    TDBEdit *DBEEntidade, *DBEValor, *DBCST, *DBEAliquotaPIS, *DBEAliquotaCofins, *DBEDescricao;
    QToolButton *b_entidade, *SpeedButton1;
    TDBRadioGroup* RGOrigem;
    TDBDateEdit* cxDBDateEdit1;
};

} // namespace

// Sets up the list, its dialog and the callbacks that join them. Dialog and list work on the same
// Q_OutrosCreditos, so what the user edits is the very row that antesDeGravar completes.
std::unique_ptr<Lista> criaOutrosCreditos(TF_ApuracaoPISCOFINSDetalhe& form) {
    ConfigLista config;
    config.sequencia = "SQ_PC_OUTROS_CREDITOS";
    config.campoData = "DATA";
    config.textoPeriodo = QStringLiteral("A data da operação deve estar compreendida no período de apuração (");
    config.reabre = Reabre::CreditosBaseCredito;
    config.naoNegativos = QStringList{"VALOR_OPERACAO", "ALIQUOTA_PIS", "ALIQUOTA_COFINS"};
    config.colunas = {
        {"CODIGO_EMPRESA", QStringLiteral("Código Empresa")},
        {"CODIGO_TIPO_CREDITO", QStringLiteral("Tipo Crédito")},
        {"CODIGO_BASE_CREDITO", QStringLiteral("Base Crédito")},
        {"DESC_OPERACAO", QStringLiteral("Operação")},
        {"CODIGO_ENTIDADE", QStringLiteral("Entidade")},
        {"NOME_ENTIDADE", QStringLiteral("Nome")},
        {"DESC_ORIGEM", QStringLiteral("Origem")},
        {"DATA", QStringLiteral("Data")},
        {"VALOR_OPERACAO", QStringLiteral("Valor")}};
    // Appends the columns the credit lists share, so they follow the nine above and must be added
    // before the list takes the configuration.
    acrescentaColunasDosCreditos(config.colunas);
    // VALOR_OPERACAO belongs to this list; the other totals come from the shared helper and have
    // to match the shared columns.
    config.somados = QStringList{"VALOR_OPERACAO"} + somasDosCreditos();
    config.bandasPorImposto = true;
    auto lista = std::make_unique<Lista>(form, form.outrosCreditos, form.Q_OutrosCreditos, sqlOutrosCreditos(), config);
    auto dialogo = std::make_unique<TF_ApuracaoPISCOFINSDetalheCreditosOutrasOperacoes>(&form, form.Q_OutrosCreditos, form);
    // The callbacks outlive this function and so hold plain pointers. Those to the list and the
    // dialog survive the later moves, which change only the owner; the one to the form requires
    // that the form outlive the list.
    auto* d = dialogo.get();
    Lista* l = lista.get();
    TF_ApuracaoPISCOFINSDetalhe* f = &form;
    lista->aposInserir = [](db::Dataset& ds) {
        // Zero is also a real choice for ORIGEM_CREDITO: a new row starts as Mercado Interno.
        for (const char* c : {"ALIQUOTA_PIS", "ALIQUOTA_COFINS", "ORIGEM_CREDITO", "ORIGEM_PROCESSO"})
            ds[c].setValue(db::Value(0));
    };
    // Checks come first, then the fields derived from the row. The CST is copied to COFINS before
    // the split, so the split finds both codes filled.
    lista->antesDeGravar = [l, d, f](db::Dataset& ds) {
        d->processo.verifica(ds, nullptr);
        l->verificaPeriodo(d->cxDBDateEdit1);
        // The file carries the row as an operation (F100) of a registered participant, if any.
        l->exige("ID_OPERACAO_PIS_COFINS");
        // Stores the key returned by the check, replacing what DBEEntidadeExit left there, so the
        // saved key belongs to the code as it stands now.
        ds["ID_ENTIDADE"].setValue(l->verificaEntidade("CODIGO_ENTIDADE"));
        l->exigeCst("CST_PIS");
        // Any value other than 0 counts as Importação.
        ds["DESC_ORIGEM"].setValue(ds["ORIGEM_CREDITO"].asInteger() != 0 ? QStringLiteral("Importação")
                                                                         : QStringLiteral("Mercado Interno"));
        ds["CST_COFINS"].setValue(ds["CST_PIS"].value());
        // The function passed in supplies the bases: an operation of 1000 gives 1000 for PIS and
        // 1000 for COFINS. It captures ds by reference, so it may only be used while this callback
        // is running.
        divideSeCstExiste(*f, ds, 0, 0, [&ds] {
            ds["BASE_CALCULO_PIS"].setValue(ds["VALOR_OPERACAO"].value());
            ds["BASE_CALCULO_COFINS"].setValue(ds["VALOR_OPERACAO"].value());
        });
        l->carimba();
        d->processo.limpaSeNenhum(ds);
        // No handler of the combo writes this description, so it is brought up to date here for
        // the grid. The lookup is limited to 'C', like the combo, and if it finds nothing the
        // former text stays.
        if (!ds["ID_OPERACAO_PIS_COFINS"].isNull()) {
            const db::Value desc = BuscaValor("OPERACAO_PIS_COFINS", "DESCRICAO", "ID_OPERACAO_PIS_COFINS",
                                              "OPERACAO = 'C'", ds["ID_OPERACAO_PIS_COFINS"].value());
            if (!desc.isNull()) ds["DESC_OPERACAO"].setValue(desc);
        }
        validaConta(ds, &d->conta);
    };
    // The list becomes the owner of the dialog; the pointer d held by the callback remains good
    // for as long as the list keeps it.
    lista->defineDialogo(std::move(dialogo));
    return lista;
}

} // namespace lancamentos
