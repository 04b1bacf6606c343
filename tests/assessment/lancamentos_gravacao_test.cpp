// What the entry dialogs let through to the file: each row is typed into its dialog as the user types it (text into
// the edits, a key picked in the combos) and saved with the dialog's "Grava"; a row the file cannot carry (no code,
// no operation, an entity that does not exist, a negative amount, a figure its column cannot hold) is refused with a
// message naming the field, and nothing is stored. Then the lists' buttons and the number and date edits.
#include "assessment/listas/dialogo_lancamento.h"
#include "assessment/listas/lista_lancamentos.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "platform/ui/guard.h"
#include "tests/assessment/apuracao_fixture.h"

#include <QToolButton>
#include <algorithm>

using testing_assessment::ListaApuracao;

namespace {

/// What the user does in one field: types the text into its edit and leaves it, or picks the key in its combo
/// (a radio group's value is set on the row).
struct Entrada {
    // Serves two lookups in digita: controleDe finds the control by this name, and when the
    // control is neither an edit, a date edit nor a combo the same name addresses the row's field
    // directly. It must therefore be the dialog's field name, which can differ from the table's
    // column.
    const char* campo;
    // The type of the value follows the control. Edits take its text, so amounts, rates and dates
    // are strings in Brazilian form such as "1.000,00"; combos take it unchanged as the key to
    // choose, so those entries hold integers.
    db::Value valor;
};
using Entradas = std::vector<Entrada>;

// Appends without looking for duplicates. Since digita works through the entries in order, a field
// that comes twice is typed twice and the later text stays: kAjusteContribuicao with {"VALOR",
// "-10,00"} added first types 10,00 and then -10,00. The first list is taken by value, so the
// shared constants stay as they are.
Entradas mais(Entradas a, const Entradas& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Entries are typed strictly in the order given. The ASSERT below ends this function alone, which
// is why it returns void: after an unknown field name the caller goes on, with the remaining
// entries untyped and the test marked as failed.
void digita(lancamentos::DialogoLancamento& d, const Entradas& entradas) {
    for (const auto& [campo, valor] : entradas) {
        QWidget* w = d.controleDe(QString::fromLatin1(campo));
        ASSERT_NE(w, nullptr) << campo;
        if (auto* e = qobject_cast<TDBEdit*>(w)) {
            // Setting the text does not count as leaving the field. The explicit writeToField
            // carries the text into the row, and it is there that the text is parsed and held to
            // its column.
            e->setText(valor.toString());
            // Tests of refused texts read the refusal from t.mensagens after digita has returned
            // and then look at the field, so a failed write has to end here as a message and let
            // the driver go on. The exit handler is called after the write, because it works on
            // what the field then holds, and it may be unset.
            ui::guarded([e] {  // what leaving the edit does
                e->writeToField();
                if (e->onExit) e->onExit();
            });
        } else if (auto* e = qobject_cast<TDBDateEdit*>(w)) {
            e->setText(valor.toString());
            ui::guarded([e] { e->writeToField(); });
        } else if (auto* c = qobject_cast<TDBLookupComboBox*>(w)) {
            // A key missing from the combo's list is reported but does not stop the typing, so the
            // later entries still reach the dialog.
            EXPECT_TRUE(c->chooseKey(valor)) << campo;
        } else {
            // Writing to the row bypasses the control, so no parsing of typed text is exercised
            // for these fields.
            d.dados()[campo].setValue(valor);
        }
    }
}

/// Opens the open demo assessment of that month (ISO start), runs `passos` on the detail form and closes it.
void naApuracao(ListaApuracao& t, const QString& inicio, std::function<void(TF_ApuracaoPISCOFINSDetalhe&)> passos) {
    // The order matters: the month is made current first, then the steps are queued, and the click
    // comes last because it opens the detail form modally. By the time the click returns the steps
    // have run, so callers can read the variables their lambdas filled.
    t.posiciona(inicio);
    t.noDetalhe(std::move(passos));
    t.lista->B_Altera->click();
}

/// The next modal run of a list's dialog: shows it, types the entries and clicks "Grava" once; `depois` runs on the
/// dialog before it is let go (closed by the save, or left with what the user typed).
void noDialogo(ListaApuracao& t, Entradas entradas, std::function<void(lancamentos::DialogoLancamento&)> depois = nullptr) {
    // The driver runs later, when a list's button opens the dialog, and by then this function has
    // returned. Entries and callback are therefore captured by value; references to the parameters
    // would dangle. Call this before the click that opens the dialog.
    t.modais.drivers.push_back([entradas, depois](QDialog& form) {
        auto& d = static_cast<lancamentos::DialogoLancamento&>(form);
        form.show();
        digita(d, entradas);
        d.B_Grava->click();
        // Runs while the dialog is still as "Grava" left it. This is the one moment at which a
        // caller can see whether the dialog stayed open, since the form is hidden a few steps
        // further on whatever the outcome.
        if (depois) depois(d);
        // Has to be read before the hide below, which would make each run look like a successful
        // save. A dialog that closed itself counts as accepted; one still showing was refused and
        // is rejected.
        const bool fechou = !form.isVisible();
        form.hide();
        return fechou ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
}

// A date inside November 2026, the month most of these tests open. A test on another month has to
// replace the date, as the October test does with 05/10/2026. It must stay above the rows, because
// constants at namespace scope are initialised in the order they are written and the rows copy it.
const QString kNoPeriodo = QStringLiteral("05/11/2026");

// Valid rows of November 2026, as typed.
const Entradas kAjusteContribuicaoSemCodigo{{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"TIPO_AJUSTE", db::Value(1)},
                                            {"DATA", db::Value(kNoPeriodo)}, {"VALOR", db::Value("10,00")}};
// Built from the row without code, so that the saved case and the refused case differ in exactly
// one entry. The row without code must be defined first for the same reason of initialisation
// order.
const Entradas kAjusteContribuicao = mais(kAjusteContribuicaoSemCodigo, {{"CODIGO_AJUSTE", db::Value(6)}});
// Complete as it stands. It has no date and no contribution code: the row takes the code the
// dialog proposes, which is why the refusal expected for the rate 2,1 speaks of code 01. The rate
// 1,65 has to match a contribution of the month, or the row would be refused.
const Entradas kAjusteBC{{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"TIPO_AJUSTE", db::Value(0)},
                         {"CODIGO_AJUSTE", db::Value(1)}, {"VALOR", db::Value("10,00")},
                         {"ALIQUOTA", db::Value("1,65")}, {"CST", db::Value("01")}};
// Deliberately lacks CODIGO_TIPO_CREDITO: typed alone it is the refused case, and the saved case
// adds the credit type.
const Entradas kAjusteCredito{{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"CODIGO_TIPO_RECEITA", db::Value(1)},
                              {"CODIGO_AJUSTE", db::Value(6)}, {"NUMERO_DOCUMENTO", db::Value("NF 1")},
                              {"DATA", db::Value(kNoPeriodo)}, {"VALOR", db::Value("5,00")},
                              {"ALIQUOTA", db::Value("1,65")}};
// Lacks the operation, so by itself it is the refused case "sem operação". The cases that test
// something else add ID_OPERACAO_PIS_COFINS, because otherwise the missing operation could be
// refused in place of the fault under test.
const Entradas kOutraContribuicao{{"CODIGO_EMPRESA", db::Value(1)}, {"DATA", db::Value(kNoPeriodo)},
                                  {"VALOR_OPERACAO", db::Value("1.000,00")}, {"CST_PIS", db::Value("01")},
                                  {"ALIQUOTA_PIS", db::Value("1,65")}, {"ALIQUOTA_COFINS", db::Value("7,6")},
                                  {"CONTA", db::Value("3102")}};
// Lacks the operation, like the row of other contributions. Its entity is typed into
// CODIGO_ENTIDADE, whereas the other contributions use ID_ENTIDADE; the table stores it as
// ID_ENTIDADE in the credits too.
const Entradas kOutroCredito{{"CODIGO_TIPO_CREDITO", db::Value(1)}, {"CODIGO_BASE_CREDITO", db::Value(6)},
                             {"DATA", db::Value(kNoPeriodo)}, {"VALOR_OPERACAO", db::Value("100,00")},
                             {"CST_PIS", db::Value("50")}, {"ALIQUOTA_PIS", db::Value("1,65")},
                             {"ALIQUOTA_COFINS", db::Value("7,6")}, {"CODIGO_EMPRESA", db::Value(1)},
                             {"CONTA", db::Value("3104")}};
// A complete row, so its refusal cases take one entry away with sem or type a bad value over one
// with mais. The date field is DATA_OPERACAO here, not DATA.
const Entradas kAquisicao{{"CODIGO_EMPRESA", db::Value(1)}, {"CODIGO_TIPO_CREDITO", db::Value(1)},
                          {"CODIGO_BASE_CREDITO", db::Value(10)}, {"DATA_OPERACAO", db::Value(kNoPeriodo)},
                          {"VALOR_OPERACAO", db::Value("1.200,00")}, {"NUMERO_PARCELAS", db::Value(9)},
                          {"QUANTIDADE_PARCELAS", db::Value("12")}, {"CST_PIS", db::Value("50")},
                          {"ALIQUOTA_PIS", db::Value("1,65")}, {"ALIQUOTA_COFINS", db::Value("7,6")},
                          {"CONTA", db::Value("3104")}, {"IDENTIFICACAO_BEM", db::Value(4)},
                          {"INDICADOR_UTILIZACAO", db::Value(1)}};
// Complete without a date. The deduction VALOR_ENCARGO_DEDUZIR is optional, as the row is saved
// without it; the case of a negative deduction adds it.
const Entradas kDepreciacao{{"CODIGO_EMPRESA", db::Value(1)}, {"CODIGO_TIPO_CREDITO", db::Value(1)},
                            {"CODIGO_BASE_CREDITO", db::Value(9)}, {"VALOR_OPERACAO", db::Value("500,00")},
                            {"CST_PIS", db::Value("50")}, {"ALIQUOTA_PIS", db::Value("1,65")},
                            {"ALIQUOTA_COFINS", db::Value("7,6")}, {"CONTA", db::Value("3104")},
                            {"IDENTIFICACAO_BEM", db::Value(5)}, {"INDICADOR_UTILIZACAO", db::Value(9)}};

/// The entries without those of `campos`.
Entradas sem(Entradas a, std::initializer_list<const char*> campos) {
    // The entries kept stay in their order, so the typing order does not change: kAquisicao
    // without CST_PIS goes from 13 entries to 12. A name that is not in the row is ignored
    // silently, and the case would then type the full row.
    a.erase(std::remove_if(a.begin(), a.end(),
                           [&](const Entrada& e) {
                               // Compares the characters of the names. Comparing the two const
                               // char* directly would compare addresses, and equal literals need
                               // not share one.
                               return std::any_of(campos.begin(), campos.end(),
                                                  [&](const char* c) { return QLatin1String(c) == QLatin1String(e.campo); });
                           }),
            a.end());
    return a;
}

// One row typed into one list. The name becomes part of the test's name, so it must be unique
// among the cases and made of letters, digits or underscores.
struct CasoGravacao {
    const char* nome;
    // A pointer to member, because the cases are built before a detail form exists; the test
    // applies it to the form it is given, as in d.*c.controles.
    ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*controles;
    // Put into the text of the count query as it is, so it has to be a plain table name. The count
    // covers the whole table, not just the month under test.
    const char* tabela;
    Entradas entradas;
    const char* mensagem;  // the one message, or its start; nullptr: the row is saved
};

class GravacaoDoDialogo : public ::testing::TestWithParam<CasoGravacao> {};

// Types the row, saves once and judges by two things: the messages shown and the change in the
// table's row count. A refused row must give exactly one message, leave the dialog open and the
// count unchanged; a valid row must give no message and raise the count by one.
TEST_P(GravacaoDoDialogo, RefusesWhatTheFileCannotCarryNamingTheField) {
    const CasoGravacao& c = GetParam();
    ListaApuracao t;
    const QString contagem = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(c.tabela));
    const std::int64_t antes = t.erp.conn->scalar(contagem).toInt();
    bool aberto = false;
    naApuracao(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // The callback records the visibility before noDialogo hides the form; read after the run,
        // it would be false in both outcomes.
        noDialogo(t, c.entradas, [&](lancamentos::DialogoLancamento& dlg) { aberto = dlg.isVisible(); });
        (d.*c.controles).add->click();
    });
    const QStringList textos = t.mensagens.texts();
    if (c.mensagem) {
        // Fatal, because the next check reads the first message and must not run on an empty list.
        // Demanding exactly one also shows that typing the entries raised no message of its own
        // before the save.
        ASSERT_EQ(textos.size(), 1) << textos.join('|').toStdString();
        // Only the start is compared, so a case may stop before the end of a long message or in
        // the middle of a figure, as the base adjustment and the figure too large for its column
        // do.
        EXPECT_TRUE(textos[0].startsWith(QString::fromUtf8(c.mensagem))) << textos[0].toStdString();
        EXPECT_TRUE(aberto) << "the dialog stays on the row";
        EXPECT_EQ(t.erp.conn->scalar(contagem).toInt(), antes) << "nothing is stored";
    } else {
        EXPECT_TRUE(textos.isEmpty()) << textos.join('|').toStdString();
        EXPECT_EQ(t.erp.conn->scalar(contagem).toInt(), antes + 1);
    }
}

// In the last case both typed figures are accepted and the product is what fails:
// 9.999.999.999.999,99 × 9.999,9999 / 100 is about 999.999.989.999.999,00, with 15 digits before
// the comma. The expected text ends at the comma, so the decimals are not compared. Cases that
// repeat a field of their base row rely on the later entry winning.
INSTANTIATE_TEST_SUITE_P(
    Casos, GravacaoDoDialogo,
    ::testing::Values(
        // The valid rows are saved.
        CasoGravacao{"AjusteContribuicao", &TF_ApuracaoPISCOFINSDetalhe::ajustesContribuicao, "PC_AJUSTE_CONTRIBUICAO",
                     kAjusteContribuicao, nullptr},
        CasoGravacao{"AjusteCredito", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO",
                     mais(kAjusteCredito, {{"CODIGO_TIPO_CREDITO", db::Value(1)}}), nullptr},
        CasoGravacao{"OutraContribuicao", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes, "PC_OUTRAS_CONTRIBUICOES",
                     mais(kOutraContribuicao, {{"ID_OPERACAO_PIS_COFINS", db::Value(12)}, {"ID_ENTIDADE", db::Value("101")}}),
                     nullptr},
        CasoGravacao{"OutroCredito", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "PC_OUTROS_CREDITOS",
                     mais(kOutroCredito, {{"ID_OPERACAO_PIS_COFINS", db::Value(13)}, {"CODIGO_ENTIDADE", db::Value("102")}}),
                     nullptr},
        CasoGravacao{"Aquisicao", &TF_ApuracaoPISCOFINSDetalhe::aquisicao, "PC_AQUISICAO_BEM", kAquisicao, nullptr},
        CasoGravacao{"Depreciacao", &TF_ApuracaoPISCOFINSDetalhe::depreciacao, "PC_DEPRECIACAO", kDepreciacao, nullptr},
        CasoGravacao{"AjusteBC", &TF_ApuracaoPISCOFINSDetalhe::ajustesBC, "PC_AJUSTE_CONTRIBUICAO_BC", kAjusteBC, nullptr},
        // The file's F120 and F130 carry the asset's group and use (IDENT_BEM_IMOB, IND_UTIL_BEM_IMOB).
        CasoGravacao{"AquisicaoSemGrupo", &TF_ApuracaoPISCOFINSDetalhe::aquisicao, "PC_AQUISICAO_BEM",
                     sem(kAquisicao, {"IDENTIFICACAO_BEM"}), "O campo Grupo é obrigatorio! Por favor verifique!"},
        CasoGravacao{"AquisicaoSemUtilizacao", &TF_ApuracaoPISCOFINSDetalhe::aquisicao, "PC_AQUISICAO_BEM",
                     sem(kAquisicao, {"INDICADOR_UTILIZACAO"}), "O campo Utilização é obrigatorio! Por favor verifique!"},
        CasoGravacao{"DepreciacaoSemGrupo", &TF_ApuracaoPISCOFINSDetalhe::depreciacao, "PC_DEPRECIACAO",
                     sem(kDepreciacao, {"IDENTIFICACAO_BEM"}), "O campo Grupo é obrigatorio! Por favor verifique!"},
        CasoGravacao{"DepreciacaoSemUtilizacao", &TF_ApuracaoPISCOFINSDetalhe::depreciacao, "PC_DEPRECIACAO",
                     sem(kDepreciacao, {"INDICADOR_UTILIZACAO"}), "O campo Utilização é obrigatorio! Por favor verifique!"},
        // Every line the file carries has its CST (F100, F120, F130).
        CasoGravacao{"OutraContribuicaoSemCst", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes, "PC_OUTRAS_CONTRIBUICOES",
                     sem(mais(kOutraContribuicao, {{"ID_OPERACAO_PIS_COFINS", db::Value(12)}}), {"CST_PIS"}),
                     "O campo CST é obrigatorio! Por favor verifique!"},
        CasoGravacao{"OutroCreditoSemCst", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "PC_OUTROS_CREDITOS",
                     sem(mais(kOutroCredito, {{"ID_OPERACAO_PIS_COFINS", db::Value(13)}}), {"CST_PIS"}),
                     "O campo CST é obrigatorio! Por favor verifique!"},
        CasoGravacao{"AquisicaoSemCst", &TF_ApuracaoPISCOFINSDetalhe::aquisicao, "PC_AQUISICAO_BEM",
                     sem(kAquisicao, {"CST_PIS"}), "O campo CST é obrigatorio! Por favor verifique!"},
        CasoGravacao{"DepreciacaoSemCst", &TF_ApuracaoPISCOFINSDetalhe::depreciacao, "PC_DEPRECIACAO",
                     sem(kDepreciacao, {"CST_PIS"}), "O campo CST é obrigatorio! Por favor verifique!"},
        // A base adjustment of a rate no contribution of the month has would change nothing.
        CasoGravacao{"AjusteBCDeAliquotaSemContribuicao", &TF_ApuracaoPISCOFINSDetalhe::ajustesBC,
                     "PC_AJUSTE_CONTRIBUICAO_BC", mais(kAjusteBC, {{"ALIQUOTA", db::Value("2,1")}}),
                     "O ajuste da base de cálculo do PIS com o Código Contribuição 01 e a Alíquota 2,1000 % não "
                     "corresponde a nenhuma contribuição do período"},
        // An adjustment goes into the file under its adjustment code, a credit adjustment under its credit type.
        CasoGravacao{"AjusteContribuicaoSemCodigo", &TF_ApuracaoPISCOFINSDetalhe::ajustesContribuicao,
                     "PC_AJUSTE_CONTRIBUICAO", kAjusteContribuicaoSemCodigo,
                     "O campo Código Ajuste é obrigatorio! Por favor verifique!"},
        CasoGravacao{"AjusteCreditoSemTipoCredito", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO",
                     kAjusteCredito, "O campo Tipo Crédito é obrigatorio! Por favor verifique!"},
        // An operation of the file (F100) names its operation and, when it has one, a registered participant.
        CasoGravacao{"OutraContribuicaoSemOperacao", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes,
                     "PC_OUTRAS_CONTRIBUICOES", kOutraContribuicao, "O campo Operação é obrigatorio! Por favor verifique!"},
        CasoGravacao{"OutroCreditoSemOperacao", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "PC_OUTROS_CREDITOS",
                     kOutroCredito, "O campo Operação é obrigatorio! Por favor verifique!"},
        CasoGravacao{"OutraContribuicaoEntidadeInexistente", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes,
                     "PC_OUTRAS_CONTRIBUICOES",
                     mais(kOutraContribuicao, {{"ID_OPERACAO_PIS_COFINS", db::Value(12)}, {"ID_ENTIDADE", db::Value("999999")}}),
                     "O campo Entidade não corresponde a nenhuma entidade cadastrada (999999)! Por favor verifique!"},
        CasoGravacao{"OutroCreditoEntidadeInexistente", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "PC_OUTROS_CREDITOS",
                     mais(kOutroCredito, {{"ID_OPERACAO_PIS_COFINS", db::Value(13)}, {"CODIGO_ENTIDADE", db::Value("999999")}}),
                     "O campo Entidade não corresponde a nenhuma entidade cadastrada (999999)! Por favor verifique!"},
        // The amounts, rates and quantities the file carries are never negative.
        CasoGravacao{"AjusteContribuicaoValorNegativo", &TF_ApuracaoPISCOFINSDetalhe::ajustesContribuicao,
                     "PC_AJUSTE_CONTRIBUICAO", mais(kAjusteContribuicao, {{"VALOR", db::Value("-10,00")}}),
                     "O campo Valor não pode ser negativo! Por favor verifique!"},
        CasoGravacao{"AjusteBCValorNegativo", &TF_ApuracaoPISCOFINSDetalhe::ajustesBC, "PC_AJUSTE_CONTRIBUICAO_BC",
                     mais(kAjusteBC, {{"VALOR", db::Value("-10,00")}}),
                     "O campo Valor não pode ser negativo! Por favor verifique!"},
        CasoGravacao{"OutraContribuicaoAliquotaNegativa", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes,
                     "PC_OUTRAS_CONTRIBUICOES",
                     mais(kOutraContribuicao, {{"ID_OPERACAO_PIS_COFINS", db::Value(12)}, {"ALIQUOTA_PIS", db::Value("-1,65")}}),
                     "O campo Alíquota PIS não pode ser negativo! Por favor verifique!"},
        CasoGravacao{"OutroCreditoValorNegativo", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "PC_OUTROS_CREDITOS",
                     mais(kOutroCredito, {{"ID_OPERACAO_PIS_COFINS", db::Value(13)}, {"VALOR_OPERACAO", db::Value("-100,00")}}),
                     "O campo Valor não pode ser negativo! Por favor verifique!"},
        CasoGravacao{"AquisicaoQuantidadeNegativa", &TF_ApuracaoPISCOFINSDetalhe::aquisicao, "PC_AQUISICAO_BEM",
                     mais(kAquisicao, {{"QUANTIDADE_PARCELAS", db::Value("-12")}}),
                     "O campo Quantidade não pode ser negativo! Por favor verifique!"},
        CasoGravacao{"DepreciacaoDeducaoNegativa", &TF_ApuracaoPISCOFINSDetalhe::depreciacao, "PC_DEPRECIACAO",
                     mais(kDepreciacao, {{"VALOR_ENCARGO_DEDUZIR", db::Value("-100,00")}}),
                     "O campo Dedução não pode ser negativo! Por favor verifique!"},
        // A computed figure its column cannot hold: 9.999.999.999.999,99 at 9.999,9999 %.
        CasoGravacao{"OutraContribuicaoValorCalculadoGrandeDemais", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes,
                     "PC_OUTRAS_CONTRIBUICOES",
                     mais(kOutraContribuicao, {{"ID_OPERACAO_PIS_COFINS", db::Value(12)},
                                               {"VALOR_OPERACAO", db::Value("9.999.999.999.999,99")},
                                               {"ALIQUOTA_PIS", db::Value("9.999,9999")}}),
                     "O campo Valor Contribuição PIS não comporta o valor 999.999.989.999.999,"}),
    [](const auto& info) { return std::string(info.param.nome); });

// The entity is checked when the row is saved: one that another session removed after it was typed (its name
// shown) is refused all the same.
TEST(OutrosCreditos, EntityRemovedBeforeTheSaveIsRefused) {
    ListaApuracao t;
    // A temporary entity, so that its removal touches no demo data. It must exist before the
    // dialog is filled in, as its name is looked up from the typed code.
    t.erp.conn->driver().execScript("INSERT INTO ENTIDADE (ID_ENTIDADE, NOME) VALUES (990, 'Locadora Temporária Ltda')");
    const QString contagem = QStringLiteral("SELECT COUNT(*) FROM PC_OUTROS_CREDITOS");
    const std::int64_t antes = t.erp.conn->scalar(contagem).toInt();
    QString nome;
    naApuracao(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& form) {
            auto& dlg = static_cast<lancamentos::DialogoLancamento&>(form);
            form.show();
            // Typed here and not through noDialogo, which saves straight after typing: the removal
            // has to fall between the two.
            digita(dlg, mais(kOutroCredito, {{"ID_OPERACAO_PIS_COFINS", db::Value(13)}, {"CODIGO_ENTIDADE", db::Value("990")}}));
            // Proof that the code was resolved while the entity existed. Without it the test could
            // pass on an entity that was never found, which is a different case.
            nome = dlg.dados()["NOME_ENTIDADE"].asString();
            t.erp.conn->driver().execScript("DELETE FROM ENTIDADE WHERE ID_ENTIDADE = 990");
            dlg.B_Grava->click();
            form.hide();
            return int(QDialog::Rejected);
        });
        d.outrosCreditos.add->click();
    });
    EXPECT_EQ(nome, QStringLiteral("Locadora Temporária Ltda"));
    EXPECT_EQ(t.mensagens.texts(),
              QStringList{QStringLiteral("O campo Entidade não corresponde a nenhuma entidade cadastrada (990)! Por favor "
                                         "verifique!")});
    EXPECT_EQ(t.erp.conn->scalar(contagem).toInt(), antes);
}

