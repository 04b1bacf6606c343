// The stored code of the assessment run on the demo head office's October 2026: the credit lists split by the
// destinations of the revenue, the inconsistent documents and the two procedures, against figures worked out by
// hand from the demo documents.
#include "tests/support/erp_fixture.h"

#include "platform/db/errors.h"
#include "platform/db/query.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// October 2026: gross revenue 9.000 MI, 2.500 NT, 4.500 EX after returns (56,25 %, 15,625 %, 28,125 %); without
// the rice kept out of the presumed credit, 66,666667 % MI and 33,333333 % EX.
constexpr double kMi = 56.25, kNt = 15.625, kEx = 28.125, kMiCp = 66.666667, kNtCp = 0, kExCp = 33.333333;

// Each test gets a fixture object of its own, so it starts with a newly built `erp` and what one
// test writes cannot come from another. The helpers share that one connection: `outubro` finds the
// assessment, `parametros` builds the argument list around it, `apura` runs both procedures with
// that list, and `credito` reads back the credits the run stored.
class ApuracaoRunCode : public ::testing::Test {
protected:
    testing_erp::ErpFixture erp;
    db::Connection& c() { return *erp.conn; }
    // The id is looked up on each call and returned as a `db::Value`, so it goes straight into a
    // parameter. Callers must not assume a fixed number for it.
    db::Value outubro() {
        return c().scalar("SELECT ID_APURACAO_PIS_COFINS FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 1 "
                          "AND DATA_INICIAL = '2026-10-01'");
    }
    // Both procedures take the period, the assessment and the six percentages. The presumed method
    // also needs the three sales totals, which `presumido` adds. The regime is not among the
    // arguments: tests that need another one set it on the assessment row.
    db::Params parametros(bool presumido) {
        db::Params p;
        p.add("p_codigo_empresa").set(1);
        p.add("p_data_inicial").set(QDate(2026, 10, 1));
        p.add("p_data_final").set(QDate(2026, 10, 31));
        p.add("p_id_apuracao_pis_cofins").set(outubro());
        if (presumido) {
            // These totals must agree with the percentages below: 17.500 less 1.500 of returns is
            // 16.000, the sum of 9.000 MI, 2.500 NT and 4.500 EX, and 9.000 over 16.000 is the
            // 56,25 % of `kMi`.
            p.add("p_presumido_saida_bruta").set(17500.0);
            p.add("p_presumido_saida_devolucao").set(1500.0);
            p.add("p_presumido_saida_liquida").set(16000.0);
        }
        p.add("p_percentual_nt").set(kNt);
        p.add("p_percentual_mi").set(kMi);
        p.add("p_percentual_ex").set(kEx);
        // The `_cp` percentages are a second set, used for presumed credits. NT takes no part in
        // them, so MI and EX share the whole 100 % two to one.
        p.add("p_percentual_nt_cp").set(kNtCp);
        p.add("p_percentual_mi_cp").set(kMiCp);
        p.add("p_percentual_ex_cp").set(kExCp);
        return p;
    }
    // Runs the whole assessment of October, the presumed method first. Each call has a parameter
    // list of its own, because `callProcedure` can also write output values into the list it is
    // given. The package is named once in upper and once in lower case, so both spellings have to
    // resolve.
    void apura() {
        db::Params a = parametros(true), b = parametros(false);
        c().callProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.presumido_metodo_abc", a);
        c().callProcedure("zolva_fis.pkg_apuracao_pis_cofins.ProcessaApuracaoPisCofins", b);
    }
    // Reads one column of the credit stored for a tax (3 PIS, 4 COFINS), a destination of revenue
    // (1 MI, 2 NT, 3 EX) and a credit type. The column name is put into the SQL text, since an
    // identifier cannot be bound, so pass literals here and bind values.
    db::Value credito(int imposto, int receita, int tipo, const char* coluna) {
        return c().scalar(QStringLiteral("SELECT %1 FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID "
                                         "AND CODIGO_TIPO_IMPOSTO = :I AND CODIGO_TIPO_RECEITA = :R "
                                         "AND CODIGO_TIPO_CREDITO = :T")
                              .arg(coluna),
                          {{"ID", outubro()}, {"I", imposto}, {"R", receita}, {"T", tipo}});
    }
};

