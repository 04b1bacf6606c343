// "Ajustes" of the credits page: manual adjustments of a PIS or COFINS credit; the rate and the credit type must
// occur among the incoming documents of the period.
#include "assessment/apuracao_detalhe_form.h"
#include "assessment/listas/consultas_compartilhadas.h"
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
#include <cmath>

namespace lancamentos {
namespace {

// Dialog for one credit adjustment. Choosing a code fills its description column at once, while
// the ledger account is typed or searched for and has its description looked up when the field is
// left. The form is kept so that these lookups use the company of the current assessment.
// Acceptance of the row is decided later, in the save hook of criaAjustesCreditos.
class TF_ApuracaoPisCofinsDetalheCreditos : public DialogoLancamento {
public:
    TF_ApuracaoPisCofinsDetalheCreditos(QWidget* parent, db::Dataset& dados, TF_ApuracaoPISCOFINSDetalhe& form)
        : DialogoLancamento(parent, "F_ApuracaoPisCofinsDetalheCreditos",
                            QStringLiteral("Ajustes Créditos Apuração PIS/COFINS "), dados),
          form_(form) {
        Q_Tipo_Imposto = &lista("Q_Tipo_Imposto",
                                "/*PRG# 8851*/ SELECT CODIGO_TIPO_IMPOSTO, DESCRICAO, CODIGO_TIPO_IMPOSTO || ' - ' || "
                                "DESCRICAO AS EXIBIDO FROM TIPO_IMPOSTO WHERE CODIGO_TIPO_IMPOSTO IN (3, 4) ORDER BY 1");
        Q_Ajuste_pis_cofins = &lista("Q_Ajuste_pis_cofins",
                                     "/*PRG# 8851*/ SELECT CODIGO_AJUSTE, DESCRICAO, CODIGO_AJUSTE || ' - ' || DESCRICAO "
                                     "AS EXIBIDO FROM AJUSTE_PIS_COFINS ORDER BY 1");
        // These three choices are constants in the query, with no table behind them. The handler
        // of DBLookupComboBox2 turns the same codes into MI, NT and EX, so both places must change
        // together.
        Q_Tipo_Receita = &lista("Q_Tipo_Receita",
                                "/*PRG# 8851*/ SELECT 1 AS CODIGO, 'MI - Tributado Mercado Interno' AS TEXTO UNION ALL "
                                "SELECT 2, 'NT - Não Tributado Mercado Interno' UNION ALL SELECT 3, 'EX - Exportação'");
        Q_Tipo_Credito = &lista("Q_Tipo_Credito",
                                "/*PRG# 8851*/ SELECT CODIGO_CREDITO, DESCRICAO, CODIGO_CREDITO || ' - ' || DESCRICAO "
                                "AS EXIBIDO FROM TIPO_CREDITO_PIS_COFINS ORDER BY 1");
        DBLookupComboBox1 = combo("DBLookupComboBox1", "CODIGO_TIPO_IMPOSTO", *Q_Tipo_Imposto, "CODIGO_TIPO_IMPOSTO",
                                  "EXIBIDO");
        dbr_tipo = radio("dbr_tipo", QString(), "TIPO_AJUSTE", {{0, "Redução"}, {1, "Acréscimo"}});
        DBLookupComboBox4 = combo("DBLookupComboBox4", "CODIGO_AJUSTE", *Q_Ajuste_pis_cofins, "CODIGO_AJUSTE", "EXIBIDO");
        DBEdit1 = edit("DBEdit1", "NUMERO_DOCUMENTO");
        DBEdit2 = edit("DBEdit2", "DESCRICAO_AJUSTE");
        cxDBDateEdit1 = data("cxDBDateEdit1", "DATA");
        DBNumEdit1 = edit("DBNumEdit1", "VALOR");
        DBLookupComboBox2 = combo("DBLookupComboBox2", "CODIGO_TIPO_RECEITA", *Q_Tipo_Receita, "CODIGO", "TEXTO");
        DBLookupComboBox3 = combo("DBLookupComboBox3", "CODIGO_TIPO_CREDITO", *Q_Tipo_Credito, "CODIGO_CREDITO", "EXIBIDO");
        DBEdit3 = edit("DBEdit3", "ALIQUOTA");
        dbr_origem_credito = radio("dbr_origem_credito", QString(), "ORIGEM_CREDITO",
                                   {{0, "Operações próprias"}, {1, "Evento de incorporação, cisão ou fusão"}});
        // The user types the account number here; the account's key, CODIGO_CONTA_CONTABIL, is
        // resolved at saving time.
        DBEdit4 = edit("DBEdit4", "conta_contabil");
        btnContaContabil = pesquisa("btnContaContabil", QStringLiteral("Pesquisar contas"));
        linha(QStringLiteral("Imposto"), {DBLookupComboBox1});
        linha(QStringLiteral("Tipo"), {dbr_tipo});
        linha(QStringLiteral("Código Ajuste"), {DBLookupComboBox4});
        linha(QStringLiteral("Processo, Documento\nou Ato concessório"), {DBEdit1});
        linha(QStringLiteral("Descrição do Ajuste"), {DBEdit2});
        linha(QStringLiteral("Data"), {cxDBDateEdit1});
        linha(QStringLiteral("Valor"), {DBNumEdit1});
        linha(QStringLiteral("Tipo Receita"), {DBLookupComboBox2});
        linha(QStringLiteral("Tipo Crédito"), {DBLookupComboBox3});
        linha(QStringLiteral("Alíquota"), {DBEdit3});
        linha(QStringLiteral("Origem Crédito"), {dbr_origem_credito});
        linha(QStringLiteral("Conta Contábil"),
              {DBEdit4, btnContaContabil, texto("descricao_conta_contabil", "DESCRICAO_CONTA_CONTABIL")});
        FirstTabField = DBLookupComboBox1;
        resize(620, 480);

        // Close-ups: the description columns of the grid follow the chosen codes.
        auto segue = [this](TDBLookupComboBox* c, std::function<void()> f) {
            // Qt emits activated when the user picks an entry, not when the program moves the
            // selection, so loading a row leaves its stored descriptions alone. The callback is
            // copied into the connection because the local function object is gone by the time it
            // fires.
            connect(c, QOverload<int>::of(&QComboBox::activated), this, [f](int) { ui::guarded(f); });
        };
        // The code is read from the dataset and not from the combo, so this depends on the combo
        // having written its field before the handler runs. The three handlers below depend on the
        // same order.
        segue(DBLookupComboBox1, [this] {
            dados_["DESC_TIPO_IMPOSTO"].setValue(BuscaValor("TIPO_IMPOSTO", "DESCRICAO", "CODIGO_TIPO_IMPOSTO", QString(),
                                                            dados_["CODIGO_TIPO_IMPOSTO"].value()));
        });
        // DESC_AJUSTE is the description belonging to the code and is what the grid shows;
        // DESCRICAO_AJUSTE is the free text typed by the user.
        segue(DBLookupComboBox4, [this] {
            dados_["DESC_AJUSTE"].setValue(
                BuscaValor("AJUSTE_PIS_COFINS", "DESCRICAO", "CODIGO_AJUSTE", QString(), dados_["CODIGO_AJUSTE"].value()));
        });
        segue(DBLookupComboBox2, [this] {
            const int r = int(dados_["CODIGO_TIPO_RECEITA"].asInteger());
            // Code 2, for example, becomes "NT"; a code outside 1 to 3 leaves the column null.
            dados_["DESC_RECEITA"].setValue(r == 1 ? db::Value("MI") : r == 2 ? db::Value("NT") : r == 3 ? db::Value("EX") : db::Value());
        });
        segue(DBLookupComboBox3, [this] {
            dados_["DESC_TIPO_CREDITO"].setValue(BuscaValor("TIPO_CREDITO_PIS_COFINS", "DESCRICAO", "CODIGO_CREDITO",
                                                            QString(), dados_["CODIGO_TIPO_CREDITO"].value()));
        });
        ui::connectGuarded(btnContaContabil, &QToolButton::clicked, this, [this](auto&&...) { btnContaContabilClick(); });
        DBEdit4->onExit = [this] { DBEdit4Exit(); };
        // The widget context limits F3 to the moments when the account field has the focus. Going
        // through click() makes the key obey the button's state, since Qt ignores a click on a
        // disabled button.
        auto* s = new QShortcut(QKeySequence(Qt::Key_F3), DBEdit4, nullptr, nullptr, Qt::WidgetShortcut);
        connect(s, &QShortcut::activated, this, [this] { btnContaContabil->click(); });
    }

