// "Outras Operações" of the contribution page: PIS and COFINS contributions of operations no outgoing document
// carries; the bases are the operation value and the contributions base times rate.
#include "assessment/apuracao_detalhe_form.h"
#include "assessment/listas/consultas_compartilhadas.h"
#include "assessment/listas/lista_lancamentos.h"
#include "assessment/listas/lista_sql.h"
#include "data/rotinas.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/pesquisa_global.h"
#include "platform/ui/guard.h"

#include <QShortcut>

namespace lancamentos {
namespace {

// Serves both as the caption of option 1 and as the DESC_TIPO_CONTRIBUICAO a new row starts with,
// so the two texts cannot drift apart. It holds plain bytes, hence the fromUtf8 where it goes into
// a field.
const char* kBasica = "Contribuição Exclusivamente a Alíquota Básica";

// Edits the current row of the dataset it is given. The handlers here fill in the descriptions
// that belong to typed or picked codes; the checks and computed amounts of a save sit in
// antesDeGravar, set by criaOutrasContribuicoes, which reaches into the public members below.
class TF_ApuracaoPISCOFINSDetalheContribuicaoOutrasOperacoes : public DialogoLancamento {
public:
    // conta receives the company as a function, so each call reads the company the row has at that
    // moment, even after the user picks another one in dlcEmpresa.
    TF_ApuracaoPISCOFINSDetalheContribuicaoOutrasOperacoes(QWidget* parent, db::Dataset& dados,
                                                           TF_ApuracaoPISCOFINSDetalhe& form)
        : DialogoLancamento(parent, "F_ApuracaoPISCOFINSDetalheContribuicaoOutrasOperacoes",
                            QStringLiteral("Outras Operações Contribuição - Apuração PIS/COFINS"), dados),
          form_(form), conta(*this, [this] { return dados_["CODIGO_EMPRESA"].value(); }, true) {
        Q_Empresa = &lista("Q_Empresa", "/*PRG 8841*/ " + sqlEmpresasDoEscopo());
        // Limits the choice to operations marked 'D'; the credits dialog offers those marked 'C'
        // from the same table.
        Q_OperacaoPisCofins = &lista("Q_OperacaoPisCofins",
                                     "/*PRG 8841*/ SELECT ID_OPERACAO_PIS_COFINS, DESCRICAO, ID_OPERACAO_PIS_COFINS || "
                                     "' - ' || DESCRICAO AS EXIBIDO FROM OPERACAO_PIS_COFINS WHERE OPERACAO = 'D' "
                                     "ORDER BY ID_OPERACAO_PIS_COFINS");
        dlcEmpresa = combo("dlcEmpresa", "CODIGO_EMPRESA", *Q_Empresa, "CODIGO_EMPRESA", "EXIBIDO");
        DBLookupComboBox1 = combo("DBLookupComboBox1", "ID_OPERACAO_PIS_COFINS", *Q_OperacaoPisCofins,
                                  "ID_OPERACAO_PIS_COFINS", "EXIBIDO");
        DBEdit1 = edit("DBEdit1", "ID_ENTIDADE");
        b_entidade = pesquisa("b_entidade");
        cxDBDateEdit1 = data("cxDBDateEdit1", "DATA");
        DBEdit2 = edit("DBEdit2", "VALOR_OPERACAO");
        DBEdit3 = edit("DBEdit3", "CST_PIS");
        b_cst = pesquisa("b_cst");
        DBEdit4 = edit("DBEdit4", "ALIQUOTA_PIS");
        DBEdit5 = edit("DBEdit5", "ALIQUOTA_COFINS");
        DBEdit6 = edit("DBEdit6", "DESCRICAO");
        cxDBRadioGroup6 = radio("cxDBRadioGroup6", QStringLiteral("Tipo de Contribuição"), "TIPO_CONTRIBUICAO",
                                {{1, kBasica}, {2, "Contribuição a Alíquotas Específicas"}});
        // Must come before the linha calls, which lay out processo.origem and processo.numero.
        processo = criaProcesso(*this, "dbrgOrigem", "DBEdit7");
        linha(QStringLiteral("Empresa"), {dlcEmpresa});
        linha(QStringLiteral("Operação"), {DBLookupComboBox1});
        linha(QStringLiteral("Entidade"), {DBEdit1, b_entidade, texto("RAZAO_SOCIAL", "RAZAO_SOCIAL")});
        linha(QStringLiteral("Data"), {cxDBDateEdit1});
        linha(QStringLiteral("Valor"), {DBEdit2});
        linha(QStringLiteral("CST"), {DBEdit3, b_cst, texto("DESCRICAO_SITUACAO_PIS_COFINS", "DESCRICAO_SITUACAO_PIS_COFINS")});
        linha(QStringLiteral("Alíquota PIS"), {DBEdit4, rotulo("%")});
        linha(QStringLiteral("Alíquota COFINS"), {DBEdit5, rotulo("%")});
        linha(QStringLiteral("Descrição"), {DBEdit6});
        linha(QStringLiteral("Conta Contábil"), {conta.edContaContabil, conta.b_ContaContabil, conta.descricaoConta});
        linha(QStringLiteral("Objeto de Custo"), {conta.edObjetoCusto, conta.b_ObjetoCusto, conta.descricaoObjeto});
        linha(QString(), {cxDBRadioGroup6});
        linha(QStringLiteral("Processo Referenciado"), {processo.origem});
        linha(QStringLiteral("Número Processo"), {processo.numero});
        FirstTabField = dlcEmpresa;
        resize(720, 600);

        processo.origem->onClick = [this] { processo.clique(); };
        // The row keeps the type as a number and its caption as text, and the grid shows the text.
        // A click therefore copies the caption of the chosen button, e.g. kBasica for option 1.
        cxDBRadioGroup6->onClick = [this] {
            dados_["DESC_TIPO_CONTRIBUICAO"].setValue(cxDBRadioGroup6->button(cxDBRadioGroup6->itemIndex())->text());
        };
        // activated fires only when the user chooses an item, so loading a row does not rewrite
        // its description. The key is read from the row, not from the combo, so the field must
        // already hold the new choice here.
        connect(DBLookupComboBox1, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
            ui::guarded([this] {
                dados_["DESCRICAO_OPERACAO_PIS_COFINS"].setValue(BuscaValor(
                    "OPERACAO_PIS_COFINS", "DESCRICAO", "ID_OPERACAO_PIS_COFINS", QString(), dados_["ID_OPERACAO_PIS_COFINS"].value()));
            });
        });
        ui::connectGuarded(b_entidade, &QToolButton::clicked, this, [this](auto&&...) { b_entidadeClick(); });
        ui::connectGuarded(b_cst, &QToolButton::clicked, this, [this](auto&&...) { b_cstClick(); });
        DBEdit1->onExit = [this] { DBEdit1Exit(); };
        DBEdit3->onExit = [this] { DBEdit3Exit(); };
        for (auto [campo, botao] : {std::pair{DBEdit1, b_entidade}, std::pair{DBEdit3, b_cst}}) {
            // WidgetShortcut limits F3 to the edit that has the focus, so the two shortcuts of
            // this dialog do not compete.
            auto* s = new QShortcut(QKeySequence(Qt::Key_F3), campo, nullptr, nullptr, Qt::WidgetShortcut);
            // A plain copy is needed because a C++17 lambda cannot portably capture a structured
            // binding such as botao.
            QToolButton* b = botao;
            connect(s, &QShortcut::activated, this, [b] {
                if (b->isEnabled()) b->click();
            });
        }
    }