// An item is split among the destinations its situation allows, with their percentages scaled up
// to 100 %. For 71003, linked to MI and NT, MI takes 56,25 / 71,875 of 1.000, which is 782,61, and
// NT the remaining 217,39. For 71004, linked to MI and EX, MI takes 56,25 / 84,375 of 800, which
// is 533,33.
TEST_F(ApuracaoRunCode, IncomingItemsSplitByTheirSituation) {
    // The types choose the percentages too: 71007 is of type P, so its base of 3.000 is split by
    // the `_cp` set into 2.000 MI and 1.000 EX with no NT part, although NT has 15,625 % in the
    // ordinary set. 71008 gives no credit, hence its null type and zero amounts.
    struct Caso {
        const char* documento;
        double pisMi, pisNt, pisEx, baseCofinsMi, baseCofinsNt, baseCofinsEx;
        const char* tipo;
        int codigoTipo;
    } casos[] = {
        {"71001", 66.00, 0, 0, 4000, 0, 0, "C", 1},
        {"71002", 18.56, 5.16, 9.28, 1125, 312.5, 562.5, "C", 1},
        {"71003", 12.91, 3.59, 0, 782.61, 217.39, 0, "C", 1},
        {"71004", 8.80, 0, 4.40, 533.33, 0, 266.67, "C", 1},
        {"71005", 0, 8.25, 14.85, 0, 500, 900, "C", 1},
        {"71006", 63.00, 0, 0, 3000, 0, 0, "C", 8},
        {"71007", 19.80, 0, 9.90, 2000, 0, 1000, "P", 6},
        {"71008", 0, 0, 0, 0, 0, 0, nullptr, 0},
    };
    db::Query q;
    // The percentages go in the order NT, MI, EX, which is not the order in which the constants
    // are declared. A swap would still run and give plausible wrong amounts. The document filter
    // stands outside the function, so the function works on the whole month and one row is picked
    // from its result.
    q.setSql("SELECT * FROM PKG_APURACAO_PIS_COFINS_PPL_NOTA_ENTRADA(:E, :I, :F, :ID, :NT, :MI, :EX, :NTCP, :MICP, "
             ":EXCP, :REGIME) WHERE DOCUMENTO = :DOC");
    for (const Caso& k : casos) {
        // The same query object serves all the documents, so it is closed before its parameters
        // are bound again and it is reopened.
        q.close();
        q.bind("E", 1).bind("I", QDate(2026, 10, 1)).bind("F", QDate(2026, 10, 31)).bind("ID", outubro());
        q.bind("NT", kNt).bind("MI", kMi).bind("EX", kEx).bind("NTCP", kNtCp).bind("MICP", kMiCp).bind("EXCP", kExCp);
        q.bind("REGIME", 1).bind("DOC", k.documento);
        q.open();
        // An assertion, because the checks below read the current row and mean nothing without
        // one. It also holds each of these documents to a single item row.
        ASSERT_EQ(q.recordCount(), 1) << k.documento;
        EXPECT_DOUBLE_EQ(q["VALOR_PIS_MI"].asFloat(), k.pisMi) << k.documento;
        EXPECT_DOUBLE_EQ(q["VALOR_PIS_NT"].asFloat(), k.pisNt) << k.documento;
        EXPECT_DOUBLE_EQ(q["VALOR_PIS_EX"].asFloat(), k.pisEx) << k.documento;
        EXPECT_DOUBLE_EQ(q["BASE_COFINS_MI"].asFloat(), k.baseCofinsMi) << k.documento;
        EXPECT_DOUBLE_EQ(q["BASE_COFINS_NT"].asFloat(), k.baseCofinsNt) << k.documento;
        EXPECT_DOUBLE_EQ(q["BASE_COFINS_EX"].asFloat(), k.baseCofinsEx) << k.documento;
        // A null and an empty `QString` compare equal, so for 71008 this accepts a credit type
        // that is either null or empty.
        EXPECT_EQ(q["TIPO_CREDITO"].asString(), k.tipo ? QString::fromLatin1(k.tipo) : QString()) << k.documento;
        EXPECT_EQ(q["CODIGO_TIPO_CREDITO"].asInteger(), k.codigoTipo) << k.documento;
    }
    // The cumulative regime (the eleventh argument) gives no credit; the ten-argument form keeps it.
    EXPECT_EQ(c().scalar("SELECT SUM(VALOR_PIS_MI) FROM PKG_APURACAO_PIS_COFINS_PPL_NOTA_ENTRADA(1, '2026-10-01', "
                         "'2026-10-31', NULL, 15.625, 56.25, 28.125, 0, 66.666667, 33.333333, 2)")
                  .toDouble(),
              0);
    // The same literals as in the call above without the last argument, so a zero there comes from
    // the regime and not from the dates or percentages.
    EXPECT_GT(c().scalar("SELECT SUM(VALOR_PIS_MI) FROM PKG_APURACAO_PIS_COFINS_PPL_NOTA_ENTRADA(1, '2026-10-01', "
                         "'2026-10-31', NULL, 15.625, 56.25, 28.125, 0, 66.666667, 33.333333)")
                  .toDouble(),
              0);
}

