// The entry lists of the detail form: add, modify and delete through each list's own dialog (shown, run through the
// modal seam, saved with its own buttons), the stamps, the period check and the deletion stamp, then each list's
// own checks.
#include "assessment/listas/dialogo_lancamento.h"
#include "assessment/listas/lista_lancamentos.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/pesquisa_global.h"
#include "platform/ui/guard.h"
#include "tests/assessment/apuracao_fixture.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>
#include <map>

using testing_assessment::ListaApuracao;

namespace {

using Valores = std::vector<std::pair<const char*, db::Value>>;

/// Opens the open demo assessment (November 2026), runs `passos` on the detail form and closes it.
void naApuracaoAberta(ListaApuracao& t, std::function<void(TF_ApuracaoPISCOFINSDetalhe&)> passos) {
    // The order matters: noDetalhe only queues the steps, and the click on B_Altera opens the
    // detail form modally, so the steps run inside that click. When this function returns the form
    // is closed again, which is why callers can read the variables their steps filled by
    // reference.
    t.posiciona("2026-11-01");
    t.noDetalhe(std::move(passos));
    t.lista->B_Altera->click();
}

/// The next modal run of a dialog: shows it, writes the values into its row and clicks "Grava" until a click
/// closes it (at most `tentativas` clicks); `entre` runs between two clicks (to mend the row).
/// `foco` takes the name of the control that holds the dialog's focus after the first click.
void noDialogo(ListaApuracao& t, Valores valores, std::function<void(lancamentos::DialogoLancamento&)> entre = nullptr,
               QString* foco = nullptr) {
    // The driver is queued now and runs later, when a click opens the dialog; hence values and
    // callback are captured by copy. `foco` is a plain pointer, so the QString behind it must
    // outlive the click. Queue one driver before each click that opens a dialog, in the order of
    // the openings.
    t.modais.drivers.push_back([valores, entre, foco](QDialog& form) {
        // The cast is unchecked: the next modal form has to be an entry dialog. If another form
        // opened first, it would take this driver and the cast would be wrong.
        auto& d = static_cast<lancamentos::DialogoLancamento&>(form);
        // The form must be really visible, because a dialog that is no longer visible after
        // "Grava" is the sign that the save went through, and the focus is read from it too.
        form.show();
        // The values go straight into the dataset, in the order of the list, so this loop does not
        // call the edits' onExit. When a field occurs twice the later value stays, which `com`
        // relies on to override a base row. An empty db::Value clears the field.
        for (const auto& [campo, valor] : valores) d.dados()[campo].setValue(valor);
        d.B_Grava->click();
        // Read right after the first click, while a refusing dialog still stands; after the mend
        // or the hide the focus would say nothing about the refusal. A form without a focus widget
        // gives an empty name.
        if (foco) *foco = form.focusWidget() ? form.focusWidget()->objectName() : QString();
        // `entre` runs only after a refusal. A row that is saved at the first click leaves the
        // form hidden and skips both the mend and the second click, so a row gets two clicks at
        // the most.
        if (form.isVisible() && entre) {
            entre(d);
            d.B_Grava->click();
        }
        // Taken before hide(), which would make a refused dialog look like a closed one.
        const bool fechou = !form.isVisible();
        form.hide();
        return fechou ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
}

// One list of the detail form as the three parameterised tests below need it. It is an aggregate
// filled by position, so moving or adding a member means changing the cases in the instantiation
// as well.
struct CasoLista {
    const char* nome;
    // A pointer to member, because the form does not exist when the cases are built; each test
    // applies it to the open form with `d.*c.controles`.
    ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*controles;
    const char* tabela;
    // Also used as MAX(chave) to find the row just added, which holds because the keys come from a
    // rising sequence.
    const char* chave;
    // With nullptr no date is added to the row and the period message is not looked for.
    const char* campoData;     // nullptr: the rows carry no date
    const char* textoPeriodo;  // start of the period message
    // False skips the creation checks alone: the change user and the change date are expected of
    // each list, whatever this flag says.
    bool carimbos;             // creation and change stamps of the list's own
    // Tells whether EXCLUSAO_AJUSTES_OPERACOES of the assessment must be filled after a deletion.
    // When false the column has to be still null, so the flag is checked both ways.
    bool carimboExclusao;
    // Complete except for the date, which each test appends itself because it wants another day: 1
    // December then 30 November, 1 November, or 5 November.
    Valores valores;           // a valid new row
    const char* campoAlterado;
    db::Value valorAlterado;
    /// The dialog's rate edits, each with the column it writes (each tax's rate its own column) and a rate typed
    /// into it, each edit's rate a value of its own.
    struct Aliquota {
        // The object name of the control, looked up with findChild in the open dialog.
        const char* edit;
        const char* coluna;
        // Text as the user types it, with a decimal comma: "0,65" must arrive in the column as the
        // number 0.65 given in `valor`.
        const char* digitada;
        double valor;
    };
    // Where a list has two rates they differ (0,65 for PIS, 3,00 for COFINS), so an edit bound to
    // the other tax's column gives a wrong number instead of passing unnoticed.
    std::vector<Aliquota> aliquotas;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as the raw bytes of the struct instead of its
// name.
void PrintTo(const CasoLista& c, std::ostream* os) { *os << c.nome; }

// Holds no state: each test builds its own ListaApuracao, so that rows, queued drivers and
// messages do not pass from one case to the next.
class ListasDeLancamentos : public ::testing::TestWithParam<CasoLista> {};

// One row goes through its whole life in a single opening of the form: refused for its date,
// mended, saved, changed, kept after No, deleted after Yes. Results are collected in outer
// variables, and most of them are checked once the form is closed.
TEST_P(ListasDeLancamentos, AddModifyDeleteWithStampsPeriodAndDeletionStamp) {
    const CasoLista& c = GetParam();
    ListaApuracao t;
    const QString tabela = QString::fromLatin1(c.tabela), chave = QString::fromLatin1(c.chave);
    // Counts the list's rows of November's assessment of company 1. `onde` is glued on after the
    // closing bracket of the subquery, so it must begin with " AND"; left empty, the rows of the
    // whole assessment are counted.
    auto conta = [&](const QString& onde = QString()) {
        return t.erp.conn->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_APURACAO_PIS_COFINS = "
                                                 "(SELECT ID_APURACAO_PIS_COFINS FROM APURACAO_PIS_COFINS WHERE "
                                                 "CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-11-01')%2")
                                      .arg(tabela, onde))
            .toInt();
    };
    // The demo data may already hold rows of this list, so the end of the test compares with this
    // count and not with zero.
    const std::int64_t antes = conta();
    db::Value novaChave;
    QStringList mensagensDoPeriodo;
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        ListaLancamentos& l = d.*c.controles;
        Valores valores = c.valores;
        // 1 December is the nearest day that must be refused. The pair is appended last, so it
        // also decides the value should a case ever bring its own date.
        if (c.campoData) valores.push_back({c.campoData, db::Value(QDate(2026, 12, 1))});  // a day after the period
        // Runs only if the first click was refused. For the two lists without a date, whose row is
        // expected to be saved at once, it is not called and the null campoData stays unused.
        noDialogo(t, valores, [&](lancamentos::DialogoLancamento& dlg) {
            // A copy of the messages at the moment of the refusal. Later steps add the deletion
            // question, which must not be counted as a period message.
            mensagensDoPeriodo = t.mensagens.texts();
            dlg.dados()[c.campoData].setValue(db::Value(QDate(2026, 11, 30)));  // the last day is inside
        });
        // An ASSERT inside the lambda leaves only the lambda; the checks after it still run, and
        // the form is closed in the normal way.
        ASSERT_TRUE(l.add->isEnabled());
        l.add->click();
        // Read while the new row is the latest one. The check against SEQUENCIA further down
        // confirms that the greatest key is the one the sequence gave.
        novaChave = t.erp.conn->scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(chave, tabela));

        // Modify the new row.
        ASSERT_TRUE(l.grid->dataset()->locate(chave, novaChave));
        // The driver is queued before the click, since the click does not return until the dialog
        // is closed. Only the changed column is written; the rest of the row stays as it was
        // saved.
        noDialogo(t, {{c.campoAlterado, c.valorAlterado}});
        ASSERT_TRUE(l.mod->isEnabled());
        l.mod->click();

        // Delete it: No keeps it, Yes deletes it.
        ASSERT_TRUE(l.grid->dataset()->locate(chave, novaChave));
        // No answer is queued for this first click, and the question then counts as answered with
        // No. The row must survive and the assessment must stay without a deletion stamp.
        l.exc->click();
        EXPECT_EQ(conta(QStringLiteral(" AND %1 = %2").arg(chave, novaChave.toSqlText())), 1) << "answered No";
        EXPECT_TRUE(t.erp.conn->scalar("SELECT EXCLUSAO_AJUSTES_OPERACOES FROM APURACAO_PIS_COFINS WHERE "
                                       "CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-11-01'")
                        .isNull());
        // The row is looked up again because the deletion acts on the grid's current row, and the
        // queued Yes must not hit another one.
        ASSERT_TRUE(l.grid->dataset()->locate(chave, novaChave));
        // The answer has to be queued before the click, which asks the question and deletes before
        // it returns.
        t.mensagens.answers.push_back(ui::MsgResult::Yes);
        l.exc->click();
    });

    // Exactly one message must stand at the mend. Its text is the start from the case plus the
    // limits of the period, "01/11/2026 à 30/11/2026).", so wording and date format are both held
    // fast.
    if (c.campoData) {
        ASSERT_EQ(mensagensDoPeriodo.size(), 1);
        EXPECT_EQ(mensagensDoPeriodo[0],
                  QString::fromUtf8(c.textoPeriodo) + QStringLiteral("01/11/2026 à 30/11/2026)."));
    }
    EXPECT_FALSE(novaChave.isNull());
    // The sequence is named SQ_ plus the table, for instance SQ_PC_AJUSTE_CREDITO, and its stored
    // value must equal the new row's key. A key made in some other way, such as MAX + 1, would
    // leave the sequence behind.
    EXPECT_EQ(t.erp.conn->scalar(QStringLiteral("SELECT VALOR FROM SEQUENCIA WHERE NOME = 'SQ_%1'").arg(tabela)),
              novaChave)
        << "the key comes from the list's sequence";
    EXPECT_EQ(conta(), antes) << "the row is gone after Yes";
    // Read after the form is closed, so the stamp has to be in the database and not just in the
    // form's dataset. For AjustesBC it must still be null.
    const db::Value exclusao = t.erp.conn->scalar("SELECT EXCLUSAO_AJUSTES_OPERACOES FROM APURACAO_PIS_COFINS WHERE "
                                                  "CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-11-01'");
    EXPECT_EQ(!exclusao.isNull(), c.carimboExclusao) << "the deletion stamp is stored with the deletion";
    EXPECT_TRUE(t.mensagens.texts().contains(QStringLiteral("Deseja excluir registro?")));
}

// The stamps a save writes: read back before the row is deleted.
TEST_P(ListasDeLancamentos, SavesStampCreationAndChange) {
    const CasoLista& c = GetParam();
    ListaApuracao t;
    const QString tabela = QString::fromLatin1(c.tabela), chave = QString::fromLatin1(c.chave);
    db::Value novaChave;
    // Reads one column of the new row straight from the table. novaChave is captured by reference,
    // so the lambda finds nothing until the key has been read after the first save. Names are put
    // in with arg, as they cannot be bound; the key is bound.
    auto coluna = [&](const char* nome) {
        return t.erp.conn->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :K").arg(nome, tabela, chave),
                                  {{"K", novaChave}});
    };
    db::Value criadoPor, alteradoAntes, alteradoPor, dataAlteracao;
    QString textoCriacao, esperadoCriacao;
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        ListaLancamentos& l = d.*c.controles;
        Valores valores = c.valores;
        // The other end of the period: 30 November is accepted in the test above, 1 November here.
        // Together they hold both limits as inclusive.
        if (c.campoData) valores.push_back({c.campoData, db::Value(QDate(2026, 11, 1))});  // the first day is inside
        noDialogo(t, valores);
        l.add->click();
        novaChave = t.erp.conn->scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(chave, tabela));
        // Lists without creation stamps of their own skip this whole block, as the columns it
        // reads need not exist there.
        if (c.carimbos) {
            criadoPor = coluna("USUARIO_CRIACAO");
            // The new row, as the grid shows it: its creation text is user and server time, as a new read of the
            // list gives it (the contribution adjustments show the seconds too).
            ASSERT_TRUE(l.grid->dataset()->locate(chave, novaChave));
            // Taken from the grid's own dataset before the list is read anew: this is the text the
            // user sees straight after the save.
            textoCriacao = l.grid->dataset()->fieldByName("CRIACAO").asString();
            // The dataset is used as a db::Query to get at its SQL and parameters. A second query
            // with the same text and values reads the row afresh, so a difference between the two
            // texts means that the grid shows something the database would not give.
            auto& lista = static_cast<db::Query&>(*l.grid->dataset());
            db::Query nova;
            nova.setSql(lista.sql());
            for (const db::Param& p : lista.params()) nova.bind(p.name, p.value);
            nova.open();
            ASSERT_TRUE(nova.locate(chave, novaChave));
            esperadoCriacao = nova["CRIACAO"].asString();
            // Compares only the start, "DEMO - " with day, hour and minute, because the text of
            // one list goes on with the seconds.
            EXPECT_TRUE(esperadoCriacao.startsWith(
                "DEMO - " + coluna("DATA_CRIACAO").toDateTime().toString("dd/MM/yyyy hh:mm")))
                << esperadoCriacao.toStdString();
        }
        // Has to be read before the modification below, as the same column is read again
        // afterwards. Null here and DEMO there shows that the change wrote the stamp and the
        // creation did not.
        alteradoAntes = coluna("USUARIO_ALTERACAO");
        ASSERT_TRUE(l.grid->dataset()->locate(chave, novaChave));
        noDialogo(t, {{c.campoAlterado, c.valorAlterado}});
        l.mod->click();
        // Read back from the table right after the second save, so the stamps come from the change
        // and not from something done later.
        alteradoPor = coluna("USUARIO_ALTERACAO");
        dataAlteracao = coluna("DATA_ALTERACAO");
    });
    // Both saves must pass without a word. The joined messages are printed on failure, since a
    // refused save would otherwise show up only as missing stamps.
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    if (c.carimbos) {
        EXPECT_EQ(criadoPor, db::Value("DEMO"));
        EXPECT_EQ(textoCriacao, esperadoCriacao);
    }
    EXPECT_TRUE(alteradoAntes.isNull()) << "a new row has no change stamp";
    EXPECT_EQ(alteradoPor, db::Value("DEMO"));
    EXPECT_FALSE(dataAlteracao.isNull());
    // Compared as text, so the type the database returns for the column need not be that of the
    // value in the case: 12.5 in a VALOR, "ALUGUEL" in a DESCRICAO.
    EXPECT_EQ(coluna(c.campoAlterado).toString(), c.valorAlterado.toString());
}

