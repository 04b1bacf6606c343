// "Ajustes Contribuição": manual adjustments of the PIS or COFINS contribution, and under the cumulative regime
// the reductions the list derives from the period's sales returns (read-only rows).
#include "assessment/apuracao_detalhe_form.h"
#include "assessment/listas/codigo_do_regime.h"
#include "assessment/listas/dialogo_lancamento.h"
#include "assessment/listas/lista_lancamentos.h"
#include "assessment/listas/lista_sql.h"
#include "data/rotinas.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "platform/core/errors.h"
#include "platform/ui/message_box.h"

namespace lancamentos {
namespace {

// Dialog for one adjustment row: the controls built in the constructor edit columns of the dataset
// passed in, and the class holds no saving rules itself. Those sit in the hooks set by
// criaAjustesContribuicao, which reaches back here for the date control when it checks the period.
class TF_ApuracaoPisCofinsDetalheContribuicao : public DialogoLancamento {
public:
    TF_ApuracaoPisCofinsDetalheContribuicao(QWidget* parent, db::Dataset& dados)
        : DialogoLancamento(parent, "F_ApuracaoPisCofinsDetalheContribuicao",
                            QStringLiteral("Ajustes Contribução Apuração PIS/COFINS "), dados) {
        // The combo stores CODIGO_TIPO_IMPOSTO and shows EXIBIDO, the code and the description
        // joined by a dash. The filter leaves the two taxes this assessment deals with.
        Q_Tipo_Imposto = &lista("Q_Tipo_Imposto",
                                "/*PRG# 8839*/ SELECT CODIGO_TIPO_IMPOSTO, DESCRICAO, CODIGO_TIPO_IMPOSTO || ' - ' || "
                                "DESCRICAO AS EXIBIDO FROM TIPO_IMPOSTO WHERE CODIGO_TIPO_IMPOSTO IN (3, 4) "
                                "ORDER BY CODIGO_TIPO_IMPOSTO");
        Q_Ajuste_pis_cofins = &lista("Q_Ajuste_pis_cofins",
                                     "/*PRG# 8839*/ SELECT CODIGO_AJUSTE, CODIGO_AJUSTE || ' - ' || DESCRICAO AS "
                                     "EXIBIDO FROM AJUSTE_PIS_COFINS ORDER BY CODIGO_AJUSTE");
        DBLookupComboBox1 = combo("DBLookupComboBox1", "CODIGO_TIPO_IMPOSTO", *Q_Tipo_Imposto, "CODIGO_TIPO_IMPOSTO",
                                  "EXIBIDO");
        // The number beside each caption is what TIPO_AJUSTE stores, so the captions may change
        // freely but the 0 and the 1 may not: the save hook reads them to write the grid's text.
        cxDBRadioGroup1 = radio("cxDBRadioGroup1", QString(), "TIPO_AJUSTE", {{0, "Redução"}, {1, "Acréscimo"}});
        DBLookupComboBox2 = combo("DBLookupComboBox2", "CODIGO_AJUSTE", *Q_Ajuste_pis_cofins, "CODIGO_AJUSTE", "EXIBIDO");
        DBEdit1 = edit("DBEdit1", "NUMERO_DOCUMENTO");
        DBEdit2 = edit("DBEdit2", "DESCRICAO_AJUSTE");
        cxDBDateEdit1 = data("cxDBDateEdit1", "DATA");
        DBNumEdit1 = edit("DBNumEdit1", "VALOR");
        DBEdit3 = edit("DBEdit3", "ALIQUOTA");
        linha(QStringLiteral("Imposto"), {DBLookupComboBox1});
        linha(QStringLiteral("Tipo"), {cxDBRadioGroup1});
        linha(QStringLiteral("Código Ajuste"), {DBLookupComboBox2});
        linha(QStringLiteral("Processo, Documento\nou Ato concessório"), {DBEdit1});
        linha(QStringLiteral("Descrição do Ajuste"), {DBEdit2});
        linha(QStringLiteral("Data"), {cxDBDateEdit1});
        linha(QStringLiteral("Valor"), {DBNumEdit1});
        linha(QStringLiteral("Alíquota"), {DBEdit3});
        FirstTabField = DBLookupComboBox1;
        resize(560, 360);
    }

    // The base class finishes its own opening before the focus is asked for, so its work cannot
    // take the focus away afterwards.
    void FormShow() override {
        DialogoLancamento::FormShow();
        focaSePuder(DBLookupComboBox1);
    }

