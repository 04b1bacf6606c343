// Two sessions on one database file: this program's screens (session A) and another user's session (B, a second
// connection to the same file) that closes, reopens, runs, changes or deletes an assessment while A's screen
// still shows it as it was. No action of A writes over a state it did not see: it is refused with a message that
// says what changed, nothing of it is written, and A's screen shows the assessment as it is now.
#include "assessment/fechamento/resultado_apuracao_dialog.h"
#include "assessment/listas/dialogo_lancamento.h"
#include "erpdb/erpdb.h"
#include "forms/base/db_controls.h"
#include "tests/assessment/fechamento_fixture.h"

#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QToolButton>
#include <map>

/// Readable failures: texts print as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using Tela = testing_assessment::TelaFechamento;

/// The demo database copied into a file of its own.
struct ArquivoDemo {
    QTemporaryDir pasta;
    QString caminho = testing_erp::ErpFixture::demoFile(pasta.path());
};

/// Session A (the closing page's fixture on the file) and session B, another user on the same file.
struct DuasSessoes : ArquivoDemo, Tela {
    explicit DuasSessoes(int empresa) : Tela(empresa, caminho), b(erpdb::open(caminho, QStringLiteral("OUTRO"))) {}

    std::unique_ptr<db::Connection> b;
    /// B's statement, committed at once as B's screen would commit it.
    void outra(const QString& sql) { b->exec(sql.arg(QStringLiteral("CODIGO_EMPRESA = %1").arg(empresa))); }
    /// The messages A saw that contain `texto`.
    int mensagensCom(const QString& texto) const {
        int n = 0;
        for (const QString& m : mensagens.texts()) n += m.contains(texto) ? 1 : 0;
        return n;
    }
};

// What B does to a month, as B's own screens write it ("%1" is the company's condition).
const char* const kFecha = "UPDATE APURACAO_PIS_COFINS SET USUARIO_FECHAMENTO = 'OUTRO', "
                           "DATA_FECHAMENTO = '2026-12-17 09:00:00' WHERE %1 AND DATA_INICIAL = '%2'";
const char* const kReabre = "UPDATE APURACAO_PIS_COFINS SET USUARIO_FECHAMENTO = NULL, DATA_FECHAMENTO = NULL "
                            "WHERE %1 AND DATA_INICIAL = '%2'";
const char* const kApura = "UPDATE APURACAO_PIS_COFINS SET USUARIO_APURACAO = 'OUTRO', "
                           "DATA_APURACAO = '2026-12-17 09:00:00' WHERE %1 AND DATA_INICIAL = '%2'";

QString de(const char* sql, const char* mes) { return QString::fromLatin1(sql).arg(QStringLiteral("%1"), QLatin1String(mes)); }

// ------------------------------------------------------------------------------------------ one button, one change

struct CasoSessao {
    const char* nome;
    int empresa;
    const char* mes;
    const char* antes;  // A's own state before its screen opens (empty: the demo's)
    const char* outra;  // what B does once A's screen shows the month
    std::function<void(TF_ApuracaoPISCOFINSDetalhe&, const QString& pasta)> clique;
    const char* frase;  // what A is told
    const char* botao;  // the closing button's caption afterwards
    const char* guardado;  // a condition on the month's row that holds afterwards ("%1" the company's condition)
};

class UmBotao : public ::testing::TestWithParam<CasoSessao> {};

TEST_P(UmBotao, RefusedWithWhatChangedAndTheScreenShowsTheMonthAsItIs) {
    const CasoSessao& c = GetParam();
    DuasSessoes t(c.empresa);
    if (*c.antes) {
        t.exec(de(c.antes, c.mes).arg(QStringLiteral("CODIGO_EMPRESA = %1").arg(c.empresa)));
        t.lista->B_Localiza->click();
    }
    QString botao, fechamentoNaTela;
    bool visivel = false;
    t.mensagens.answers = {ui::MsgResult::Yes, ui::MsgResult::Yes};
    t.noFechamento(QString::fromLatin1(c.mes), [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.outra(de(c.outra, c.mes));
        c.clique(d, t.pasta.path());
        botao = d.b_fechamento->text();
        fechamentoNaTela = t.apuracoes()["USUARIO_FECHAMENTO"].asString();
        visivel = d.isVisible();
    });
    EXPECT_EQ(t.mensagensCom(QString::fromUtf8(c.frase)), 1) << t.mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(t.mensagensCom(QStringLiteral("Nada foi gravado")), 1);
    EXPECT_EQ(t.mensagensCom(QStringLiteral("Processamento Concluído!")), 0) << "no file is written";
    EXPECT_FALSE(QFile::exists(t.pasta.filePath("efd.txt")));
    EXPECT_TRUE(visivel) << "the form stays open on the month as it is";
    EXPECT_EQ(botao, QString::fromLatin1(c.botao));
    EXPECT_EQ(fechamentoNaTela, t.de(c.mes, "USUARIO_FECHAMENTO").toString()) << "the screen shows the stored closing";
    EXPECT_EQ(t.valor(QStringLiteral("SELECT COUNT(*) FROM APURACAO_PIS_COFINS WHERE %1 AND DATA_INICIAL = '%2'")
                          .arg(QString::fromLatin1(c.guardado).arg(QStringLiteral("CODIGO_EMPRESA = %1").arg(c.empresa)),
                               QLatin1String(c.mes)))
                  .toInt(),
              1)
        << "B's change stands: " << c.guardado;
    EXPECT_EQ(t.valor("SELECT COUNT(*) FROM APURACAO_PIS_COFINS WHERE DESCRICAO = 'Revisada por A'").toInt(), 0);
    EXPECT_EQ(t.valor("SELECT COUNT(*) FROM PC_AJUSTE_CONTRIBUICAO WHERE VALOR = 10.25").toInt(), 0);
}

