// The assessment list: the company choice, the rows of a company, saving a new assessment and deleting one.
#include "forms/base/db_field_controls.h"
#include "forms/base/db_controls.h"
#include "platform/db/query.h"
#include "tests/assessment/apuracao_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <algorithm>

using testing_assessment::ListaApuracao;

namespace {

// Reads by row number instead of stepping with next(), so the helper itself never moves the query
// that the form's combo uses. The codes keep the query's row order, and the callers compare with
// an exact list, so a change of sort order fails them too. No rows gives an empty list.
QList<qint64> empresasOferecidas(TF_ApuracaoPisCofins& lista) {
    QList<qint64> codes;
    db::Query& q = lista.Q_Empresa;
    for (int row = 0; row < q.recordCount(); ++row) codes << q.valueAt(row, q.fieldIndex("CODIGO_EMPRESA")).toInt();
    return codes;
}

TEST(ApuracaoLista, ShowsTheDemoCompanyNewestFirst) {
    ListaApuracao t;
    EXPECT_EQ(t.lista->windowTitle(), QStringLiteral("Registro de Apuração PIS/COFINS"));
    EXPECT_EQ(t.lista->Q_Empresa["CODIGO_EMPRESA"].asInteger(), 1);
    EXPECT_EQ(t.lista->DBLookupComboBox1->currentText(), QStringLiteral("( 01) Zolva Distribuidora de Alimentos Ltda"));
    // Every assessment of the company, newest first: the demo's last four months lead.
    QStringList esperado;
    // The expected dates come from the table through a separate query, so older demo assessments
    // may change freely. Only the four months spelled out further down are fixed.
    db::Query todas;
    todas.setSql("SELECT DATA_INICIAL FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1 ORDER BY DATA_INICIAL DESC");
    for (todas.open(); !todas.eof(); todas.next()) esperado << todas["DATA_INICIAL"].asDate().toString(Qt::ISODate);
    EXPECT_EQ(t.iniciosDaLista(), esperado);
    EXPECT_EQ(t.iniciosDaLista().mid(0, 4), (QStringList{"2026-11-01", "2026-10-01", "2026-09-01", "2026-08-01"}));
    // The field checks read the current record, which must be the newest row: the end date
    // 2026-11-30 belongs to the period starting 2026-11-01. The iniciosDaLista() calls above must
    // therefore leave the dataset on that row.
    db::Dataset& a = t.apuracoes();
    EXPECT_EQ(a["VERSAO_EFD"].asString(), "006");
    EXPECT_EQ(a["DESCRICAO_TIPO_ESCRITURACAO"].asString(), "Original");
    EXPECT_EQ(a["RAZAO_SOCIAL"].asString(), QStringLiteral("Contábil Paulista Assessoria Ltda"));
    EXPECT_EQ(a["DATA_FINAL"].asDate(), QDate(2026, 11, 30));

    // The grid shows its eight columns, in order, with their captions.
    QStringList captions;
    // The field index doubles as the grid column index, so this holds only while the grid has one
    // column per dataset field in the same order. Hidden columns are skipped.
    for (int c = 0; c < a.fieldCount(); ++c)
        if (!t.lista->DBGrid1->isColumnHidden(c)) captions << a.fieldDef(c).displayLabel;
    EXPECT_EQ(captions, (QStringList{"Código", "Descrição", "Versão EFD", "Data Inicial", "Data Final",
                                     "Tipo Escrituração", "Data Fechamento", "Usuário Fechamento"}));
    EXPECT_EQ(t.lista->findChild<TDBGrid*>("cxGrid1DBTableView1"), t.lista->DBGrid1);
    EXPECT_TRUE(t.lista->DBGrid1->ReadOnly);
    EXPECT_TRUE(t.lista->B_Print->isHidden());
    EXPECT_FALSE(t.lista->Imprime1->isVisible());
    EXPECT_TRUE(t.lista->B_Altera->isEnabled());
}

TEST(ApuracaoLista, DoubleClickOnARowOpensItInTheDetailForm) {
    ListaApuracao t;
    t.posiciona("2026-10-01");
    // Starts as an invalid date, so the last check also fails if the detail form's callback never
    // runs.
    QDate aberta;
    // The callback has to be registered before the double click, because it runs while the detail
    // form is open. It reads the list's own dataset, which must still stand on the October row at
    // that moment.
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe&) { aberta = t.apuracoes()["DATA_INICIAL"].asDate(); });
    t.lista->findChild<TDBGrid*>("cxGrid1DBTableView1")->onDblClick();
    EXPECT_EQ(t.modais.opened, std::vector<QString>{"F_ApuracaoPISCOFINSDetalhe"});
    EXPECT_EQ(aberta, QDate(2026, 10, 1));
}