// October starts with no inconsistency, and the last check depends on that: the row it finds for
// 71004 can then come only from the credit base removed just before it.
TEST_F(ApuracaoRunCode, InconsistentDocumentsOfAPeriod) {
    // Counts the PIS/COFINS rows of company 1 in a period. `onde` is raw SQL placed after an AND,
    // so it must be a complete condition; `1 = 1` stands for no further filter.
    auto linhas = [this](const char* inicio, const char* fim, const char* onde) {
        return c()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM PKG_INCONSISTENCIA_FISCAL_PPL_INCONSISTENCIA_FISCAL(1, '%1', "
                                   "'%2') WHERE APURACAO = 'PIS/COFINS' AND %3")
                        .arg(inicio, fim, onde))
            .toInt();
    };
    EXPECT_EQ(linhas("2026-10-01", "2026-10-31", "1 = 1"), 0);
    EXPECT_EQ(linhas("2026-11-01", "2026-11-30", "1 = 1"), 1);
    // The count above says November has one row in all, so this match identifies that very row by
    // its form of emission and document.
    EXPECT_EQ(linhas("2026-11-01", "2026-11-30", "FORMA_EMISSAO = 'SCAN' AND DOCUMENTO = '5101'"), 1);
    // An incoming item with a credit situation and no credit base is one too.
    c().exec("UPDATE ITEM_NOTA SET CODIGO_BASE_CREDITO = NULL WHERE ID_NOTA_FISCAL = "
             "(SELECT ID_NOTA_FISCAL FROM NOTA_FISCAL WHERE NUMERO_DOCUMENTO = '71004')");
    EXPECT_EQ(linhas("2026-10-01", "2026-10-31", "TIPO = 'E' AND DOCUMENTO = '71004'"), 1);
}