// Each rate edit of a dialog writes its own column: rates typed into the edits of a new row, each a value of its
// own, are stored each in its tax's column.
TEST_P(ListasDeLancamentos, EachRateEditWritesItsOwnColumn) {
    // This test writes the driver out instead of using noDialogo, because the rates have to pass
    // through the edits: it is the link from control to column that is checked, and writing the
    // fields directly would step around it.
    const CasoLista& c = GetParam();
    ListaApuracao t;
    const QString tabela = QString::fromLatin1(c.tabela), chave = QString::fromLatin1(c.chave);
    db::Value novaChave;
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        Valores valores = c.valores;
        if (c.campoData) valores.push_back({c.campoData, db::Value(QDate(2026, 11, 5))});
        // Capturing by reference is fine here: the driver runs inside the click below, while
        // `valores` and the case are still alive.
        t.modais.drivers.push_back([&](QDialog& form) -> int {
            auto& dlg = static_cast<lancamentos::DialogoLancamento&>(form);
            form.show();
            // The rest of the row is set first and the rates cleared after it, as the base row
            // brings rates along. Without the clearing, an edit that wrote nothing could pass on a
            // value that was there already, as 1.65 is for AjustesBC.
            for (const auto& [campo, valor] : valores) dlg.dados()[campo].setValue(valor);
            // No rate but those typed.
            for (const CasoLista::Aliquota& a : c.aliquotas) dlg.dados()[a.coluna].clear();
            for (const CasoLista::Aliquota& a : c.aliquotas) {
                // The driver returns an int, so ASSERT cannot be used in it. A missing edit is
                // reported by the EXPECT and then skipped, which keeps the null pointer from being
                // used.
                auto* e = form.findChild<TDBEdit*>(a.edit);
                EXPECT_TRUE(e && e->isEnabled() && !e->isReadOnly()) << a.edit;
                if (!e) continue;
                // Typed and left: the text goes into the field, then the exit runs.
                e->setText(QString::fromLatin1(a.digitada));
                ui::guarded([e] {
                    e->writeToField();
                    if (e->onExit) e->onExit();
                });
            }
            dlg.B_Grava->click();
            const bool fechou = !form.isVisible();
            form.hide();
            return fechou ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        (d.*c.controles).add->click();
        // Read while the form is still open; the columns themselves are compared after it is
        // closed, with this key.
        novaChave = t.erp.conn->scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(chave, tabela));
    });
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    // A case without rates would let the loop below run zero times and pass without having checked
    // anything.
    ASSERT_FALSE(c.aliquotas.empty());
    for (const CasoLista::Aliquota& a : c.aliquotas)
        EXPECT_DOUBLE_EQ(t.erp.conn
                             ->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :K").arg(QLatin1String(a.coluna), tabela, chave),
                                      {{"K", novaChave}})
                             .toDouble(),
                         a.valor)
            << a.edit;
}

// Company 1 with account 3104, an account that takes no cost object (SaidaDaConta expects the
// field emptied and locked), so a row built on this pair can be saved without one.
const Valores kContaSemCentro{{"CODIGO_EMPRESA", db::Value(1)}, {"CONTA", db::Value("3104")}};

// Appends and does not merge: a field of `b` that is also in `a` then stands in the list twice,
// and noDialogo's writing order makes the one from `b` count. So com(kAjusteCredito, {{"DATA",
// db::Value()}}) is a row whose date is written and then cleared.
Valores com(Valores a, const Valores& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Seven lists times three tests. Most cases change the rate from that of the base row, but
// AjustesBC stays at 1,65 since its save refuses a rate that no contribution of the month has. The
// lambda at the end gives the case name to googletest, so the names may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Todas, ListasDeLancamentos,
    ::testing::Values(
        CasoLista{"AjustesContribuicao", &TF_ApuracaoPISCOFINSDetalhe::ajustesContribuicao, "PC_AJUSTE_CONTRIBUICAO",
                  "ID_PC_AJUSTE_CONTRIBUICAO", "DATA", "A data do ajuste deve estar compreendida no período de apuração (",
                  true, true,
                  {{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"TIPO_AJUSTE", db::Value(1)}, {"CODIGO_AJUSTE", db::Value(6)},
                   {"VALOR", db::Value(10.0)}},
                  "VALOR", db::Value(12.5), {{"DBEdit3", "ALIQUOTA", "0,65", 0.65}}},
        CasoLista{"AjustesBC", &TF_ApuracaoPISCOFINSDetalhe::ajustesBC, "PC_AJUSTE_CONTRIBUICAO_BC",
                  "ID_PC_AJUSTE_CONTRIBUICAO_BC", nullptr, nullptr, false, false,
                  {{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"TIPO_AJUSTE", db::Value(0)}, {"CODIGO_AJUSTE", db::Value(1)},
                   {"VALOR", db::Value(10.0)}, {"ALIQUOTA", db::Value(1.65)}, {"CST", db::Value("01")}},
                  "VALOR", db::Value(12.5), {{"Edit_Aliquota", "ALIQUOTA", "1,65", 1.65}}},
        CasoLista{"OutrasContribuicoes", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes, "PC_OUTRAS_CONTRIBUICOES",
                  "ID_PC_OUTRAS_CONTRIBUICOES", "DATA",
                  "A data da operação deve estar compreendida no período de apuração (", true, true,
                  com(kContaSemCentro, {{"ID_OPERACAO_PIS_COFINS", db::Value(12)}, {"VALOR_OPERACAO", db::Value(1000.0)},
                                        {"CST_PIS", db::Value("01")}, {"ALIQUOTA_PIS", db::Value(1.65)},
                                        {"ALIQUOTA_COFINS", db::Value(7.6)}}),
                  "DESCRICAO", db::Value("ALUGUEL"), {{"DBEdit4", "ALIQUOTA_PIS", "0,65", 0.65}, {"DBEdit5", "ALIQUOTA_COFINS", "3,00", 3.0}}},
        CasoLista{"AjustesCreditos", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO",
                  "ID_PC_AJUSTE_CREDITO", "DATA", "A data do ajuste deve estar compreendida no período de apuração (",
                  true, true,
                  {{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"CODIGO_TIPO_RECEITA", db::Value(1)},
                   {"CODIGO_TIPO_CREDITO", db::Value(1)}, {"CODIGO_AJUSTE", db::Value(6)},
                   {"NUMERO_DOCUMENTO", db::Value("NF 1")}, {"VALOR", db::Value(5.0)}, {"ALIQUOTA", db::Value(1.65)}},
                  "VALOR", db::Value(7.5),
                  // A PIS rate of the month's incoming documents.
                  {{"DBEdit3", "ALIQUOTA", "1,65", 1.65}}},
        CasoLista{"OutrosCreditos", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "PC_OUTROS_CREDITOS",
                  "ID_PC_OUTROS_CREDITOS", "DATA", "A data da operação deve estar compreendida no período de apuração (",
                  true, true,
                  com(kContaSemCentro, {{"CODIGO_TIPO_CREDITO", db::Value(1)}, {"CODIGO_BASE_CREDITO", db::Value(6)},
                                        {"ID_OPERACAO_PIS_COFINS", db::Value(13)}, {"VALOR_OPERACAO", db::Value(100.0)},
                                        {"CST_PIS", db::Value("50")}, {"ALIQUOTA_PIS", db::Value(1.65)},
                                        {"ALIQUOTA_COFINS", db::Value(7.6)}}),
                  "DESCRICAO", db::Value("EMPILHADEIRA"),
                  {{"DBEAliquotaPIS", "ALIQUOTA_PIS", "0,65", 0.65}, {"DBEAliquotaCofins", "ALIQUOTA_COFINS", "3,00", 3.0}}},
        CasoLista{"Aquisicao", &TF_ApuracaoPISCOFINSDetalhe::aquisicao, "PC_AQUISICAO_BEM", "ID_PC_AQUISICAO_BEM",
                  "DATA_OPERACAO", "A data da aquisição deve estar compreendida no período de apuração (", true, true,
                  com(kContaSemCentro, {{"CODIGO_TIPO_CREDITO", db::Value(1)}, {"CODIGO_BASE_CREDITO", db::Value(10)},
                                        {"VALOR_OPERACAO", db::Value(1200.0)}, {"BASE_CALCULO_CREDITO", db::Value(1200.0)},
                                        {"NUMERO_PARCELAS", db::Value(1)}, {"VALOR_PARCELAS", db::Value(1200.0)},
                                        {"CST_PIS", db::Value("50")}, {"ALIQUOTA_PIS", db::Value(1.65)},
                                        {"ALIQUOTA_COFINS", db::Value(7.6)}, {"IDENTIFICACAO_BEM", db::Value(5)},
                                        {"INDICADOR_UTILIZACAO", db::Value(9)}}),
                  "DESCRICAO_BEM", db::Value("PRENSA"),
                  {{"DBEAliquotaPIS", "ALIQUOTA_PIS", "0,65", 0.65}, {"DBEAliquotaCOFINS", "ALIQUOTA_COFINS", "3,00", 3.0}}},
        CasoLista{"Depreciacao", &TF_ApuracaoPISCOFINSDetalhe::depreciacao, "PC_DEPRECIACAO", "ID_PC_DEPRECIACAO",
                  nullptr, nullptr, true, true,
                  com(kContaSemCentro, {{"CODIGO_TIPO_CREDITO", db::Value(1)}, {"CODIGO_BASE_CREDITO", db::Value(9)},
                                        {"VALOR_OPERACAO", db::Value(500.0)}, {"VALOR_ENCARGO_DEDUZIR", db::Value(100.0)},
                                        {"CST_PIS", db::Value("50")}, {"ALIQUOTA_PIS", db::Value(1.65)},
                                        {"ALIQUOTA_COFINS", db::Value(7.6)}, {"IDENTIFICACAO_BEM", db::Value(4)},
                                        {"INDICADOR_UTILIZACAO", db::Value(1)}}),
                  "DESCRICAO_BEM", db::Value("PRENSA"), {{"DBEdit5", "ALIQUOTA_PIS", "0,65", 0.65}, {"DBEdit4", "ALIQUOTA_COFINS", "3,00", 3.0}}}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------------------------------ each list's checks

// An incoming document of the head office in November 2026 with PIS 1.65 and COFINS 7.6 on a credit CST.
const char* kNotaEntrada =
    "INSERT INTO NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, EMITENTE, MODELO, NUMERO_DOCUMENTO, "
    "DATA_EMISSAO, DATA_SAIDA_ENTRADA) VALUES (9001, 1, 0, 1, '55', '7001', '2026-11-10', '2026-11-10');"
    "INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CST_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS, ALIQUOTA_COFINS, VALOR_COFINS) "
    "VALUES (9001, '50', 1.65, 16.5, '50', 7.6, 76)";

// A row, and what the first click on "Grava" does with it: refused with exactly one message, or
// saved when `mensagem` is null. Many rows have two things wrong on purpose, so the expected
// message also tells which check comes first.
struct CasoRecusa {
    const char* nome;
    ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*controles;
    const char* tabela;
    // Runs before the form is opened, so that the month's data is in place when the checks look
    // for it.
    const char* preparo;  // data the case needs, or nullptr
    Valores valores;
    const char* mensagem;  // nullptr: the row is saved
    // Has a default so that cases without a known control can leave it out; the focus is then not
    // compared.
    const char* foco = nullptr;  // the control the refusal gives the focus to, where the list names one
};

void PrintTo(const CasoRecusa& c, std::ostream* os) { *os << c.nome; }

// Another empty fixture; the demo database is new for each case, so an inserted document of one
// case is not seen by the next.
class ChecagensAoGravar : public ::testing::TestWithParam<CasoRecusa> {};

TEST_P(ChecagensAoGravar, RefuseWithTheirMessageOrSave) {
    const CasoRecusa& c = GetParam();
    ListaApuracao t;
    // Must come before the form is opened: the credit checks compare the typed rate and type with
    // those found in the period.
    if (c.preparo) t.erp.conn->driver().execScript(QString::fromUtf8(c.preparo));
    // Counts the whole table, whatever the assessment, so a row stored under the wrong assessment
    // would be noticed as well.
    const QString contagem = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(c.tabela));
    const std::int64_t antes = t.erp.conn->scalar(contagem).toInt();
    QString foco;
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // No mend is given, so "Grava" is clicked once and the first answer stands. The focus is
        // noted right after that click.
        noDialogo(t, c.valores, nullptr, &foco);
        (d.*c.controles).add->click();
    });
    if (c.mensagem) {
        // The whole list is compared: a second message, or a later check speaking first, fails the
        // case just as a wrong text does.
        EXPECT_EQ(t.mensagens.texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_EQ(t.erp.conn->scalar(contagem).toInt(), antes) << "nothing is stored";
        if (c.foco) EXPECT_EQ(foco, QString::fromLatin1(c.foco));
    } else {
        EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
        // A silent refusal would also leave no message, so the row itself must be there.
        EXPECT_EQ(t.erp.conn->scalar(contagem).toInt(), antes + 1);
    }
}

// Lacks the rate on purpose: used as it stands it is the case of the missing rate, and the other
// base cases add one. 0.0 is refused as not above zero; 0.0001 passes that check and is stopped
// only because no contribution of the month has it.
const Valores kAjusteBC{{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"TIPO_AJUSTE", db::Value(0)},
                        {"CODIGO_AJUSTE", db::Value(1)}, {"VALOR", db::Value(10.0)}};
// Lacks the value, the rate and the account, which the cases add. For the required fields, a case
// clears one field together with the one checked after it: with tax and revenue type both empty,
// the message must name the tax. Value 0 together with account 9999 must complain about the value.
const Valores kAjusteCredito{{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"CODIGO_TIPO_RECEITA", db::Value(1)},
                             {"CODIGO_TIPO_CREDITO", db::Value(1)}, {"CODIGO_AJUSTE", db::Value(6)},
                             {"NUMERO_DOCUMENTO", db::Value("NF 1")}, {"DATA", db::Value(QDate(2026, 11, 5))}};
