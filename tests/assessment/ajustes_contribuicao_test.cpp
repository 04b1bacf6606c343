// Contribution adjustments of a contribution code with two rates: "&Apurar" takes each into one contribution line,
// the EFD file writes it under that same M210/M610 line, and a reduction larger than its line refuses the run.
#include "assessment/fechamento/lancamento_efd.h"
#include "tests/assessment/fechamento_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <map>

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

// A contribution line as the file must write it.
struct Linha {
    int imposto;
    const char* aliquota;  // as the file writes it
    qint64 apurado, acrescimo, reducao, periodo;
    QStringList documentos;  // NUM_DOC of its M220/M620 lines, in order
};

// An M210/M610 line of the file with the M220/M620 lines under it.
struct Grupo {
    QStringList campos;
    QStringList documentos;
    qint64 acrescimos = 0, reducoes = 0;
};

// The layouts whose writers the file is checked with: every one places the adjustments alike.
const char* const kLayouts[] = {"002", "003", "004", "005", "006"};

// Runs the month that starts on `inicio` with "&Apurar", then writes its file with the writer of each layout
// filled as "G&erar Arquivo" fills it; returns the M210/M610 groups of each layout's file and the closing page's
// PIS and COFINS.
std::map<QString, std::vector<Grupo>> apuraEGera(Tela& t, const QString& inicio, double& resumoPis,
                                                 double& resumoCofins) {
    QTemporaryDir pasta;
    t.mensagens.answers = {ui::MsgResult::Yes};
    t.noFechamento(inicio, [&](TF_ApuracaoPISCOFINSDetalhe& d) {
        d.b_Apurar->click();
        resumoPis = d.Q_Resumo["VALOR_CONTRIBUICAO_PIS"].asFloat();
        resumoCofins = d.Q_Resumo["VALOR_CONTRIBUICAO_COFINS"].asFloat();
        for (const char* versao : kLayouts) {
            auto w = apuracao::criaEscritorEfd(QLatin1String(versao));
            apuracao::preencheEscritor(*w, t.apuracoes(), d.Q_Resumo, {true, true, pasta.filePath(versao)});
            w->GerarArquivo();
        }
    });
    EXPECT_EQ(t.mensagens.texts().size(), 1 + std::size(kLayouts)) << t.mensagens.texts().join(" | ").toStdString();
    std::map<QString, std::vector<Grupo>> arquivos;
    for (const char* versao : kLayouts) {
        QFile f(pasta.filePath(versao));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << versao;
        std::vector<Grupo>& grupos = arquivos[QLatin1String(versao)];
        for (const QString& l : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList c = l.split('|');
            if (c[1] == "M210" || c[1] == "M610") grupos.push_back({c, {}});
            else if (c[1] == "M220" || c[1] == "M620") {
                EXPECT_FALSE(grupos.empty()) << l.toStdString();
                if (grupos.empty()) continue;
                Grupo& g = grupos.back();
                EXPECT_EQ(c[1].left(2), g.campos[1].left(2)) << l.toStdString();
                g.documentos << c[5];
                (c[2] == "1" ? g.acrescimos : g.reducoes) += centavos(c[3]);
            }
        }
    }
    return arquivos;
}

// Each line of each file as expected: it reconciles (VL_CONT_PER = VL_CONT_APUR + VL_AJUS_ACRES - VL_AJUS_REDUC),
// carries the contribution the run stored for its code and rate, and has under it exactly the adjustments it
// takes, which add up to its increases and reductions.
void confere(Tela& t, const QString& inicio, int codigo, const std::map<QString, std::vector<Grupo>>& arquivos,
             const std::vector<Linha>& esperado) {
    for (const auto& [versao, grupos] : arquivos) {
        ASSERT_EQ(grupos.size(), esperado.size()) << versao.toStdString();
        for (const Linha& e : esperado) {
            const QString reg = e.imposto == 3 ? QStringLiteral("M210") : QStringLiteral("M610");
            // 13 fields up to layout 004, 16 from 005 on (three base-adjustment fields before the rate).
            auto campo = [](const QStringList& c, int n) { return c[c.size() >= 18 && n >= 5 ? n + 3 : n]; };
            auto g = std::find_if(grupos.begin(), grupos.end(), [&](const Grupo& x) {
                return x.campos[1] == reg && campo(x.campos, 5) == QLatin1String(e.aliquota);
            });
            ASSERT_NE(g, grupos.end()) << versao.toStdString() << " " << reg.toStdString() << " " << e.aliquota;
            const QStringList& c = g->campos;
            const std::string linha = (versao + ": " + c.join('|')).toStdString();
            const qint64 apurado = centavos(campo(c, 8)), acrescimo = centavos(campo(c, 9)),
                         reducao = centavos(campo(c, 10)), periodo = centavos(campo(c, 13));
            EXPECT_EQ(apurado, e.apurado) << linha;
            EXPECT_EQ(acrescimo, e.acrescimo) << linha;
            EXPECT_EQ(reducao, e.reducao) << linha;
            EXPECT_EQ(periodo, e.periodo) << linha;
            EXPECT_EQ(periodo, apurado + acrescimo - reducao) << linha;
            EXPECT_EQ(g->acrescimos, e.acrescimo) << linha;
            EXPECT_EQ(g->reducoes, e.reducao) << linha;
            EXPECT_EQ(g->documentos, e.documentos) << linha;
            const db::Value armazenado =
                t.valor("SELECT VALOR_CONTRIBUICAO FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID "
                        "AND CODIGO_TIPO_IMPOSTO = :I AND CODIGO_CONTRIBUICAO = :C AND PRINTF('%.4f', ALIQUOTA) = :A",
                        {{"ID", t.id(inicio)}, {"I", e.imposto}, {"C", codigo},
                         {"A", QString::fromLatin1(e.aliquota).replace(',', '.')}});
            EXPECT_EQ(qRound64(armazenado.toDouble() * 100), e.periodo) << linha;
        }
    }
}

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
    double pis = 0, cofins = 0;
    const auto arquivos = apuraEGera(t, "2026-10-01", pis, cofins);
    confere(t, "2026-10-01", 1, arquivos,
            {{3, "1,6500", 16500, 100, 1000, 15600, {"P-165-", "P-SEM-COD+"}},
             {3, "0,6500", 1300, 500, 200, 1600, {"P-065+", "P-SEM-ALIQ-"}},
             {4, "7,6000", 76000, 0, 0, 76000, {}},
             {4, "3,0000", 6000, 700, 2000, 4700, {"C-300-", "C-999+"}}});
    // The closing page shows what the lines add up to.
    EXPECT_DOUBLE_EQ(pis, 172.00);
    EXPECT_DOUBLE_EQ(cofins, 807.00);
}