// The stored credits are the per-document splits added up by tax, destination and type. The NT
// base of type 1, for example, is 312,50 of 71002, 217,39 of 71003 and 500 of 71005, together
// 1.029,89. A change in how one item is split therefore shows here as well.
TEST_F(ApuracaoRunCode, RunStoresCreditsContributionsAndPresumedMethods) {
    apura();
    struct Caso {
        int imposto, receita, tipo;
        double base, valor;
    } casos[] = {
        // MI: 4.000 + 1.125 + 782,61 + 533,33 + 600 (branch) + 1.000 (return); NT and EX the other parts. Each
        // credit is its base times its rate (8.040,94 x 1,65 % = 132,68, where the items' own values add up to
        // 132,67; 1.029,89 x 1,65 % = 16,99 against 17,00).
        {3, 1, 1, 8040.94, 132.68}, {3, 2, 1, 1029.89, 16.99}, {3, 3, 1, 1729.17, 28.53},
        {4, 1, 1, 8040.94, 611.11}, {4, 2, 1, 1029.89, 78.27}, {4, 3, 1, 1729.17, 131.42},
        {3, 1, 8, 3000, 63.00},     {4, 1, 8, 3000, 289.50},   {3, 1, 6, 2000, 19.80},
        {3, 3, 6, 1000, 9.90},      {4, 1, 6, 2000, 91.20},    {4, 3, 6, 1000, 45.60},
    };
    // Base and value are checked apart, so a failure tells a wrong sum of items from a wrong rate
    // or rounding.
    for (const Caso& k : casos) {
        EXPECT_DOUBLE_EQ(credito(k.imposto, k.receita, k.tipo, "BASE_CALCULO").toDouble(), k.base)
            << k.imposto << "/" << k.receita << "/" << k.tipo;
        EXPECT_DOUBLE_EQ(credito(k.imposto, k.receita, k.tipo, "VALOR_CREDITO_DISPONIVEL").toDouble(), k.valor)
            << k.imposto << "/" << k.receita << "/" << k.tipo;
    }
    // The number of credits must equal the number of cases, so a credit stored for a combination
    // not listed fails too, such as type 6 for NT, whose percentage is 0.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID",
                         {{"ID", outubro()}})
                  .toInt(),
              int(std::size(casos)));
    // Contribution: the one taxed sale of 10.000 at 1,65 % and 7,6 %.
    EXPECT_DOUBLE_EQ(c().scalar("SELECT VALOR_CONTRIBUICAO FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID "
                                "AND CODIGO_TIPO_IMPOSTO = 3 AND CODIGO_CONTRIBUICAO = 1",
                                {{"ID", outubro()}})
                         .toDouble(),
                     165.00);
    EXPECT_DOUBLE_EQ(c().scalar("SELECT VALOR_CONTRIBUICAO FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID "
                                "AND CODIGO_TIPO_IMPOSTO = 4",
                                {{"ID", outubro()}})
                         .toDouble(),
                     760.00);
    // Method A: purchases 3.000 apportioned by its sales of 10.000 (MI) and 5.000 (EX) over 16.000.
    const struct {
        // The MI base is 3.000 x 10.000 / 16.000 = 1.875, and 0,99 % of it is 18,56. The EX base
        // is 3.000 x 5.000 / 16.000 = 937,50, and 4,56 % of it is 42,75. Method B has to stay at 0
        // in this run.
        const char* coluna;
        double valor;
    } presumidos[] = {{"PRESUMIDO_ENTRADA_LIQUIDO", 3000},  {"PRESUMIDO_SAIDA_LIQUIDO", 16000},
                      {"PRESUMIDO_VENDA_MI_A", 10000},      {"PRESUMIDO_BASE_PIS_MI_A", 1875},
                      {"PRESUMIDO_VALOR_PIS_MI_A", 18.56},  {"PRESUMIDO_BASE_COFINS_EX_A", 937.5},
                      {"PRESUMIDO_VALOR_COFINS_EX_A", 42.75}, {"PRESUMIDO_VALOR_PIS_MI_B", 0}};
    for (const auto& p : presumidos)
        EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT %1 FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = :ID")
                                        .arg(p.coluna),
                                    {{"ID", outubro()}})
                             .toDouble(),
                         p.valor)
            << p.coluna;
}

// Each credit's bases per credit base and situation: the documents' whole base, which the file writes as the
// total of M105 (VL_BC_TOT), and the part of the credit's destination, its VL_BC. The goods of 71002 (CST 56,
// 2.000) split 1.125 MI, 312,50 NT and 562,50 EX; the energy of 71003 (CST 53, 1.000) 782,61 MI and 217,39 NT.
TEST_F(ApuracaoRunCode, CreditBasesKeepTheWholeBaseAndTheShareOfTheirDestination) {
    apura();
    const struct {
        // `base` is the code of the credit base, not an amount: 2 for the goods and 4 for the
        // energy. The amounts are `total`, which repeats the same whole base for each destination,
        // and `parte`, whose values over the destinations add up to it.
        int imposto, receita, base;
        const char* cst;
        double total, parte;
    } casos[] = {{3, 1, 2, "56", 2000, 1125},   {3, 2, 2, "56", 2000, 312.5}, {3, 3, 2, "56", 2000, 562.5},
                 {4, 1, 2, "56", 2000, 1125},   {3, 1, 4, "53", 1000, 782.61}, {3, 2, 4, "53", 1000, 217.39}};
    for (const auto& k : casos) {
        // GROUP_CONCAT joins all matching detail rows into one text. A duplicated row would give
        // two pairs separated by a comma, and a missing row an empty text, so the single
        // comparison below also proves that there is exactly one row.
        const QString linha = c().scalar("SELECT GROUP_CONCAT(PRINTF('%.2f|%.2f', D.BASE_CALCULO_PIS_COFINS, D.BASE_CALCULO)) "
                                         "FROM PC_APURACAO_CREDITO_DETALHE D JOIN PC_APURACAO_CREDITO C "
                                         "ON C.ID_PC_APURACAO_CREDITO = D.ID_PC_APURACAO_CREDITO "
                                         "WHERE C.ID_APURACAO_PIS_COFINS = :ID AND C.CODIGO_TIPO_IMPOSTO = :I "
                                         "AND C.CODIGO_TIPO_RECEITA = :R AND C.CODIGO_TIPO_CREDITO = 1 "
                                         "AND D.CODIGO_BASE_CREDITO = :B AND D.CODIGO_SITUACAO_PIS_COFINS = :CST",
                                         {{"ID", outubro()}, {"I", k.imposto}, {"R", k.receita}, {"B", k.base},
                                          {"CST", QString::fromLatin1(k.cst)}})
                                  .toString();
        EXPECT_EQ(linha, QStringLiteral("%1|%2").arg(k.total, 0, 'f', 2).arg(k.parte, 0, 'f', 2))
            << k.imposto << " " << k.receita << " " << k.cst;
    }
}