// CST 01 belongs to an exit: right for a contribution, and the very thing outrosCreditos must
// refuse when the same row is given to it. The account is left out, so the plain row is the case
// of the missing account.
const Valores kOutraContribuicao{{"CODIGO_EMPRESA", db::Value(1)}, {"ID_OPERACAO_PIS_COFINS", db::Value(12)},
                                 {"DATA", db::Value(QDate(2026, 11, 5))},
                                 {"VALOR_OPERACAO", db::Value(1000.0)}, {"CST_PIS", db::Value("01")},
                                 {"ALIQUOTA_PIS", db::Value(1.65)}, {"ALIQUOTA_COFINS", db::Value(7.6)}};
// Has an operation value of 500 and no deduction. A deduction of 600 is therefore above the value
// and refused, while the missing origin is made by clearing ORIGEM, which shows that the dialog
// offers a default there.
const Valores kDepreciacao{{"CODIGO_EMPRESA", db::Value(1)}, {"CONTA", db::Value("3104")}, {"CST_PIS", db::Value("50")},
                           {"VALOR_OPERACAO", db::Value(500.0)}, {"IDENTIFICACAO_BEM", db::Value(4)},
                           {"INDICADOR_UTILIZACAO", db::Value(1)}};
// Shared by several lists. In credit adjustments it stands for four different accounts: an
// inactive one (3105), a group (3100), one with a letter O in place of a zero (31O4), and,
// elsewhere, one that does not exist (9999).
const char* kContaNaoLocalizada = "Conta Contábil não localizada. Por favor verifique!";

// The credit cases built on the incoming document show the order of the last checks. For PIS the
// rate 7.6 is refused, since the document has it for COFINS alone. COFINS with rate 1.65 and type
// 8 fails twice and must name the rate; PIS with 1.65 and type 8 has a good rate and must name the
// type.
INSTANTIATE_TEST_SUITE_P(
    Casos, ChecagensAoGravar,
    ::testing::Values(
        // Contribution-base adjustments: the rate must be given and above zero.
        CasoRecusa{"BaseSemAliquota", &TF_ApuracaoPISCOFINSDetalhe::ajustesBC, "PC_AJUSTE_CONTRIBUICAO_BC", nullptr,
                   kAjusteBC, "ATENÇÃO: O Campo Alíquota deve ser informado!"},
        CasoRecusa{"BaseAliquotaZero", &TF_ApuracaoPISCOFINSDetalhe::ajustesBC, "PC_AJUSTE_CONTRIBUICAO_BC", nullptr,
                   com(kAjusteBC, {{"ALIQUOTA", db::Value(0.0)}}),
                   "ATENÇÃO: A Alíquota informada deve ser maior que Zero!"},
        CasoRecusa{"BaseContaInexistente", &TF_ApuracaoPISCOFINSDetalhe::ajustesBC, "PC_AJUSTE_CONTRIBUICAO_BC",
                   nullptr, com(kAjusteBC, {{"ALIQUOTA", db::Value(1.65)}, {"CONTA", db::Value("9999")}}),
                   kContaNaoLocalizada},
        // The smallest rate passes the rate check; no contribution of the month has it, so the adjustment would
        // change nothing.
        CasoRecusa{"BaseAliquotaMinima", &TF_ApuracaoPISCOFINSDetalhe::ajustesBC, "PC_AJUSTE_CONTRIBUICAO_BC", nullptr,
                   com(kAjusteBC, {{"ALIQUOTA", db::Value(0.0001)}}),
                   "O ajuste da base de cálculo do PIS com o Código Contribuição 01 e a Alíquota 0,0001 % não corresponde "
                   "a nenhuma contribuição do período: nenhuma operação do período tem esse código e essa alíquota, e o "
                   "ajuste não mudaria nada. Por favor verifique!"},
        CasoRecusa{"BaseAliquotaDeUmaContribuicao", &TF_ApuracaoPISCOFINSDetalhe::ajustesBC, "PC_AJUSTE_CONTRIBUICAO_BC",
                   nullptr, com(kAjusteBC, {{"ALIQUOTA", db::Value(1.65)}}), nullptr},
        // Credit adjustments: each obligatory field in its turn, with the focus on its control; value before
        // account, account among the active leaves, rates compared as numbers.
        CasoRecusa{"CreditoSemOrigem", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO", nullptr,
                   com(kAjusteCredito, {{"ORIGEM_CREDITO", db::Value()}, {"CODIGO_TIPO_IMPOSTO", db::Value()},
                                        {"VALOR", db::Value(5.0)}}),
                   "O campo Origem de Crédito é obrigatorio! Por favor verifique!", "dbr_origem_credito"},
        CasoRecusa{"CreditoSemTipoImposto", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO", nullptr,
                   com(kAjusteCredito, {{"CODIGO_TIPO_IMPOSTO", db::Value()}, {"CODIGO_TIPO_RECEITA", db::Value()},
                                        {"VALOR", db::Value(5.0)}}),
                   "O campo Tipo Imposto é obrigatorio! Por favor verifique!", "DBLookupComboBox1"},
        CasoRecusa{"CreditoSemTipoReceita", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO", nullptr,
                   com(kAjusteCredito, {{"CODIGO_TIPO_RECEITA", db::Value()}, {"CODIGO_AJUSTE", db::Value()},
                                        {"VALOR", db::Value(5.0)}}),
                   "O campo Tipo Receita é obrigatorio! Por favor verifique!", "DBLookupComboBox2"},
        CasoRecusa{"CreditoSemCodigoAjuste", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO", nullptr,
                   com(kAjusteCredito, {{"CODIGO_AJUSTE", db::Value()}, {"NUMERO_DOCUMENTO", db::Value()},
                                        {"VALOR", db::Value(5.0)}}),
                   "O campo Código Ajuste é obrigatorio! Por favor verifique!", "DBLookupComboBox4"},
        CasoRecusa{"CreditoValorZeroAntesDaConta", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO",
                   nullptr,
                   com(kAjusteCredito, {{"VALOR", db::Value(0.0)}, {"ALIQUOTA", db::Value(1.65)},
                                        {"CONTA_CONTABIL", db::Value("9999")}}),
                   "O campo Valor não pode ser nulo, menor ou igual a zero! Por favor verifique!", "DBNumEdit1"},
        CasoRecusa{"CreditoSemDocumento", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO", nullptr,
                   com(kAjusteCredito, {{"NUMERO_DOCUMENTO", db::Value()}, {"VALOR", db::Value(5.0)},
                                        {"CONTA_CONTABIL", db::Value("9999")}}),
                   "O campo Processo, Documento ou Ato concessório é obrigatorio! Por favor verifique!", "DBEdit1"},
        CasoRecusa{"CreditoContaInativa", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO", nullptr,
                   com(kAjusteCredito, {{"VALOR", db::Value(5.0)}, {"ALIQUOTA", db::Value(1.65)},
                                        {"CONTA_CONTABIL", db::Value("3105")}}),
                   kContaNaoLocalizada},
        CasoRecusa{"CreditoContaDeGrupo", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO", nullptr,
                   com(kAjusteCredito, {{"VALOR", db::Value(5.0)}, {"CONTA_CONTABIL", db::Value("3100")}}),
                   kContaNaoLocalizada},
        CasoRecusa{"CreditoContaNaoNumerica", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO", nullptr,
                   com(kAjusteCredito, {{"VALOR", db::Value(5.0)}, {"CONTA_CONTABIL", db::Value("31O4")}}),
                   kContaNaoLocalizada},
        CasoRecusa{"CreditoPisComAliquotaSoDeCofins", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO",
                   kNotaEntrada, com(kAjusteCredito, {{"VALOR", db::Value(5.0)}, {"ALIQUOTA", db::Value(7.6)}}),
                   "Atenção: Alíquota de PIS informada não foi encontrada no período desta apuração!"},
        CasoRecusa{"CreditoCofinsSemAliquotaNemTipo", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO",
                   kNotaEntrada,
                   com(kAjusteCredito, {{"CODIGO_TIPO_IMPOSTO", db::Value(4)}, {"CODIGO_TIPO_CREDITO", db::Value(8)},
                                        {"VALOR", db::Value(5.0)}, {"ALIQUOTA", db::Value(1.65)}}),
                   "Atenção: Alíquota de Cofins informada não foi encontrada no período desta apuração!"},
        CasoRecusa{"CreditoTipoAusente", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO",
                   kNotaEntrada,
                   com(kAjusteCredito, {{"CODIGO_TIPO_CREDITO", db::Value(8)}, {"VALOR", db::Value(5.0)},
                                        {"ALIQUOTA", db::Value(1.65)}}),
                   "Atenção: Tipo Crédito informado não foi encontrado no período desta apuração!"},
        CasoRecusa{"CreditoAliquotaComoNumero", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO",
                   kNotaEntrada,
                   com(kAjusteCredito, {{"VALOR", db::Value(5.0)}, {"ALIQUOTA", db::Value(1.6500)},
                                        {"CONTA_CONTABIL", db::Value("3104")}}),
                   nullptr},
        CasoRecusa{"CreditoSemData", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO", nullptr,
                   com(kAjusteCredito, {{"DATA", db::Value()}, {"VALOR", db::Value(5.0)}}),
                   "A data do ajuste deve estar compreendida no período de apuração (01/11/2026 à 30/11/2026)."},
        // Contributions of other operations: the process, then the account with its cost object.
        CasoRecusa{"OutraContribuicaoProcessoSemNumero", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes,
                   "PC_OUTRAS_CONTRIBUICOES", nullptr,
                   com(kOutraContribuicao, {{"CONTA", db::Value("3102")}, {"ORIGEM_PROCESSO", db::Value(1)}}),
                   "Para as Origens de Processo: Justiça Federal, Secretaria da Receita Federal e Outros, é necessário "
                   "informar o Número do Processo! "},
        CasoRecusa{"OutraContribuicaoSemConta", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes,
                   "PC_OUTRAS_CONTRIBUICOES", nullptr, kOutraContribuicao,
                   "É necessário informar a Conta Contábil. \rPreencha esse campo para continuar!"},
        CasoRecusa{"OutraContribuicaoContaInexistente", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes,
                   "PC_OUTRAS_CONTRIBUICOES", nullptr, com(kOutraContribuicao, {{"CONTA", db::Value("9999")}}),
                   kContaNaoLocalizada},
        CasoRecusa{"OutraContribuicaoContaComCentroSemObjeto", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes,
                   "PC_OUTRAS_CONTRIBUICOES", nullptr, com(kOutraContribuicao, {{"CONTA", db::Value("3103")}}),
                   "A Conta Contábil informada necessita de Objeto de Custo. \rPreencha esse campo para continuar!"},
        CasoRecusa{"OutraContribuicaoContaComCentroEObjeto", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes,
                   "PC_OUTRAS_CONTRIBUICOES", nullptr,
                   com(kOutraContribuicao, {{"CONTA", db::Value("3103")}, {"CODIGO_OBJETO_CUSTO", db::Value(10)}}),
                   nullptr},
        // Credits of other operations: no CST of an exit.
        CasoRecusa{"OutroCreditoCstDeSaida", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "PC_OUTROS_CREDITOS", nullptr,
                   com(kOutraContribuicao, {{"CONTA", db::Value("3104")}}),
                   "Só é permitido informar uma Situação Tributária de Operação igual a Entrada ou Outros! Por Favor "
                   "Verifique!"},
        // Every list with a date refuses a row without one.
        CasoRecusa{"AjusteContribuicaoSemData", &TF_ApuracaoPISCOFINSDetalhe::ajustesContribuicao,
                   "PC_AJUSTE_CONTRIBUICAO", nullptr,
                   {{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"TIPO_AJUSTE", db::Value(0)}, {"CODIGO_AJUSTE", db::Value(6)},
                    {"VALOR", db::Value(1.0)}},
                   "A data do ajuste deve estar compreendida no período de apuração (01/11/2026 à 30/11/2026)."},
        CasoRecusa{"OutraContribuicaoSemData", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes,
                   "PC_OUTRAS_CONTRIBUICOES", nullptr,
                   com(kOutraContribuicao, {{"DATA", db::Value()}, {"CONTA", db::Value("3102")}}),
                   "A data da operação deve estar compreendida no período de apuração (01/11/2026 à 30/11/2026)."},
        CasoRecusa{"OutroCreditoSemData", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "PC_OUTROS_CREDITOS", nullptr,
                   {{"CODIGO_EMPRESA", db::Value(1)}, {"CONTA", db::Value("3104")}, {"CST_PIS", db::Value("50")}},
                   "A data da operação deve estar compreendida no período de apuração (01/11/2026 à 30/11/2026)."},
        // Acquisitions: a row without date is outside the period.
        CasoRecusa{"AquisicaoSemData", &TF_ApuracaoPISCOFINSDetalhe::aquisicao, "PC_AQUISICAO_BEM", nullptr,
                   {{"CODIGO_EMPRESA", db::Value(1)}, {"CONTA", db::Value("3104")}, {"VALOR_OPERACAO", db::Value(10.0)}},
                   "A data da aquisição deve estar compreendida no período de apuração (01/11/2026 à 30/11/2026)."},
        // Depreciation: origin required, deduction not above the value.
        CasoRecusa{"DepreciacaoSemOrigem", &TF_ApuracaoPISCOFINSDetalhe::depreciacao, "PC_DEPRECIACAO", nullptr,
                   com(kDepreciacao, {{"ORIGEM", db::Value()}}),
                   "É necessário informar se a Origem é Mercado Interno ou Mercado Externo! "},
        CasoRecusa{"DepreciacaoDeducaoMaior", &TF_ApuracaoPISCOFINSDetalhe::depreciacao, "PC_DEPRECIACAO", nullptr,
                   com(kDepreciacao, {{"VALOR_ENCARGO_DEDUZIR", db::Value(600.0)}}),
                   "ATENÇÃO: O valor da dedução não pode ser maior que o valor da Depreciação!"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------------------------------ automatic rows

TEST(AjustesContribuicao, ReturnsOfTheCumulativeRegimeAreReadOnlyRows) {
    // The assessment gets a return under the cumulative regime before the form is opened. The list
    // then mixes one row entered by hand with rows the query makes itself, and the buttons must
    // follow the kind of the current row.
    ListaApuracao t;
    t.devolucaoCumulativaDeNovembro();
    // A copy of what is needed of each row, with the state of both buttons at the moment that row
    // was the current one; neither can be read once the form is closed.
    struct Linha {
        QString tipo;
        std::int64_t imposto;
        double valor, aliquota;
        QString descricao;
        bool mod, exc;
    };
    std::vector<Linha> linhas;
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        db::Query& q = d.Q_PC_Ajuste_Contribuicao;
        // Moving the dataset is what changes the buttons, so their state is read within the same
        // step of the walk.
        for (q.first(); !q.eof(); q.next())
            linhas.push_back({q["TIPO"].asString(), q["CODIGO_TIPO_IMPOSTO"].asInteger(), q["VALOR"].asFloat(),
                              q["ALIQUOTA"].asFloat(), q["DESCRICAO_AJUSTE"].asString(), d.ajustesContribuicao.mod->isEnabled(),
                              d.ajustesContribuicao.exc->isEnabled()});
        // On an automatic row, the double click and the popup items do nothing.
        ASSERT_TRUE(q.locate("TIPO", db::Value("A")));
        // The buttons are disabled on this row, but a double click and the popup items are ways of
        // their own and need the same guard. No driver and no answer is queued: an opened dialog
        // or a question would show in the two checks that follow.
        d.ajustesContribuicao.grid->onDblClick();
        d.ajustesContribuicao.miExc->trigger();
    });
    // The detail form is the one modal form opened, so no entry dialog came up.
    EXPECT_EQ(t.modais.opened, std::vector<QString>{"F_ApuracaoPISCOFINSDetalhe"});
    EXPECT_TRUE(t.mensagens.texts().isEmpty());
    // Stops the test if the number is wrong, as the rows are read by index below: one typed row
    // first, then one row for each of the two taxes of the returned item.
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0].tipo, "M");
    EXPECT_TRUE(linhas[0].mod && linhas[0].exc);
    for (int i : {1, 2}) {
        EXPECT_EQ(linhas[i].tipo, "A");
        // Neither button may be enabled; with `||` a single enabled one is enough to fail.
        EXPECT_FALSE(linhas[i].mod || linhas[i].exc) << i;
        EXPECT_EQ(linhas[i].descricao, QStringLiteral("Devolução Ref. NFe 5500 = NFe 812"));
    }
    // Each tax's row with that tax's amount and rate of the returned item.
    EXPECT_EQ(linhas[1].imposto, 3);
    // Amounts and rates differ between the two rows (10 at 0.65, 46 at 3), so a row that took the
    // other tax's figures would be caught.
    EXPECT_DOUBLE_EQ(linhas[1].valor, 10);
    EXPECT_DOUBLE_EQ(linhas[1].aliquota, 0.65);
    EXPECT_EQ(linhas[2].imposto, 4);
    EXPECT_DOUBLE_EQ(linhas[2].valor, 46);
    EXPECT_DOUBLE_EQ(linhas[2].aliquota, 3);
}