TEST(ApuracaoLista, OffersOnlyCompaniesTheUserMayUseAndNoOwnBranch) {
    ListaApuracao demo;
    // 2 is an own branch of 1 and 12 of 11, 4 is not allowed; the associated company 3 has its own assessments.
    EXPECT_EQ(empresasOferecidas(*demo.lista), (QList<qint64>{1, 3, 11}));
    ListaApuracao consulta(QStringLiteral("CONSULTA"));
    EXPECT_EQ(empresasOferecidas(*consulta.lista), (QList<qint64>{1}));
}

TEST(ApuracaoLista, ChoosingAnotherCompanyReloadsTheList) {
    ListaApuracao t;
    // Taken before anything changes. The DELETE touches company 3 only, so going back to company 1
    // must give exactly this list again.
    const QStringList daMatriz = t.iniciosDaLista();
    // The associated company without its one demo assessment: an empty list.
    t.erp.conn->exec("DELETE FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 3");
    // An assertion, because if the choice failed the checks below would be looking at company 1's
    // rows.
    ASSERT_TRUE(t.lista->DBLookupComboBox1->chooseKey(db::Value(3)));
    EXPECT_TRUE(t.iniciosDaLista().isEmpty());
    EXPECT_FALSE(t.lista->B_Altera->isEnabled());
    ASSERT_TRUE(t.lista->DBLookupComboBox1->chooseKey(db::Value(1)));
    EXPECT_EQ(t.iniciosDaLista(), daMatriz);
    EXPECT_TRUE(t.lista->B_Altera->isEnabled());
}

TEST(ApuracaoLista, NewAssessmentIsSavedAndListed) {
    ListaApuracao t;
    // Read before the save, which takes the next number: with VALOR at 40 the new record must get
    // 41. Read afterwards, the expected id would be one too high.
    const qint64 proximo = t.erp.conn->scalar("SELECT VALOR + 1 FROM SEQUENCIA WHERE NOME = 'SQ_APURACAO_PIS_COFINS'").toInt();
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.DBEdit1->setText(QStringLiteral("Apuração Dezembro/2026"));
        // Setting the text alone changes the editor, so the value is carried to the dataset field
        // explicitly before the save button is clicked.
        d.DBEdit1->writeToField();
        // A day in the middle of the month is typed on purpose. The period is widened to the whole
        // month, so 17/12/2026 must be listed as 2026-12-01 to 31/12/2026.
        t.digitaDataInicial(QStringLiteral("17/12/2026"));
        d.B_Grava->click();
    });
    t.lista->B_Novo->click();
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    EXPECT_EQ(t.coluna("2026-12-01", "DATA_FINAL").toString(), "31/12/2026");
    EXPECT_EQ(t.coluna("2026-12-01", "DESCRICAO").toString(), QStringLiteral("Apuração Dezembro/2026"));
    EXPECT_EQ(t.iniciosDaLista().first(), "2026-12-01");
    // These two checks use the current record, so after the save the list must stand on the new
    // assessment, with its type description filled in.
    EXPECT_EQ(t.apuracoes()["DESCRICAO_TIPO_ESCRITURACAO"].asString(), "Original");
    EXPECT_EQ(t.apuracoes()["ID_APURACAO_PIS_COFINS"].asInteger(), proximo);
}

struct SobreposicaoCaso {
    const char* nome;
    const char* existenteInicio;  // extra period of the company, "" for none
    const char* existenteFim;
    const char* digitado;
};

class ApuracaoSobreposicao : public ::testing::TestWithParam<SobreposicaoCaso> {};

TEST_P(ApuracaoSobreposicao, NewPeriodOverlappingAnotherIsRefused) {
    ListaApuracao t;
    const SobreposicaoCaso& c = GetParam();
    // An empty string has the terminator as its first character, so the cases without an extra
    // period skip the insert and rely on the demo rows.
    if (*c.existenteInicio)
        t.erp.conn->exec("INSERT INTO APURACAO_PIS_COFINS (ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, DATA_INICIAL, "
                         "DATA_FINAL) VALUES (90, 1, :I, :F)",
                         {{"I", c.existenteInicio}, {"F", c.existenteFim}});
    // Counted after the optional insert, so the extra period is included and any difference at the
    // end comes from the save.
    const qint64 antes = t.erp.conn->scalar("SELECT COUNT(*) FROM APURACAO_PIS_COFINS").toInt();
    // Starts as Browse so that a callback that never ran cannot pass for the expected Insert. The
    // real state is read inside the callback, while the detail form is still open.
    db::Dataset::State estadoDepois = db::Dataset::State::Browse;
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.digitaDataInicial(QString::fromLatin1(c.digitado));
        d.B_Grava->click();
        estadoDepois = t.apuracoes().state();
    });
    t.lista->B_Novo->click();
    EXPECT_EQ(t.mensagens.texts(), QStringList{QStringLiteral("Existem apurações no período informado, Verifique!")});
    EXPECT_EQ(estadoDepois, db::Dataset::State::Insert) << "the refused record stays in the editor";
    EXPECT_EQ(t.erp.conn->scalar("SELECT COUNT(*) FROM APURACAO_PIS_COFINS").toInt(), antes);
}

