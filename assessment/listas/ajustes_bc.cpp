// "Ajustes BC": adjustments of the calculation base of one CST, rate and contribution code. Its stamps come from
// the list's query, its deletions leave no stamp on the assessment, and it reopens itself after each action.
#include "assessment/apuracao_detalhe_form.h"
#include "assessment/listas/consultas_compartilhadas.h"
#include "assessment/listas/linha_ajuste_bc.h"
#include "assessment/listas/lista_lancamentos.h"
#include "assessment/listas/lista_sql.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "platform/core/errors.h"
#include "platform/ui/message_box.h"

namespace lancamentos {
namespace {

// Must stay the same text as the row with code 1 in Qr_Contribuicao: it is written into new rows
// as the description of that code.
const char* kContribuicao1 = "01 - Contribuição não-cumulativa apurada a alíquota básica";

// Edits the current row of `dados`, with the input controls tied to its fields by name. The checks
// before saving are not here: criaAjustesBC() hangs them on the list and reaches into this class
// for the control that should get the focus.
class TF_ApuracaoPisCofinsDetalheBC : public DialogoLancamento {
public:
    // The lookup queries come first because the combos take them by reference, and the controls
    // come before the rows that lay them out. The lambda reads the company when it is called and
    // holds a reference to `form`, which must therefore outlive the dialog.
    TF_ApuracaoPisCofinsDetalheBC(QWidget* parent, db::Dataset& dados, TF_ApuracaoPISCOFINSDetalhe& form)
        : DialogoLancamento(parent, "F_ApuracaoPisCofinsDetalheBC",
                            QStringLiteral("Ajustes da BC de Contribução PIS/COFINS "), dados),
          conta(*this, [&form] { return form.registroApuracao()["CODIGO_EMPRESA"].value(); }, false) {
        Q_Tipo_Imposto = &lista("Q_Tipo_Imposto",
                                "SELECT CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_IMPOSTO || ' - ' || DESCRICAO AS EXIBIDO "
                                "FROM TIPO_IMPOSTO WHERE CODIGO_TIPO_IMPOSTO IN (3, 4) ORDER BY CODIGO_TIPO_IMPOSTO");
        Q_Ajuste_pis_cofins_bc = &lista("Q_Ajuste_pis_cofins_bc",
                                        "SELECT CODIGO_AJUSTE, CODIGO_AJUSTE || ' - ' || DESCRICAO AS EXIBIDO "
                                        "FROM AJUSTE_PIS_COFINS_BC ORDER BY CODIGO_AJUSTE");
        // The closing summary compares this code, together with the rate, with the month's
        // contribution lines to decide which line's base an adjustment changes.
        Qr_Contribuicao = &lista(
            "Qr_Contribuicao",
            "SELECT 1 AS CODIGO, '01 - Contribuição não-cumulativa apurada a alíquota básica' AS TEXTO UNION ALL "
            "SELECT 2, '02 - Contribuição não-cumulativa apurada a alíquotas diferenciadas' UNION ALL "
            "SELECT 51, '51 - Contribuição cumulativa apurada a alíquota básica' ORDER BY 1");
        DBLookupComboBox1 = combo("DBLookupComboBox1", "CODIGO_TIPO_IMPOSTO", *Q_Tipo_Imposto, "CODIGO_TIPO_IMPOSTO",
                                  "EXIBIDO");
        // The closing summary adds type 1 to the base and subtracts type 0, so 500.00 as "Redução"
        // lowers the base by 500.00.
        cxDBRadioGroup1 = radio("cxDBRadioGroup1", QString(), "TIPO_AJUSTE", {{0, "Redução"}, {1, "Acréscimo"}});
        DBLookupComboBox2 = combo("DBLookupComboBox2", "CODIGO_AJUSTE", *Q_Ajuste_pis_cofins_bc, "CODIGO_AJUSTE",
                                  "EXIBIDO");
        DBEdit1 = edit("DBEdit1", "NUMERO_DOCUMENTO");
        DBEdit2 = edit("DBEdit2", "DESCRICAO_AJUSTE");
        cxDBDateEdit1 = data("cxDBDateEdit1", "DATA");
        DBNumEdit1 = edit("DBNumEdit1", "VALOR");
        DBEdit3 = edit("DBEdit3", "CST");
        // A percentage, since the closing summary divides by 100: a rate of 1.65% is typed as
        // 1.65, not 0.0165.
        Edit_Aliquota = edit("Edit_Aliquota", "ALIQUOTA");
        DBLookupComboBox3 = combo("DBLookupComboBox3", "CODIGO_CONTRIBUICAO", *Qr_Contribuicao, "CODIGO", "TEXTO");
        linha(QStringLiteral("Imposto"), {DBLookupComboBox1});
        linha(QStringLiteral("Tipo"), {cxDBRadioGroup1});
        linha(QStringLiteral("Código Ajuste"), {DBLookupComboBox2});
        linha(QStringLiteral("Processo, Documento\nou Ato concessório"), {DBEdit1});
        linha(QStringLiteral("Descrição do Ajuste"), {DBEdit2});
        linha(QStringLiteral("Data"), {cxDBDateEdit1});
        linha(QStringLiteral("Valor"), {DBNumEdit1});
        linha(QStringLiteral("CST"), {DBEdit3});
        linha(QStringLiteral("Conta"), {conta.edContaContabil, conta.b_ContaContabil, conta.descricaoConta});
        linha(QStringLiteral("Alíquota"), {Edit_Aliquota, rotulo("%")});
        linha(QStringLiteral("Código Contribuição"), {DBLookupComboBox3});
        FirstTabField = DBLookupComboBox1;
        resize(600, 420);
    }