// The automatic rows take the returns issued in November (entered then or later), of the head office and of its own
// branch; not a return issued the day before the period or the day after it, nor one of the associated company.
// The same month under the non-cumulative regime has none.
TEST(AjustesContribuicao, AutomaticRowsTakeTheReturnsIssuedInThePeriod) {
    // The same data is read under both regimes. With 2 the automatic rows must appear, with 1
    // there must be none, which shows that the regime and not the documents decides.
    for (const int regime : {2, 1}) {
        SCOPED_TRACE(regime);
        ListaApuracao t;
        t.devolucaoCumulativaDeNovembro();  // 812, issued on 14/11: PIS 10,00, COFINS 46,00
        // Each return sits at one edge of the rule. 813 is entered in November but issued on 31
        // October: out. 814 is issued on 30 November and entered in December: in. 815 comes from
        // branch 2: in. 816 is from associated company 3: out. 817 is issued ten minutes into
        // December: out.
        const struct {
            int id, empresa;
            const char* numero;
            // Most carry a time of day: 17:45 on the last day must still count as within the
            // period, which a plain comparison with midnight of 30 November would not give.
            const char* emissao;
            const char* entrada;
            // No two amounts are the same, so a wrong document in the result is told by its value
            // as well as by its number.
            double pis, cofins;
        } devolucoes[] = {
            {9102, 1, "813", "2026-10-31 16:20:00", "2026-11-03", 3.17, 14.62},
            {9103, 1, "814", "2026-11-30 17:45:00", "2026-12-02", 1.23, 5.68},
            {9104, 2, "815", "2026-11-01 08:05:00", "2026-11-01", 2.41, 11.09},
            {9105, 3, "816", "2026-11-20", "2026-11-20", 4.05, 18.70},
            {9106, 1, "817", "2026-12-01 00:10:00", "2026-12-01", 0.99, 4.57},
        };
        for (const auto& v : devolucoes) {
            // NOTA_DEVOLUCAO marks the document as a return. Item and reference are added below;
            // all three inserts share the same id, which ties them together.
            t.erp.conn->exec("INSERT INTO NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, EMITENTE, MODELO, "
                             "NUMERO_DOCUMENTO, DATA_EMISSAO, DATA_SAIDA_ENTRADA, NOTA_DEVOLUCAO) VALUES (:ID, :E, 0, 0, '55', "
                             ":N, :EM, :EN, 1)",
                             {{"ID", v.id}, {"E", v.empresa}, {"N", v.numero}, {"EM", v.emissao}, {"EN", v.entrada}});
            t.erp.conn->exec("INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CST_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS, "
                             "ALIQUOTA_COFINS, VALOR_COFINS) VALUES (:ID, '01', 0.65, :P, '01', 3, :C)",
                             {{"ID", v.id}, {"P", v.pis}, {"C", v.cofins}});
            // All these returns refer to the same document 9100, so that the dates and the company
            // are what sets them apart.
            t.erp.conn->exec("INSERT INTO NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL_REFERENCIADA) "
                             "VALUES (:ID, 9100)",
                             {{"ID", v.id}});
        }
        // Written straight to the table after the fixture was built, hence the new search on the
        // next line before the form is opened from the list.
        t.erp.conn->exec("UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = :R WHERE CODIGO_EMPRESA = 1 AND "
                         "DATA_INICIAL = '2026-11-01'",
                         {{"R", regime}});
        t.lista->B_Localiza->click();
        // The key joins document and tax, for example "812 3" for PIS and "812 4" for COFINS, so
        // one comparison of maps checks which documents are in, that both taxes are there, and the
        // amounts.
        std::map<QString, double> automaticas;  // "document tax" -> amount
        int manuais = 0;
        naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            db::Query& q = d.Q_PC_Ajuste_Contribuicao;
            for (q.first(); !q.eof(); q.next())
                if (q["TIPO"].asString() == "A")
                    automaticas[q["NUMERO_DOCUMENTO"].asString() + " " + q["CODIGO_TIPO_IMPOSTO"].asString()] =
                        q["VALOR"].asFloat();
                else
                    ++manuais;
        });
        // The typed row of the demo stays in the list under both regimes; only the automatic rows
        // depend on it.
        EXPECT_EQ(manuais, 1);
        const std::map<QString, double> esperadas = {{"812 3", 10.00}, {"812 4", 46.00}, {"814 3", 1.23},
                                                     {"814 4", 5.68},  {"815 3", 2.41},  {"815 4", 11.09}};
        // Three documents times two taxes make six entries under regime 2; under regime 1 the map
        // must be empty.
        EXPECT_EQ(automaticas, regime == 2 ? esperadas : decltype(esperadas){});
    }
}

TEST(Depreciacao, AutomaticRowOpensLockedAndIsNotDeleted) {
    ListaApuracao t;
    // Both start as true, so that a driver that did not run cannot pass for a locked row. The
    // second opening then has to turn them from false back to true.
    bool descricaoEditavel = true, valorEditavel = true;
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // The row made by the depreciation process. Unlike the automatic contribution rows, it
        // does open in its dialog, only locked.
        ASSERT_TRUE(d.Q_Depreciacao.locate("ORIGEM_LANCAMENTO", db::Value("A")));
        // Looks and leaves: nothing is written or saved, and the dialog is given up as rejected.
        auto olha = [&](QDialog& form) -> int {
            form.show();
            auto* descricao = form.findChild<TDBEdit*>("DBEdit1");
            auto* valor = form.findChild<TDBEdit*>("DBEdit2");
            // Either way of locking counts: a disabled control or a read-only one.
            descricaoEditavel = descricao->isEnabled() && !descricao->isReadOnly();
            valorEditavel = valor->isEnabled() && !valor->isReadOnly();
            form.hide();
            return int(QDialog::Rejected);
        };
        // Each modal run uses up one driver and the dialog is opened twice below, so the same look
        // is queued twice.
        t.modais.drivers.push_back(olha);
        t.modais.drivers.push_back(olha);
        d.depreciacao.mod->click();
        EXPECT_FALSE(descricaoEditavel);
        EXPECT_FALSE(valorEditavel);
        // The same dialog opens a row entered here editable again.
        ASSERT_TRUE(d.Q_Depreciacao.locate("ORIGEM_LANCAMENTO", db::Value("M")));
        // The dialog was locked a moment ago. This opening shows that the lock is set anew for
        // each row and does not stay on the controls.
        d.depreciacao.mod->click();
        EXPECT_TRUE(descricaoEditavel);
        EXPECT_TRUE(valorEditavel);
        ASSERT_TRUE(d.Q_Depreciacao.locate("ORIGEM_LANCAMENTO", db::Value("A")));
        // The button itself works on the automatic row; the refusal comes as a message. No answer
        // is queued, because the question must not be reached.
        d.depreciacao.exc->click();
    });
    // Comparing the whole list also proves that "Deseja excluir registro?" was not asked before
    // the refusal.
    EXPECT_EQ(t.mensagens.texts(), QStringList{QStringLiteral("Atenção! Operação não permitida! Lançamento inserido "
                                                              "automaticamente através do Processo de Depreciação!")});
    EXPECT_EQ(t.erp.conn->scalar("SELECT COUNT(*) FROM PC_DEPRECIACAO WHERE ORIGEM_LANCAMENTO = 'A'").toInt(), 1);
    // A refused deletion must leave the assessment without a deletion stamp, just as an answer of
    // No does.
    EXPECT_TRUE(t.erp.conn->scalar("SELECT EXCLUSAO_AJUSTES_OPERACOES FROM APURACAO_PIS_COFINS WHERE "
                                   "CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-11-01'")
                    .isNull());
}

// ------------------------------------------------------------------------------------------ the split of a credit

TEST(OutrosCreditos, CstWithoutLinkFlagsIsSplitWithFlagsZero) {
    // Covers a CST whose link flags are empty. The save must hand them to the split as 0; the
    // expected parts come from calling the same procedure with zeros, so the test does not repeat
    // its arithmetic.
    ListaApuracao t;
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // No credit type and no COFINS CST are given: the first is what leaves the percentages at
        // 0, the second has to be filled from CST_PIS.
        noDialogo(t, {{"CODIGO_EMPRESA", db::Value(1)}, {"CONTA", db::Value("3104")}, {"DATA", db::Value(QDate(2026, 11, 3))},
                      {"ID_OPERACAO_PIS_COFINS", db::Value(13)}, {"VALOR_OPERACAO", db::Value(100.0)},
                      {"CST_PIS", db::Value("99")},
                      {"ALIQUOTA_PIS", db::Value(1.65)}, {"ALIQUOTA_COFINS", db::Value(7.6)}});
        d.outrosCreditos.add->click();
    });
    ASSERT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    db::Query q;
    q.setSql("SELECT BASE_CALCULO_PIS, BASE_PIS_MI, BASE_PIS_NT, BASE_PIS_EX, VALOR_PIS_MI, VALOR_PIS_NT, VALOR_PIS_EX, "
             "VALOR_PIS, CST_COFINS FROM PC_OUTROS_CREDITOS WHERE CST_PIS = '99'");
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_DOUBLE_EQ(q["BASE_CALCULO_PIS"].asFloat(), 100);
    // The stored parts are what the database's split gives for flags 0 (linked to no destination, no percentage
    // counts).
    db::Params p;
    for (const char* flag : {"P_VINCULAR_MI", "P_VINCULAR_NT", "P_VINCULAR_EX"}) p.add(flag).set(db::Value(0));
    for (const char* perc : {"P_PERCENTUAL_MI", "P_PERCENTUAL_NT", "P_PERCENTUAL_EX"}) p.add(perc).set(db::Value(0.0));
    p.add("P_ALIQUOTA").set(db::Value(1.65));
    p.add("P_BASE_CALCULO").set(db::Value(100.0));
    p.add("P_VALOR_IMPOSTO").set(db::Value(0.0));
    // The method is taken from the assessment and not written as a number, so the expected split
    // follows whatever the demo month uses.
    p.add("P_METODO_APROPRIACAO_CREDITOS").set(t.coluna("2026-11-01", "METODO_APROPRIACAO_CREDITOS"));
    t.erp.conn->callProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.CALCULOBASEVALORMINTEX", p);
    double valor = 0;
    for (const char* parte : {"MI", "NT", "EX"}) {
        // One pass for each destination: the stored base and credit value of the part against the
        // procedure's P_BASE_ and P_VALOR_ for the same part.
        EXPECT_DOUBLE_EQ(q[QStringLiteral("BASE_PIS_%1").arg(parte)].asFloat(),
                         p.byName(QStringLiteral("P_BASE_%1").arg(parte)).asFloat()) << parte;
        EXPECT_DOUBLE_EQ(q[QStringLiteral("VALOR_PIS_%1").arg(parte)].asFloat(),
                         p.byName(QStringLiteral("P_VALOR_%1").arg(parte)).asFloat()) << parte;
        valor += p.byName(QStringLiteral("P_VALOR_%1").arg(parte)).asFloat();
    }
    // VALOR_PIS has to agree with the three parts just compared. It is not simply base times rate,
    // which would give 1.65 whatever the split says.
    EXPECT_DOUBLE_EQ(q["VALOR_PIS"].asFloat(), valor) << "the credit value is the sum of its parts";
    // Only the PIS CST was typed, so this value can come from nowhere but the save.
    EXPECT_EQ(q["CST_COFINS"].asString(), "99");
}

// A row typed in the dialog has no credit type: its split takes the presumed-credit percentages of the gross
// revenue, with the CST's link flags (none: 0), under the apportionment by gross revenue.
struct CasoDivisao {
    const char* nome;
    const char* cst;
    // The values the test passes to the procedure; whether the situation table holds 0 or null for
    // CST 99 makes no difference to the expected split.
    int mi, nt, ex;  // the CST's link flags as the split must see them
};

// Two cases share the test: a CST linked to all three destinations and one linked to none.
class DivisaoDoCredito : public ::testing::TestWithParam<CasoDivisao> {};