// ------------------------------------------------------------------------------------------ column sizes

// A figure typed into an edit holds to its column's digits, also in the lists read through the database's table
// functions and expressions: too many digits before the comma are refused and the field keeps what it had; more
// decimals than the column holds are rounded to them.
struct CasoTamanho {
    const char* nome;
    ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*controles;
    const char* campo;
    const char* texto;
    const char* mensagem;  // nullptr: the text is taken
    // After a refusal this is what the field held before, and that depends on the field: a new
    // row's VALOR_OPERACAO is empty, so null is expected, while its ALIQUOTA_PIS already holds 0,
    // so 0.0 is expected.
    db::Value valor;       // the field's value afterwards
};

class TamanhoDasColunas : public ::testing::TestWithParam<CasoTamanho> {};

// Works on a new row that is never saved: the limit applies when the edit is left, so the field is
// read right after the typing and the dialog is then rejected.
TEST_P(TamanhoDasColunas, TypedFigureHoldsToTheColumn) {
    const CasoTamanho& c = GetParam();
    ListaApuracao t;
    db::Value valor;
    naApuracao(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& form) {
            auto& dlg = static_cast<lancamentos::DialogoLancamento&>(form);
            form.show();
            digita(dlg, {{c.campo, db::Value(QString::fromUtf8(c.texto))}});
            valor = dlg.dados()[c.campo].value();
            form.hide();
            return int(QDialog::Rejected);
        });
        (d.*c.controles).add->click();
    });
    if (c.mensagem)
        EXPECT_EQ(t.mensagens.texts(), QStringList{QString::fromUtf8(c.mensagem)});
    else
        EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    // Null is compared apart from the number, because an empty field and a field holding 0 are
    // different outcomes here and converting both to double could hide that.
    EXPECT_EQ(valor.isNull(), c.valor.isNull());
    if (!c.valor.isNull()) EXPECT_DOUBLE_EQ(valor.toDouble(), c.valor.toDouble());
}