void digitaDescricaoEGrava(TF_ApuracaoPISCOFINSDetalhe& d, const QString&) {
    d.DBEdit1->setText(QStringLiteral("Revisada por A"));
    d.DBEdit1->writeToField();
    d.B_Grava->click();
}

void geraArquivo(TF_ApuracaoPISCOFINSDetalhe& d, const QString& pasta) {
    d.edtCaminhoEFD->setText(pasta + QStringLiteral("/efd.txt"));
    d.b_GerarArquivo->click();
}

INSTANTIATE_TEST_SUITE_P(
    OutraSessao, UmBotao,
    ::testing::Values(
        // B closes October; A, whose form shows it open, saves a new description.
        CasoSessao{"GravaDepoisDoFechamento", 1, "2026-10-01", "", kFecha, digitaDescricaoEGrava,
                   "foi fechada por outro usuário (OUTRO, em 17/12/2026 09:00)", "&Reabrir",
                   "%1 AND USUARIO_FECHAMENTO = 'OUTRO' AND DESCRICAO IS NOT 'Revisada por A'"},
        // B runs May again; A closes it with the run it read.
        CasoSessao{"FechaDepoisDeOutraApuracao", 11, "2012-05-01", kReabre, kApura,
                   [](TF_ApuracaoPISCOFINSDetalhe& d, const QString&) { d.b_fechamento->click(); },
                   "foi apurada novamente por outro usuário (OUTRO, em 17/12/2026 09:00)", "&Fechar",
                   "%1 AND DATA_APURACAO = '2026-12-17 09:00:00' AND DATA_FECHAMENTO IS NULL"},
        // B closes May; A, whose form shows it open, reopens nothing but closes it again with its own stamp.
        CasoSessao{"FechaDepoisDoFechamento", 11, "2012-05-01", kReabre, kFecha,
                   [](TF_ApuracaoPISCOFINSDetalhe& d, const QString&) { d.b_fechamento->click(); },
                   "foi fechada por outro usuário", "&Reabrir", "%1 AND USUARIO_FECHAMENTO = 'OUTRO'"},
        // B reopens May; A writes its file from the closing it read.
        CasoSessao{"GeraDepoisDaReabertura", 11, "2012-05-01", "", kReabre, geraArquivo,
                   "foi reaberta por outro usuário", "&Fechar", "%1 AND DATA_FECHAMENTO IS NULL AND DATA_GERACAO_EFD IS NULL"},
        // B closes October; A runs it.
        CasoSessao{"ApuraDepoisDoFechamento", 1, "2026-10-01", "", kFecha,
                   [](TF_ApuracaoPISCOFINSDetalhe& d, const QString&) { d.b_Apurar->click(); },
                   "foi fechada por outro usuário", "&Reabrir",
                   "%1 AND USUARIO_FECHAMENTO = 'OUTRO' AND DATA_APURACAO = '2026-11-10 11:00:00'"},
        // B runs October again; A runs it with the stamps it read.
        CasoSessao{"ApuraDepoisDeOutraApuracao", 1, "2026-10-01", "", kApura,
                   [](TF_ApuracaoPISCOFINSDetalhe& d, const QString&) { d.b_Apurar->click(); },
                   "foi apurada novamente por outro usuário (OUTRO, em 17/12/2026 09:00)", "&Fechar",
                   "%1 AND USUARIO_APURACAO = 'OUTRO' AND DATA_APURACAO = '2026-12-17 09:00:00'"},
        // B reopens March 2020; A, whose form shows it closed, clicks "&Reabrir".
        CasoSessao{"ReabreDepoisDaReabertura", 11, "2020-03-01", "", kReabre,
                   [](TF_ApuracaoPISCOFINSDetalhe& d, const QString&) { d.b_fechamento->click(); },
                   "foi reaberta por outro usuário", "&Fechar", "%1 AND DATA_FECHAMENTO IS NULL"},
        // B closes October; A adds a contribution adjustment: the header's save refuses before the dialog opens.
        CasoSessao{"LancamentoDepoisDoFechamento", 1, "2026-10-01", "", kFecha,
                   [](TF_ApuracaoPISCOFINSDetalhe& d, const QString&) { d.ajustesContribuicao.add->click(); },
                   "foi fechada por outro usuário", "&Reabrir", "%1 AND USUARIO_FECHAMENTO = 'OUTRO'"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------------------------------ the EFD file

struct DuranteGeracao {
    const char* nome;
    const char* outra;
    const char* frase;
    bool formAberto;
};

class GeracaoEfd : public ::testing::TestWithParam<DuranteGeracao> {};

// B reopens or deletes May after A's screen read it closed: A's generation is not recorded (neither the stamp nor
// the stored copy) instead of writing the old closing back over B's reopening, or of reporting a stamp that met no
// row, and A is never told it is done.
TEST_P(GeracaoEfd, StampOfAFileWrittenWhileAnotherSessionReopenedOrDeletedTheMonthIsRefused) {
    const DuranteGeracao& c = GetParam();
    DuasSessoes t(11);
    bool aberto = true;
    QString botao;
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.outra(de(c.outra, "2012-05-01"));
        geraArquivo(d, t.pasta.path());
        aberto = d.isVisible();
        botao = d.b_fechamento->text();
    });
    ASSERT_EQ(t.mensagens.texts().size(), 1) << t.mensagens.texts().join(" | ").toStdString();
    EXPECT_TRUE(t.mensagens.texts()[0].contains(QString::fromUtf8(c.frase))) << t.mensagens.texts()[0].toStdString();
    EXPECT_FALSE(QFile::exists(t.pasta.filePath("efd.txt"))) << "nothing is written from a month another session changed";
    EXPECT_EQ(aberto, c.formAberto) << "a month gone from the database closes its form";
    if (c.formAberto) {
        EXPECT_EQ(botao, "&Fechar");
        EXPECT_TRUE(t.de("2012-05-01", "DATA_FECHAMENTO").isNull()) << "B's reopening stands";
        EXPECT_TRUE(t.de("2012-05-01", "DATA_GERACAO_EFD").isNull());
    } else {
        EXPECT_TRUE(t.id("2012-05-01").isNull());
        EXPECT_FALSE(t.iniciosDaLista().contains("2012-05-01")) << "the list no longer shows it";
    }
}

INSTANTIATE_TEST_SUITE_P(
    OutraSessao, GeracaoEfd,
    ::testing::Values(DuranteGeracao{"Reabre", kReabre, "foi reaberta por outro usuário", true},
                      DuranteGeracao{"Exclui", "DELETE FROM APURACAO_PIS_COFINS WHERE %1 AND DATA_INICIAL = '%2'",
                                     "foi excluída por outro usuário", false}),
    [](const auto& info) { return std::string(info.param.nome); });

/// The lines of a file that begin with the record.
QStringList linhas(const QString& arquivo, const QString& registro) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList l;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(("|" + registro + "|").toLatin1())) l << QString::fromLatin1(linha).trimmed();
    return l;
}

