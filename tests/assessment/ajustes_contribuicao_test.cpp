// Contribution adjustments of a contribution code with two rates: "&Apurar" takes each into one contribution line,
// the EFD file writes it under that same M210/M610 line, and a reduction larger than its line refuses the run.
#include "assessment/fechamento/lancamento_efd.h"
#include "tests/assessment/fechamento_fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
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
// A calculation-base adjustment (PC_AJUSTE_CONTRIBUICAO_BC) of code 01 unless told.
void ajusteBase(Tela& t, const char* documento, int imposto, int tipo, double valor, const char* cst,
                const db::Value& aliquota, int codigo = 1) {
    t.exec("INSERT INTO PC_AJUSTE_CONTRIBUICAO_BC (ID_APURACAO_PIS_COFINS, CODIGO_CONTRIBUICAO, CODIGO_TIPO_IMPOSTO, "
           "TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE, CST, ALIQUOTA) VALUES (:ID, :C, "
           ":I, :T, 1, :D, '2026-10-20', :V, 'Ajuste de base', :S, :A)",
           {{"ID", t.id("2026-10-01")}, {"C", codigo}, {"I", imposto}, {"T", tipo}, {"D", documento}, {"V", valor},
            {"S", cst}, {"A", aliquota}});
}

TEST(AjustesDuasAliquotas, AReductionLargerThanItsLineRefusesTheRunAndChangesNothing) {
    const struct {
        std::function<void(Tela&)> reducao;
        const char* mensagem;
    } casos[] = {
        // 13,00 + 5,00 on the line of 0,65 %.
        {[](Tela& t) { ajuste(t, "P-065-", 3, 1, 0, 18.01, 0.65); },
         "O ajuste de redução de PIS de 18,01 do código 01 é maior que a contribuição da sua linha (código 01, "
         "alíquota 0,6500 %), de 18,00. Corrija o ajuste antes de apurar o período."},
        {[](Tela& t) { ajuste(t, "P-065-", 3, 2, 0, 1.00, 0.65); },
         "O ajuste de redução de PIS de 1,00 do código 02 é maior que a contribuição da sua linha (código 02, "
         "alíquota 0,6500 %), de 0,00. Corrija o ajuste antes de apurar o período."},
        // A base of 2.000,00 reduced by 2.000,01.
        {[](Tela& t) { ajusteBase(t, "B-065-", 3, 0, 2000.01, "02", 0.65); },
         "Os ajustes de base de cálculo de PIS do código 01 (alíquota 0,6500 %) levam a base da sua linha, de "
         "2.000,00, a -0,01. Corrija os ajustes antes de apurar o período."},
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

        k.reducao(t);
        t.agora = t.agora.addSecs(3600);
        t.mensagens.answers = {ui::MsgResult::Yes};
        t.noFechamento("2026-10-01", [&](TF_ApuracaoPISCOFINSDetalhe& d) { d.b_Apurar->click(); });
        ASSERT_EQ(t.mensagens.texts().size(), 3) << t.mensagens.texts().join(" | ").toStdString();
        // The error form shows the database's translation of the raw error.
        EXPECT_EQ(t.valor("SELECT PKG_ERRO_MENSAGEM_ERRO(:T)", {{"T", t.mensagens.texts().last()}}).toString(),
                  QString::fromUtf8(k.mensagem));
        EXPECT_EQ(estado(), antes) << k.mensagem;
        // The entries stay for the user to correct.
        EXPECT_EQ(t.valor("SELECT (SELECT COUNT(*) FROM PC_AJUSTE_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID) + "
                          "(SELECT COUNT(*) FROM PC_AJUSTE_CONTRIBUICAO_BC WHERE ID_APURACAO_PIS_COFINS = :ID)",
                          {{"ID", id}})
                      .toInt(),
                  2);
    }
}