// The digits are counted without separators or decimals: 12.345.678.901.234,00 has 14 before the
// comma, one more than the 13 allowed. Surplus decimals raise no message: 0,00001 becomes 0 and
// 1,65004 becomes 1,65, as rounding to four decimals gives.
INSTANTIATE_TEST_SUITE_P(
    Casos, TamanhoDasColunas,
    ::testing::Values(
        CasoTamanho{"OutroCreditoValor14Digitos", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "VALOR_OPERACAO",
                    "12345678901234", "'12345678901234' não cabe no campo: são permitidos até 13 dígitos antes da vírgula",
                    db::Value()},
        CasoTamanho{"DepreciacaoValor14Digitos", &TF_ApuracaoPISCOFINSDetalhe::depreciacao, "VALOR_OPERACAO",
                    "12.345.678.901.234,00",
                    "'12.345.678.901.234,00' não cabe no campo: são permitidos até 13 dígitos antes da vírgula",
                    db::Value()},
        CasoTamanho{"AquisicaoAliquota6Digitos", &TF_ApuracaoPISCOFINSDetalhe::aquisicao, "ALIQUOTA_PIS", "123456",
                    "'123456' não cabe no campo: são permitidos até 5 dígitos antes da vírgula", db::Value(0.0)},
        CasoTamanho{"AjusteBCAliquotaAlemDasDecimais", &TF_ApuracaoPISCOFINSDetalhe::ajustesBC, "ALIQUOTA", "0,00001",
                    nullptr, db::Value(0.0)},
        CasoTamanho{"OutroCreditoAliquotaArredondada", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "ALIQUOTA_PIS",
                    "1,65004", nullptr, db::Value(1.65)}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------------------------------ the lists' buttons

// October 2026 is open with all seven lists empty: modify and delete wait for a row (their items, keys and the
// double click with them), and the first row added enables them at once.
TEST(ListasVazias, ModifyAndDeleteWaitForARowAndFollowTheFirstOne) {
    ListaApuracao t;
    std::vector<std::pair<bool, bool>> vazias;
    bool modDepois = false, excDepois = false;
    naApuracao(t, "2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        for (ListaLancamentos* l : {&d.ajustesContribuicao, &d.ajustesBC, &d.outrasContribuicoes, &d.ajustesCreditos,
                                    &d.outrosCreditos, &d.aquisicao, &d.depreciacao}) {
            vazias.push_back({l->mod->isEnabled(), l->exc->isEnabled()});
            // A disabled action ignores trigger, so these two calls do nothing as long as the
            // items follow the buttons. The double click handler is called directly, past any
            // enabled state, and must itself cope with an empty list. No dialog driver is queued
            // at this point; the list of opened forms checked at the end would show a dialog
            // opened by mistake.
            l->miMod->trigger();
            l->miExc->trigger();
            l->grid->onDblClick();
        }
        // The base row's date lies in November, so an October date is typed over it.
        noDialogo(t, mais(kAjusteContribuicao, {{"DATA", db::Value("05/10/2026")}}));
        d.ajustesContribuicao.add->click();
        // Read as soon as the add button's click returns, with the detail form still open: the
        // buttons must follow the new row without the list being opened again.
        modDepois = d.ajustesContribuicao.mod->isEnabled();
        excDepois = d.ajustesContribuicao.exc->isEnabled();
    });
    ASSERT_EQ(vazias.size(), 7u);
    for (std::size_t i = 0; i < vazias.size(); ++i) {
        EXPECT_FALSE(vazias[i].first) << "modify of list " << i;
        EXPECT_FALSE(vazias[i].second) << "delete of list " << i;
    }
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    // The detail form and the one dialog opened by add, and nothing else. This is what shows that
    // the menu items and double clicks on the seven empty lists opened no dialog.
    EXPECT_EQ(t.modais.opened, (std::vector<QString>{"F_ApuracaoPISCOFINSDetalhe", "F_ApuracaoPisCofinsDetalheContribuicao"}));
    EXPECT_TRUE(modDepois);
    EXPECT_TRUE(excDepois);
}