// B reopens May, uses less of April's PIS credit (100,00 instead of 120,00) and closes May again. A, whose closing
// page loaded May's result before, is refused; its next click writes M200 and 1100 from the same uses.
TEST(GeracaoEfdResumo, TheFileTakesTheResultOfTheClosingItWritesFrom) {
    DuasSessoes t(11);
    const QString arquivo = t.pasta.filePath("efd.txt");
    double deducaoNaTela = 0;
    t.noFechamento("2012-05-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        EXPECT_EQ(d.Q_Resumo["CREDITO_ANTERIOR_PIS"].asFloat(), 120.00);
        t.b->exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_FECHAMENTO = NULL, DATA_FECHAMENTO = NULL "
                  "WHERE ID_APURACAO_PIS_COFINS = 201205");
        t.b->exec("UPDATE PC_UTILIZACAO_CREDITO SET VALOR_CREDITO_UTILIZADO = 100 WHERE ID_PC_APURACAO_CREDITO = "
                  "(SELECT ID_PC_APURACAO_CREDITO FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = 201204 "
                  "AND CODIGO_TIPO_IMPOSTO = 3) AND PERIODO_UTILIZACAO = '2012-05-31'");
        t.b->exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_FECHAMENTO = 'OUTRO', DATA_FECHAMENTO = '2026-12-17 09:00:00' "
                  "WHERE ID_APURACAO_PIS_COFINS = 201205");
        geraArquivo(d, t.pasta.path());
        EXPECT_FALSE(QFile::exists(arquivo)) << "refused before writing";
        deducaoNaTela = d.Q_Resumo["CREDITO_ANTERIOR_PIS"].asFloat();
        geraArquivo(d, t.pasta.path());
    });
    ASSERT_EQ(t.mensagens.texts().size(), 2) << t.mensagens.texts().join(" | ").toStdString();
    EXPECT_TRUE(t.mensagens.texts()[0].contains("foi reaberta e fechada novamente por outro usuário (OUTRO, em 17/12/2026 09:00)"));
    EXPECT_EQ(t.mensagens.texts()[1], "Processamento Concluído!");
    EXPECT_EQ(deducaoNaTela, 100.0) << "the refused click showed the current result";
    const QStringList m200 = linhas(arquivo, "M200"), credito = linhas(arquivo, "1100").filter("|1100|042012|");
    ASSERT_EQ(m200.size(), 1);
    EXPECT_TRUE(m200[0].startsWith("|M200|132,48|0,00|100,00|32,48|")) << m200[0].toStdString();
    ASSERT_EQ(credito.size(), 1);
    EXPECT_TRUE(credito[0].contains("|100,00|")) << credito[0].toStdString();
    EXPECT_EQ(t.de("2012-05-01", "USUARIO_GERACAO_EFD").toString(), "DEMO");
    EXPECT_EQ(t.de("2012-05-01", "USUARIO_FECHAMENTO").toString(), "OUTRO");
}

// ------------------------------------------------------------------------------------------ credit uses