TEST_P(DivisaoDoCredito, RowTypedInTheDialogTakesThePresumedCreditPercentages) {
    const CasoDivisao& c = GetParam();
    ListaApuracao t;
    // The material of the month's export leaves the presumed credit (a classification of its own), so the two
    // apportionments differ.
    t.erp.conn->driver().execScript(
        "UPDATE APURACAO_PIS_COFINS SET METODO_APROPRIACAO_CREDITOS = 2 WHERE CODIGO_EMPRESA = 1 AND "
        "DATA_INICIAL = '2026-11-01';"
        "INSERT INTO CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, NAO_PART_CRED_PRESUMIDO_EX) VALUES (990, 1);"
        "INSERT INTO MATERIAL (CODIGO_MATERIAL, NOME, ID_CLASSIFICACAO_FISCAL) VALUES (9900, 'Exportado', 990);"
        "INSERT INTO PRODUTO (CODIGO_PRODUTO, CODIGO_MATERIAL, ID_CLASSIFICACAO_FISCAL, PRINCIPAL) VALUES "
        "('EXP9900', 9900, 990, 1);"
        "UPDATE ITEM_NOTA SET CODIGO_MATERIAL = 9900 WHERE ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL FROM "
        "V_NOTA_SAIDA_PIS_COFINS WHERE CODIGO_EMPRESA = 1 AND RATEIO_CREDITO = 'EX' AND "
        "DATA_EMISSAO BETWEEN '2026-11-01' AND '2026-11-30');");
    // The script changed the method and the month's items behind the screen, so the list is
    // searched again before the form opens and works out its shares of the revenue.
    t.lista->B_Localiza->click();
    std::map<QString, double> perc;
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        ASSERT_FALSE(d.Q_ReceitaBruta.isEmpty());
        // The query belongs to the form, so its percentages are copied while the form is open: the
        // common ones and, with the ending _CP, those for the presumed credit.
        for (const char* col : {"PERC_MI", "PERC_NT", "PERC_EX", "PERC_MI_CP", "PERC_NT_CP", "PERC_EX_CP"})
            perc[col] = d.Q_ReceitaBruta[col].asFloat();
        noDialogo(t, {{"CODIGO_EMPRESA", db::Value(1)}, {"CONTA", db::Value("3104")}, {"DATA", db::Value(QDate(2026, 11, 3))},
                      {"ID_OPERACAO_PIS_COFINS", db::Value(13)}, {"VALOR_OPERACAO", db::Value(1000.0)},
                      {"CST_PIS", db::Value(c.cst)},
                      {"ALIQUOTA_PIS", db::Value(1.65)}, {"ALIQUOTA_COFINS", db::Value(7.6)}});
        d.outrosCreditos.add->click();
    });
    ASSERT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    // Makes sure the prepared data does its work. If both shares were equal, a split that used the
    // common percentages would pass unnoticed.
    ASSERT_NE(perc["PERC_MI"], perc["PERC_MI_CP"]);
    db::Query q;
    // The row is found by its value of 1000 together with the CST of the case, the two things that
    // were typed for it.
    q.setSql("SELECT * FROM PC_OUTROS_CREDITOS WHERE VALOR_OPERACAO = 1000 AND CST_PIS = :C");
    q.params().add("C").set(db::Value(c.cst));
    q.open();
    ASSERT_FALSE(q.isEmpty());
    // PIS and COFINS are split separately, each with its own rate. The tax's name builds the
    // column names, for example BASE_PIS_MI and BASE_COFINS_MI, so that both go through the same
    // checks.
    for (const auto& [imposto, aliquota] : {std::pair{"PIS", 1.65}, std::pair{"COFINS", 7.6}}) {
        db::Params p;
        p.add("P_VINCULAR_MI").set(db::Value(c.mi));
        p.add("P_VINCULAR_NT").set(db::Value(c.nt));
        p.add("P_VINCULAR_EX").set(db::Value(c.ex));
        // The presumed-credit shares go in although the row has no credit type: that choice, made
        // by the save, is what the test is about.
        p.add("P_PERCENTUAL_MI").set(db::Value(perc["PERC_MI_CP"]));
        p.add("P_PERCENTUAL_NT").set(db::Value(perc["PERC_NT_CP"]));
        p.add("P_PERCENTUAL_EX").set(db::Value(perc["PERC_EX_CP"]));
        p.add("P_ALIQUOTA").set(db::Value(aliquota));
        p.add("P_BASE_CALCULO").set(db::Value(1000.0));
        p.add("P_VALOR_IMPOSTO").set(db::Value(0.0));
        // Method 2, as the script set it for the assessment.
        p.add("P_METODO_APROPRIACAO_CREDITOS").set(db::Value(2));
        t.erp.conn->callProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.CALCULOBASEVALORMINTEX", p);
        double valor = 0;
        for (const char* parte : {"MI", "NT", "EX"}) {
            // A tolerance of 1e-9 takes up differences of floating-point arithmetic and is far too
            // small to hide a rounding to cents.
            EXPECT_NEAR(q[QStringLiteral("BASE_%1_%2").arg(imposto, parte)].asFloat(),
                        p.byName(QStringLiteral("P_BASE_%1").arg(parte)).asFloat(), 1e-9) << imposto << parte;
            EXPECT_NEAR(q[QStringLiteral("VALOR_%1_%2").arg(imposto, parte)].asFloat(),
                        p.byName(QStringLiteral("P_VALOR_%1").arg(parte)).asFloat(), 1e-9) << imposto << parte;
            valor += p.byName(QStringLiteral("P_VALOR_%1").arg(parte)).asFloat();
        }
        EXPECT_NEAR(q[QStringLiteral("VALOR_%1").arg(imposto)].asFloat(), valor, 1e-9) << imposto;
    }
    // A check that does not lean on the procedure: with a share of 60 % the taxed base would have
    // to be 600 of the 1000. It is skipped for CST 99, where no destination is linked.
    if (c.mi) {
        // With the link to taxed revenue, the taxed part follows the presumed-credit share, not the common one.
        EXPECT_NEAR(q["BASE_PIS_MI"].asFloat(), 1000 * perc["PERC_MI_CP"] / 100, 0.01);
    }
}

// CST 56 has all three links, CST 99 none. A save that took empty flags for ones, or lost one
// flag, would differ from the expected split in one of the two.
INSTANTIATE_TEST_SUITE_P(
    OutrosCreditos, DivisaoDoCredito,
    ::testing::Values(CasoDivisao{"AllThreeLinks", "56", 1, 1, 1}, CasoDivisao{"EmptyLinkFlags", "99", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------------------------------ typed in the dialog

TEST(Aquisicao, TwelveInstalmentsTypedInTheDialog) {
    // Goes through the controls as a user would, so that the exits and the lookup choices do the
    // calculating; writing the fields as noDialogo does would leave out the very steps under test.
    ListaApuracao t;
    QString parcelas, quantidade;
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& form) -> int {
            auto& dlg = static_cast<lancamentos::DialogoLancamento&>(form);
            form.show();
            // Shadows the function of the same name further down; here the exit is called directly
            // and not through ui::guarded.
            auto digita = [&](const char* nome, const QString& texto) {
                auto* e = form.findChild<TDBEdit*>(nome);
                e->setText(texto);
                // Leaving the edit: the text goes into the field, then the exit runs.
                e->writeToField();
                if (e->onExit) e->onExit();
            };
            // The company is chosen first because the account typed later is looked up for the
            // company of the row.
            EXPECT_TRUE(form.findChild<TDBLookupComboBox*>("dlcEmpresa")->chooseKey(db::Value(1)));
            auto* data = form.findChild<TDBDateEdit*>("cxDBAquisicao");
            data->setText("12/11/2026");
            data->writeToField();
            // Value and deduction come before the number of instalments, since the base (1200 less
            // 0) is what the instalments divide.
            digita("DBEValorAquisicao", "1200");
            digita("DBEDeducao", "0");
            auto* opcao = form.findChild<TDBLookupComboBox*>("DBLNumeroParcelas");
            const int indice = opcao->findText("2 - 12 Meses");
            opcao->setCurrentIndex(indice);
            // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the
            // signal is sent by hand; without it the dialog would not learn of the new option.
            emit opcao->activated(indice);
            // Read before the save: the description and the count must follow from the choice
            // alone.
            parcelas = dlg.dados()["DESC_PARCELAS"].asString();
            quantidade = dlg.dados()["QUANTIDADE_PARCELAS"].asString();
            digita("DBECST", "50");
            digita("edContaContabil", "3104");
            EXPECT_TRUE(form.findChild<TDBLookupComboBox*>("DBLGrupo")->chooseKey(db::Value(4)));
            EXPECT_TRUE(form.findChild<TDBLookupComboBox*>("DBLUtilizacao")->chooseKey(db::Value(1)));
            // Clicked once. A refusal leaves the dialog visible and the result rejected, and its
            // message then fails the first check after the form.
            dlg.B_Grava->click();
            const bool fechou = !form.isVisible();
            form.hide();
            return fechou ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        d.aquisicao.add->click();
    });
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    EXPECT_EQ(parcelas, "12 Meses");
    EXPECT_EQ(quantidade, "12");
    db::Query q;
    // The row is found by the value that was typed.
    q.setSql("SELECT BASE_CALCULO_CREDITO, QUANTIDADE_PARCELAS, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, "
             "CODIGO_CONTA_CONTABIL FROM PC_AQUISICAO_BEM WHERE VALOR_OPERACAO = 1200");
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_DOUBLE_EQ(q["BASE_CALCULO_CREDITO"].asFloat(), 1200);
    EXPECT_EQ(q["QUANTIDADE_PARCELAS"].asInteger(), 12);
    // The monthly base: 1200 in 12 instalments gives 100 for each tax, while the credit base above
    // stays at the full 1200.
    EXPECT_DOUBLE_EQ(q["BASE_CALCULO_PIS"].asFloat(), 100);
    EXPECT_DOUBLE_EQ(q["BASE_CALCULO_COFINS"].asFloat(), 100);
    // What is stored is the account's key, 1004, and not the number 3104 that was typed.
    EXPECT_EQ(q["CODIGO_CONTA_CONTABIL"].asInteger(), 1004);
}

// ------------------------------------------------------------------------------------------ shared lookups

/// Runs `passos` in the dialog of a new row of a list, then leaves it without saving.
void numaLinhaNova(ListaApuracao& t, ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*controles,
                   std::function<void(lancamentos::DialogoLancamento&)> passos) {
    // Because the driver runs within the click on add, before this function returns, `passos` may
    // fill variables of the caller and can be captured by reference.
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& form) -> int {
            form.show();
            passos(static_cast<lancamentos::DialogoLancamento&>(form));
            form.hide();
            // Rejected and without a click on "Grava": what the steps see is the work of the exits
            // and choices, and nothing of the row is saved.
            return int(QDialog::Rejected);
        });
        (d.*controles).add->click();
    });
}

/// Types the text into the dialog's edit and leaves it (the field takes the text, then the exit runs).
void digita(QDialog& form, const char* nome, const QString& texto) {
    // The ASSERT ends only this helper; the calling test goes on and will fail on the values it
    // expected from the edit.
    auto* e = form.findChild<TDBEdit*>(nome);
    ASSERT_NE(e, nullptr) << nome;
    e->setText(texto);
    e->writeToField();
    // Run through ui::guarded so that a refusal in the exit does not break off the calling steps:
    // the cost object test types 77, 40 and 20 in a row, and the first two are refused.
    if (e->onExit) ui::guarded([e] { e->onExit(); });
}

// What leaving the account edit does to a cost object that was typed before: replaced, kept or
// cleared, and whether the user may still change it.
struct CasoConta {
    const char* conta;
    // An empty db::Value means that the field must end up null.
    db::Value objeto;  // cost object after the exit
    // Stands for both controls: the edit is read-only and the search button disabled, or neither.
    bool objetoTravado;
    const char* descricao;
};

class SaidaDaConta : public ::testing::TestWithParam<CasoConta> {};

TEST_P(SaidaDaConta, FillsTheAccountAndSetsTheCostObject) {
    const CasoConta& c = GetParam();
    ListaApuracao t;
    db::Value objeto, chave;
    QString descricao;
    // Both start as the opposite of a locked field, so that steps which do not run cannot pass for
    // a lock.
    bool travado = false, botao = true;
    numaLinhaNova(t, &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, [&](lancamentos::DialogoLancamento& d) {
        EXPECT_TRUE(d.findChild<TDBLookupComboBox*>("dlcEmpresa")->chooseKey(db::Value(1)));
        // A value of 10 that is there beforehand makes the outcomes differ: 1320 turns it into 20,
        // 3104 empties it, 3101 and 9999 leave it alone.
        d.dados()["CODIGO_OBJETO_CUSTO"].setValue(db::Value(10));  // typed before the account
        digita(d, "edContaContabil", QString::fromLatin1(c.conta));
        objeto = d.dados()["CODIGO_OBJETO_CUSTO"].value();
        chave = d.dados()["CODIGO_CONTA_CONTABIL"].value();
        descricao = d.dados()["DESC_CONTA_CONTABIL"].asString();
        travado = d.findChild<TDBEdit*>("edObjetoCusto")->isReadOnly();
        botao = d.findChild<QToolButton*>("b_ObjetoCusto")->isEnabled();
    });
    // Holds for 9999 too: leaving the edit with an unknown account is silent and just leaves the
    // description empty. The refusal with a message is left to the save.
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    EXPECT_EQ(objeto, c.objeto);
    EXPECT_EQ(travado, c.objetoTravado);
    EXPECT_EQ(botao, !c.objetoTravado);
    EXPECT_EQ(descricao, QString::fromUtf8(c.descricao));
}

// Four kinds of account: 1320 brings its own cost object and locks it, 3101 lets the user choose,
// 3104 takes none and locks the empty field, and 9999 is unknown, so nothing is touched.
INSTANTIATE_TEST_SUITE_P(Contas, SaidaDaConta,
                         ::testing::Values(CasoConta{"1320", db::Value(20), true, "Máquinas e equipamentos"},
                                           CasoConta{"3101", db::Value(10), false, "Aluguéis de máquinas"},
                                           CasoConta{"3104", db::Value(), true, "Depreciação de máquinas"},
                                           CasoConta{"9999", db::Value(10), false, ""}),
                         [](const auto& info) { return std::string("Conta") + info.param.conta; });