// A depreciation row the depreciation process wrote is shown, not saved: "Grava" is off, leaving asks nothing, and
// the row gets no change stamp (which would block the closing).
TEST(Depreciacao, AutomaticRowIsOnlyShown) {
    ListaApuracao t;
    // Each variable starts at the opposite of what is expected, as does the dataset state below,
    // so the test fails if the driver never runs.
    bool grava = true, gravaMenu = true, fechou = false;
    db::Dataset::State estado = db::Dataset::State::Edit;
    naApuracao(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        ASSERT_TRUE(d.Q_Depreciacao.locate("ORIGEM_LANCAMENTO", db::Value("A")));
        t.modais.drivers.push_back([&](QDialog& form) {
            auto& dlg = static_cast<lancamentos::DialogoLancamento&>(form);
            form.show();
            grava = dlg.B_Grava->isEnabled();
            gravaMenu = dlg.Grava1->isEnabled();
            // Clicking a disabled button has no effect, so this shows that the save cannot be
            // reached that way. The click on "Sair" must then close the dialog without a question,
            // which the empty message list confirms.
            dlg.B_Grava->click();
            dlg.B_Sair->click();
            fechou = !form.isVisible();
            form.hide();
            return int(QDialog::Rejected);
        });
        d.depreciacao.mod->click();
        // Taken after the dialog has returned: Browse means that opening the row left no edit
        // pending on the list's dataset.
        estado = d.Q_Depreciacao.state();
        // The same dialog saves a row entered here.
        ASSERT_TRUE(d.Q_Depreciacao.locate("ORIGEM_LANCAMENTO", db::Value("M")));
        // The counterpart on a row of origin M: one changed description is enough, the other
        // fields being those already stored. It guards against "Grava" staying off after an
        // automatic row was shown.
        noDialogo(t, {{"DESCRICAO_BEM", db::Value("PRENSA")}});
        d.depreciacao.mod->click();
    });
    EXPECT_FALSE(grava);
    EXPECT_FALSE(gravaMenu);
    EXPECT_TRUE(fechou);
    EXPECT_EQ(estado, db::Dataset::State::Browse);
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    // The stamp tells the two rows apart: the automatic one must have none, while the row now
    // described as PRENSA must carry one, which shows that its save really went through.
    EXPECT_TRUE(t.erp.conn->scalar("SELECT DATA_ALTERACAO FROM PC_DEPRECIACAO WHERE ORIGEM_LANCAMENTO = 'A'").isNull());
    EXPECT_EQ(t.erp.conn->scalar("SELECT COUNT(*) FROM PC_DEPRECIACAO WHERE DESCRICAO_BEM = 'PRENSA' AND "
                                 "DATA_ALTERACAO IS NOT NULL").toInt(), 1);
}