// B closes October while A's credit dialog is open: A's use of 100 is refused, and so is a second try.
TEST(CreditosDoPeriodo, UseSavedIntoAMonthAnotherSessionClosedMeanwhileIsRefused) {
    DuasSessoes t(1);
    const db::Value out = t.id("2026-10-01");
    t.exec("INSERT INTO PC_APURACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, "
           "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_RECEITA, CODIGO_TIPO_CREDITO, PERIODO_APURACAO, VALOR_CREDITO_DISPONIVEL) "
           "VALUES (9001, :ID, 1, 3, 1, 1, '2026-10-01', 150.00)",
           {{"ID", out}});
    QString botao;
    bool links = true;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.modais.drivers.push_back([&](QDialog& f) {
            auto& dialogo = static_cast<TF_ApuracaoPISCOFINSDetalheResultadoApuracao&>(f);
            f.show();
            t.outra(de(kFecha, "2026-10-01"));
            dialogo.marcaLinha(0, true);
            dialogo.digitaValor(0, 100.0);
            dialogo.B_Grava->click();
            dialogo.B_Grava->click();
            return int(QDialog::Rejected);
        });
        Tela::clica(d.lblDetalhesCreditoAtualPis);
        botao = d.b_fechamento->text();
        links = d.b_Apurar->isEnabled();
    });
    ASSERT_EQ(t.mensagens.texts().size(), 2) << t.mensagens.texts().join(" | ").toStdString();
    EXPECT_TRUE(t.mensagens.texts()[0].contains("foi fechada por outro usuário"));
    EXPECT_EQ(t.mensagens.texts()[1],
              "A apuração deste período está fechada: os créditos utilizados não podem ser alterados.");
    EXPECT_EQ(t.valor("SELECT COUNT(*) FROM PC_UTILIZACAO_CREDITO WHERE ID_PC_APURACAO_CREDITO = 9001").toInt(), 0);
    EXPECT_EQ(botao, "&Reabrir") << "the detail form behind shows the closing";
    EXPECT_FALSE(links);
}

// ------------------------------------------------------------------------------------------ entry lists

/// The next dialog of a contribution adjustment: B runs `sql` while it is open, then A types a new adjustment of
/// 10,25 and clicks "Grava".
void novoAjusteDepoisDe(DuasSessoes& t, const QString& sql) {
    t.modais.drivers.push_back([&t, sql](QDialog& f) {
        auto& dlg = static_cast<lancamentos::DialogoLancamento&>(f);
        f.show();
        t.outra(sql);
        for (const auto& [campo, valor] : std::vector<std::pair<const char*, db::Value>>{
                 {"CODIGO_TIPO_IMPOSTO", db::Value(3)}, {"TIPO_AJUSTE", db::Value(1)}, {"CODIGO_AJUSTE", db::Value(6)},
                 {"VALOR", db::Value(10.25)}, {"DATA", db::Value(QDate(2026, 11, 10))}})
            dlg.dados()[campo].setValue(valor);
        dlg.B_Grava->click();
        f.hide();
        return int(QDialog::Rejected);
    });
}

// B closes November while A's adjustment dialog is open: A's new row is refused. B deletes the row A is changing:
// A's change is refused and the dialog closes.
TEST(ListasDeLancamentos, RowSavedIntoAMonthClosedOrOverARowDeletedMeanwhileIsRefused) {
    DuasSessoes t(1);
    const db::Value nov = t.id("2026-11-01");
    t.exec("INSERT INTO PC_AJUSTE_CONTRIBUICAO (ID_PC_AJUSTE_CONTRIBUICAO, ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, "
           "TIPO_AJUSTE, CODIGO_AJUSTE, DATA, VALOR) VALUES (9301, :ID, 3, 1, 6, '2026-11-05', 7.5)",
           {{"ID", nov}});
    bool dialogoAberto = true;
    t.noFechamento("2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        ListaLancamentos& l = d.ajustesContribuicao;
        // Changing the row B deletes.
        ASSERT_TRUE(l.grid->dataset()->locate("ID_PC_AJUSTE_CONTRIBUICAO", db::Value(9301)));
        t.modais.drivers.push_back([&](QDialog& f) {
            auto& dlg = static_cast<lancamentos::DialogoLancamento&>(f);
            f.show();
            t.b->exec("DELETE FROM PC_AJUSTE_CONTRIBUICAO WHERE ID_PC_AJUSTE_CONTRIBUICAO = 9301");
            dlg.dados()["VALOR"].setValue(db::Value(10.25));
            dlg.B_Grava->click();
            dialogoAberto = f.isVisible();
            f.hide();
            return int(QDialog::Rejected);
        });
        l.mod->click();
        // A new row after B closed the month.
        novoAjusteDepoisDe(t, de(kFecha, "2026-11-01"));
        l.add->click();
    });
    ASSERT_EQ(t.mensagens.texts().size(), 2) << t.mensagens.texts().join(" | ").toStdString();
    EXPECT_TRUE(t.mensagens.texts()[0].startsWith("Este registro foi excluído por outro usuário"));

    EXPECT_FALSE(dialogoAberto) << "the row is gone: its dialog closes";
    EXPECT_TRUE(t.mensagens.texts()[1].contains("foi fechada por outro usuário"));
    EXPECT_EQ(t.valor("SELECT COUNT(*) FROM PC_AJUSTE_CONTRIBUICAO WHERE ID_PC_AJUSTE_CONTRIBUICAO = 9301 OR VALOR = 10.25")
                  .toInt(),
              0);
    EXPECT_EQ(t.de("2026-11-01", "USUARIO_FECHAMENTO").toString(), "OUTRO");
}