// The company of a row is the head office or its own branch: the associated company (3) is not offered, nor an own
// branch the user may not use (4, made a branch here); the same in each of the four dialogs.
TEST(ConsultasCompartilhadas, CompanyListHoldsTheCompanyAndItsOwnBranchesTheUserMayUse) {
    // The four dialogs that have a company combo; the loop runs over pointers to members because
    // each turn opens a form of its own.
    for (ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*lista :
         {&TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes,
          &TF_ApuracaoPISCOFINSDetalhe::aquisicao, &TF_ApuracaoPISCOFINSDetalhe::depreciacao}) {
        ListaApuracao t;
        // Makes company 4 an active own branch. What keeps it out of the list is then the user's
        // right alone; without this row it would be missing for another reason.
        t.erp.conn->exec("INSERT INTO FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, COLIGADA, ATIVO) VALUES (1, 4, 0, 1)");
        QStringList empresas;
        numaLinhaNova(t, lista, [&](lancamentos::DialogoLancamento& d) {
            auto* combo = d.findChild<TDBLookupComboBox*>("dlcEmpresa");
            ASSERT_NE(combo, nullptr);
            // All items in the order shown, so the check below also catches a wrong order and an
            // additional empty entry.
            for (int i = 0; i < combo->count(); ++i) empresas << combo->itemText(i);
        });
        EXPECT_EQ(empresas, (QStringList{QStringLiteral("( 01) Zolva Distribuidora de Alimentos Ltda"),
                                         QStringLiteral("( 02) Zolva Distribuidora de Alimentos Ltda - Filial Campinas")}))
            << t.modais.opened.back().toStdString();
    }
}

TEST(ConsultasCompartilhadas, AccountSearchNeedsTheRowCompany) {
    ListaApuracao t;
    // The company is left empty on purpose. The search button must stop with its message before a
    // search form is opened, and no driver is queued for one.
    numaLinhaNova(t, &TF_ApuracaoPISCOFINSDetalhe::aquisicao, [&](lancamentos::DialogoLancamento& d) {
        d.findChild<QToolButton*>("b_ContaContabil")->click();
    });
    EXPECT_EQ(t.mensagens.texts(),
              QStringList{QStringLiteral("Por Favor, informe a empresa antes de informar a conta contábil!")});
    // The two are the detail form and the entry dialog; a search form would be the third.
    EXPECT_EQ(t.modais.opened.size(), 2u) << "no search form";
}

TEST(ConsultasCompartilhadas, MissingOrInactiveCostObjectIsRefusedOnLeaving) {
    ListaApuracao t;
    // 77 does not exist, 40 is inactive, 20 is good. Exactly two messages in this order show that
    // both are refused on leaving and that the third text is accepted in silence.
    numaLinhaNova(t, &TF_ApuracaoPISCOFINSDetalhe::depreciacao, [&](lancamentos::DialogoLancamento& d) {
        digita(d, "edObjetoCusto", "77");
        digita(d, "edObjetoCusto", "40");
        digita(d, "edObjetoCusto", "20");
    });
    EXPECT_EQ(t.mensagens.texts(), (QStringList{QStringLiteral("Objeto de Custo não encontrado!!"),
                                                QStringLiteral("Objeto de Custo não esta Ativo!!")}));
}

TEST(ConsultasCompartilhadas, NoProcessOriginClearsTheNumber) {
    ListaApuracao t;
    db::Value numero;
    // Starts as true so that only a real reading of the disabled edit can pass.
    bool habilitado = true;
    numaLinhaNova(t, &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes, [&](lancamentos::DialogoLancamento& d) {
        auto* origem = d.findChild<TDBRadioGroup*>("dbrgOrigem");
        // The process origin is chosen before the number is typed, and taken back afterwards.
        // Going from 1 to 0 must both empty the number and disable its edit, or the row would keep
        // a number that belongs to no process.
        origem->clickItem(1);
        digita(d, "DBEdit7", "0001234-56.2026");
        origem->clickItem(0);
        numero = d.dados()["PROCESSO_REFERENCIADO"].value();
        habilitado = d.findChild<TDBEdit*>("DBEdit7")->isEnabled();
    });
    EXPECT_TRUE(numero.isNull());
    EXPECT_FALSE(habilitado);
}

// One CST typed into one dialog: it is refused with a message, or accepted with the rates either
// kept or set to zero.
struct CasoCst {
    const char* nome;
    ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*controles;
    // The CST edit has another object name in most dialogs, such as DBCST, DBECST and DBEdit3, so
    // each case names its own.
    const char* edit;
    const char* cst;
    const char* mensagem;  // nullptr: accepted
    // Plays no part in the refused cases, where the rates stay as typed in any event; they carry
    // false.
    bool aliquotasLivres;  // the rate edits stay enabled with the typed rates
};

class SaidaDoCst : public ::testing::TestWithParam<CasoCst> {};

TEST_P(SaidaDoCst, RefusesTheWrongOperationAndSetsTheRates) {
    const CasoCst& c = GetParam();
    ListaApuracao t;
    // -1 can be neither a kept rate nor a zeroed one, so steps that broke off early show up in the
    // comparison.
    double pis = -1, cofins = -1;
    numaLinhaNova(t, c.controles, [&](lancamentos::DialogoLancamento& d) {
        // The rates are in the row before the CST is typed, as otherwise a zero could not be told
        // from a rate that was not filled in.
        d.dados()["ALIQUOTA_PIS"].setValue(db::Value(1.65));
        d.dados()["ALIQUOTA_COFINS"].setValue(db::Value(7.6));
        digita(d, c.edit, QString::fromLatin1(c.cst));
        pis = d.dados()["ALIQUOTA_PIS"].asFloat();
        cofins = d.dados()["ALIQUOTA_COFINS"].asFloat();
    });
    EXPECT_EQ(t.mensagens.texts(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
    // A refused CST leaves the rates as they were typed.
    const bool livres = c.mensagem || c.aliquotasLivres;
    // Kept rates are 1.65 and 7.6, the others exactly 0. The two are compared separately, so
    // zeroing one tax and forgetting the other fails.
    EXPECT_DOUBLE_EQ(pis, livres ? 1.65 : 0);
    EXPECT_DOUBLE_EQ(cofins, livres ? 7.6 : 0);
}

// Each dialog has its side: credits, acquisitions and depreciation refuse the exit CST 01 or
// accept entry ones, contributions refuse the entry CST 50. Of the accepted ones, 50, 53 and 02
// keep the rates, 70 and 06 set them to zero. The unknown numbers 10, 57 and 76 must get the
// message that they are not registered.
INSTANTIATE_TEST_SUITE_P(
    Cst, SaidaDoCst,
    ::testing::Values(
        CasoCst{"OutroCreditoDeSaida", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "DBCST", "01",
                "Só é permitido informar uma Situação Tributária de Operação igual a Entrada ou Outros! Por Favor "
                "Verifique!",
                false},
        CasoCst{"OutroCreditoTributado", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "DBCST", "50", nullptr, true},
        CasoCst{"OutroCreditoNaoTributado", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "DBCST", "70", nullptr, false},
        CasoCst{"OutraContribuicaoDeEntrada", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes, "DBEdit3", "50",
                "ATENÇÃO: Apenas é permitido informar Situação Tributária de Operação igual a Saída ou Outros. Por "
                "favor verifique!",
                false},
        CasoCst{"OutraContribuicaoAliquotaZero", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes, "DBEdit3", "06",
                nullptr, false},
        // A CST the situation table does not have is refused, never taken as one without rates.
        CasoCst{"OutraContribuicaoInexistente", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes, "DBEdit3", "10",
                "A Situação Tributária 10 não está cadastrada! Por favor verifique!", false},
        CasoCst{"OutroCreditoInexistente", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "DBCST", "57",
                "A Situação Tributária 57 não está cadastrada! Por favor verifique!", false},
        CasoCst{"AquisicaoInexistente", &TF_ApuracaoPISCOFINSDetalhe::aquisicao, "DBECST", "76",
                "A Situação Tributária 76 não está cadastrada! Por favor verifique!", false},
        CasoCst{"DepreciacaoInexistente", &TF_ApuracaoPISCOFINSDetalhe::depreciacao, "DBCst", "10",
                "A Situação Tributária 10 não está cadastrada! Por favor verifique!", false},
        CasoCst{"OutraContribuicaoAliquotaDiferenciada", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes, "DBEdit3",
                "02", nullptr, true},
        CasoCst{"AquisicaoDeSaida", &TF_ApuracaoPISCOFINSDetalhe::aquisicao, "DBECST", "01",
                "ATENÇÃO: Apenas é permitido informar Situação Tributária de Operação igual a Entrada ou Outros. Por "
                "favor verifique!",
                false},
        CasoCst{"DepreciacaoTributada", &TF_ApuracaoPISCOFINSDetalhe::depreciacao, "DBCst", "53", nullptr, true}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------------------------------ state of the period

TEST(ListasDeLancamentos, ClosedPeriodIgnoresPopupItemsKeysAndDoubleClicks) {
    // Uses TEST with the name of the parameterised fixture. That works because the TEST_P cases
    // are registered under the prefix Todas/, so this one is a suite of its own without
    // parameters.
    ListaApuracao t;
    // September's assessment is closed. naApuracaoAberta would go to November, so positioning,
    // queueing and opening are written out here in the same order.
    t.posiciona("2026-09-01");
    t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
        for (ListaLancamentos* l : {&d.ajustesContribuicao, &d.ajustesBC, &d.outrasContribuicoes, &d.ajustesCreditos,
                                    &d.outrosCreditos, &d.aquisicao, &d.depreciacao}) {
            // The popup items and the double click are triggered directly, since they can be
            // reached without the buttons. With no driver queued, a dialog that opened would be
            // recorded in `opened`.
            l->miAdd->trigger();
            l->miMod->trigger();
            l->miExc->trigger();
            l->grid->onDblClick();
        }
    });
    t.lista->B_Altera->click();
    // One entry, the detail form itself; seven lists with four triggers each must have added
    // nothing to it.
    EXPECT_EQ(t.modais.opened, std::vector<QString>{"F_ApuracaoPISCOFINSDetalhe"});
    EXPECT_TRUE(t.mensagens.texts().isEmpty());
}

// ------------------------------------------------------------------------------------------ acquisitions

struct CasoParcelas {
    // Becomes the name of the test, so it may hold only letters, digits and underscores.
    const char* nome;
    const char* valor;
    const char* deducao;
    // Must be the whole text of the combo's entry with its number, such as "2 - 12 Meses", as the
    // entry is looked up by it.
    const char* opcao;       // text of the instalment option
    // Also says whether the quantity edit has to be visible: it may be shown for the free option
    // only.
    const char* quantidade;  // typed for option 9, or nullptr
    const char* mensagem;    // refusal when leaving the deduction, or nullptr
    const char* descricao;   // DESC_PARCELAS
    // The credit base divided by the number of instalments, to the cent.
    double parcela;
};

class ParcelasDaAquisicao : public ::testing::TestWithParam<CasoParcelas> {};

TEST_P(ParcelasDaAquisicao, BaseAndInstalmentFollowTheTypedValues) {
    const CasoParcelas& c = GetParam();
    ListaApuracao t;
    QString descricao;
    // Values that no case expects, so a step that ends early cannot look like a computed zero.
    double parcela = -1, base = -1;
    numaLinhaNova(t, &TF_ApuracaoPISCOFINSDetalhe::aquisicao, [&](lancamentos::DialogoLancamento& d) {
        // Value first, deduction second: the check that the deduction is not above the value
        // happens on leaving the deduction and needs the value in the row.
        digita(d, "DBEValorAquisicao", QString::fromLatin1(c.valor));
        digita(d, "DBEDeducao", QString::fromLatin1(c.deducao));
        auto* opcao = d.findChild<TDBLookupComboBox*>("DBLNumeroParcelas");
        const int i = opcao->findText(QString::fromUtf8(c.opcao));
        // findText gives -1 for a text that is not there; going on with it would empty the combo
        // and test the wrong thing.
        ASSERT_GE(i, 0) << c.opcao;
        opcao->setCurrentIndex(i);
        emit opcao->activated(i);
        // isVisibleTo asks whether the edit would be shown within the dialog and so does not
        // depend on whether its parents are visible at the moment.
        EXPECT_EQ(d.findChild<TDBEdit*>("DBQuantidade")->isVisibleTo(&d), c.quantidade != nullptr);
        if (c.quantidade) digita(d, "DBQuantidade", QString::fromLatin1(c.quantidade));
        descricao = d.dados()["DESC_PARCELAS"].asString();
        parcela = d.dados()["VALOR_PARCELAS"].asFloat();
        base = d.dados()["BASE_CALCULO_CREDITO"].asFloat();
    });
    EXPECT_EQ(t.mensagens.texts(), c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
    // After a refusal the case says nothing about base or instalment, and its description is a
    // null pointer, so the comparisons end here.
    if (c.mensagem) return;
    EXPECT_EQ(descricao, QString::fromUtf8(c.descricao));
    EXPECT_DOUBLE_EQ(parcela, c.parcela);
    EXPECT_DOUBLE_EQ(base, QString::fromLatin1(c.valor).toDouble() - QString::fromLatin1(c.deducao).toDouble());
}

// The numbers: 1200 / 12 = 100; 1000 / 3 is cut to 333.33; 1000 - 200 paid at once is 800; a
// deduction equal to the value is allowed and gives 0. One cent more, 1000.01 on 1000, is refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, ParcelasDaAquisicao,
    ::testing::Values(
        CasoParcelas{"DozeMeses", "1200", "0", "2 - 12 Meses", nullptr, nullptr, "12 Meses", 100},
        CasoParcelas{"OutraPeriodicidade", "1000", "0", "9 - Outra periodicidade", "3", nullptr, "3 Meses", 333.33},
        CasoParcelas{"Integral", "1000", "200", "1 - Integral", nullptr, nullptr, "Integral", 800},
        CasoParcelas{"DeducaoIgualAoValor", "1000", "1000", "3 - 24 Meses", nullptr, nullptr, "24 Meses", 0},
        CasoParcelas{"DeducaoMaior", "1000", "1000.01", "1 - Integral", nullptr,
                     "ATENÇÃO: O valor da dedução não pode ser maior que o valor da aquisição!", nullptr, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------------------------------ what the lists show

TEST(ListasDeLancamentos, RowsThatCountInATotalAreListed) {
    ListaApuracao t;
    // Both rows lack something the list looks up elsewhere: the first has no operation and no
    // entity, the second points to account 77777, which is not expected to exist. Rows like these
    // count in the totals, so the lists' queries must keep them; a join that demands a match would
    // drop them.
    t.erp.conn->driver().execScript(
        "INSERT INTO PC_OUTRAS_CONTRIBUICOES (ID_PC_OUTRAS_CONTRIBUICOES, ID_APURACAO_PIS_COFINS, DATA, VALOR_OPERACAO, "
        "ALIQUOTA_PIS, VALOR_PIS) SELECT 990, ID_APURACAO_PIS_COFINS, '2026-11-02', 100, 1.65, 1.65 FROM "
        "APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-11-01';"
        "INSERT INTO PC_AJUSTE_CONTRIBUICAO_BC (ID_PC_AJUSTE_CONTRIBUICAO_BC, ID_APURACAO_PIS_COFINS, "
        "CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, VALOR, ALIQUOTA, CODIGO_CONTA_CONTABIL) SELECT 990, ID_APURACAO_PIS_COFINS, "
        "3, 1, 50, 1.65, 77777 FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = '2026-11-01';");
    bool outra = false, base = false;
    // Starts with a text so that an empty description is really read from the row and not left
    // over from the declaration.
    QString descricaoConta = "x";
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        outra = d.Q_OutrasContribuicoes.locate("ID_PC_OUTRAS_CONTRIBUICOES", db::Value(990));
        base = d.Q_PC_Ajuste_Contribuicao_BC.locate("ID_PC_AJUSTE_CONTRIBUICAO_BC", db::Value(990));
        if (base) descricaoConta = d.Q_PC_Ajuste_Contribuicao_BC["DESC_CONTA_CONTABIL"].asString();
    });
    EXPECT_TRUE(outra) << "without operation and entity";
    EXPECT_TRUE(base) << "whose account is gone";
    // The row stays listed with an empty account description, not with some placeholder.
    EXPECT_EQ(descricaoConta, "");
}

TEST(OutrasContribuicoes, ContributionsAreBaseTimesRate) {
    // The row is typed with value and rates only; bases, amounts, the COFINS CST and the account
    // key must come from the save.
    ListaApuracao t;
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        noDialogo(t, {{"CODIGO_EMPRESA", db::Value(1)}, {"CONTA", db::Value("3102")}, {"DATA", db::Value(QDate(2026, 11, 3))},
                      {"ID_OPERACAO_PIS_COFINS", db::Value(12)}, {"VALOR_OPERACAO", db::Value(1000.0)},
                      {"CST_PIS", db::Value("01")},
                      {"ALIQUOTA_PIS", db::Value(1.65)}, {"ALIQUOTA_COFINS", db::Value(7.6)},
                      {"DESCRICAO", db::Value("TESTE")}});
        d.outrasContribuicoes.add->click();
    });
    db::Query q;
    q.setSql("SELECT BASE_CALCULO_PIS, BASE_CALCULO_COFINS, VALOR_PIS, VALOR_COFINS, CST_COFINS, CODIGO_CONTA_CONTABIL "
             "FROM PC_OUTRAS_CONTRIBUICOES WHERE DESCRICAO = 'TESTE'");
    q.open();
    // The messages are printed with the failure, since a refused save is the likely reason for a
    // missing row.
    ASSERT_FALSE(q.isEmpty()) << t.mensagens.texts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(q["BASE_CALCULO_PIS"].asFloat(), 1000);
    EXPECT_DOUBLE_EQ(q["BASE_CALCULO_COFINS"].asFloat(), 1000);
    // 1000 at 1.65 % is 16.5 and at 7.6 % is 76. The rates are percentages, so a missing division
    // by 100 would show at once.
    EXPECT_DOUBLE_EQ(q["VALOR_PIS"].asFloat(), 16.5);
    EXPECT_DOUBLE_EQ(q["VALOR_COFINS"].asFloat(), 76);
    EXPECT_EQ(q["CST_COFINS"].asString(), "01");
    // Account 3102 was typed; the row stores its key.
    EXPECT_EQ(q["CODIGO_CONTA_CONTABIL"].asInteger(), 1002);
}

TEST(ListasDeLancamentos, FootersSumTheirOwnColumns) {
    ListaApuracao t;
    std::map<QString, QString> somas;
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // The footer is a small table of its own below the grid, found by its object name.
        auto* rodape = d.findChild<QTableWidget*>("cxGridDBBandedTableView11Rodape");
        ASSERT_NE(rodape, nullptr);
        for (const char* campo : {"VALOR_OPERACAO", "VALOR_ENCARGO_DEDUZIR", "VALOR_BASE", "VALOR_CREDITO_COFINS", "CST_PIS"}) {
            // The footer's columns follow the field indexes of the dataset, so one index serves
            // both. A column without a sum may have no item at all, which is taken as an empty
            // text.
            QTableWidgetItem* item = rodape->item(0, d.Q_Depreciacao.fieldIndex(campo));
            somas[campo] = item ? item->text() : QString();
        }
    });
    // The demo's depreciation: 500,00 less 100,00 entered here and 1.500,00 of the depreciation process.
    EXPECT_EQ(somas["VALOR_OPERACAO"], "2.000,00");
    // Each sum belongs to its own column: 2.000,00 less 100,00 is the 1.900,00 of the base, and
    // 7.6 % of that is the COFINS credit of 144,40. A CST is not a quantity, so its footer stays
    // empty.
    EXPECT_EQ(somas["VALOR_ENCARGO_DEDUZIR"], "100,00");
    EXPECT_EQ(somas["VALOR_BASE"], "1.900,00");
    EXPECT_EQ(somas["VALOR_CREDITO_COFINS"], "144,40");
    EXPECT_EQ(somas["CST_PIS"], "");
}