// Clearing the entity of a credit of other operations stores the row without entity.
TEST(OutrosCreditos, ClearedEntityIsStoredEmpty) {
    ListaApuracao t;
    // November's credit of other operations that names an entity.
    const db::Value id = t.erp.conn->scalar(
        "SELECT MIN(O.ID_PC_OUTROS_CREDITOS) FROM PC_OUTROS_CREDITOS O JOIN APURACAO_PIS_COFINS A "
        "ON A.ID_APURACAO_PIS_COFINS = O.ID_APURACAO_PIS_COFINS WHERE A.CODIGO_EMPRESA = 1 "
        "AND A.DATA_INICIAL = '2026-11-01' AND O.ID_ENTIDADE IS NOT NULL");
    // MIN gives null when no row matches, and without such a credit there would be no entity to
    // clear, so the test stops here.
    ASSERT_FALSE(id.isNull());
    naApuracao(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        ASSERT_TRUE(d.Q_OutrosCreditos.locate("ID_PC_OUTROS_CREDITOS", id));
        // An empty text, typed and left like any other, is how the user removes the entity. The
        // remaining fields keep their stored values, so the row still meets the dialog's
        // requirements.
        noDialogo(t, {{"CODIGO_ENTIDADE", db::Value("")}});
        d.outrosCreditos.mod->click();
    });
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    // The column must be null and not 0 or another placeholder; the query at the top used the same
    // IS NOT NULL test to pick a credit that had an entity.
    EXPECT_TRUE(t.erp.conn->scalar("SELECT ID_ENTIDADE FROM PC_OUTROS_CREDITOS WHERE ID_PC_OUTROS_CREDITOS = :ID", {{"ID", id}})
                    .isNull());
    EXPECT_FALSE(
        t.erp.conn->scalar("SELECT DATA_ALTERACAO FROM PC_OUTROS_CREDITOS WHERE ID_PC_OUTROS_CREDITOS = :ID", {{"ID", id}})
            .isNull());
}