// B deletes November while A's adjustment dialog is open: A's row is refused and the detail form, whose month is
// gone, closes.
TEST(ListasDeLancamentos, RowSavedIntoAMonthDeletedMeanwhileIsRefusedAndTheFormCloses) {
    DuasSessoes t(1);
    bool detalheAberto = true;
    t.noFechamento("2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        novoAjusteDepoisDe(t, de("DELETE FROM APURACAO_PIS_COFINS WHERE %1 AND DATA_INICIAL = '%2'", "2026-11-01"));
        d.ajustesContribuicao.add->click();
        detalheAberto = d.isVisible();
    });
    ASSERT_EQ(t.mensagens.texts().size(), 1) << t.mensagens.texts().join(" | ").toStdString();
    EXPECT_TRUE(t.mensagens.texts()[0].contains("foi excluída por outro usuário"));
    EXPECT_FALSE(detalheAberto);
    EXPECT_EQ(t.valor("SELECT COUNT(*) FROM PC_AJUSTE_CONTRIBUICAO WHERE VALOR = 10.25").toInt(), 0);
    EXPECT_FALSE(t.iniciosDaLista().contains("2026-11-01"));
}

// B changes the amount of the row A is changing in a list's dialog (as the 7,50 and 99,00): A's save is
// refused and the dialog shows the row as stored, every column as a new read of the list gives it; A's next save
// keeps B's amount. Every list, those without stamps and those read through the database's functions included.
struct CasoLista {
    const char* nome;
    ListaLancamentos TF_ApuracaoPISCOFINSDetalhe::*lista;
    const char* tabela;
    const char* chave;
    const char* valor;      // the amount B changes
    const char* descricao;  // the text A types
};

/// The differences between the current row of a list and the same row in a new read of the list's query.
QStringList diferencasDaLeituraNova(db::Query& lista, const char* chave) {
    db::Query nova;
    nova.setSql(lista.sql());
    for (const db::Param& p : lista.params()) nova.bind(p.name, p.value);
    nova.open();
    const db::Value id = lista[chave].value();
    if (!nova.locate(chave, id)) return {QStringLiteral("row %1 not in a new read").arg(id.toString())};
    QStringList d;
    for (int i = 0; i < lista.fieldCount(); ++i) {
        const db::Value a = lista.value(i), b = nova.value(nova.fieldIndex(lista.fieldDef(i).name));
        if (a.isNull() != b.isNull() || (!a.isNull() && !(a == b)))
            d << QStringLiteral("%1: %2 / %3").arg(lista.fieldDef(i).name, a.toString(), b.toString());
    }
    return d;
}

void PrintTo(const CasoLista& c, std::ostream* os) { *os << c.nome; }

class DuasSessoesNaLista : public ::testing::TestWithParam<CasoLista> {};

TEST_P(DuasSessoesNaLista, ChangeOverAnAmountAnotherSessionSavedIsRefusedAndTheRowShownAsStored) {
    const CasoLista& c = GetParam();
    DuasSessoes t(1);
    QStringList depoisDaRecusa, depoisDaGravacao;
    bool abertoDepoisDaRecusa = false, fechouDepoisDaGravacao = false;
    db::Value id;
    t.noFechamento("2026-11-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        ListaLancamentos& l = d.*c.lista;
        auto& dados = static_cast<db::Query&>(*l.grid->dataset());
        // A manual row of the demo month (the depreciation process wrote the other).
        dados.first();
        while (!dados.eof() && dados.fieldIndex("ORIGEM_LANCAMENTO") >= 0 && dados["ORIGEM_LANCAMENTO"].asString() != "M")
            dados.next();
        ASSERT_FALSE(dados.eof());
        id = dados[c.chave].value();
        t.modais.drivers.push_back([&](QDialog& f) {
            auto& dlg = static_cast<lancamentos::DialogoLancamento&>(f);
            f.show();
            t.b->exec(QStringLiteral("UPDATE %1 SET %2 = 1234.56 WHERE %3 = %4")
                          .arg(QLatin1String(c.tabela), QLatin1String(c.valor), QLatin1String(c.chave), id.toString()));
            auto* descricao = qobject_cast<TDBEdit*>(dlg.controleDe(QLatin1String(c.descricao)));
            EXPECT_NE(descricao, nullptr);
            if (!descricao) return int(QDialog::Rejected);
            descricao->setText(QStringLiteral("Revisto por A"));
            descricao->writeToField();
            dlg.B_Grava->click();
            abertoDepoisDaRecusa = f.isVisible();
            depoisDaRecusa = diferencasDaLeituraNova(dados, c.chave);
            auto* valor = qobject_cast<TDBEdit*>(dlg.controleDe(QLatin1String(c.valor)));
            EXPECT_EQ(valor ? valor->text().remove('.') : QString(), "1234,56") << "the dialog shows B's amount";
            descricao->setText(QStringLiteral("Revisto por A"));
            descricao->writeToField();
            dlg.B_Grava->click();
            fechouDepoisDaGravacao = !f.isVisible();
            f.hide();
            return int(QDialog::Accepted);
        });
        l.mod->click();
        ASSERT_TRUE(dados.locate(c.chave, id));
        depoisDaGravacao = diferencasDaLeituraNova(dados, c.chave);
    });
    ASSERT_GE(t.mensagens.texts().size(), 1);
    EXPECT_TRUE(t.mensagens.texts()[0].startsWith("Este registro foi alterado por outro usuário"))
        << t.mensagens.texts()[0].toStdString();
    EXPECT_TRUE(t.mensagens.texts()[0].contains(QLatin1String(c.valor))) << t.mensagens.texts()[0].toStdString();
    EXPECT_EQ(t.mensagens.texts().size(), 1) << t.mensagens.texts().join(" | ").toStdString();
    EXPECT_TRUE(abertoDepoisDaRecusa);
    EXPECT_EQ(depoisDaRecusa, QStringList()) << "after the refusal";
    EXPECT_TRUE(fechouDepoisDaGravacao);
    EXPECT_EQ(depoisDaGravacao, QStringList()) << "read back after the save";
    EXPECT_EQ(t.valor(QStringLiteral("SELECT %1 || ' ' || %2 FROM %3 WHERE %4 = :ID")
                          .arg(QLatin1String(c.valor), QLatin1String(c.descricao), QLatin1String(c.tabela),
                               QLatin1String(c.chave)),
                      {{"ID", id}})
                  .toString(),
              "1234.56 Revisto por A");
}