// A credit that has been used is referred to by its id from the utilization table, so a second run
// has to update that row in place. Deleting and inserting it again would leave the utilization
// pointing at a credit that is gone.
TEST_F(ApuracaoRunCode, RunAgainKeepsUsedCreditsAndTakesAdjustments) {
    apura();
    // The id is taken before the second run, to be compared with the one found after it.
    const db::Value usado = credito(3, 1, 1, "ID_PC_APURACAO_CREDITO");
    c().exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
             "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (:C, :ID, 'DESC', 100, '2026-10-31')",
             {{"C", usado}, {"ID", outubro()}});
    // Adjustment type 0 is a reduction: the next run carries its value to `VALOR_AJUSTE_REDUCAO`
    // of the credit with the same tax, revenue and type.
    c().exec("INSERT INTO PC_AJUSTE_CREDITO (ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_RECEITA, "
             "CODIGO_TIPO_CREDITO, TIPO_AJUSTE, VALOR, ALIQUOTA) VALUES (:ID, 3, 1, 1, 0, 2.67, 1.65)",
             {{"ID", outubro()}});
    apura();
    EXPECT_EQ(credito(3, 1, 1, "ID_PC_APURACAO_CREDITO"), usado);
    EXPECT_DOUBLE_EQ(credito(3, 1, 1, "VALOR_AJUSTE_REDUCAO").toDouble(), 2.67);
    // 132,68 less the reduction of 2,67 is 130,01. The 100 already used is not taken off this
    // column.
    EXPECT_DOUBLE_EQ(credito(3, 1, 1, "VALOR_CREDITO_DISPONIVEL").toDouble(), 130.01);
    // Exactly one such detail row must exist after two runs, so a run that added its details again
    // beside the old ones would fail here.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM PC_APURACAO_CREDITO_DETALHE WHERE ID_PC_APURACAO_CREDITO = :C "
                         "AND CODIGO_BASE_CREDITO = 12 AND CODIGO_SITUACAO_PIS_COFINS = '50'",
                         {{"C", usado}})
                  .toInt(),
              1);
}

// Calls the split routine by itself, with one credit linked to MI and EX but not to NT. The 10 %
// of NT is left out and the other two are scaled to fill the whole: 900 x 60 / 90 = 600 and 900 x
// 30 / 90 = 300.
TEST_F(ApuracaoRunCode, SplitOfOneCredit) {
    db::Params p;
    // The tax value is passed as null, and the expected values are then each part's base times the
    // rate: 600 x 1,65 % = 9,90 and 300 x 1,65 % = 4,95.
    for (auto [n, v] : std::initializer_list<std::pair<const char*, db::Value>>{
             {"p_vincular_mi", 1}, {"p_vincular_nt", 0}, {"p_vincular_ex", 1}, {"p_percentual_mi", 60.0},
             {"p_percentual_nt", 10.0}, {"p_percentual_ex", 30.0}, {"p_aliquota", 1.65}, {"p_base_calculo", 900.0},
             {"p_valor_imposto", db::Value()}, {"P_METODO_APROPRIACAO_CREDITOS", 2}})
        p.add(n).set(v);
    // The output parameters are not added beforehand: the call puts them into the same list, where
    // the checks below read them by name.
    c().callProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.CALCULOBASEVALORMINTEX", p);
    EXPECT_DOUBLE_EQ(p.byName("P_BASE_MI").asFloat(), 600);
    EXPECT_DOUBLE_EQ(p.byName("P_BASE_NT").asFloat(), 0);
    EXPECT_DOUBLE_EQ(p.byName("P_BASE_EX").asFloat(), 300);
    EXPECT_DOUBLE_EQ(p.byName("P_VALOR_MI").asFloat(), 9.90);
    EXPECT_DOUBLE_EQ(p.byName("P_VALOR_EX").asFloat(), 4.95);
}

} // namespace