// A row stored without the codes the dialogs now require (saved before they did) is still listed, so that it can be
// mended or deleted.
TEST(AjustesSemCodigo, StoredRowsAreListedAndCanBeDeleted) {
    ListaApuracao t;
    // Written by SQL because the dialogs would refuse both rows: the first has no CODIGO_AJUSTE,
    // the second no CODIGO_TIPO_CREDITO. The assessment's id is selected by company and start
    // date; if that month were missing nothing would be inserted and the locate below would fail.
    t.erp.conn->driver().execScript(
        "INSERT INTO PC_AJUSTE_CONTRIBUICAO (ID_PC_AJUSTE_CONTRIBUICAO, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, "
        "TIPO_AJUSTE, DATA, VALOR) SELECT 9001, ID_APURACAO_PIS_COFINS, 3, 1, '2026-11-05', 10 FROM APURACAO_PIS_COFINS "
        "WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-11-01';"
        "INSERT INTO PC_AJUSTE_CREDITO (ID_PC_AJUSTE_CREDITO, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, "
        "CODIGO_TIPO_RECEITA, TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, ORIGEM_CREDITO, "
        "ORIGEM_LANCAMENTO) SELECT 9002, ID_APURACAO_PIS_COFINS, 3, 1, 0, 6, 'NF 1', '2026-11-05', 10, 0, 'M' "
        "FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-11-01'");
    std::vector<bool> listadas, excluiveis;
    naApuracao(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        for (auto [lista, dados, chave, id] :
             {std::tuple{&d.ajustesContribuicao, &d.Q_PC_Ajuste_Contribuicao, "ID_PC_AJUSTE_CONTRIBUICAO", 9001},
              std::tuple{&d.ajustesCreditos, &d.Q_PC_Ajuste_Creditos, "ID_PC_AJUSTE_CREDITO", 9002}}) {
            // Besides reporting whether the row is listed, locate makes it the current row, and
            // the delete button acts on the current row. The button's state is therefore read
            // after this call, and the click is skipped when the row was not found, so that no
            // other row is deleted.
            listadas.push_back(dados->locate(chave, db::Value(id)));
            excluiveis.push_back(lista->exc->isEnabled());
            // The answer has to be waiting before the click, because the question is asked while
            // the click is being handled.
            t.mensagens.answers.push_back(ui::MsgResult::Yes);
            if (listadas.back()) lista->exc->click();
        }
    });
    EXPECT_EQ(listadas, (std::vector<bool>{true, true}));
    EXPECT_EQ(excluiveis, (std::vector<bool>{true, true}));
    EXPECT_EQ(t.erp.conn->scalar("SELECT COUNT(*) FROM PC_AJUSTE_CONTRIBUICAO WHERE ID_PC_AJUSTE_CONTRIBUICAO = 9001").toInt(), 0);
    EXPECT_EQ(t.erp.conn->scalar("SELECT COUNT(*) FROM PC_AJUSTE_CREDITO WHERE ID_PC_AJUSTE_CREDITO = 9002").toInt(), 0);
}