INSTANTIATE_TEST_SUITE_P(
    OutraSessao, DuasSessoesNaLista,
    ::testing::Values(
        CasoLista{"AjustesContribuicao", &TF_ApuracaoPISCOFINSDetalhe::ajustesContribuicao, "PC_AJUSTE_CONTRIBUICAO",
                  "ID_PC_AJUSTE_CONTRIBUICAO", "VALOR", "DESCRICAO_AJUSTE"},
        CasoLista{"AjustesBC", &TF_ApuracaoPISCOFINSDetalhe::ajustesBC, "PC_AJUSTE_CONTRIBUICAO_BC",
                  "ID_PC_AJUSTE_CONTRIBUICAO_BC", "VALOR", "DESCRICAO_AJUSTE"},
        CasoLista{"OutrasContribuicoes", &TF_ApuracaoPISCOFINSDetalhe::outrasContribuicoes, "PC_OUTRAS_CONTRIBUICOES",
                  "ID_PC_OUTRAS_CONTRIBUICOES", "VALOR_OPERACAO", "DESCRICAO"},
        CasoLista{"AjustesCreditos", &TF_ApuracaoPISCOFINSDetalhe::ajustesCreditos, "PC_AJUSTE_CREDITO",
                  "ID_PC_AJUSTE_CREDITO", "VALOR", "DESCRICAO_AJUSTE"},
        CasoLista{"OutrosCreditos", &TF_ApuracaoPISCOFINSDetalhe::outrosCreditos, "PC_OUTROS_CREDITOS",
                  "ID_PC_OUTROS_CREDITOS", "VALOR_OPERACAO", "DESCRICAO"},
        CasoLista{"Aquisicao", &TF_ApuracaoPISCOFINSDetalhe::aquisicao, "PC_AQUISICAO_BEM", "ID_PC_AQUISICAO_BEM",
                  "VALOR_OPERACAO", "DESCRICAO_BEM"},
        CasoLista{"Depreciacao", &TF_ApuracaoPISCOFINSDetalhe::depreciacao, "PC_DEPRECIACAO", "ID_PC_DEPRECIACAO",
                  "VALOR_OPERACAO", "DESCRICAO_BEM"}),
    [](const auto& info) { return std::string(info.param.nome); });

// ------------------------------------------------------------------------------------------ the list's Exclui

// A's list still shows November open (or present) after B closed (or deleted) it: "Exclui" deletes nothing.
TEST(ExcluirApuracao, PeriodAnotherSessionClosedOrDeletedMeanwhileIsNotDeleted) {
    for (const char* outra : {kFecha, "DELETE FROM APURACAO_PIS_COFINS WHERE %1 AND DATA_INICIAL = '%2'"}) {
        DuasSessoes t(1);
        const bool fecha = QString::fromLatin1(outra).startsWith("UPDATE");
        SCOPED_TRACE(fecha ? "closed" : "deleted");
        t.posiciona("2026-11-01");
        t.outra(de(outra, "2026-11-01"));
        t.mensagens.answers = {ui::MsgResult::Yes};
        t.lista->B_Exclui->click();
        ASSERT_EQ(t.mensagens.texts().size(), 2) << t.mensagens.texts().join(" | ").toStdString();
        EXPECT_EQ(t.mensagens.texts()[0], "Deseja excluir registro?");
        EXPECT_TRUE(t.mensagens.texts()[1].contains(fecha ? "foi fechada por outro usuário" : "foi excluída por outro usuário"));
        if (fecha) {
            EXPECT_FALSE(t.id("2026-11-01").isNull()) << "the closed period stays";
            t.posiciona("2026-11-01");
            EXPECT_EQ(t.apuracoes()["USUARIO_FECHAMENTO"].asString(), "OUTRO") << "the list shows it closed";
        } else {
            EXPECT_FALSE(t.iniciosDaLista().contains("2026-11-01"));
        }
        EXPECT_EQ(t.valor("SELECT COUNT(*) FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1").toInt(), fecha ? 4 : 3);
    }
}