// The typed day stands for its whole month. 10/02/2025 gives 1 to 28 February, which meets the
// existing period only on 2025-02-01, so the limits count as overlapping. 31/03/2025 gives 1 to 31
// March, which encloses 10 to 20 March: neither end of the new period lies inside the old one, so
// comparing just those ends would miss it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApuracaoSobreposicao,
    ::testing::Values(SobreposicaoCaso{"SameMonth", "", "", "17/10/2026"},
                      SobreposicaoCaso{"ClosedMonth", "", "", "01/08/2026"},
                      SobreposicaoCaso{"SharedLastDay", "2025-01-15", "2025-02-01", "10/02/2025"},
                      SobreposicaoCaso{"InsideTheNewMonth", "2025-03-10", "2025-03-20", "31/03/2025"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ApuracaoLista, SaveChecksRunInOrder) {
    ListaApuracao t;
    // A contribution type copied as missing and an office that is no active supplier: the type is told first.
    t.erp.conn->exec("UPDATE APURACAO_PIS_COFINS SET TIPO_CONTRIBUICAO = NULL WHERE DATA_INICIAL = '2026-11-01'");
    // Each click stops at the first failing check and leaves the form open, so one callback can
    // correct one fault at a time. The first click has both a missing type and the unknown office
    // 777 but reports the type only; with type 2 set, the second reports the office.
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.digitaDataInicial(QStringLiteral("01/12/2026"));
        t.apuracoes()["ID_ENTIDADE_ESCRITORIO"].setValue(777);
        d.B_Grava->click();
        t.apuracoes()["TIPO_CONTRIBUICAO"].setValue(2);
        d.B_Grava->click();
        // An empty office passes the office check, which lets the third click reach the date
        // check.
        t.apuracoes()["ID_ENTIDADE_ESCRITORIO"].clear();
        // Set after the start date was typed, since typing it also fills in the end of the month.
        // 30/11/2026 lies before the start 01/12/2026, so the save is refused.
        t.apuracoes()["DATA_FINAL"].setValue(db::Value(QDate(2026, 11, 30)));
        d.B_Grava->click();
    });
    t.lista->B_Novo->click();
    EXPECT_EQ(t.mensagens.texts(),
              (QStringList{QStringLiteral("Tipo contribuição não pode ser diferente de Contribuição Exclusivamente a "
                                          "Alíquota Básica e Contribuição a Alíquotas Específicas!"),
                           QStringLiteral("Escritório de Contabilidade não cadastrado!"),
                           QStringLiteral("A data inicial deve ser menor que a data final !")}));
    // Guards the indexed reads below, which would run past the end if fewer messages were shown.
    ASSERT_EQ(t.mensagens.shown.size(), 3u);
    EXPECT_EQ(t.mensagens.shown[0].kind, ui::MsgKind::Warning);
    EXPECT_EQ(t.mensagens.shown[1].kind, ui::MsgKind::Information);
    // A period that is not listed yields a null value, so this shows that none of the three
    // attempts was stored.
    EXPECT_TRUE(t.coluna("2026-12-01", "ID_APURACAO_PIS_COFINS").isNull());
}

// October's own row is already in the table, so the overlap check for new periods would find the
// record colliding with itself. Only the description changes here; moving the dates of an existing
// assessment is not covered.
TEST(ApuracaoLista, ChangingAnExistingAssessmentSkipsTheOverlapCheck) {
    ListaApuracao t;
    t.posiciona("2026-10-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.DBEdit1->setText(QStringLiteral("Outubro revisado"));
        d.DBEdit1->writeToField();
        d.B_Grava->click();
    });
    t.lista->B_Altera->click();
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    EXPECT_EQ(t.coluna("2026-10-01", "DESCRICAO").toString(), QStringLiteral("Outubro revisado"));
}

// One deletion attempt: the row picked by its start date, the answer given to the question,
// whether the row must be gone, and the messages expected in order.
struct ExclusaoCaso {
    const char* nome;
    const char* inicio;
    ui::MsgResult resposta;
    bool excluida;
    QStringList mensagens;
};

class ApuracaoExclusao : public ::testing::TestWithParam<ExclusaoCaso> {};