    void FormShow() override {
        DialogoLancamento::FormShow();
        focaSePuder(DBLookupComboBox1);
    }

    // The number passes through asInteger, so the text put into the search's SQL is a plain
    // integer.
    QString empresa() const { return QString::number(form_.registroApuracao()["CODIGO_EMPRESA"].asInteger()); }

    // Lets the user pick an account, then follows the same path as typing one: the field is set,
    // the control refreshed and the exit handler run.
    void btnContaContabilClick() {
        DBEdit4->setFocus();
        if (!F_PesquisaGlobal5) return;
        // The search receives finished SQL text, so the :EMPRESA marker is replaced by the number
        // instead of being bound.
        const db::Value conta = F_PesquisaGlobal5->Open(
            QStringLiteral("SELECT C.CONTA AS \"Conta\", C.CLASSIFICACAO AS \"Classificação\", C.DESCRICAO AS "
                           "\"Descrição\" FROM CONTA_CONTABIL C WHERE ") +
                condicaoContasDaEmpresa(true).replace(":EMPRESA", empresa()) + " ORDER BY C.CLASSIFICACAO",
            1, 2, 1, pgWordSearch);
        // A null result means nothing was picked, and the account already in the row stays.
        if (conta.isNull()) return;
        dados_["conta_contabil"].setValue(db::Value(conta.toString()));
        // The exit handler tests the control's text, so the control must show the new account
        // first; with the old empty text it would clear the description instead of looking it up.
        DBEdit4->readFromField();
        DBEdit4Exit();
    }