// A's list shows the wholesaler's March 2020 reopened; B then records a use. A use of one of March's credits in
// April keeps March from being deleted (named in the refusal, nothing deleted); another use March records of
// February's credits goes with March like the ones A's list saw.
TEST(ExcluirApuracao, UsesAnotherSessionRecordedMeanwhile) {
    for (const bool emAbril : {true, false}) {
        SCOPED_TRACE(emAbril ? "a use of March's credit in April" : "another use in March");
        DuasSessoes t(11);
        t.noFechamento("2020-03-01", [](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_fechamento->click(); });
        const db::Value marco = t.id("2020-03-01"), abril = t.id("2020-04-01");
        ASSERT_TRUE(t.de("2020-03-01", "DATA_FECHAMENTO").isNull());
        const db::Value credito = emAbril ? t.valor("SELECT MIN(ID_PC_APURACAO_CREDITO) FROM PC_APURACAO_CREDITO "
                                                    "WHERE ID_APURACAO_PIS_COFINS = :ID",
                                                    {{"ID", marco}})
                                          : t.valor("SELECT MIN(ID_PC_APURACAO_CREDITO) FROM PC_APURACAO_CREDITO "
                                                    "WHERE ID_APURACAO_PIS_COFINS = :ID",
                                                    {{"ID", t.id("2020-02-01")}});
        ASSERT_FALSE(credito.isNull());
        t.b->exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_UTILIZACAO_CREDITO, VALOR_CREDITO_UTILIZADO, "
                  "ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, PERIODO_UTILIZACAO, TIPO_UTILIZACAO, USUARIO_CRIACAO, "
                  "DATA_CRIACAO) VALUES (NEXTVAL('SQ_PC_UTILIZACAO_CREDITO'), 0.35, :C, :A, :P, 'DESC', 'OUTRO', "
                  "'2026-12-17 09:00:00')",
                  {{"C", credito}, {"A", emAbril ? abril : marco}, {"P", QString::fromLatin1(emAbril ? "2020-04-30" : "2020-03-31")}});
        const int usosAntes = t.valor("SELECT COUNT(*) FROM PC_UTILIZACAO_CREDITO").toInt();
        t.posiciona("2020-03-01");
        t.mensagens.answers = {ui::MsgResult::Yes};
        t.lista->B_Exclui->click();
        if (emAbril) {
            EXPECT_EQ(t.mensagens.texts(),
                      (QStringList{"Deseja excluir registro?",
                                   "Não é possível excluir o período de apuração pois seus créditos foram utilizados em "
                                   "períodos posteriores (04/2020)! Retire primeiro essas utilizações."}));
            EXPECT_FALSE(t.id("2020-03-01").isNull());
            EXPECT_TRUE(t.iniciosDaLista().contains("2020-03-01"));
            EXPECT_EQ(t.valor("SELECT COUNT(*) FROM PC_UTILIZACAO_CREDITO").toInt(), usosAntes);
            EXPECT_GT(t.valor("SELECT COUNT(*) FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID", {{"ID", marco}})
                          .toInt(),
                      0);
        } else {
            EXPECT_EQ(t.mensagens.texts(), QStringList{"Deseja excluir registro?"});
            EXPECT_TRUE(t.id("2020-03-01").isNull());
            EXPECT_EQ(t.valor("SELECT COUNT(*) FROM PC_UTILIZACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID OR "
                              "DATE(PERIODO_UTILIZACAO) BETWEEN '2020-03-01' AND '2020-03-31'",
                              {{"ID", marco}})
                          .toInt(),
                      0);
        }
    }
}

// ------------------------------------------------------------------------------------------ closing and reopening

// A closes October while, in the same moment, B reopens September (when A's closing takes the server time, after
// its checks): both cannot succeed, or September would be open behind a closed October.
TEST(Fechar, CloseAndReopenInTheSameMomentDoNotBothSucceed) {
    DuasSessoes t(1);
    t.b->exec("PRAGMA busy_timeout = 50");
    bool armado = false;
    QString erroDeB;
    t.erp.conn->setServerClock([&] {
        if (armado) {
            armado = false;
            try {
                // B's reopening of September, with its own check that no later month is closed.
                t.b->startTransaction();
                if (t.b->scalar("SELECT COUNT(*) FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1 AND "
                                "DATA_FINAL > '2026-09-30' AND DATA_FECHAMENTO IS NOT NULL")
                        .toInt() == 0)
                    t.b->exec(de(kReabre, "2026-09-01").arg("CODIGO_EMPRESA = 1"));
                t.b->commit();
            } catch (const std::exception& e) {
                erroDeB = QString::fromUtf8(e.what());
                if (t.b->inTransaction()) t.b->rollback();
            }
        }
        return t.agora;
    });
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.apura(d);
        armado = true;
        d.b_fechamento->click();
    });
    const bool setembroAberto = t.de("2026-09-01", "DATA_FECHAMENTO").isNull();
    const bool outubroFechado = !t.de("2026-10-01", "DATA_FECHAMENTO").isNull();
    EXPECT_FALSE(setembroAberto && outubroFechado) << "September open behind a closed October";
    EXPECT_TRUE(outubroFechado) << t.mensagens.texts().join(" | ").toStdString();
    EXPECT_FALSE(erroDeB.isEmpty()) << "B waited for A's closing and found the database busy";
}