TEST_P(ApuracaoExclusao, AsksAndRefusesAClosedPeriod) {
    const ExclusaoCaso& c = GetParam();
    ListaApuracao t;
    t.posiciona(c.inicio);
    // The answer must be queued before the click, because the question is asked and answered
    // during it.
    t.mensagens.answers.push_back(c.resposta);
    t.lista->B_Exclui->click();
    EXPECT_EQ(t.mensagens.texts(), c.mensagens);
    EXPECT_EQ(t.coluna(c.inicio, "ID_APURACAO_PIS_COFINS").isNull(), c.excluida);
    EXPECT_EQ(t.iniciosDaLista().contains(c.inicio), !c.excluida);
    // Holds for all cases: a confirmed deletion must already be applied, and a declined or refused
    // one must leave nothing waiting in the dataset.
    EXPECT_FALSE(t.apuracoes().updatesPending());
}

const QString kPergunta = QStringLiteral("Deseja excluir registro?");
// A closed period is refused only after the user says Yes, so ClosedYes expects the question first
// and the refusal second, with the August row still listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ApuracaoExclusao,
    ::testing::Values(
        ExclusaoCaso{"OpenYes", "2026-11-01", ui::MsgResult::Yes, true, {kPergunta}},
        ExclusaoCaso{"OpenNo", "2026-11-01", ui::MsgResult::No, false, {kPergunta}},
        ExclusaoCaso{"ClosedYes", "2026-08-01", ui::MsgResult::Yes, false,
                     {kPergunta, QStringLiteral("Não é possível excluir o período de apuração pois o mesmo se "
                                                "encontra fechado!")}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ApuracaoLista, ReopenedPeriodCanBeDeleted) {
    ListaApuracao t;
    t.erp.conn->exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_FECHAMENTO = NULL, DATA_FECHAMENTO = NULL "
                     "WHERE DATA_INICIAL = '2026-09-01'");
    // The closing columns were cleared directly in the database, so the list is searched again to
    // pick up the new values. The row is selected afterwards, because the reload may move the
    // current record.
    t.lista->B_Localiza->click();
    t.posiciona("2026-09-01");
    t.mensagens.answers.push_back(ui::MsgResult::Yes);
    t.lista->B_Exclui->click();
    EXPECT_TRUE(t.coluna("2026-09-01", "ID_APURACAO_PIS_COFINS").isNull());
}

} // namespace

// A user with no permission row has no company to choose: there is nothing to create.
TEST(ApuracaoListaSemEmpresa, NewIsDisabled) {
    ListaApuracao t(QStringLiteral("VISITANTE"));
    ASSERT_TRUE(t.lista->Q_Empresa.isEmpty());
    EXPECT_FALSE(t.lista->B_Novo->isEnabled());
    EXPECT_FALSE(t.lista->Novo1->isEnabled());
    // Triggers the disabled menu entry directly, which must neither open a form nor show a
    // message.
    t.lista->Novo1->trigger();
    EXPECT_TRUE(t.modais.opened.empty());
    EXPECT_TRUE(t.mensagens.shown.empty());
}

// A title click re-sorts the list and keeps the width of every column.
TEST(ApuracaoListaOrdem, TitleClickKeepsTheColumnWidths) {
    ListaApuracao t;
    TDBGrid* g = t.lista->DBGrid1;
    g->resize(1200, 400);
    // Lets the pending resize and layout events finish first, so they cannot alter the widths
    // after they are recorded.
    QApplication::processEvents();
    const int descricao = t.apuracoes().fieldIndex("DESCRICAO");
    const int inicio = t.apuracoes().fieldIndex("DATA_INICIAL");
    g->setColumnWidth(descricao, 260);
    QList<int> antes;
    for (int c = 0; c < g->model()->columnCount(); ++c) antes << (g->isColumnHidden(c) ? -1 : g->columnWidth(c));
    // Emits the header's signal directly instead of simulating a mouse click on the title.
    emit g->horizontalHeader()->sectionClicked(inicio);
    QStringList ordenadas = t.iniciosDaLista();
    // ISO dates sort as text in date order. The list opens newest first, so an ascending result
    // proves that the click really re-sorted it.
    std::sort(ordenadas.begin(), ordenadas.end());
    EXPECT_EQ(t.iniciosDaLista(), ordenadas);
    QList<int> depois;
    for (int c = 0; c < g->model()->columnCount(); ++c) depois << (g->isColumnHidden(c) ? -1 : g->columnWidth(c));
    // The last shown column stretches to the grid's width; the others keep theirs.
    const int ultima = t.apuracoes().fieldIndex("USUARIO_FECHAMENTO");
    // Both entries are set to 0 so the stretching column drops out of the comparison, while the
    // position of every other column, including hidden ones marked -1, still has to match.
    antes[ultima] = depois[ultima] = 0;
    EXPECT_EQ(depois, antes);
}