// Calculation-base adjustments: "&Apurar" stores each line's base before them and its contribution on the adjusted
// base with the line's own adjustments; the files of layouts 005 and 006 write that line alike, VL_BC_CONT_AJUS =
// VL_BC_CONT + increases - reductions, VL_CONT_APUR = VL_BC_CONT_AJUS x rate, VL_CONT_PER = VL_CONT_APUR +
// VL_AJUS_ACRES - VL_AJUS_REDUC = the stored contribution; the closing page adds the same lines up.
TEST(AjustesDeBase, TheRunTheClosingPageAndTheFilesOf005And006Agree) {
    struct Esperado {
        const char* reg;
        const char* aliquota;
        const char* campos;  // VL_BC_CONT to VL_CONT_PER
    };
    const struct {
        const char* nome;
        std::function<void(Tela&)> lancamentos;
        std::vector<Esperado> linhas;
        double pis, cofins;  // the closing page's contribution
    } casos[] = {
        {"a base reduction of 1.000 and a manual reduction of 10,00 on the PIS line of 1,65 %; an increase without "
         "a rate on the code's line of the lowest rate only",
         [](Tela& t) {
             ajusteBase(t, "B-1000-", 3, 0, 1000.00, "01", 1.65);
             ajuste(t, "P-165-", 3, 1, 0, 10.00, 1.65);
             ajusteBase(t, "B-SEM-ALIQ+", 3, 1, 100.00, "01", db::Value());
         },
         {{"M210", "1,6500", "10000,00|0,00|1000,00|9000,00|1,6500|||148,50|0,00|10,00|0,00|0,00|138,50"},
          {"M210", "0,6500", "2000,00|100,00|0,00|2100,00|0,6500|||13,65|0,00|0,00|0,00|0,00|13,65"}},
         152.15, 820.00},
        {"COFINS: an increase at 7,6 %, a reduction at 3 % of a situation no sale has, an increase of a code "
         "without a line",
         [](Tela& t) {
             ajusteBase(t, "B-500+", 4, 1, 500.00, "01", 7.6);
             ajusteBase(t, "B-1500-", 4, 0, 1500.00, "50", 3.0);
             ajusteBase(t, "B-COD2+", 4, 1, 1000.00, "01", 7.6, 2);
             ajuste(t, "C-300+", 4, 1, 1, 7.00, 3.0);
         },
         {{"M610", "7,6000", "10000,00|500,00|0,00|10500,00|7,6000|||798,00|0,00|0,00|0,00|0,00|798,00"},
          {"M610", "3,0000", "2000,00|0,00|1500,00|500,00|3,0000|||15,00|7,00|0,00|0,00|0,00|22,00"}},
         178.00, 820.00},
        {"an increase and a reduction that even out: the contribution of the documents, not recomputed",
         [](Tela& t) {
             ajusteBase(t, "B-150+", 3, 1, 150.50, "01", 1.65);
             ajusteBase(t, "B-150-", 3, 0, 150.50, "01", 1.65);
             ajuste(t, "P-165+", 3, 1, 1, 10.00, 1.65);
         },
         {{"M210", "1,6500", "10000,00|150,50|150,50|10000,00|1,6500|||165,00|10,00|0,00|0,00|0,00|175,00"}},
         188.00, 820.00},
        {"two situations on one line: the adjustment counts once, on the line's base, rounded once",
         [](Tela& t) {
             t.exec("INSERT INTO PC_OUTRAS_CONTRIBUICOES (ID_APURACAO_PIS_COFINS, DATA, VALOR_OPERACAO, CST_PIS, "
                    "CST_COFINS, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, VALOR_PIS, "
                    "VALOR_COFINS, DESCRICAO, CODIGO_EMPRESA, TIPO_CONTRIBUICAO) VALUES (:ID, '2026-10-16', 1000, "
                    "'02', '02', 1000, 1000, 1.65, 7.6, 16.50, 76.00, 'Aluguel', 1, 1)",
                    {{"ID", t.id("2026-10-01")}});
             ajusteBase(t, "B-033+", 3, 1, 0.33, "01", 1.65);
         },
         // (11.000,00 + 0,33) x 1,65 % = 181,505445
         {{"M210", "1,6500", "11000,00|0,33|0,00|11000,33|1,6500|||181,51|0,00|0,00|0,00|0,00|181,51"}},
         194.51, 896.00},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        Tela t;
        duasAliquotas(t);
        k.lancamentos(t);
        double pis = 0, cofins = 0;
        const auto arquivos = apuraEGera(t, "2026-10-01", pis, cofins);
        EXPECT_DOUBLE_EQ(pis, k.pis);
        EXPECT_DOUBLE_EQ(cofins, k.cofins);
        for (const Esperado& e : k.linhas) {
            const QStringList armazenado =
                t.valor("SELECT PRINTF('%.2f|%.2f', BASE_CALCULO, VALOR_CONTRIBUICAO) FROM PC_CONTRIBUICAO "
                        "WHERE ID_APURACAO_PIS_COFINS = :ID AND CODIGO_TIPO_IMPOSTO = :I AND CODIGO_CONTRIBUICAO = 1 "
                        "AND PRINTF('%.4f', ALIQUOTA) = :A",
                        {{"ID", t.id("2026-10-01")}, {"I", e.reg[1] == '2' ? 3 : 4},
                         {"A", QString::fromLatin1(e.aliquota).replace(',', '.')}})
                    .toString()
                    .replace('.', ',')
                    .split('|');
            const QStringList campos = QString::fromLatin1(e.campos).split('|');
            EXPECT_EQ(armazenado.join('|').toStdString(), (campos.first() + '|' + campos.last()).toStdString())
                << e.reg << " " << e.aliquota;
            for (const char* versao : {"005", "006"}) {
                const std::vector<Grupo>& grupos = arquivos.at(QLatin1String(versao));
                auto g = std::find_if(grupos.begin(), grupos.end(), [&](const Grupo& x) {
                    return x.campos[1] == QLatin1String(e.reg) && x.campos[8] == QLatin1String(e.aliquota);
                });
                ASSERT_NE(g, grupos.end()) << versao << " " << e.reg << " " << e.aliquota;
                EXPECT_EQ(g->campos.mid(4, 13).join('|').toStdString(), e.campos) << versao;
            }
        }
    }
}

} // namespace