namespace {

// This function is the source of the percentages that the other tests pass in as constants, so its
// October figures have to agree with `kMi`, `kNt`, `kEx` and their `_cp` counterparts.
TEST_F(ApuracaoRunCode, GrossRevenueByDestination) {
    // The function gives one row per destination, and `destino` picks the row. `deduzir` says
    // whether returns come off the revenue, and `regime` is the tax regime.
    auto linha = [this](int deduzir, int regime, const char* destino, const char* coluna) {
        return c().scalar(QStringLiteral("SELECT %1 FROM PKG_APURACAO_PIS_COFINS_PPL_RECEITA_BRUTA(1, '2026-10-01', "
                                         "'2026-10-31', :D, :R) WHERE RATEIO_CREDITO = :X")
                              .arg(coluna),
                          {{"D", deduzir}, {"R", regime}, {"X", destino}});
    };
    // Each destination's row also carries the percentages of the others, which is why `PERC_NT` is
    // read from the EX row and `PERC_EX` from the NT row. With returns deducted MI is 9.000 of
    // 16.000; without, it is 10.000 of 17.500.
    struct Caso {
        int deduzir;
        const char* destino;
        const char* coluna;
        double valor;
    } casos[] = {
        {1, "MI", "RATEIO", 9000},         {1, "EX", "RATEIO", 4500},        {1, "EX", "VALOR_DEVOLUCAO", 500},
        {1, "MI", "PERCENTUAL", 56.25},    {1, "EX", "PERC_NT", 15.625},     {1, "NT", "PERC_EX", 28.125},
        {1, "NT", "RATEIO_CP", 0},         {1, "MI", "PERC_MI_CP", 100 - 5000.0 * 100 / 15000}, {1, "EX", "PERCENTUAL_CP", 5000.0 * 100 / 15000},
        {1, "MI", "PRESUMIDO_SAIDA_LIQUITA", 16000}, {1, "MI", "PRESUMIDO_SAIDA_BRUTA", 17500},
        // Without the deduction the returns change nothing.
        {0, "MI", "RATEIO", 10000},        {0, "MI", "VALOR_DEVOLUCAO", 0},  {0, "MI", "PERC_MI", 10000.0 * 100 / 17500},
    };
    for (const Caso& k : casos)
        EXPECT_DOUBLE_EQ(linha(k.deduzir, 1, k.destino, k.coluna).toDouble(), k.valor)
            << k.deduzir << " " << k.destino << " " << k.coluna;
    // Regime 2, the cumulative one, has no credits to apportion, so the function gives no rows at
    // all rather than rows of zeros.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM PKG_APURACAO_PIS_COFINS_PPL_RECEITA_BRUTA(1, '2026-10-01', "
                         "'2026-10-31', 1, 2)")
                  .toInt(),
              0);
    // A month without documents still gives its three rows, in this order, so a caller can rely on
    // finding each destination.
    EXPECT_EQ(c().scalar("SELECT GROUP_CONCAT(RATEIO_CREDITO) FROM PKG_APURACAO_PIS_COFINS_PPL_RECEITA_BRUTA(1, "
                         "'2030-01-01', '2030-01-31', 1, 1)")
                  .toString(),
              "EX,MI,NT");
    // With no revenue to divide by, the percentages add up to 0 instead of 100.
    EXPECT_EQ(c().scalar("SELECT SUM(PERCENTUAL) FROM PKG_APURACAO_PIS_COFINS_PPL_RECEITA_BRUTA(1, '2030-01-01', "
                         "'2030-01-31', 1, 1)")
                  .toDouble(),
              0);
}