    // Brings the description in line with the account number. An unknown account leaves the
    // description null without a message; the refusal waits for the save hook, so the user can
    // leave the field freely.
    void DBEdit4Exit() {
        // Blanks alone count as no account, and a description left from an earlier account is
        // removed.
        if (DBEdit4->text().trimmed().isEmpty()) {
            dados_["DESCRICAO_CONTA_CONTABIL"].clear();
            return;
        }
        db::Query q;
        // The account is compared as text, so letters typed by mistake find no row instead of
        // failing a number conversion. It must be active and belong either to the company or to
        // one linked to it through FILIAL.
        q.setSql(QStringLiteral("SELECT C.DESCRICAO FROM CONTA_CONTABIL C WHERE CAST(C.CONTA AS TEXT) = TRIM(:CONTA) "
                                "AND C.ATIVA = 1 AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT "
                                "F.CODIGO_EMPRESA FROM FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))"));
        q.bind("CONTA", dados_["conta_contabil"].asString())
            .bind("EMPRESA", form_.registroApuracao()["CODIGO_EMPRESA"].value())
            .open();
        dados_["DESCRICAO_CONTA_CONTABIL"].setValue(q.isEmpty() ? db::Value() : q["DESCRICAO"].value());
    }

    TF_ApuracaoPISCOFINSDetalhe& form_;
    db::Query *Q_Tipo_Imposto, *Q_Ajuste_pis_cofins, *Q_Tipo_Receita, *Q_Tipo_Credito;
    TDBLookupComboBox *DBLookupComboBox1, *DBLookupComboBox2, *DBLookupComboBox3, *DBLookupComboBox4;
    TDBRadioGroup *dbr_tipo, *dbr_origem_credito;
    TDBEdit *DBEdit1, *DBEdit2, *DBNumEdit1, *DBEdit3, *DBEdit4;
    TDBDateEdit* cxDBDateEdit1;
    QToolButton* btnContaContabil;
};

// Rates are doubles, so they are compared with a tolerance of half a unit in the fourth decimal:
// 1.65 and 1.65004 match, while 1.65 and 1.6501 do not.
bool mesmaAliquota(double a, double b) { return std::fabs(a - b) < 0.00005; }

} // namespace

// Sets up the list of credit adjustments, its dialog and the two hooks that fill a new row and
// check a row before it is saved.
std::unique_ptr<Lista> criaAjustesCreditos(TF_ApuracaoPISCOFINSDetalhe& form) {
    ConfigLista config;
    config.sequencia = "SQ_PC_AJUSTE_CREDITO";
    config.campoData = "DATA";
    config.textoPeriodo = QStringLiteral("A data do ajuste deve estar compreendida no período de apuração (");
    config.reabre = Reabre::CreditosBaseCredito;
    config.colunas = {
        {"DESC_TIPO_IMPOSTO", QStringLiteral("Imposto")},
        {"ALIQUOTA", QStringLiteral("Alíquota")},
        {"desc_origem_credito", QStringLiteral("Origem de Crédito")},
        {"DESC_TIPO_AJUSTE", QStringLiteral("Tipo")},
        {"DESC_RECEITA", QStringLiteral("Receita")},
        {"CODIGO_TIPO_CREDITO", QStringLiteral("Crédito")},
        {"CODIGO_AJUSTE", QStringLiteral("Ajuste")},
        {"NUMERO_DOCUMENTO", QStringLiteral("Documento")},
        {"DESC_AJUSTE", QStringLiteral("Descrição")},
        {"DATA", QStringLiteral("Data")},
        {"VALOR", QStringLiteral("Valor")},
        {"CRIACAO", QStringLiteral("Criação")},
        {"ALTERACAO", QStringLiteral("Alteração")},
        {"CONTA_CONTABIL", QStringLiteral("Conta Contábil")},
        {"DESCRICAO_CONTA_CONTABIL", QStringLiteral("Descrição")}};
    auto lista = std::make_unique<Lista>(form, form.ajustesCreditos, form.Q_PC_Ajuste_Creditos, sqlAjustesCreditos(),
                                         config);
    // The form is passed twice, as the Qt parent and as the source of the assessment record.
    auto dialogo = std::make_unique<TF_ApuracaoPisCofinsDetalheCreditos>(&form, form.Q_PC_Ajuste_Creditos, form);
    auto* d = dialogo.get();
    Lista* l = lista.get();
    // A new row starts as a reduction from the company's own operations, marked "M". The zeros
    // also give both radio groups a selected option from the start.
    lista->aposInserir = [](db::Dataset& ds) {
        ds["ORIGEM_CREDITO"].setValue(db::Value(0));
        ds["ORIGEM_LANCAMENTO"].setValue(db::Value("M"));
        ds["TIPO_AJUSTE"].setValue(db::Value(0));
    };
    // Checks run from the cheap to the costly: the period, the required fields, the account, and
    // last the query over the period's documents. The first refusal ends the save, so the user
    // sees one message at a time.
    lista->antesDeGravar = [l, d](db::Dataset& ds) {
        // The focus is moved before the abort because nothing after the abort runs. The lines
        // following each call rely on that: they take the refused case as excluded. A null control
        // is allowed for refusals that concern the period as a whole.
        auto recusa = [](const QString& texto, QWidget* foco) {
            ui::showMessage(ui::MsgKind::Warning, texto);
            if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus();
            core::abort();
        };
        l->verificaPeriodo(d->cxDBDateEdit1);
        ds["DESC_TIPO_AJUSTE"].setValue(ds["TIPO_AJUSTE"].asInteger() == 0 ? QStringLiteral("Redução")
                                                                           : QStringLiteral("Acréscimo"));
        l->carimba();
        // Tested before the text below is built, which needs an origin to describe.
        if (ds["ORIGEM_CREDITO"].isNull())
            recusa(QStringLiteral("O campo Origem de Crédito é obrigatorio! Por favor verifique!"), d->dbr_origem_credito);
        // The grid's text keeps the code in front, as in "0 - Operações próprias".
        ds["desc_origem_credito"].setValue(ds["ORIGEM_CREDITO"].asString() + " - " +
                                           (ds["ORIGEM_CREDITO"].asInteger() != 0
                                                ? QStringLiteral("Evento de incorporação, cisão ou fusão")
                                                : QStringLiteral("Operações próprias")));
        if (ds["CODIGO_TIPO_IMPOSTO"].isNull())
            recusa(QStringLiteral("O campo Tipo Imposto é obrigatorio! Por favor verifique!"), d->DBLookupComboBox1);
        if (ds["CODIGO_TIPO_RECEITA"].isNull())
            recusa(QStringLiteral("O campo Tipo Receita é obrigatorio! Por favor verifique!"), d->DBLookupComboBox2);
        if (ds["CODIGO_AJUSTE"].isNull())
            recusa(QStringLiteral("O campo Código Ajuste é obrigatorio! Por favor verifique!"), d->DBLookupComboBox4);
        // The file carries a credit adjustment under its credit type.
        if (ds["CODIGO_TIPO_CREDITO"].isNull())
            recusa(QStringLiteral("O campo Tipo Crédito é obrigatorio! Por favor verifique!"), d->DBLookupComboBox3);
        if (ds["NUMERO_DOCUMENTO"].asString().trimmed().isEmpty())
            recusa(QStringLiteral("O campo Processo, Documento ou Ato concessório é obrigatorio! Por favor verifique!"),
                   d->DBEdit1);
        // The amount has to be positive because the direction is held by TIPO_AJUSTE: a reduction
        // of 100 is stored as 100 with type 0, not as -100.
        if (ds["VALOR"].isNull() || ds["VALOR"].asFloat() <= 0)
            recusa(QStringLiteral("O campo Valor não pode ser nulo, menor ou igual a zero! Por favor verifique!"),
                   d->DBNumEdit1);
        db::Dataset& t = l->apuracao();
        // The account is optional. When it is blank the key is cleared too, or a key saved earlier
        // would stay on the row with no account beside it.
        if (ds["CONTA_CONTABIL"].asString().trimmed().isEmpty()) {
            ds["CODIGO_CONTA_CONTABIL"].clear();
        } else {
            // The typed number is exchanged for the account's key, and a null key means the
            // account was not accepted. This catches numbers the exit handler passed over in
            // silence.
            const db::Value chave = contaAceita(ds["CONTA_CONTABIL"].asString(), t["CODIGO_EMPRESA"].value(), true);
            if (chave.isNull()) recusa(QString::fromUtf8(kContaNaoLocalizada), d->DBEdit4);
            ds["CODIGO_CONTA_CONTABIL"].setValue(chave);
        }
        // The rate and the credit type must occur among the period's incoming documents (rates compared as numbers).
        db::Query grupos;
        // The incoming-document rows of the period, grouped by rates and credit type.
        grupos.setSql(QStringLiteral(
            "SELECT ALIQUOTA_PIS, ALIQUOTA_COFINS, CODIGO_TIPO_CREDITO\n"
            "  FROM PKG_APURACAO_PIS_COFINS_PPL_NOTA_ENTRADA(:EMPRESA, :INICIO, :FIM, :ID, 0, 0, 0, 0, 0, 0, NULL)\n"
            " GROUP BY ALIQUOTA_PIS, ALIQUOTA_COFINS, CODIGO_TIPO_CREDITO"));
        // Company, period and assessment come from the assessment record and not from the row, so
        // the row is compared with the documents of the whole period.
        grupos.bind("EMPRESA", t["CODIGO_EMPRESA"].value())
            .bind("INICIO", db::Value(t["DATA_INICIAL"].asDate()))
            .bind("FIM", db::Value(t["DATA_FINAL"].asDate()))
            .bind("ID", t["ID_APURACAO_PIS_COFINS"].value())
            .open();
        // With no incoming documents there is nothing to compare with, and the row is accepted on
        // the checks already made.
        if (grupos.isEmpty()) return;
        const int imposto = int(ds["CODIGO_TIPO_IMPOSTO"].asInteger());
        const double aliquota = ds["ALIQUOTA"].asFloat();
        // The two flags are independent: the rate may be found in one group and the credit type in
        // another.
        bool aliquotaAchada = false, tipoAchado = false;
        for (grupos.first(); !grupos.eof(); grupos.next()) {
            // Tax 3 is compared with the PIS rate and tax 4 with the COFINS rate of the same
            // group.
            const char* coluna = imposto == 3 ? "ALIQUOTA_PIS" : "ALIQUOTA_COFINS";
            // A null rate is skipped rather than read as a number, so it cannot match an
            // adjustment at rate zero.
            if ((imposto == 3 || imposto == 4) && !grupos[coluna].isNull() && mesmaAliquota(grupos[coluna].asFloat(), aliquota))
                aliquotaAchada = true;
            if (!grupos["CODIGO_TIPO_CREDITO"].isNull() &&
                grupos["CODIGO_TIPO_CREDITO"].asInteger() == ds["CODIGO_TIPO_CREDITO"].asInteger())
                tipoAchado = true;
        }
        // With tax 3 and a rate of 1.65, one group whose PIS rate is 1.65 is enough to pass,
        // whatever its COFINS rate is.
        if (imposto == 3 && !aliquotaAchada)
            recusa(QStringLiteral("Atenção: Alíquota de PIS informada não foi encontrada no período desta apuração!"), nullptr);
        if (imposto == 4 && !aliquotaAchada)
            recusa(QStringLiteral("Atenção: Alíquota de Cofins informada não foi encontrada no período desta apuração!"),
                   nullptr);
        // Unlike the rate, the credit type is required to match whichever tax was chosen.
        if (!tipoAchado)
            recusa(QStringLiteral("Atenção: Tipo Crédito informado não foi encontrado no período desta apuração!"), nullptr);
    };
    // Ownership passes to the list here; the save hook goes on using the raw pointer taken above.
    lista->defineDialogo(std::move(dialogo));
    return lista;
}

} // namespace lancamentos