// ------------------------------------------------------------------------------------------ typed numbers

// A number typed into a money field is read as a Brazilian user means it, or refused; never as another number.
struct CasoNumero {
    const char* texto;
    const char* mensagem;  // nullptr: read as `valor`
    // Compared only when no message is expected; the 0 in the refused cases is a filler.
    double valor;
};

class NumeroDigitado : public ::testing::TestWithParam<CasoNumero> {};

// Types the text into the amount of a new contribution adjustment and reads both the field and the
// edit while the dialog is open. The field starts empty, so null after a refusal means that
// nothing was written, not even a part of the number.
TEST_P(NumeroDigitado, IsReadAsMeantOrRefused) {
    const CasoNumero& c = GetParam();
    ListaApuracao t;
    db::Value valor;
    QString texto;
    naApuracao(t, "2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& form) {
            auto& dlg = static_cast<lancamentos::DialogoLancamento&>(form);
            form.show();
            digita(dlg, {{"VALOR", db::Value(QString::fromUtf8(c.texto))}});
            valor = dlg.dados()["VALOR"].value();
            // The edit's own text is taken as well as the field's value: after a refusal the two
            // differ, the field being empty and the edit still showing what was typed.
            texto = static_cast<TDBEdit*>(dlg.controleDe("VALOR"))->text();
            form.hide();
            return int(QDialog::Rejected);
        });
        d.ajustesContribuicao.add->click();
    });
    if (c.mensagem) {
        EXPECT_EQ(t.mensagens.texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_TRUE(valor.isNull()) << valor.toString().toStdString();
        EXPECT_EQ(texto, QString::fromUtf8(c.texto)) << "kept for correction";
    } else {
        EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
        EXPECT_DOUBLE_EQ(valor.toDouble(), c.valor);
    }
}

