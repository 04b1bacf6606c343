// One month, every screen and output: after "&Apurar" on a month with an entry in every list, a calculation-base
// adjustment and credit uses (of its own credits and of an earlier one), the contribution summary, the credit summary, the closing page, the printed
// assessment and the EFD file give the same totals.
#include "assessment/fechamento/resultado_apuracao_dialog.h"
#include "assessment/listas/dialogo_lancamento.h"
#include "forms/base/db_controls.h"
#include "forms/base/preview_form.h"
#include "forms/base/report_viewer.h"
#include "platform/report/renderer.h"
#include "tests/assessment/fechamento_fixture.h"
#include "tests/assessment/no_lancamento.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

namespace {

using Tela = testing_assessment::TelaFechamento;
using testing_assessment::noLancamento;
using testing_assessment::Valores;
/// The next credit-result dialog ticks its credits of the basic rate in the taxed domestic market (typing `valor`
/// when one is given, else using the whole balance) and saves.
void usaCreditoMi(Tela& t, const QString& valor = QString()) {
    // The driver runs after this function has returned, when a later click opens the dialog, so it
    // keeps its own copy of `valor`. It must be queued before that click.
    t.modais.drivers.push_back([valor](QDialog& form) {
        auto& f = static_cast<TF_ApuracaoPISCOFINSDetalheResultadoApuracao&>(form);
        f.show();
        db::Query& q = f.Q_Resultado;
        // The same row number addresses the query and the grid's model, so the two must list the
        // credits in the same order. Every matching row is ticked; when none matches, the dialog
        // is still saved with nothing chosen here, and a total of zero shows up in the assertions
        // at the end of the test.
        for (int row = 0; row < q.recordCount(); ++row)
            if (q.valueAt(row, q.fieldIndex("RECEITA")).toString() == "MI" &&
                q.valueAt(row, q.fieldIndex("TIPO_CREDITO")).toInt() == 1)
            {
                QAbstractItemModel* m = f.cxGrid1DBTableView1->model();
                m->setData(m->index(row, q.fieldIndex("UTILIZAR")), Qt::Checked, Qt::CheckStateRole);
                // Typed after the tick, so that the given amount stands in place of the whole
                // balance. The text goes in as a user types it, with a decimal comma.
                if (!valor.isEmpty()) m->setData(m->index(row, q.fieldIndex("CREDITO_UTILIZADO")), valor, Qt::EditRole);
            }
        f.B_Grava->click();
        return int(QDialog::Accepted);
    });
}

// Rounding to whole cents lets totals be compared exactly: 20.01 * 100 may land a hair off 2001 in
// binary, and both neighbours round to 2001.
qint64 centavos(double v) { return qRound64(v * 100); }
// Reads Brazilian notation: "1.234,56" loses its thousands dot, becomes "1234.56" and gives
// 123456. Text that is empty or not a number gives 0, not an error. A dot used as the decimal sign
// would be dropped, so "12.34" would give 123400.
qint64 centavos(const QString& texto) {
    return qRound64(QString(texto).remove('.').replace(',', '.').toDouble() * 100);
}

// Adds the column in full precision over all rows and leaves rounding to the caller, once, on the
// sum. An empty query gives 0.
double soma(db::Query& q, const char* coluna) {
    double s = 0;
    for (int row = 0; row < q.recordCount(); ++row) s += q.valueAt(row, q.fieldIndex(QLatin1String(coluna))).toDouble();
    return s;
}

// The totals of one tax, in cents.
struct Totais {
    // -1 means that the source doesn't show this total, which keeps it apart from a genuine zero.
    qint64 contribuicao = -1, creditos = -1, atual = -1, anterior = -1, devido = -1;
    // Compares all five totals, the -1 ones included, so only a source that fills every field can
    // equal a complete expectation; partial sources are compared field by field.
    bool operator==(const Totais& o) const {
        return contribuicao == o.contribuicao && creditos == o.creditos && atual == o.atual && anterior == o.anterior &&
               devido == o.devido;
    }
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the namespace of `Totais`.
void PrintTo(const Totais& t, std::ostream* os) {
    *os << "{contribuição " << t.contribuicao << ", créditos " << t.creditos << ", atual " << t.atual << ", anterior "
        << t.anterior << ", devido " << t.devido << "}";
}

TEST(Concordancia, EveryScreenAndOutputOfTheMonthGiveTheSameTotals) {
    Tela t;
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("apuracao.pdf"), efd = pasta.filePath("EFD-PIS-COFINS-10.txt");
    const Valores conta{{"CODIGO_EMPRESA", db::Value(1)}, {"CONTA", db::Value("3104")}};
    // Takes the first list by value, so the shared account pairs in `conta` stay unchanged for the
    // next entry.
    auto com = [](Valores a, const Valores& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Filled inside the form's callback and compared after it, hence declared outside. Indexing a
    // new name creates a record with all totals at -1, so each source sets just what it shows.
    std::map<QString, Totais> pis, cofins;  // by screen or output
    t.mensagens.answers = {ui::MsgResult::Yes};
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        // An entry in every list, each through its own dialog.
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        // Pairs each list of the form with the values for its dialog, so one loop can handle them
        // all. Several amounts give fractions of a cent at their rates (1000.37 at 1.65% is
        // 16.506105), so a source that rounds at a different step can come out a cent apart.
        const std::pair<ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*, Valores> entradas[] = {
            {&TF_ApuracaoPISCOFINSDetalhe::ajustesContribuicao,
             {{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"TIPO_AJUSTE", db::Value(1)}, {"CODIGO_AJUSTE", db::Value(6)},
              {"NUMERO_DOCUMENTO", db::Value("AJ-1")}, {"DESCRICAO_AJUSTE", db::Value("Acréscimo")},
              {"DATA", db::Value(QDate(2026, 10, 20))}, {"VALOR", db::Value(12.34)}}},
            {&TF_ApuracaoPISCOFINSDetalhe::ajustesBC,
             {{"CODIGO_TIPO_IMPOSTO", db::Value(4)}, {"TIPO_AJUSTE", db::Value(1)}, {"CODIGO_AJUSTE", db::Value(1)},
              {"NUMERO_DOCUMENTO", db::Value("BC-1")}, {"DESCRICAO_AJUSTE", db::Value("Base")},
              {"DATA", db::Value(QDate(2026, 10, 20))}, {"VALOR", db::Value(2000.55)}, {"CST", db::Value("01")},
              {"ALIQUOTA", db::Value(QStringLiteral("7,6"))}}},
            {&TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes,
             com(conta, {{"ID_OPERACAO_PIS_COFINS", db::Value(12)}, {"DATA", db::Value(QDate(2026, 10, 15))},
                         {"VALOR_OPERACAO", db::Value(1000.37)}, {"CST_PIS", db::Value("01")},
                         {"ALIQUOTA_PIS", db::Value(1.65)}, {"ALIQUOTA_COFINS", db::Value(7.6)},
                         {"DESCRICAO", db::Value("ALUGUEL")}})},
            {&TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos,
             {{"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"CODIGO_TIPO_RECEITA", db::Value(1)},
              {"CODIGO_TIPO_CREDITO", db::Value(1)}, {"TIPO_AJUSTE", db::Value(1)}, {"CODIGO_AJUSTE", db::Value(6)},
              {"NUMERO_DOCUMENTO", db::Value("NF 1")}, {"DESCRICAO_AJUSTE", db::Value("Acréscimo")},
              {"DATA", db::Value(QDate(2026, 10, 21))}, {"VALOR", db::Value(5.27)}, {"ALIQUOTA", db::Value(1.65)}}},
            {&TF_ApuracaoPISCOFINSDetalhe::outrosCreditos,
             com(conta, {{"CODIGO_TIPO_CREDITO", db::Value(1)}, {"CODIGO_BASE_CREDITO", db::Value(6)},
                         {"ID_OPERACAO_PIS_COFINS", db::Value(13)}, {"DATA", db::Value(QDate(2026, 10, 16))},
                         {"VALOR_OPERACAO", db::Value(333.33)}, {"CST_PIS", db::Value("56")},
                         {"ALIQUOTA_PIS", db::Value(1.65)}, {"ALIQUOTA_COFINS", db::Value(7.6)},
                         {"DESCRICAO", db::Value("FRETE")}})},
            {&TF_ApuracaoPISCOFINSDetalhe::aquisicao,
             com(conta, {{"CODIGO_TIPO_CREDITO", db::Value(1)}, {"CODIGO_BASE_CREDITO", db::Value(10)},
                         {"DATA_OPERACAO", db::Value(QDate(2026, 10, 17))}, {"VALOR_OPERACAO", db::Value(1200.0)},
                         {"BASE_CALCULO_CREDITO", db::Value(1200.0)}, {"NUMERO_PARCELAS", db::Value(1)},
                         {"VALOR_PARCELAS", db::Value(1200.0)}, {"CST_PIS", db::Value("50")},
                         {"ALIQUOTA_PIS", db::Value(1.65)}, {"ALIQUOTA_COFINS", db::Value(7.6)},
                         {"DESCRICAO_BEM", db::Value("PRENSA")}, {"IDENTIFICACAO_BEM", db::Value(4)},
                         {"INDICADOR_UTILIZACAO", db::Value(1)}})},
            {&TF_ApuracaoPISCOFINSDetalhe::depreciacao,
             com(conta, {{"CODIGO_TIPO_CREDITO", db::Value(1)}, {"CODIGO_BASE_CREDITO", db::Value(9)},
                         {"VALOR_OPERACAO", db::Value(500.0)}, {"VALOR_ENCARGO_DEDUZIR", db::Value(100.0)},
                         {"CST_PIS", db::Value("50")}, {"ALIQUOTA_PIS", db::Value(1.65)},
                         {"ALIQUOTA_COFINS", db::Value(7.6)}, {"DESCRICAO_BEM", db::Value("PRENSA")},
                         {"IDENTIFICACAO_BEM", db::Value(4)}, {"INDICADOR_UTILIZACAO", db::Value(1)}})}};
        for (const auto& [lista, valores] : entradas) {
            // The order of the table matters here: the contribution lists come first, and the page
            // changes once, on reaching the first credit list. The lists after it rely on that
            // page still being current.
            if (lista == &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos) d.PageControl1->setCurrentWidget(d.tbsCreditos);
            // Queued before the click, because the click opens the dialog that these values are
            // meant for.
            noLancamento(t, valores);
            (d.*lista).add->click();
        }

        // The run, then the period's own credits of the taxed domestic market used, for both taxes.
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        // Runs after all the entries are in, and before any credit is used, since the dialogs
        // below offer the credits to choose from.
        d.b_Apurar->click();
        usaCreditoMi(t);
        Tela::clica(d.lblDetalhesCreditoAtualPis);
        usaCreditoMi(t);
        Tela::clica(d.lblDetalhesCreditoAtualCofins);
        // An amount is typed here, not the whole balance, so the expected earlier credit is known
        // beforehand: "20,01" must come back as 2001 cents. It is used for PIS only.
        usaCreditoMi(t, QStringLiteral("20,01"));  // September's credit
        Tela::clica(d.lblDetalhesCreditoAnteriorPis);

        // The pages.
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        // Only the contribution is set for this source; its other totals stay at -1.
        pis["contribuição"].contribuicao = centavos(soma(d.Q_ResumoApuracaoContribuicao, "VALOR_PIS"));
        cofins["contribuição"].contribuicao = centavos(soma(d.Q_ResumoApuracaoContribuicao, "VALOR_COFINS"));
        d.PageControl1->setCurrentWidget(d.tbsCreditos);
        pis["créditos"].creditos = centavos(soma(d.Q_Creditos_base_credito, "VALOR_PIS_TOTAL"));
        cofins["créditos"].creditos = centavos(soma(d.Q_Creditos_base_credito, "VALOR_COFINS_TOTAL"));
        d.PageControl1->setCurrentWidget(d.TabSheet6);
        db::Query& r = d.Q_Resumo;
        // The second value is -1 because no credit total is taken from the closing page; the
        // expectation further down borrows it from the credit summary.
        pis["fechamento"] = {centavos(r["VALOR_CONTRIBUICAO_PIS"].asFloat()), -1, centavos(r["CREDITO_ATUAL_PIS"].asFloat()),
                             centavos(r["CREDITO_ANTERIOR_PIS"].asFloat()), centavos(r["TOTAL_PIS_DEVIDO"].asFloat())};
        cofins["fechamento"] = {centavos(r["VALOR_CONTRIBUICAO_COFINS"].asFloat()), -1,
                                centavos(r["CREDITO_ATUAL_COFINS"].asFloat()),
                                centavos(r["CREDITO_ANTERIOR_COFINS"].asFloat()),
                                centavos(r["TOTAL_COFINS_DEVIDO"].asFloat())};

        // The printed assessment.
        t.modais.drivers.push_back([&](QDialog& dlg) {
            // The PDF is written from within the driver, while the preview and its document still
            // exist.
            report::writePdf(static_cast<TF_Preview&>(dlg).ppViewer1->document(), pdf);
            return int(QDialog::Accepted);
        });
        d.b_ImprimirApuracao->click();

        // Closed, and its file written.
        d.b_fechamento->click();
        // The file dialog is never shown: the driver selects the path and returns Accepted. It is
        // queued after the closing click and just before the button that asks for the file, so
        // that this dialog is the one to get it.
        t.modais.drivers.push_back([&](QDialog& dlg) {
            static_cast<QFileDialog&>(dlg).selectFile(efd);
            return int(QDialog::Accepted);
        });
        d.SpeedButton2->click();
        d.b_GerarArquivo->click();
    });
    // The negative lookahead keeps only messages that don't begin with one of the two expected
    // phrases. Anything left, such as an error from a dialog or from writing the file, fails the
    // test and is printed.
    EXPECT_EQ(t.mensagens.texts().filter(QRegularExpression("^(?!Deseja Realmente|Processamento Concluído)")),
              QStringList());

    // The printed assessment: section 1's total, section 5's total and the consolidation.
    QProcess p;
    // Needs the pdftotext tool on the path. "-layout" keeps a label and its figures together on a
    // line, which the patterns below depend on, and the final "-" sends the text to standard
    // output.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    const QString n = QStringLiteral("(-?[\\d.]+,\\d\\d)");
    // Finds the first place where the label is followed by `valores` amounts separated by white
    // space, and returns them as text. Without a match the expectation fails but the test goes on:
    // the list still has `valores` entries, all empty, which `centavos` reads as 0.
    auto linha = [&](const QString& rotulo, int valores) {
        QString padrao = QRegularExpression::escape(rotulo);
        for (int i = 0; i < valores; ++i) padrao += "\\s+" + n;
        const QRegularExpressionMatch m = QRegularExpression(padrao).match(texto);
        EXPECT_TRUE(m.hasMatch()) << rotulo.toStdString() << "\n" << texto.toStdString();
        QStringList l;
        for (int i = 1; i <= valores; ++i) l << m.captured(i);
        return l;
    };
    const QStringList contribuicao = linha(QStringLiteral("TOTAL DA CONTRIBUIÇÃO"), 3);  // revenue, PIS, COFINS
    const QStringList creditos = linha(QStringLiteral("TOTAL DOS CRÉDITOS"), 8);
    const QStringList periodo = linha(QStringLiteral("Total da Contribuição Não Cumulativa do Periodo"), 2);
    const QStringList atual = linha(QStringLiteral("Crédito Descontado Apurado no Periodo"), 2);
    const QStringList anterior = linha(QStringLiteral("Crédito Descontado Apurado em Periodo Anterior"), 2);
    const QStringList devido = linha(QStringLiteral("Total da Contribuição Devida"), 2);
    if (contribuicao.size() == 3 && creditos.size() == 8 && periodo.size() == 2 && atual.size() == 2 &&
        anterior.size() == 2 && devido.size() == 2) {
        // Of the eight credit figures, the fourth is the PIS total and the eighth the COFINS
        // total. The two-figure lines hold PIS first, then COFINS.
        pis["relatório"] = {centavos(contribuicao[1]), centavos(creditos[3]), centavos(atual[0]), centavos(anterior[0]),
                            centavos(devido[0])};
        cofins["relatório"] = {centavos(contribuicao[2]), centavos(creditos[7]), centavos(atual[1]),
                               centavos(anterior[1]), centavos(devido[1])};
        // The report prints the contribution twice, in section 1 and in the consolidation, and the
        // two must agree as well.
        EXPECT_EQ(centavos(periodo[0]), pis["relatório"].contribuicao);
        EXPECT_EQ(centavos(periodo[1]), cofins["relatório"].contribuicao);
    }

    // The file: M200/M600 and the credits of M100/M500.
    QFile arquivo(efd);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << t.mensagens.texts().join(" | ").toStdString();
    // The credits start at 0 because they are summed over several records. The others stay at -1
    // if their M200 or M600 record is absent, so that absence can't pass for a zero.
    Totais pisArquivo{-1, 0, -1, -1, -1}, cofinsArquivo{-1, 0, -1, -1, -1};
    for (const QByteArray& bruta : arquivo.readAll().split('\n')) {
        // A record begins with "|", so the split leaves an empty c[0], the record code in c[1],
        // and field n of the layout in c[n]. Trimming drops the carriage return; a blank line
        // yields a single part and is skipped.
        const QStringList c = QString::fromLatin1(bruta).trimmed().split('|');
        if (c.size() < 3) continue;
        if (c[1] == "M200" || c[1] == "M600") {
            // M200 carries the PIS totals and M600 the COFINS ones, in the same field positions,
            // so one block reads both.
            Totais& x = c[1] == "M200" ? pisArquivo : cofinsArquivo;
            x.contribuicao = centavos(c[2]);
            x.atual = centavos(c[3]);
            x.anterior = centavos(c[4]);
            x.devido = centavos(c[5]);
        } else if (c[1] == "M100" || c[1] == "M500") {
            (c[1] == "M100" ? pisArquivo : cofinsArquivo).creditos += centavos(c[12]);  // VL_CRED_DISP
        }
    }
    pis["arquivo"] = pisArquivo;
    cofins["arquivo"] = cofinsArquivo;

    // Every source that shows a total shows the closing page's (the credits: the credit summary's).
    const Totais pisEsperado{pis["fechamento"].contribuicao, pis["créditos"].creditos, pis["fechamento"].atual,
                             pis["fechamento"].anterior, pis["fechamento"].devido};
    const Totais cofinsEsperado{cofins["fechamento"].contribuicao, cofins["créditos"].creditos,
                                cofins["fechamento"].atual, cofins["fechamento"].anterior, cofins["fechamento"].devido};
    // Sources that all show zero would agree too; these checks make sure that there is a
    // contribution and that credits were really used.
    ASSERT_GT(pisEsperado.contribuicao, 0);
    ASSERT_GT(pisEsperado.atual, 0);
    ASSERT_GT(cofinsEsperado.atual, 0);
    EXPECT_EQ(pisEsperado.anterior, 2001);
    // The contribution summary is compared on this one field, as its remaining totals are -1.
    EXPECT_EQ(pis["contribuição"].contribuicao, pisEsperado.contribuicao);
    EXPECT_EQ(cofins["contribuição"].contribuicao, cofinsEsperado.contribuicao);
    EXPECT_EQ(pis["relatório"], pisEsperado);
    EXPECT_EQ(cofins["relatório"], cofinsEsperado);
    EXPECT_EQ(pis["arquivo"], pisEsperado);
    EXPECT_EQ(cofins["arquivo"], cofinsEsperado);
    // Checks the arithmetic, not just the agreement: the amount due is the contribution less both
    // credits, exact to the cent because all four are whole numbers.
    EXPECT_EQ(pisEsperado.devido, pisEsperado.contribuicao - pisEsperado.atual - pisEsperado.anterior);
}

} // namespace