// The associated company's October under the cumulative regime: sales and a rent of other contributions of 9.870,72
// at 0,65 % and 3 % (a line of 64,16 and 296,12, its base times its rate), a return note of 700 (4,55 and 21,00,
// set below) and one of 350,35 (2,28 and 10,51). The returns come off that line; returns above it refuse the run.
TEST_F(ApuracaoRunCode, CumulativeRegimeDeductsReturnsFromTheContribution) {
    // The last returns exceed the PIS line (64,16): the run refuses them and the lines stay as the run before left
    // them.
    struct Caso {
        // In the first case PIS is 64,16 - 4,55 - 2,28 = 57,33 and COFINS 296,12 - 21,00 - 10,51 =
        // 264,61. In the third, PIS returns of 62,00 + 2,28 = 64,28 exceed the line by 0,12. It
        // expects the results of the second case, so the order of the cases matters.
        double pisDevolvido, cofinsDevolvido, pis, cofins;
        bool recusa;
    } casos[] = {{4.55, 21.00, 57.33, 264.61, false}, {55.25, 255.00, 6.63, 30.61, false}, {62.00, 21.00, 6.63, 30.61, true}};
    const db::Value id = c().scalar("SELECT ID_APURACAO_PIS_COFINS FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 3 "
                                    "AND DATA_INICIAL = '2026-10-01'");
    for (const Caso& k : casos) {
        // Done before the transaction starts, so a rollback does not bring the old return values
        // back. Each case sets both taxes and so does not depend on what the one before left.
        c().exec("UPDATE ITEM_NOTA SET VALOR_PIS = :P, VALOR_COFINS = :C WHERE ID_NOTA_FISCAL = "
                 "(SELECT ID_NOTA_FISCAL FROM NOTA_FISCAL WHERE NUMERO_DOCUMENTO = '801')",
                 {{"P", k.pisDevolvido}, {"C", k.cofinsDevolvido}});
        // The list is built for the head office, so the company and the assessment id both have to
        // be replaced. Changing just one would pair a company with another's assessment.
        db::Params p = parametros(false);
        p.byName("p_codigo_empresa").set(3);
        p.byName("p_id_apuracao_pis_cofins").set(id);
        // The run is enclosed in a transaction so that a refusal part of the way through can be
        // undone as a whole, COFINS included, even when PIS alone is over the limit.
        c().startTransaction();
        try {
            c().callProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.ProcessaApuracaoPisCofins", p);
            c().commit();
            // Reached when the run went through, so a case that should have been refused fails
            // here.
            EXPECT_FALSE(k.recusa) << k.pisDevolvido;
        } catch (const db::DatabaseError& e) {
            // Rolled back before the lines are read below; otherwise the checks could see what the
            // refused run had already written.
            c().rollback();
            EXPECT_TRUE(k.recusa) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("As devoluções de vendas de PIS de 64,28")) << e.message().toStdString();
        }
        // Reads the line of contribution 51 for one tax, after the commit or the rollback, so the
        // same two checks serve the accepted and the refused cases.
        auto valor = [&](int imposto) {
            return c()
                .scalar("SELECT VALOR_CONTRIBUICAO FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID "
                        "AND CODIGO_TIPO_IMPOSTO = :I AND CODIGO_CONTRIBUICAO = 51",
                        {{"ID", id}, {"I", imposto}})
                .toDouble();
        };
        EXPECT_DOUBLE_EQ(valor(3), k.pis) << k.pisDevolvido;
        EXPECT_DOUBLE_EQ(valor(4), k.cofins) << k.cofinsDevolvido;
    }
}