    // The focus is set after the base handler, so that this choice is the last one made.
    void FormShow() override {
        DialogoLancamento::FormShow();
        focaSePuder(DBLookupComboBox1);
    }

    ContaObjeto conta;
    db::Query *Q_Tipo_Imposto, *Q_Ajuste_pis_cofins_bc, *Qr_Contribuicao;
    TDBLookupComboBox *DBLookupComboBox1, *DBLookupComboBox2, *DBLookupComboBox3;
    TDBRadioGroup* cxDBRadioGroup1;
    TDBEdit *DBEdit1, *DBEdit2, *DBNumEdit1, *DBEdit3, *Edit_Aliquota;
    TDBDateEdit* cxDBDateEdit1;
};

} // namespace

// Ties the list, its dialog and two hooks to the same dataset, so the dialog edits the row the
// list stands on. The hooks keep raw pointers to the dialog and the form, so both must still exist
// whenever a hook runs.
std::unique_ptr<Lista> criaAjustesBC(TF_ApuracaoPISCOFINSDetalhe& form) {
    ConfigLista config;
    config.sequencia = "SQ_PC_AJUSTE_CONTRIBUICAO_BC";
    config.carimboExclusao = false;
    // The closing summary has to be read again too, because its contribution is computed from
    // bases that include these adjustments.
    config.reabre = Reabre::AjustesBCeResumo;
    // The direction comes from TIPO_AJUSTE alone; a negative amount would turn a reduction into an
    // increase.
    config.naoNegativos = QStringList{"VALOR"};
    config.colunas = {
        {"DESC_TIPO_IMPOSTO", QStringLiteral("Imposto")},
        {"DESC_TIPO_CONTRIBUICAO", QStringLiteral("Tipo de Contribuição")},
        {"CST", QStringLiteral("CST")},
        {"ALIQUOTA", QStringLiteral("Alíquota")},
        {"DESC_TIPO_AJUSTE", QStringLiteral("Tipo")},
        {"CODIGO_AJUSTE", QStringLiteral("Ajuste")},
        {"NUMERO_DOCUMENTO", QStringLiteral("Documento")},
        {"DESCRICAO_AJUSTE", QStringLiteral("Descrição")},
        {"DATA", QStringLiteral("Data")},
        {"VALOR_ACRESCIMO", QStringLiteral("Acréscimos")},
        {"VALOR_REDUCAO", QStringLiteral("Reduções")},
        {"CRIACAO", QStringLiteral("Criação")},
        {"ALTERACAO", QStringLiteral("Alteração")}};
    config.somados = QStringList{"VALOR_ACRESCIMO", "VALOR_REDUCAO"};
    auto lista = std::make_unique<Lista>(form, form.ajustesBC, form.Q_PC_Ajuste_Contribuicao_BC, sqlAjustesBC(), config);
    auto dialogo = std::make_unique<TF_ApuracaoPisCofinsDetalheBC>(&form, form.Q_PC_Ajuste_Contribuicao_BC, form);
    // Taken before the move further down empties `dialogo`; the dialog itself stays at the same
    // address, so the hook can go on using it.
    auto* d = dialogo.get();
    // Code and description are set together, because the grid shows the description column and the
    // code alone would not fill it.
    lista->aposInserir = [](db::Dataset& ds) {
        ds["CODIGO_CONTRIBUICAO"].setValue(db::Value(1));
        ds["DESC_TIPO_CONTRIBUICAO"].setValue(QString::fromUtf8(kContribuicao1));
    };
    TF_ApuracaoPISCOFINSDetalhe* f = &form;
    // Checks the rate, then the contribution line, then the account. Each step relies on
    // core::abort() not returning: that keeps a refused row from reaching the later checks and the
    // write.
    lista->antesDeGravar = [d, f](db::Dataset& ds) {
        auto recusa = [d](const char* texto) {
            ui::showMessage(ui::MsgKind::Information, QString::fromUtf8(texto));
            if (d->Edit_Aliquota->isEnabled() && d->Edit_Aliquota->isVisible()) d->Edit_Aliquota->setFocus();
            core::abort();
        };
        // Null is tested first so that an empty field gets its own message. With zero refused as
        // well, a row saved here carries a rate, and the closing summary matches it by code and
        // rate.
        if (ds["ALIQUOTA"].isNull()) recusa("ATENÇÃO: O Campo Alíquota deve ser informado!");
        if (ds["ALIQUOTA"].asFloat() <= 0) recusa("ATENÇÃO: A Alíquota informada deve ser maior que Zero!");
        // An adjustment no contribution line of the month has would be stored and change nothing.
        const QString semLinha = recusaAjusteSemLinha(ds, f->registroApuracao());
        // An empty text means the adjustment was accepted. On a refusal the focus goes to the
        // contribution code and not to the rate, which has already passed its own checks.
        if (!semLinha.isEmpty()) {
            ui::showMessage(ui::MsgKind::Information, semLinha);
            if (d->DBLookupComboBox3->isEnabled() && d->DBLookupComboBox3->isVisible()) d->DBLookupComboBox3->setFocus();
            core::abort();
        }
        // A typed account must be one of the assessment company's accounts: its key is the one stored.
        if (!ds["CONTA"].asString().trimmed().isEmpty()) {
            // A null key means the account was not accepted. The company is read from the form at
            // the moment of saving, and a blank account skips this block, so the account is
            // optional.
            const db::Value chave = contaAceita(ds["CONTA"].asString(), f->registroApuracao()["CODIGO_EMPRESA"].value(), false);
            if (chave.isNull()) {
                ui::showMessage(ui::MsgKind::Warning, QString::fromUtf8(kContaNaoLocalizada));
                if (d->conta.edContaContabil->isVisible()) d->conta.edContaContabil->setFocus();
                core::abort();
            }
            ds["CODIGO_CONTA_CONTABIL"].setValue(chave);
        }
    };
    // Ownership of the dialog passes to the list here; `dialogo` is empty afterwards.
    lista->defineDialogo(std::move(dialogo));
    return lista;
}

} // namespace lancamentos