// The wholesaler's April 2020 of the demo: code 02 at 0,65 %/4 % (financial revenue of 5.000) and at 2,1 %/9,9 %
// (medicines, 3.000); PIS -3,25 at 0,65 % and +4,20 at 2,1 %; COFINS -10,00 without a rate (the lower rate's line)
// and +19,80 at 9,9 %.
TEST(AjustesDuasAliquotas, DemoMonthOfTheWholesaler) {
    Tela t(11);
    double pis = 0, cofins = 0;
    const auto arquivos = apuraEGera(t, "2020-04-01", pis, cofins);
    confere(t, "2020-04-01", 2, arquivos,
            {{3, "0,6500", 3250, 0, 325, 2925, {"EXT 0420"}},
             {3, "2,1000", 6300, 420, 0, 6720, {"5004321-22.2019.4.03.6100"}},
             {4, "4,0000", 20000, 0, 1000, 19000, {"EXT 0420"}},
             {4, "9,9000", 29700, 1980, 0, 31680, {"5004321-22.2019.4.03.6100"}}});
    EXPECT_DOUBLE_EQ(pis, 96.45);
    EXPECT_DOUBLE_EQ(cofins, 506.80);
}

// A reduction larger than the contribution of its line (a line of the code's documents, or the zero-base line of a
// code without contribution): the run refuses it by name and the period stays as the earlier run left it, with the
// entry in place for the user to correct.
TEST(AjustesDuasAliquotas, AReductionLargerThanItsLineRefusesTheRunAndChangesNothing) {
    const struct {
        int codigo;
        double valor;
        const char* mensagem;
    } casos[] = {
        // 13,00 + 5,00 on the line of 0,65 %.
        {1, 18.01,
         "O ajuste de redução de PIS de 18,01 do código 01 é maior que a contribuição da sua linha (código 01, "
         "alíquota 0,6500 %), de 18,00. Corrija o ajuste antes de apurar o período."},
        {2, 1.00,
         "O ajuste de redução de PIS de 1,00 do código 02 é maior que a contribuição da sua linha (código 02, "
         "alíquota 0,6500 %), de 0,00. Corrija o ajuste antes de apurar o período."},
    };
    for (const auto& k : casos) {
        Tela t;
        duasAliquotas(t);
        ajuste(t, "P-065+", 3, 1, 1, 5.00, 0.65);
        t.mensagens.answers = {ui::MsgResult::Yes};
        t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_Apurar->click(); });
        const db::Value id = t.id("2026-10-01");
        const auto estado = [&] {
            return t.valor("SELECT (SELECT GROUP_CONCAT(CODIGO_TIPO_IMPOSTO || '/' || CODIGO_CONTRIBUICAO || '/' || "
                           "ALIQUOTA || '=' || VALOR_CONTRIBUICAO, ';') FROM PC_CONTRIBUICAO "
                           "WHERE ID_APURACAO_PIS_COFINS = :ID) || ' ' || "
                           "(SELECT GROUP_CONCAT(ID_PC_APURACAO_CREDITO || '=' || VALOR_CREDITO_DISPONIVEL, ';') "
                           "FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID) || ' ' || "
                           "(SELECT USUARIO_APURACAO || DATA_APURACAO || PRESUMIDO_SAIDA_LIQUIDO "
                           "FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = :ID)",
                           {{"ID", id}})
                .toString();
        };
        const QString antes = estado();
        ASSERT_TRUE(antes.contains("3/1/0.65=18")) << antes.toStdString();

        ajuste(t, "P-065-", 3, k.codigo, 0, k.valor, 0.65);
        t.agora = t.agora.addSecs(3600);
        t.mensagens.answers = {ui::MsgResult::Yes};
        t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_Apurar->click(); });
        ASSERT_EQ(t.mensagens.texts().size(), 3) << t.mensagens.texts().join(" | ").toStdString();
        // The error form shows the database's translation of the raw error.
        EXPECT_EQ(t.valor("SELECT PKG_ERRO_MENSAGEM_ERRO(:T)", {{"T", t.mensagens.texts().last()}}).toString(),
                  QString::fromUtf8(k.mensagem));
        EXPECT_EQ(estado(), antes) << k.mensagem;
        EXPECT_EQ(t.valor("SELECT COUNT(*) FROM PC_AJUSTE_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID",
                          {{"ID", id}})
                      .toInt(),
                  2);
    }
}

} // namespace