// The first row added to an empty list: its columns widen to show the new values whole.
TEST(ListasDeLancamentos, TheFirstRowAddedShowsItsValuesWhole) {
    ListaApuracao t;
    // Empties the table before the form opens, so that the columns start out without a value that
    // could have given them their width.
    t.erp.conn->exec("DELETE FROM PC_OUTRAS_CONTRIBUICOES");
    std::map<QString, std::pair<int, int>> larguras;  // column: width, width its text needs
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // Brings the list's page to the front first, so that the grid is the one on display when
        // the row is added, as it is for a user.
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        d.PageControl2->setCurrentWidget(d.TSOutrasOperacoesContribuicoes);
        ASSERT_TRUE(d.Q_OutrasContribuicoes.isEmpty());
        // The value 123456.45 is long on purpose; a column that kept the width it had while the
        // list was empty would be likely to cut it off.
        noDialogo(t, {{"CODIGO_EMPRESA", db::Value(1)}, {"CONTA", db::Value("3102")},
                      {"ID_OPERACAO_PIS_COFINS", db::Value(12)},
                      {"DATA", db::Value(QDate(2026, 11, 15))}, {"VALOR_OPERACAO", db::Value(123456.45)},
                      {"CST_PIS", db::Value("01")}, {"ALIQUOTA_PIS", db::Value(1.65)},
                      {"ALIQUOTA_COFINS", db::Value(7.6)}, {"DESCRICAO", db::Value("TESTE")}});
        d.outrasContribuicoes.add->click();
        TDBGrid* g = d.outrasContribuicoes.grid;
        // Stops with the messages if the save was refused, because the cells of row 0 are read
        // next.
        ASSERT_EQ(g->model()->rowCount(), 1) << t.mensagens.texts().join('|').toStdString();
        for (const char* campo : {"DATA", "VALOR_OPERACAO", "VALOR_COFINS", "BASE_CALCULO_PIS"}) {
            const int c = d.Q_OutrasContribuicoes.fieldIndex(campo);
            const QString texto = g->model()->index(0, c).data().toString();
            // The width needed is measured with the grid's own font on the text as the cell shows
            // it, formatting included, not on the raw value.
            larguras[campo] = {g->columnWidth(c), g->fontMetrics().horizontalAdvance(texto)};
        }
    });
    // Makes sure all four columns were measured; an early end of the steps would otherwise leave
    // the loop below with nothing to check.
    ASSERT_EQ(larguras.size(), 4u);
    // Strictly greater, as a cell also needs some room around its text.
    for (const auto& [campo, l] : larguras) EXPECT_GT(l.first, l.second) << campo.toStdString();
}

// Leaving the entity edit in one of two dialogs, with an entity that exists or with one that does
// not.
struct CasoEntidade {
    const char* nome;
    ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*controles;
    const char* edit;
    // The dialogs keep the name in different fields, NOME_ENTIDADE and RAZAO_SOCIAL, so the case
    // has to say which.
    const char* campoNome;
    bool existe;
};

class SaidaDaEntidade : public ::testing::TestWithParam<CasoEntidade> {};

TEST_P(SaidaDaEntidade, FillsTheNameOrLeavesItEmpty) {
    const CasoEntidade& c = GetParam();
    ListaApuracao t;
    // The id is looked up by name and not written as a number, so the test does not depend on how
    // the demo data is numbered.
    const db::Value entidade =
        t.erp.conn->scalar("SELECT ID_ENTIDADE FROM ENTIDADE WHERE NOME = 'Locadora Paulista de Máquinas Ltda'");
    // A start value other than empty, since for the unknown entity the exit is expected to leave
    // an empty name.
    QString nome = "x";
    db::Value id;
    numaLinhaNova(t, c.controles, [&](lancamentos::DialogoLancamento& d) {
        digita(d, c.edit, c.existe ? entidade.toString() : QStringLiteral("999999"));
        nome = d.dados()[c.campoNome].asString();
        id = d.dados()["ID_ENTIDADE"].value();
    });
    // An unknown entity is no error on leaving the edit: no message appears and the name is just
    // empty.
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    EXPECT_EQ(nome, c.existe ? QStringLiteral("Locadora Paulista de Máquinas Ltda") : QString());
    // For the unknown entity nothing is said about the id, only about the name.
    if (c.existe) EXPECT_EQ(id.toInt(), entidade.toInt());
}

INSTANTIATE_TEST_SUITE_P(
    Entidades, SaidaDaEntidade,
    ::testing::Values(
        CasoEntidade{"OutroCredito", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "DBEEntidade", "NOME_ENTIDADE", true},
        CasoEntidade{"OutroCreditoInexistente", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "DBEEntidade",
                     "NOME_ENTIDADE", false},
        CasoEntidade{"OutraContribuicao", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes, "DBEdit1", "RAZAO_SOCIAL",
                     true},
        CasoEntidade{"OutraContribuicaoInexistente", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes, "DBEdit1",
                     "RAZAO_SOCIAL", false}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------------------------------ the search form

/// Makes a search form the screens' one while alive.
struct ComPesquisa {
    // As a member it is built before the constructor's body stores its address, and destroyed only
    // after the destructor's body has cleared the global pointer. The pointer thus never refers to
    // a form that is gone. It is set to null and not put back to a former value, so these objects
    // must not be nested.
    TF_PesquisaGlobal5 form;
    ComPesquisa() { F_PesquisaGlobal5 = &form; }
    ~ComPesquisa() { F_PesquisaGlobal5 = nullptr; }
};

/// The next modal run of the search form: keeps the values of its first column and confirms the row whose first
/// column is `escolha`.
void naPesquisa(ListaApuracao& t, ComPesquisa& p, QStringList& oferecidos, const QString& escolha) {
    // Refers to the search form and to the caller's list, so both have to live until the search
    // has run; the choice is copied. The driver works on `p.form` and ignores the dialog it is
    // handed, as the two are the same form.
    t.modais.drivers.push_back([&p, &oferecidos, escolha](QDialog&) -> int {
        db::Query& q = p.form.Query();
        // Reads by row number, which leaves the current row alone; the locate that follows then
        // moves to the chosen one.
        for (int linha = 0; linha < q.recordCount(); ++linha) oferecidos << q.valueAt(linha, 0).toString();
        EXPECT_TRUE(q.locate(q.fieldDef(0).name, db::Value(escolha))) << escolha.toStdString();
        p.form.B_OK->click();
        // The result is the form's own after the click on B_OK, so the caller sees a confirmed
        // search only if the form itself accepted it.
        return p.form.result();
    });
}

TEST(ConsultasCompartilhadas, SearchesOfferLeafAccountsAndTheUsersActiveCostObjects) {
    // The fixture comes first and the search form after it, so the form is destroyed while the
    // fixture still exists.
    ListaApuracao t;
    ComPesquisa pesquisa;
    QStringList contas, objetos;
    QString descricao;
    db::Value objeto;
    numaLinhaNova(t, &TF_ApuracaoPISCOFINSDetalhe::depreciacao, [&](lancamentos::DialogoLancamento& d) {
        EXPECT_TRUE(d.findChild<TDBLookupComboBox*>("dlcEmpresa")->chooseKey(db::Value(1)));
        // Each search is queued just before the click that opens it. The cost object comes first,
        // while no account has locked it yet.
        naPesquisa(t, pesquisa, objetos, "Administração");
        d.findChild<QToolButton*>("b_ObjetoCusto")->click();
        objeto = d.dados()["CODIGO_OBJETO_CUSTO"].value();
        naPesquisa(t, pesquisa, contas, "3103");
        d.findChild<QToolButton*>("b_ContaContabil")->click();
        descricao = d.dados()["DESC_CONTA_CONTABIL"].asString();
    });
    EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
    // Sorted as text, so the order of the query does not matter; that is also why "11041" comes
    // before "1320".
    contas.sort();
    EXPECT_EQ(contas, (QStringList{"11041", "1320", "3101", "3102", "3103", "3104", "3105", "41011"}))
        << "no group account";
    objetos.sort();
    EXPECT_EQ(objetos, (QStringList{"Administração", "Frota", "Logística"})) << "no inactive cost object";
    // The list offers names, but the row must receive the code: "Administração" becomes 10. This
    // is still the value from before the account was chosen.
    EXPECT_EQ(objeto, db::Value(10));
    EXPECT_EQ(descricao, QStringLiteral("Fretes e carretos"));
}

// The texts a save writes into the row the list shows: the kind of adjustment, its tax and the credit's origin,
// each way of each choice.
TEST(ListasDeLancamentos, ListsShowTheTextsTheirSaveWrites) {
    // A complete credit row without its origin, which the last two cases add once as 0 and once as
    // 1.
    const Valores outroCredito{{"CODIGO_EMPRESA", db::Value(1)}, {"CONTA", db::Value("3104")},
                               {"CODIGO_TIPO_CREDITO", db::Value(1)}, {"CODIGO_BASE_CREDITO", db::Value(6)},
                               {"ID_OPERACAO_PIS_COFINS", db::Value(13)}, {"VALOR_OPERACAO", db::Value(100.0)},
                               {"CST_PIS", db::Value("50")}, {"ALIQUOTA_PIS", db::Value(1.65)},
                               {"ALIQUOTA_COFINS", db::Value(7.6)}, {"DATA", db::Value(QDate(2026, 11, 5))}};
    struct Caso {
        const char* nome;
        ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*controles;
        const char* chave;
        Valores valores;
        // Pairs of field and text, as the list must show them after the save without being read
        // again by the test.
        std::vector<std::pair<const char*, const char*>> textos;
    } casos[] = {
        {"CreditoReducaoPropria", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "ID_PC_AJUSTE_CREDITO",
         com(kAjusteCredito, {{"VALOR", db::Value(5.0)}, {"ALIQUOTA", db::Value(1.65)}, {"TIPO_AJUSTE", db::Value(0)},
                              {"ORIGEM_CREDITO", db::Value(0)}}),
         {{"DESC_TIPO_AJUSTE", "Redução"}, {"desc_origem_credito", "0 - Operações próprias"}}},
        {"CreditoAcrescimoDeEvento", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "ID_PC_AJUSTE_CREDITO",
         com(kAjusteCredito, {{"VALOR", db::Value(5.0)}, {"ALIQUOTA", db::Value(1.65)}, {"TIPO_AJUSTE", db::Value(1)},
                              {"ORIGEM_CREDITO", db::Value(1)}}),
         {{"DESC_TIPO_AJUSTE", "Acréscimo"}, {"desc_origem_credito", "1 - Evento de incorporação, cisão ou fusão"}}},
        {"ContribuicaoReducaoPis", &TF_ApuracaoPISCOFINSDetalhe::ajustesContribuicao, "ID_PC_AJUSTE_CONTRIBUICAO",
         {{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"TIPO_AJUSTE", db::Value(0)}, {"CODIGO_AJUSTE", db::Value(6)},
          {"VALOR", db::Value(1.25)}, {"DATA", db::Value(QDate(2026, 11, 5))}},
         {{"DESC_TIPO_AJUSTE", "Redução"}, {"DESC_TIPO_IMPOSTO", "PIS"}}},
        {"ContribuicaoAcrescimoCofins", &TF_ApuracaoPISCOFINSDetalhe::ajustesContribuicao, "ID_PC_AJUSTE_CONTRIBUICAO",
         {{"CODIGO_TIPO_IMPOSTO", db::Value(4)}, {"TIPO_AJUSTE", db::Value(1)}, {"CODIGO_AJUSTE", db::Value(6)},
          {"VALOR", db::Value(1.25)}, {"DATA", db::Value(QDate(2026, 11, 5))}},
         {{"DESC_TIPO_AJUSTE", "Acréscimo"}, {"DESC_TIPO_IMPOSTO", "COFINS"}}},
        {"OutroCreditoInterno", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "ID_PC_OUTROS_CREDITOS",
         com(outroCredito, {{"ORIGEM_CREDITO", db::Value(0)}}), {{"DESC_ORIGEM", "Mercado Interno"}}},
        {"OutroCreditoImportado", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "ID_PC_OUTROS_CREDITOS",
         com(outroCredito, {{"ORIGEM_CREDITO", db::Value(1)}}), {{"DESC_ORIGEM", "Importação"}}},
    };
    // The cases go in pairs that choose opposite values: reduction and increase, own operations
    // and event, PIS and COFINS, home market and import. A text that was fixed, or swapped between
    // the two, fails in one of the pair.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ListaApuracao t;
        QStringList vistos, esperados;
        naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
            noDialogo(t, c.valores);
            ListaLancamentos& l = d.*c.controles;
            // The save has written the row and its texts by the time this returns, because the
            // dialog runs inside the click.
            l.add->click();
            // The new row: the greatest key of the list's table (its name is the key's without "ID_").
            const db::Value chave =
                t.erp.conn->scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(QLatin1String(c.chave), QLatin1String(c.chave + 3)));
            ASSERT_TRUE(l.grid->dataset()->locate(QLatin1String(c.chave), chave));
            for (const auto& [campo, texto] : c.textos) {
                vistos << l.grid->dataset()->fieldByName(QLatin1String(campo)).asString();
                esperados << QString::fromUtf8(texto);
            }
        });
        EXPECT_TRUE(t.mensagens.texts().isEmpty()) << t.mensagens.texts().join('|').toStdString();
        // Comparing the two lists as wholes also catches steps that broke off in between, since
        // then both are shorter and the ASSERT has already reported the reason.
        EXPECT_EQ(vistos, esperados);
    }
}