// A single dot before three digits groups thousands, so 1.234 is 1234, while 12.5 and 0.25 have a
// decimal point. When both separators occur the last one is the decimal: 1.234,56 and 1,234.56 are
// both 1234.56. Refused are a doubled sign, groups of the wrong length as in 1.23.4, a repeated
// comma as in 1,234,5, and an exponent.
INSTANTIATE_TEST_SUITE_P(
    Textos, NumeroDigitado,
    ::testing::Values(CasoNumero{"1.234", nullptr, 1234}, CasoNumero{"1.234,56", nullptr, 1234.56},
                      CasoNumero{"1.234.567,8", nullptr, 1234567.8}, CasoNumero{"1,234.56", nullptr, 1234.56},
                      CasoNumero{"12,5", nullptr, 12.5}, CasoNumero{"12.5", nullptr, 12.5},
                      CasoNumero{"0.25", nullptr, 0.25}, CasoNumero{"-7", nullptr, -7},
                      CasoNumero{"+-7", "'+-7' não é um valor numérico válido", 0},
                      CasoNumero{"--7", "'--7' não é um valor numérico válido", 0},
                      CasoNumero{"1.23.4", "'1.23.4' não é um valor numérico válido", 0},
                      CasoNumero{"1,234,5", "'1,234,5' não é um valor numérico válido", 0},
                      CasoNumero{"1e5", "'1e5' não é um valor numérico válido", 0}));

} // namespace
