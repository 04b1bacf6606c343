// Contribution adjustments of a contribution code with two rates: "&Apurar" takes each into one contribution line,
// the EFD file writes it under that same M210/M610 line, and a reduction larger than its line refuses the run.
#include "assessment/fechamento/lancamento_efd.h"
#include "tests/assessment/fechamento_fixture.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using Tela = testing_assessment::TelaFechamento;

// October 2026 of the head office with nothing but its one taxed sale of 10.000 (PIS 165,00 at 1,65 %, COFINS
// 760,00 at 7,6 %, code 01) and another contribution of code 01 on 2.000 at 0,65 % and 3 % (PIS 13,00, COFINS
// 60,00): code 01 has two lines per tax.
void duasAliquotas(Tela& t) {
    const db::Value id = t.id("2026-10-01");
    for (const char* tabela : {"PC_OUTROS_CREDITOS", "PC_OUTRAS_CONTRIBUICOES", "PC_AJUSTE_CREDITO",
                               "PC_AJUSTE_CONTRIBUICAO", "PC_AJUSTE_CONTRIBUICAO_BC", "PC_AQUISICAO_BEM", "PC_DEPRECIACAO"})
        t.exec(QStringLiteral("DELETE FROM %1 WHERE ID_APURACAO_PIS_COFINS = :ID").arg(tabela), {{"ID", id}});
    t.exec("INSERT INTO PC_OUTRAS_CONTRIBUICOES (ID_APURACAO_PIS_COFINS, DATA, VALOR_OPERACAO, CST_PIS, CST_COFINS, "
           "BASE_CALCULO_PIS, BASE_CALCULO_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, VALOR_PIS, VALOR_COFINS, DESCRICAO, "
           "CODIGO_EMPRESA, TIPO_CONTRIBUICAO) VALUES (:ID, '2026-10-15', 2000, '02', '02', 2000, 2000, 0.65, 3, 13, "
           "60, 'Receita financeira', 1, 1)",
           {{"ID", id}});
}

void ajuste(Tela& t, const char* documento, int imposto, const db::Value& codigo, int tipo, double valor,
            const db::Value& aliquota) {
    t.exec("INSERT INTO PC_AJUSTE_CONTRIBUICAO (ID_APURACAO_PIS_COFINS, CODIGO_CONTRIBUICAO, CODIGO_TIPO_IMPOSTO, "
           "TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE, ALIQUOTA) VALUES (:ID, :C, :I, "
           ":T, 6, :D, '2026-10-20', :V, 'Ajuste', :A)",
           {{"ID", t.id("2026-10-01")}, {"C", codigo}, {"I", imposto}, {"T", tipo}, {"D", documento}, {"V", valor},
            {"A", aliquota}});
}

qint64 centavos(const QString& campo) { return qRound64(QString(campo).replace(',', '.').toDouble() * 100); }