// Items whose PIS or COFINS is not their base times their rate (by more than a cent and a half) are stored as the
// run's inconsistencies: the outgoing ones by issue date and the incoming ones by entry date, of the head office
// and its branch, each in the order of company, date and document; the associated company's and those of other
// months are not. Under either regime; a run after the items are mended stores none.
TEST_F(ApuracaoRunCode, RunStoresItemsWhoseTaxIsNotTheirBaseTimesTheRate) {
    const struct {
        // Nine changes of which five are to be reported. The tolerance lies between the two near
        // cases: 5001 is 0,02 away from 165,00 and is reported, while 71001 is 0,01 away from
        // 304,00 and is not.
        const char* documento;
        const char* conjunto;
    } erros[] = {
        {"5001", "VALOR_PIS = 165.02"},    // 10.000 at 1,65 %: two cents off
        {"5003", "VALOR_PIS = 1"},         // no base
        {"5002", "VALOR_COFINS = 2"},      // the branch's
        {"71009", "VALOR_PIS = 9.92"},     // the branch's, incoming
        {"71001", "VALOR_COFINS = 304.01"}, // one cent off: within the rounding
        {"301", "VALOR_PIS = 1"},          // the associated company's
        {"5101", "VALOR_PIS = 1"},         // November's
        {"72001", "VALOR_PIS = 1"},        // issued in October (below), entered in November
        {"71002", "VALOR_PIS = 34"},       // issued in September (below), entered in October
    };
    // `conjunto` is a whole SET clause placed in the SQL text, and it reaches all items of the
    // document.
    for (const auto& k : erros)
        c().exec(QStringLiteral("UPDATE ITEM_NOTA SET %1 WHERE ID_NOTA_FISCAL = (SELECT ID_NOTA_FISCAL FROM NOTA_FISCAL "
                                "WHERE NUMERO_DOCUMENTO = :DOC)")
                     .arg(QLatin1String(k.conjunto)),
                 {{"DOC", QString::fromLatin1(k.documento)}});
    // This update and the next put issue and entry into different months, one in each direction.
    // If incoming items were chosen by issue date, 72001 would appear and 71002 would be missing.
    c().exec("UPDATE NOTA_FISCAL SET DATA_EMISSAO = '2026-10-30' WHERE NUMERO_DOCUMENTO = '72001'");
    c().exec("UPDATE NOTA_FISCAL SET DATA_EMISSAO = '2026-09-28' WHERE NUMERO_DOCUMENTO = '71002'");
    // Turns the stored rows into one text, a line per row. Sorting by the row's own id keeps the
    // order in which the run stored them, so a single comparison covers content, number and order.
    auto inconsistencias = [this] {
        QStringList linhas;
        db::Query q;
        q.setSql("SELECT TIPO, ORIGEM, CODIGO_EMPRESA, BLOCO_EFD, NUMERO_DOCUMENTO, DATA_EMISSAO, DESCRICAO, "
                 "DESCRICAO_INCONSISTENCIA FROM APURACAO_PIS_COFINS_INCONSIST WHERE ID_APURACAO_PIS_COFINS = :ID "
                 "ORDER BY ID_APURACAO_PIS_COFINS_INCONSIST");
        q.bind("ID", outubro());
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QStringList l;
            for (int i = 0; i < q.fieldCount(); ++i) l << q.value(i).toString();
            linhas << l.join('|');
        }
        return linhas.join(QLatin1Char('\n')).toStdString();
    };
    const QString msg = QStringLiteral("|Valor de PIS/COFINS diferente da base de cálculo vezes a alíquota");
    // Outgoing rows come before incoming ones, and company comes before date: the branch's 5002 of
    // 12 October follows the head office's 5003 of 20 October. The item descriptions are read from
    // the database by item id, so those ids must belong to the documents named beside them.
    const std::string esperadas = QStringList{
        "S|Nota Fiscal|1|C100|5001|05/10/2026|" + c().scalar("SELECT DESCRICAO FROM ITEM_NOTA WHERE ID_ITEM_NOTA = 154").toString() + msg,
        "S|Nota Fiscal|1|C100|5003|20/10/2026|" + c().scalar("SELECT DESCRICAO FROM ITEM_NOTA WHERE ID_ITEM_NOTA = 156").toString() + msg,
        "S|Nota Fiscal|2|C100|5002|12/10/2026|" + c().scalar("SELECT DESCRICAO FROM ITEM_NOTA WHERE ID_ITEM_NOTA = 155").toString() + msg,
        "E|Nota Fiscal|1|C100|71002|28/09/2026|" + c().scalar("SELECT DESCRICAO FROM ITEM_NOTA WHERE ID_ITEM_NOTA = 160").toString() + msg,
        "E|Nota Fiscal|2|C100|71009|22/10/2026|" + c().scalar("SELECT DESCRICAO FROM ITEM_NOTA WHERE ID_ITEM_NOTA = 167").toString() + msg,
    }.join(QLatin1Char('\n')).toStdString();
    // The three runs follow one another on the same assessment without any cleaning in between, so
    // each has to replace the rows of the one before. If they were added, the second pass would
    // find ten rows instead of five.
    for (int regime : {1, 2, 1}) {
        c().exec("UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = :R WHERE ID_APURACAO_PIS_COFINS = :ID",
                 {{"R", regime}, {"ID", outubro()}});
        apura();
        EXPECT_EQ(inconsistencias(), esperadas) << "regime " << regime;
    }
    // Recalculates both taxes of all items in the table, not just of the documents changed above,
    // so no difference is left in any period.
    c().exec("UPDATE ITEM_NOTA SET VALOR_PIS = ROUND(BASE_CALCULO_PIS * ALIQUOTA_PIS / 100, 2), "
             "VALOR_COFINS = ROUND(BASE_CALCULO_COFINS * ALIQUOTA_COFINS / 100, 2)");
    for (int regime : {1, 2}) {
        c().exec("UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = :R WHERE ID_APURACAO_PIS_COFINS = :ID",
                 {{"R", regime}, {"ID", outubro()}});
        apura();
        // The rows of the last failing run are still stored when this loop begins, so an empty
        // text shows that a run with nothing to report also clears the old ones.
        EXPECT_EQ(inconsistencias(), "") << "regime " << regime;
    }
}

} // namespace