    void FormShow() override {
        // Bound on each show and before the base class runs, because the assessment record may
        // have another company than at the last show.
        Q_Empresa->bind("EMPRESA", form_.registroApuracao()["CODIGO_EMPRESA"].value());
        DialogoLancamento::FormShow();
        if (!inserindo()) {
            // An existing row only gets its looked-up descriptions refreshed. Each lookup has its
            // own guard, so they are handled one by one.
            ui::guarded([this] { DBEdit3Exit(); });
            processo.mostra(false);
            ui::guarded([this] { conta.edContaContabilExit(); });
        } else {
            ui::guarded([this] { DBEdit3Exit(); });
            processo.clique();
            // A new row takes its type from the assessment record. An existing row keeps its own,
            // which is why this is done only when inserting.
            dados_["TIPO_CONTRIBUICAO"].setValue(form_.registroApuracao()["TIPO_CONTRIBUICAO"].value());
        }
    }

    void b_entidadeClick() {
        DBEdit1->setFocus();
        if (!F_PesquisaGlobal5) return;
        // A null result leaves the row as it was. After a pick the order matters: the field is
        // set, the edit is reloaded from it, and only then does DBEdit1Exit run, since that method
        // tests the text of the edit and would clear the name if the text were still empty.
        const db::Value e = F_PesquisaGlobal5->Open(
            "SELECT ID_ENTIDADE AS \"Código\", NOME AS \"Razão Social\", NOME AS \"Nome Fantasia\", CPF_CNPJ AS \"CNPJ\" "
            "FROM ENTIDADE ORDER BY NOME",
            1, 3, 1, pgWordSearch);
        if (e.isNull()) return;
        dados_["ID_ENTIDADE"].setValue(e);
        DBEdit1->readFromField();
        DBEdit1Exit();
    }
    void DBEdit1Exit() {
        // Emptiness is judged by the text, so a code of blanks alone also clears the name; the
        // lookup further down uses the field value.
        if (DBEdit1->text().trimmed().isEmpty()) {
            dados_["RAZAO_SOCIAL"].clear();
            return;
        }
        dados_["RAZAO_SOCIAL"].setValue(BuscaValor("ENTIDADE", "NOME", "ID_ENTIDADE", QString(), dados_["ID_ENTIDADE"].value()));
    }
    void b_cstClick() {
        DBEdit3->setFocus();
        if (!F_PesquisaGlobal5) return;
        // COALESCE keeps the situations without an operation: NULL <> 'E' is not true in SQL and
        // would drop them, while ' ' <> 'E' is true.
        const db::Value c = F_PesquisaGlobal5->Open(
            "SELECT CODIGO_SITUACAO_PIS_COFINS AS \"CST\", DESCRICAO AS \"Descrição\" FROM SITUACAO_TRIBUTARIA_PIS_COFINS "
            "WHERE COALESCE(OPERACAO, ' ') <> 'E'",
            1, 0, 1, pgWordSearch);
        if (c.isNull()) return;
        // The dialog has a single CST edit, so the pick goes to both taxes. A typed code reaches
        // CST_COFINS only on save, where it is copied from CST_PIS.
        dados_["CST_PIS"].setValue(c);
        dados_["CST_COFINS"].setValue(c);
        DBEdit3->readFromField();
        DBEdit3Exit();
    }
    // Runs on leaving the edit, after a pick and on every show, so it also meets a new row that
    // has no CST yet.
    void DBEdit3Exit() {
        saidaCst(dados_, "DESCRICAO_SITUACAO_PIS_COFINS", "E",
                 QStringLiteral("ATENÇÃO: Apenas é permitido informar Situação Tributária de Operação igual a Saída ou "
                                "Outros. Por favor verifique!"),
                 DBEdit4, DBEdit5, DBEdit3);
    }