// Each adjustment's line: the one of its code and rate; without a rate, or at a rate the code has no line of, the
// code's line of the lowest rate; without a code, the line of its rate.
TEST(AjustesDuasAliquotas, EachAdjustmentCountsOnceUnderTheLineTheRunChose) {
    Tela t;
    duasAliquotas(t);
    const db::Value nulo;
    ajuste(t, "P-065+", 3, 1, 1, 5.00, 0.65);
    ajuste(t, "P-165-", 3, 1, 0, 10.00, 1.65);
    ajuste(t, "P-SEM-ALIQ-", 3, 1, 0, 2.00, nulo);
    ajuste(t, "P-SEM-COD+", 3, nulo, 1, 1.00, 1.65);
    ajuste(t, "C-300-", 4, 1, 0, 20.00, 3.0);
    ajuste(t, "C-999+", 4, 1, 1, 7.00, 9.99);
    struct Linha {
        int imposto;
        const char* aliquota;  // as the file writes it
        qint64 apurado, acrescimo, reducao, periodo;
        QStringList documentos;  // its M220/M620 lines
    } esperado[] = {
        {3, "1,6500", 16500, 100, 1000, 15600, {"P-165-", "P-SEM-COD+"}},
        {3, "0,6500", 1300, 500, 200, 1600, {"P-065+", "P-SEM-ALIQ-"}},
        {4, "7,6000", 76000, 0, 0, 76000, {}},
        {4, "3,0000", 6000, 700, 2000, 4700, {"C-300-", "C-999+"}},
    };

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("efd.txt");
    double resumoPis = 0, resumoCofins = 0;
    t.mensagens.answers = {ui::MsgResult::Yes};
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.b_Apurar->click();
        resumoPis = d.Q_Resumo["VALOR_CONTRIBUICAO_PIS"].asFloat();
        resumoCofins = d.Q_Resumo["VALOR_CONTRIBUICAO_COFINS"].asFloat();
        // The writer of the period's layout, filled as "G&erar Arquivo" fills it.
        db::Dataset& r = t.apuracoes();
        auto w = apuracao::criaEscritorEfd(r["VERSAO_EFD"].asString());
        apuracao::preencheEscritor(*w, r, d.Q_Resumo, {true, true, arquivo});
        w->GerarArquivo();
    });
    ASSERT_EQ(t.mensagens.texts().size(), 2) << t.mensagens.texts().join(" | ").toStdString();
    // The closing page and the stored lines agree.
    EXPECT_DOUBLE_EQ(resumoPis, 172.00);
    EXPECT_DOUBLE_EQ(resumoCofins, 807.00);

    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    struct Grupo {
        QStringList campos;      // the M210/M610 line
        QStringList documentos;  // NUM_DOC of its M220/M620 lines
        qint64 acrescimos = 0, reducoes = 0;
    };
    std::vector<Grupo> grupos;
    for (const QString& l : linhas) {
        const QStringList f = l.split('|');
        if (f[1] == "M210" || f[1] == "M610") grupos.push_back({f, {}});
        else if (f[1] == "M220" || f[1] == "M620") {
            ASSERT_FALSE(grupos.empty()) << l.toStdString();
            Grupo& g = grupos.back();
            ASSERT_EQ(f[1].left(2), g.campos[1].left(2)) << l.toStdString();
            g.documentos << f[5];
            (f[2] == "1" ? g.acrescimos : g.reducoes) += centavos(f[3]);
        }
    }
    ASSERT_EQ(grupos.size(), std::size(esperado));
    for (const Linha& e : esperado) {
        const QString reg = e.imposto == 3 ? QStringLiteral("M210") : QStringLiteral("M610");
        auto g = std::find_if(grupos.begin(), grupos.end(), [&](const Grupo& x) {
            return x.campos[1] == reg && x.campos[8] == QLatin1String(e.aliquota);  // 16 fields from layout 005
        });
        ASSERT_NE(g, grupos.end()) << reg.toStdString() << " " << e.aliquota;
        const QStringList& c = g->campos;
        const QString linha = c.join('|');
        EXPECT_EQ(centavos(c[11]), e.apurado) << linha.toStdString();
        EXPECT_EQ(centavos(c[12]), e.acrescimo) << linha.toStdString();
        EXPECT_EQ(centavos(c[13]), e.reducao) << linha.toStdString();
        EXPECT_EQ(centavos(c[16]), e.periodo) << linha.toStdString();
        EXPECT_EQ(centavos(c[16]), centavos(c[11]) + centavos(c[12]) - centavos(c[13])) << linha.toStdString();
        // Its own M220/M620 lines, and they add up to its increases and reductions.
        EXPECT_EQ(g->acrescimos, e.acrescimo) << linha.toStdString();
        EXPECT_EQ(g->reducoes, e.reducao) << linha.toStdString();
        EXPECT_EQ(g->documentos, e.documentos) << linha.toStdString();
        // VL_CONT_PER is the stored contribution of the line.
        EXPECT_EQ(qRound64(t.valor("SELECT VALOR_CONTRIBUICAO FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID "
                                   "AND CODIGO_TIPO_IMPOSTO = :I AND CODIGO_CONTRIBUICAO = 1 AND PRINTF('%.4f', ALIQUOTA) = :A",
                                   {{"ID", t.id("2026-10-01")}, {"I", e.imposto},
                                    {"A", QString::fromLatin1(e.aliquota).replace(',', '.')}})
                              .toDouble() *
                          100),
                  e.periodo)
            << linha.toStdString();
    }
}

// A reduction larger than the contribution of its line: the run refuses it by name and the period stays as the
// earlier run left it, with the entry in place for the user to correct.
TEST(AjustesDuasAliquotas, AReductionLargerThanItsLineRefusesTheRunAndChangesNothing) {
    Tela t;
    duasAliquotas(t);
    ajuste(t, "P-065+", 3, 1, 1, 5.00, 0.65);
    t.mensagens.answers = {ui::MsgResult::Yes};
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_Apurar->click(); });
    const db::Value id = t.id("2026-10-01");
    const auto estado = [&] {
        return t.valor("SELECT (SELECT GROUP_CONCAT(CODIGO_TIPO_IMPOSTO || '/' || CODIGO_CONTRIBUICAO || '/' || ALIQUOTA "
                       "|| '=' || VALOR_CONTRIBUICAO, ';') FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID) || ' ' || "
                       "(SELECT GROUP_CONCAT(ID_PC_APURACAO_CREDITO || '=' || VALOR_CREDITO_DISPONIVEL, ';') "
                       "FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID) || ' ' || "
                       "(SELECT USUARIO_APURACAO || DATA_APURACAO || PRESUMIDO_SAIDA_LIQUIDO FROM APURACAO_PIS_COFINS "
                       "WHERE ID_APURACAO_PIS_COFINS = :ID)",
                       {{"ID", id}})
            .toString();
    };
    const QString antes = estado();
    ASSERT_TRUE(antes.contains("3/1/0.65=18")) << antes.toStdString();

    // 13,00 + 5,00 on the line of 0,65 %: a reduction of 18,01 would leave it negative.
    ajuste(t, "P-065-", 3, 1, 0, 18.01, 0.65);
    t.agora = t.agora.addSecs(3600);
    t.mensagens.answers = {ui::MsgResult::Yes};
    t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_Apurar->click(); });
    ASSERT_EQ(t.mensagens.texts().size(), 3) << t.mensagens.texts().join(" | ").toStdString();
    // The error form shows the database's translation of the raw error.
    EXPECT_EQ(t.valor("SELECT PKG_ERRO_MENSAGEM_ERRO(:T)", {{"T", t.mensagens.texts().last()}}).toString(),
              "O ajuste de redução de PIS de 18,01 do código 01 é maior que a contribuição da sua linha (código 01, "
              "alíquota 0,6500 %), de 18,00. Corrija o ajuste antes de apurar o período.");
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(t.valor("SELECT COUNT(*) FROM PC_AJUSTE_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID", {{"ID", id}})
                  .toInt(),
              2);
}

} // namespace