    db::Query *Q_Tipo_Imposto, *Q_Ajuste_pis_cofins;
    TDBLookupComboBox *DBLookupComboBox1, *DBLookupComboBox2;
    TDBRadioGroup* cxDBRadioGroup1;
    TDBEdit *DBEdit1, *DBEdit2, *DBNumEdit1, *DBEdit3;
    TDBDateEdit* cxDBDateEdit1;
};

} // namespace

// Builds the settings, the list and its dialog, then ties them together with hooks. The hook on
// the form's query holds a raw pointer to the list, so the list has to live for as long as that
// query may be opened.
std::unique_ptr<Lista> criaAjustesContribuicao(TF_ApuracaoPISCOFINSDetalhe& form) {
    ConfigLista config;
    config.sequencia = "SQ_PC_AJUSTE_CONTRIBUICAO";
    config.campoData = "DATA";
    config.textoPeriodo = QStringLiteral("A data do ajuste deve estar compreendida no período de apuração (");
    config.reabre = Reabre::ResumoContribuicao;
    config.naoNegativos = QStringList{"VALOR", "ALIQUOTA"};
    config.colunas = {
        {"DESC_TIPO_IMPOSTO", QStringLiteral("Imposto")},
        {"ALIQUOTA", QStringLiteral("Alíquota")},
        {"DESC_TIPO_AJUSTE", QStringLiteral("Tipo")},
        {"CODIGO_AJUSTE", QStringLiteral("Ajuste")},
        {"NUMERO_DOCUMENTO", QStringLiteral("Documento")},
        {"DESCRICAO_AJUSTE", QStringLiteral("Descrição")},
        {"DATA", QStringLiteral("Data")},
        {"VALOR", QStringLiteral("Valor")},
        {"CRIACAO", QStringLiteral("Criação")},
        {"ALTERACAO", QStringLiteral("Alteração")}};
    auto lista = std::make_unique<Lista>(form, form.ajustesContribuicao, form.Q_PC_Ajuste_Contribuicao,
                                         sqlAjustesContribuicao(), config);
    auto dialogo = std::make_unique<TF_ApuracaoPisCofinsDetalheContribuicao>(&form, form.Q_PC_Ajuste_Contribuicao);
    // Raw pointers are taken here because the hooks outlast the local unique_ptrs; they stay valid
    // after the moves at the end, which change the owner and not the object.
    auto* d = dialogo.get();
    Lista* l = lista.get();

    // The parameters are read from the assessment record at each opening, so a reopened query
    // follows the record's current period. The cast holds because the hook is attached to a
    // db::Query.
    form.Q_PC_Ajuste_Contribuicao.beforeOpen = [l](db::Dataset& ds) {
        auto& q = static_cast<db::Query&>(ds);
        db::Dataset& t = l->apuracao();
        q.bind("CODIGO_EMPRESA", t["CODIGO_EMPRESA"].value());
        q.bind("CODIGO_INCIDENCIA_TRIBUTARIA", t["CODIGO_INCIDENCIA_TRIBUTARIA"].value());
        q.bind("DATA_INICIAL", db::Value(t["DATA_INICIAL"].asDate()));
        q.bind("DATA_FINAL", db::Value(t["DATA_FINAL"].asDate()));
        q.bind("ID_APURACAO_PIS_COFINS", t["ID_APURACAO_PIS_COFINS"].value());
        // This is the code set up in the company's own record, not the code of a row in the list.
        q.bind("CODIGO_AJUSTE", BuscaValor("EMPRESA", "CODIGO_AJUSTE_PIS_COFINS", "CODIGO_EMPRESA", QString(),
                                           t["CODIGO_EMPRESA"].value()));
    };
    // Whatever is not marked "M" counts as automatic, an empty TIPO included.
    lista->linhaAutomatica = [](db::Dataset& ds) { return ds["TIPO"].asString() != QLatin1String("M"); };
    // Without this mark a row just typed in would be taken for an automatic one by the test above.
    lista->aposInserir = [](db::Dataset& ds) { ds["TIPO"].setValue(db::Value("M")); };
    // Runs before the row is written, and a refusal ends the save. The text columns are filled
    // before the checks; after a refusal the next attempt derives them again from the codes.
    lista->antesDeGravar = [l, d](db::Dataset& ds) {
        l->carimba();
        // The grid shows this text, not the number: 0 gives "Redução" and 1 gives "Acréscimo".
        ds["DESC_TIPO_AJUSTE"].setValue(ds["TIPO_AJUSTE"].asInteger() != 0 ? QStringLiteral("Acréscimo")
                                                                          : QStringLiteral("Redução"));
        ds["DESC_TIPO_IMPOSTO"].setValue(BuscaValor("TIPO_IMPOSTO", "DESCRICAO", "CODIGO_TIPO_IMPOSTO", QString(),
                                                    ds["CODIGO_TIPO_IMPOSTO"].value()));
        l->verificaPeriodo(d->cxDBDateEdit1);
        // What the file's adjustment record cannot go without.
        l->exige("CODIGO_TIPO_IMPOSTO");
        l->exige("TIPO_AJUSTE");
        l->exige("CODIGO_AJUSTE");
        l->exige("VALOR");
        // A code of the other regime would open a line the month does not have, under the other regime's totals.
        const QString deOutroRegime = recusaCodigoDeOutroRegime(ds, l->apuracao());
        // An empty text means the code is accepted; otherwise the text is itself the message for
        // the user.
        if (!deOutroRegime.isEmpty()) {
            ui::showMessage(ui::MsgKind::Information, deOutroRegime);
            core::abort();
        }
    };
    // The dialog is handed over last, once the hooks have their pointer to it.
    lista->defineDialogo(std::move(dialogo));
    return lista;
}

} // namespace lancamentos