// The columns each list shows, in their order, with their titles ("field=title"): each tax's figures under their own
// columns, the stamps last.
TEST(ListasDeLancamentos, EachListShowsItsColumnsInOrder) {
    // The titles are compared character by character, spacing and accents included, so an entry
    // must repeat the title exactly as the grid has it. Where PIS and COFINS columns share a
    // title, the field name in front of it tells them apart.
    const struct {
        ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*controles;
        const char* nome;
        const char* colunas;
    } listas[] = {
        {&TF_ApuracaoPISCOFINSDetalhe::ajustesContribuicao, "AjustesContribuicao",
         "DESC_TIPO_IMPOSTO=Imposto | ALIQUOTA=Alíquota | DESC_TIPO_AJUSTE=Tipo | CODIGO_AJUSTE=Ajuste | "
             "NUMERO_DOCUMENTO=Documento | DESCRICAO_AJUSTE=Descrição | DATA=Data | VALOR=Valor | "
             "CRIACAO=Criação | ALTERACAO=Alteração"},
        {&TF_ApuracaoPISCOFINSDetalhe::ajustesBC, "AjustesBC",
         "DESC_TIPO_IMPOSTO=Imposto | DESC_TIPO_CONTRIBUICAO=Tipo de Contribuição | CST=CST | "
             "ALIQUOTA=Alíquota | DESC_TIPO_AJUSTE=Tipo | CODIGO_AJUSTE=Ajuste | "
             "NUMERO_DOCUMENTO=Documento | DESCRICAO_AJUSTE=Descrição | DATA=Data | "
             "VALOR_ACRESCIMO=Acréscimos | VALOR_REDUCAO=Reduções | CRIACAO=Criação | ALTERACAO=Alteração"},
        {&TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes, "OutrasContribuicoes",
         "CODIGO_EMPRESA=Código Empresa | DESCRICAO_OPERACAO_PIS_COFINS=Operação | "
             "DESC_TIPO_CONTRIBUICAO=Tipo de Contribuição | ID_ENTIDADE=Entidade | RAZAO_SOCIAL=Nome | "
             "DATA=Data | VALOR_OPERACAO=Valor | CST_PIS=CST | BASE_CALCULO_PIS=Base Cálculo | "
             "ALIQUOTA_PIS=Alíquota | VALOR_PIS=Valor Contribuição | CST_COFINS=CST | "
             "BASE_CALCULO_COFINS=Base Calcúlo | ALIQUOTA_COFINS=Alíquota | "
             "VALOR_COFINS=Valor Contribuição | CRIACAO=Criação | ALTERACAO=Alteração"},
        {&TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "AjustesCreditos",
         "DESC_TIPO_IMPOSTO=Imposto | ALIQUOTA=Alíquota | desc_origem_credito=Origem de Crédito | "
             "DESC_TIPO_AJUSTE=Tipo | DESC_RECEITA=Receita | CODIGO_TIPO_CREDITO=Crédito | "
             "CODIGO_AJUSTE=Ajuste | NUMERO_DOCUMENTO=Documento | DESC_AJUSTE=Descrição | DATA=Data | "
             "VALOR=Valor | CRIACAO=Criação | ALTERACAO=Alteração | CONTA_CONTABIL=Conta Contábil | "
             "DESCRICAO_CONTA_CONTABIL=Descrição"},
        {&TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "OutrosCreditos",
         "CODIGO_EMPRESA=Código Empresa | CODIGO_TIPO_CREDITO=Tipo Crédito | "
             "CODIGO_BASE_CREDITO=Base Crédito | DESC_OPERACAO=Operação | CODIGO_ENTIDADE=Entidade | "
             "NOME_ENTIDADE=Nome | DESC_ORIGEM=Origem | DATA=Data | VALOR_OPERACAO=Valor | CST_PIS=CST | "
             "BASE_CALCULO_PIS=Base Cálculo | ALIQUOTA_PIS=Alíquota | BASE_PIS_MI=MI | BASE_PIS_NT=NT | "
             "BASE_PIS_EX=EX | BASE_CREDITO_PIS=Base Crédito | VALOR_CREDITO_PIS=Valor Crédito | "
             "CST_COFINS=CST | BASE_CALCULO_COFINS=Base Cálculo | ALIQUOTA_COFINS=Alíquota | "
             "BASE_COFINS_MI=MI | BASE_COFINS_NT=NT | BASE_COFINS_EX=EX | BASE_CREDITO_COFINS=Base Crédito | "
             "VALOR_CREDITO_COFINS=Valor Crédito | CRIACAO=Criação | ALTERACAO=Alteração"},
        {&TF_ApuracaoPISCOFINSDetalhe::aquisicao, "Aquisicao",
         "CODIGO_EMPRESA=Código Empresa  | CODIGO_TIPO_CREDITO=Tipo Crédito | "
             "CODIGO_BASE_CREDITO=Base Crédito | GRUPO_BEM=Grupo Bem | DESC_ORIGEM=Origem | "
             "DESCRICAO_BEM=Descrição | INDICADOR_UTILIZACAO=Indicador Utilização | "
             "DATA_OPERACAO=Aquisição | VALOR_OPERACAO=Valor | VALOR_ENCARGO_DEDUZIR=Dedução | "
             "BASE_CALCULO_CREDITO=Valor Base | DESC_PARCELAS=Número Parcelas | "
             "VALOR_PARCELAS=Valor Parcela | CST_PIS=CST | BASE_CALCULO_PIS=Base Cálculo | "
             "ALIQUOTA_PIS=Alíquota | BASE_PIS_MI=MI | BASE_PIS_NT=NT | BASE_PIS_EX=EX | "
             "BASE_CREDITO_PIS=Base Crédito | VALOR_CREDITO_PIS=Valor Crédito | CST_COFINS=CST | "
             "BASE_CALCULO_COFINS=Base Cálculo | ALIQUOTA_COFINS=Alíquota | BASE_COFINS_MI=MI | "
             "BASE_COFINS_NT=NT | BASE_COFINS_EX=EX | BASE_CREDITO_COFINS=Base Crédito | "
             "VALOR_CREDITO_COFINS=Valor Crédito | CRIACAO=Criação | ALTERACAO=Alteração"},
        {&TF_ApuracaoPISCOFINSDetalhe::depreciacao, "Depreciacao",
         "CODIGO_EMPRESA=Código Empresa | CODIGO_TIPO_CREDITO=Tipo Crédito | "
             "CODIGO_BASE_CREDITO=Base Crédito | GRUPO_BEM=Grupo Bem | DESC_ORIGEM=Origem | "
             "DESCRICAO_BEM=Descrição | INDICADOR_UTILIZACAO=Indicador Utilização | VALOR_OPERACAO=Valor | "
             "VALOR_ENCARGO_DEDUZIR=Dedução | VALOR_BASE=Valor Base | CST_PIS=CST | "
             "BASE_CALCULO_PIS=Base Cálculo | ALIQUOTA_PIS=Alíquota | BASE_PIS_MI=MI | BASE_PIS_NT=NT | "
             "BASE_PIS_EX=EX | BASE_CREDITO_PIS=Base Crédito | VALOR_CREDITO_PIS=Valor Crédito | "
             "CST_COFINS=CST | BASE_CALCULO_COFINS=Base Cálculo | ALIQUOTA_COFINS=Alíquota | "
             "BASE_COFINS_MI=MI | BASE_COFINS_NT=NT | BASE_COFINS_EX=EX | BASE_CREDITO_COFINS=Base Crédito | "
             "VALOR_CREDITO_COFINS=Valor Crédito | CRIACAO=Criação | ALTERACAO=Alteração"},
    };
    // A single opening serves all the lists, as nothing is changed here and their grids all exist
    // in the form.
    ListaApuracao t;
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        for (const auto& l : listas) {
            TDBGrid* g = (d.*l.controles).grid;
            // Keyed by the place on the screen and not by the model's column number: the header
            // can be arranged in another order than the fields, and the map returns the columns
            // from left to right.
            std::map<int, QString> porPosicao;
            // Hidden columns are passed over, so a field that becomes visible by mistake shows up
            // as an additional entry.
            for (int i = 0; i < g->model()->columnCount(); ++i)
                if (!g->isColumnHidden(i))
                    porPosicao[g->horizontalHeader()->visualIndex(i)] =
                        g->fieldNameOf(i) + "=" + g->model()->headerData(i, Qt::Horizontal).toString();
            QStringList vistas;
            for (const auto& [posicao, coluna] : porPosicao) vistas << coluna;
            // One joined string for each list, so that a failure prints the full row of columns
            // beside the expected one.
            EXPECT_EQ(vistas.join(" | "), QString::fromUtf8(l.colunas)) << l.nome;
        }
    });
}

TEST(ListasDeLancamentos, CreditListsShowTheTextsTheirDialogsWrite) {
    // Reads rows the demo already has, without saving: the stored codes must come out of the
    // queries as the same kind of text that the dialogs write.
    ListaApuracao t;
    QStringList vistos;
    naApuracaoAberta(t, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // The acquisition and the other credit are taken from the row that is current when the
        // form opens. For the depreciation the automatic row is located first, as that list holds
        // more than one.
        vistos << d.Q_Aquisicao["GRUPO_BEM"].asString() << d.Q_Aquisicao["DESC_ORIGEM"].asString()
               << d.Q_Aquisicao["DESC_PARCELAS"].asString() << d.Q_Aquisicao["VALOR_PARCELAS"].asString();
        EXPECT_TRUE(d.Q_Depreciacao.locate("ORIGEM_LANCAMENTO", db::Value("A")));
        vistos << d.Q_Depreciacao["GRUPO_BEM"].asString();
        vistos << d.Q_OutrosCreditos["DESC_ORIGEM"].asString() << d.Q_OutrosCreditos["NOME_ENTIDADE"].asString();
    });
    // Texts are compared in the order they were collected: three of the acquisition with its
    // instalment of 4000, one of the depreciation, two of the other credit.
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("4 - Máquinas"), "Mercado Interno", "12 Meses", "4000",
                                   QStringLiteral("6 - Veículos"), "Mercado Interno",
                                   QStringLiteral("Locadora Paulista de Máquinas Ltda")}));
}

} // namespace