    // Held by reference: the form must outlive the dialog.
    TF_ApuracaoPISCOFINSDetalhe& form_;
    // Also read on save, where validaConta takes its address.
    ContaObjeto conta;
    Processo processo;
    db::Query *Q_Empresa, *Q_OperacaoPisCofins;
    TDBLookupComboBox *dlcEmpresa, *DBLookupComboBox1;
    TDBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5, *DBEdit6;
    QToolButton *b_entidade, *b_cst;
    TDBDateEdit* cxDBDateEdit1;
    TDBRadioGroup* cxDBRadioGroup6;
};

} // namespace

// Describes the list, creates its dialog on the same query and ties both together with the two
// callbacks. The caller owns the result, and the dialog goes with it.
std::unique_ptr<Lista> criaOutrasContribuicoes(TF_ApuracaoPISCOFINSDetalhe& form) {
    ConfigLista config;
    config.sequencia = "SQ_PC_OUTRAS_CONTRIBUICOES";
    config.campoData = "DATA";
    config.textoPeriodo = QStringLiteral("A data da operação deve estar compreendida no período de apuração (");
    config.reabre = Reabre::ResumoContribuicao;
    config.naoNegativos = QStringList{"VALOR_OPERACAO", "ALIQUOTA_PIS", "ALIQUOTA_COFINS"};
    // CST, Alíquota and Valor Contribuição appear twice, once for each tax; the field name tells
    // the columns apart.
    config.colunas = {
        {"CODIGO_EMPRESA", QStringLiteral("Código Empresa")},
        {"DESCRICAO_OPERACAO_PIS_COFINS", QStringLiteral("Operação")},
        {"DESC_TIPO_CONTRIBUICAO", QStringLiteral("Tipo de Contribuição")},
        {"ID_ENTIDADE", QStringLiteral("Entidade")},
        {"RAZAO_SOCIAL", QStringLiteral("Nome")},
        {"DATA", QStringLiteral("Data")},
        {"VALOR_OPERACAO", QStringLiteral("Valor")},
        {"CST_PIS", QStringLiteral("CST")},
        {"BASE_CALCULO_PIS", QStringLiteral("Base Cálculo")},
        {"ALIQUOTA_PIS", QStringLiteral("Alíquota")},
        {"VALOR_PIS", QStringLiteral("Valor Contribuição")},
        {"CST_COFINS", QStringLiteral("CST")},
        {"BASE_CALCULO_COFINS", QStringLiteral("Base Calcúlo")},
        {"ALIQUOTA_COFINS", QStringLiteral("Alíquota")},
        {"VALOR_COFINS", QStringLiteral("Valor Contribuição")},
        {"CRIACAO", QStringLiteral("Criação")},
        {"ALTERACAO", QStringLiteral("Alteração")}};
    // Only amounts are totalled; a sum of percentage rates would mean nothing.
    config.somados = QStringList{"VALOR_OPERACAO", "BASE_CALCULO_PIS", "VALOR_PIS", "BASE_CALCULO_COFINS", "VALOR_COFINS"};
    config.bandasPorImposto = true;
    auto lista = std::make_unique<Lista>(form, form.outrasContribuicoes, form.Q_OutrasContribuicoes,
                                         sqlOutrasContribuicoes(), config);
    auto dialogo = std::make_unique<TF_ApuracaoPISCOFINSDetalheContribuicaoOutrasOperacoes>(
        &form, form.Q_OutrasContribuicoes, form);
    // Raw pointers for the callbacks, taken before the unique_ptrs are moved. Moving a unique_ptr
    // leaves the object where it is, so both stay valid as long as the list and its dialog exist.
    auto* d = dialogo.get();
    Lista* l = lista.get();
    lista->aposInserir = [](db::Dataset& ds) {
        ds["ORIGEM_PROCESSO"].setValue(db::Value(0));
        ds["ALIQUOTA_PIS"].setValue(db::Value(0));
        ds["ALIQUOTA_COFINS"].setValue(db::Value(0));
        // The radio group writes this text only on a click, so a new row needs a starting value.
        ds["DESC_TIPO_CONTRIBUICAO"].setValue(QString::fromUtf8(kBasica));
    };
    // The bases must be set before the amounts that are computed from them, and processo is
    // verified before limpaSeNenhum may change its fields.
    lista->antesDeGravar = [l, d](db::Dataset& ds) {
        d->processo.verifica(ds, d->processo.numero);
        l->verificaPeriodo(d->cxDBDateEdit1);
        d->processo.limpaSeNenhum(ds);
        // The file carries the row as an operation (F100) of a registered participant, if any.
        l->exige("ID_OPERACAO_PIS_COFINS");
        l->verificaEntidade("ID_ENTIDADE");
        l->exigeCst("CST_PIS");
        // Both bases are taken again from the operation value at each save, so a changed value
        // cannot leave an old base behind.
        ds["BASE_CALCULO_PIS"].setValue(ds["VALOR_OPERACAO"].value());
        ds["BASE_CALCULO_COFINS"].setValue(ds["VALOR_OPERACAO"].value());
        ds["CST_COFINS"].setValue(ds["CST_PIS"].value());
        // Stored unrounded, as computed.
        ds["VALOR_PIS"].setValue(db::Value(ds["BASE_CALCULO_PIS"].asFloat() * (ds["ALIQUOTA_PIS"].asFloat() / 100)));
        // Rates are percentages: a base of 1000 at 7.6 gives 1000 * 0.076 = 76, and 333.33 at 7.6
        // gives about 25.33308, not 25.33.
        ds["VALOR_COFINS"].setValue(
            db::Value(ds["BASE_CALCULO_COFINS"].asFloat() * (ds["ALIQUOTA_COFINS"].asFloat() / 100)));
        l->carimba();
        validaConta(ds, &d->conta);
    };
    // Ownership passes to the list and dialogo is empty afterwards; from here on only d reaches
    // the dialog.
    lista->defineDialogo(std::move(dialogo));
    return lista;
}

} // namespace lancamentos