// "&Reabrir" refused by a lock of another session leaves the screen's March 2020 closed; the next click, once the
// lock is gone, reopens it.
TEST(Reabrir, RefusedByALockLeavesTheScreenAsItWasAndTheNextClickReopens) {
    DuasSessoes t(11);
    t.erp.conn->exec("PRAGMA busy_timeout = 50");
    QString botao;
    db::Value naTela;
    t.noFechamento("2020-03-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        t.b->startTransaction();
        t.b->exec("UPDATE CLAUSULA_IN SET NUMERO = NUMERO WHERE 1 = 0");
        d.b_fechamento->click();
        botao = d.b_fechamento->text();
        naTela = t.apuracoes()["DATA_FECHAMENTO"].value();
        t.b->rollback();
        d.b_fechamento->click();
    });
    ASSERT_EQ(t.mensagens.texts().size(), 1) << t.mensagens.texts().join(" | ").toStdString();
    EXPECT_TRUE(t.mensagens.texts()[0].contains("locked") || t.mensagens.texts()[0].contains("bloqueado"))
        << t.mensagens.texts()[0].toStdString();
    EXPECT_EQ(botao, "&Reabrir");
    EXPECT_FALSE(naTela.isNull()) << "the screen's March stays closed";
    EXPECT_TRUE(t.de("2020-03-01", "DATA_FECHAMENTO").isNull()) << "the second click reopened March";
    EXPECT_TRUE(t.de("2020-03-01", "USUARIO_FECHAMENTO").isNull());
}


// "Marcar todas" while B deleted one of the items the list shows and ticked another: the deleted item is refused
// with what happened and leaves the list, which is back to browsing; the next click ticks every other item (B's
// too) and the list shows them so, each row keeping its figures.
TEST(ConferidoDasNotas, TickingAllAfterAnotherSessionDeletedOrTickedAnItem) {
    DuasSessoes t(1);
    db::Value excluido, marcadoPorB;
    std::map<std::int64_t, QString> mostradas;
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.PageControl1->setCurrentWidget(d.TabSheet2);
        db::Query& lista = d.Q_NotasSaida;
        const int id = lista.fieldIndex("ID_ITEM_NOTA"), conferido = lista.fieldIndex("CONFERIDO");
        auto figuras = [&](int r) {
            QStringList l;
            for (int f = 0; f < lista.fieldCount(); ++f)
                if (f != conferido) l << lista.valueAt(r, f).toSqlText();
            return l.join('|');
        };
        const int linhas = lista.recordCount();
        ASSERT_GE(linhas, 3);
        for (int r = 0; r < linhas; ++r) mostradas[lista.valueAt(r, id).toInt()] = figuras(r);
        excluido = lista.valueAt(1, id);
        marcadoPorB = lista.valueAt(2, id);
        t.b->exec("DELETE FROM ITEM_NOTA WHERE ID_ITEM_NOTA = :I", {{"I", excluido}});
        t.b->exec("UPDATE ITEM_NOTA SET CONFERIDO = 1, USUARIO_CONFERIDO = 'OUTRO' WHERE ID_ITEM_NOTA = :I",
                  {{"I", marcadoPorB}});

        auto* marcar = d.findChild<QToolButton*>("B_SelecionarTodos_NFS");
        marcar->click();
        EXPECT_EQ(lista.state(), db::Dataset::State::Browse);
        EXPECT_FALSE(t.erp.conn->inTransaction());
        ASSERT_EQ(lista.recordCount(), linhas - 1);
        EXPECT_FALSE(lista.locate("ID_ITEM_NOTA", excluido));

        marcar->click();
        for (int r = 0; r < lista.recordCount(); ++r) {
            const std::int64_t item = lista.valueAt(r, id).toInt();
            EXPECT_EQ(lista.valueAt(r, conferido).toInt(), 1) << "item " << item;
            EXPECT_EQ(figuras(r), mostradas[item]) << "item " << item;
            EXPECT_EQ(t.valor("SELECT CONFERIDO FROM ITEM_NOTA WHERE ID_ITEM_NOTA = :I", {{"I", item}}).toInt(), 1)
                << "item " << item;
        }
    });
    ASSERT_EQ(t.mensagens.texts().size(), 1) << t.mensagens.texts().join(" | ").toStdString();
    EXPECT_TRUE(t.mensagens.texts()[0].startsWith("Este registro foi excluído por outro usuário"));
    EXPECT_EQ(t.valor("SELECT COUNT(*) FROM ITEM_NOTA WHERE ID_ITEM_NOTA = :I", {{"I", excluido}}).toInt(), 0);
    EXPECT_EQ(t.valor("SELECT USUARIO_CONFERIDO FROM ITEM_NOTA WHERE ID_ITEM_NOTA = :I", {{"I", marcadoPorB}}).toString(),
              "DEMO");
}

}  // namespace
