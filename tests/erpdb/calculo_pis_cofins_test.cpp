// The assessment's arithmetic on its own: apportionment of the gross revenue, split of credits by the linked
// destinations, credit types, the contribution of a base, presumed-credit methods.
#include "erpdb/calculo/calculo_pis_cofins.h"

#include <gtest/gtest.h>

using namespace calculo;

namespace {

// Arguments run MI, NT, EX, so tres(800, 0, 200) in the tables below is 800 MI, nothing NT and 200
// EX.
PorDestino tres(double mi, double nt, double ex) {
    PorDestino p;
    p[MI] = mi;
    p[NT] = nt;
    p[EX] = ex;
    return p;
}

// Halves are judged on the decimal digits, not the binary value: 1.005 is stored slightly below
// its half, yet must give 1.01. 18.5625 gives 18.56, since the half in its fourth decimal must not
// carry into the second.
TEST(Arredonda, HalfAwayFromZeroOnTheDecimalDigits) {
    const struct {
        double valor;
        int casas;
        double esperado;
    } casos[] = {{1.005, 2, 1.01}, {0.285, 2, 0.29}, {-0.285, 2, -0.29}, {18.5625, 2, 18.56}, {9.28125, 2, 9.28},
                 {2.675, 2, 2.68}, {1.15, 1, 1.2},    {33.3333335, 6, 33.333334}, {100.0, 2, 100.0}, {0.0, 2, 0.0}};
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(arredonda(c.valor, c.casas), c.esperado) << c.valor << " " << c.casas;
}

TEST(RateioReceitaBruta, PercentagesAndReturns) {
    struct Caso {
        const char* nome;
        PorDestino vendas, devolucoes;
        bool deduzir;
        PorDestino rateio, percentual;
    } casos[] = {
        {"800/0/200", tres(800, 0, 200), tres(0, 0, 0), true, tres(800, 0, 200), tres(80, 0, 20)},
        {"no sales", tres(0, 0, 0), tres(0, 0, 0), true, tres(0, 0, 0), tres(0, 0, 0)},
        {"returns deducted", tres(1000, 500, 500), tres(100, 0, 0), true, tres(900, 500, 500),
         tres(900.0 * 100 / 1900, 500.0 * 100 / 1900, 100 - 900.0 * 100 / 1900 - 500.0 * 100 / 1900)},
        {"returns above the base stay whole", tres(800, 0, 200), tres(0, 0, 300), true, tres(800, 0, 200),
         tres(80, 0, 20)},
        {"returns equal to the base take it whole", tres(800, 0, 200), tres(0, 0, 200), true, tres(800, 0, 0),
         tres(100, 0, 0)},
        {"returns ignored unless asked", tres(800, 0, 200), tres(100, 0, 0), false, tres(800, 0, 200),
         tres(80, 0, 20)},
        {"thirds add up to 100", tres(1, 1, 1), tres(0, 0, 0), true, tres(1, 1, 1),
         tres(100.0 / 3, 100.0 / 3, 100 - 100.0 / 3 - 100.0 / 3)},
    };
    for (const Caso& c : casos) {
        const RateioReceita r = rateioReceitaBruta(c.vendas, c.devolucoes, c.deduzir);
        for (Destino d : {MI, NT, EX}) {
            EXPECT_DOUBLE_EQ(r.rateio[d], c.rateio[d]) << c.nome << " destination " << d;
            EXPECT_DOUBLE_EQ(r.percentual[d], c.percentual[d]) << c.nome << " destination " << d;
        }
        // Without sales the sum is 0; otherwise it must be 100. Rounding to six decimals keeps
        // binary noise from failing the check.
        const double soma = r.percentual.total();
        EXPECT_TRUE(soma == 0 || arredonda(soma, 6) == 100) << c.nome << " sums to " << soma;
    }
}

// The last call gives MI, and each call above it changes one of its arguments, showing which
// values alone lead to EX or NT.
TEST(RateioReceitaBruta, DestinationOfAReturn) {
    EXPECT_EQ(destinoDevolucao("EX", 1202, 1, 1.65), EX);
    EXPECT_EQ(destinoDevolucao("SP", 1503, 1, 1.65), EX);
    EXPECT_EQ(destinoDevolucao("SP", 2503, 1, 1.65), EX);
    EXPECT_EQ(destinoDevolucao("SP", 1202, 2, 1.65), NT);
    EXPECT_EQ(destinoDevolucao("SP", 1202, 1, 0), NT);
    EXPECT_EQ(destinoDevolucao("SP", 1202, 1, 1.65), MI);
}

// Codes 50 to 56 and 60 to 66 share one pattern by last digit: 0 to 2 link one destination, 3 to 5
// a pair, 6 all three. Codes 49 and 57 sit just outside the first range and link nothing.
TEST(Creditos, SituationsLinkTheirDestinations) {
    struct Caso {
        int cst;
        bool mi, nt, ex;
    } casos[] = {{50, 1, 0, 0}, {51, 0, 1, 0}, {52, 0, 0, 1}, {53, 1, 1, 0}, {54, 1, 0, 1}, {55, 0, 1, 1},
                 {56, 1, 1, 1}, {60, 1, 0, 0}, {61, 0, 1, 0}, {62, 0, 0, 1}, {63, 1, 1, 0}, {64, 1, 0, 1},
                 {65, 0, 1, 1}, {66, 1, 1, 1}, {1, 0, 0, 0},  {49, 0, 0, 0}, {57, 0, 0, 0}, {70, 0, 0, 0},
                 {98, 0, 0, 0}};
    for (const Caso& c : casos) {
        const Vinculos v = vinculosDaSituacao(c.cst);
        EXPECT_EQ(v.mi, c.mi) << c.cst;
        EXPECT_EQ(v.nt, c.nt) << c.cst;
        EXPECT_EQ(v.ex, c.ex) << c.cst;
    }
}

// Situation 50 gives type 1 or 8 depending on the other arguments. The code is the destination's
// hundred (MI 100, NT 200, EX 300) plus the type: NT with 6 is 206.
TEST(Creditos, TypesAndCodes) {
    EXPECT_EQ(tipoCredito(50, 1.65, 7.6, 1102), 1);
    EXPECT_EQ(tipoCredito(56, 0.8, 3.7, 1102), 2);
    EXPECT_EQ(tipoCredito(50, 2.1, 9.65, 3102), 8);
    EXPECT_EQ(tipoCredito(60, 0.99, 4.56, 1101), 6);
    EXPECT_EQ(codigoCredito(MI, 1), 101);
    EXPECT_EQ(codigoCredito(NT, 6), 206);
    EXPECT_EQ(codigoCredito(EX, 8), 308);
}

// Shares are relative to the linked destinations only. For 55 with 50/25/25, NT and EX hold 25 of
// 50 each, so half of 1.65 is 0.825, rounded to 0.83 for NT, and EX takes the remaining 0.82.
// Where both linked percentages are zero, NT takes the whole; direct appropriation gives MI
// everything although 54 links EX too.
TEST(Creditos, SplitByLinkedPercentages) {
    const PorDestino p = tres(80, 0, 20);
    struct Caso {
        const char* nome;
        int cst;
        PorDestino percentuais;
        Metodo metodo;
        double base, valor;
        PorDestino partesBase, partesValor;
    } casos[] = {
        {"56 by 80/0/20", 56, p, Metodo::RateioProporcional, 1000, 16.5, tres(800, 0, 200), tres(13.2, 0, 3.3)},
        {"53 MI and NT, NT has no revenue", 53, p, Metodo::RateioProporcional, 1000, 76, tres(1000, 0, 0),
         tres(76, 0, 0)},
        {"55 NT and EX", 55, tres(50, 25, 25), Metodo::RateioProporcional, 100, 1.65, tres(0, 50, 50),
         tres(0, 0.83, 0.82)},
        {"thirds keep the whole", 56, tres(33.333333, 33.333333, 33.333334), Metodo::RateioProporcional, 100, 7.6,
         tres(33.33, 33.33, 33.34), tres(2.53, 2.53, 2.54)},
        {"linked percentages all zero", 55, tres(100, 0, 0), Metodo::RateioProporcional, 300, 4.95,
         tres(0, 300, 0), tres(0, 4.95, 0)},
        {"direct appropriation", 54, p, Metodo::ApropriacaoDireta, 500, 8.25, tres(500, 0, 0), tres(8.25, 0, 0)},
        {"52 export only", 52, p, Metodo::RateioProporcional, 250, 19, tres(0, 0, 250), tres(0, 0, 19)},
        {"no credit", 1, p, Metodo::RateioProporcional, 250, 19, tres(0, 0, 0), tres(0, 0, 0)},
    };
    for (const Caso& c : casos) {
        const Divisao d = divideCredito(vinculosDaSituacao(c.cst), c.percentuais, c.base, c.valor, c.metodo);
        // Without a link the parts are all zero, so they can match the base only when at least one
        // destination is linked.
        if (vinculosDaSituacao(c.cst).algum())
            EXPECT_DOUBLE_EQ(arredonda(d.base.total()), arredonda(c.base)) << c.nome << " adds up to the whole";
        for (Destino x : {MI, NT, EX}) {
            EXPECT_DOUBLE_EQ(d.base[x], c.partesBase[x]) << c.nome << " base " << x;
            EXPECT_DOUBLE_EQ(d.valor[x], c.partesValor[x]) << c.nome << " value " << x;
        }
    }
}

// Three equal revenues: each destination takes its own third of a large credit, to the cent, and the parts add up
// to the whole.
TEST(Creditos, EqualSharesOfALargeBaseSplitToTheCent) {
    // The percentages go in unrounded: cut to six decimals, 33.333333 % of 1650000 is 549999.9945,
    // a cent short of the expected 550000.00 once rounded. EX takes what the two rounded bases
    // leave, hence its extra cent.
    const PorDestino terços = rateioReceitaBruta(tres(1000000, 1000000, 1000000), tres(0, 0, 0), true).percentual;
    const Divisao d = divideCredito(vinculosDaSituacao(56), terços, 100000000, 1650000, Metodo::RateioProporcional);
    for (Destino x : {MI, NT, EX}) EXPECT_DOUBLE_EQ(d.valor[x], 550000.00) << x;
    EXPECT_DOUBLE_EQ(d.base[MI], 33333333.33);
    EXPECT_DOUBLE_EQ(d.base[NT], 33333333.33);
    EXPECT_DOUBLE_EQ(d.base[EX], 33333333.34);
}

// A base times its rate, rounded once to the cent, half away from zero however the product is held: the ties the
// binary product puts just below the half (3,75 x 7,6 % is 0,285; 33,50 x 3 % is 1,005) round up.
TEST(Contribuicao, BaseTimesRateRoundedOnceToTheCent) {
    // 0.30 x 1.65 % is 0.00495 and gives 0.00; rounding first to three decimals would make 0.005
    // and then 0.01.
    const struct {
        double base, aliquota, esperado;
    } casos[] = {{10301.42, 1.65, 169.97},  {6273.50, 1.65, 103.51},     {6273.50, 7.6, 476.79},
                 {3.75, 7.6, 0.29},          {33.50, 3, 1.01},            {10.00, 1.65, 0.17},
                 {0.30, 1.65, 0.00},         {-3.75, 7.6, -0.29},         {333.33, 9.9, 33.00},
                 {12345678.91, 7.6, 938271.60}, {98765432109.87, 2.1, 2074074074.31}, {1500.50, 0.65, 9.75}};
    for (const auto& c : casos) EXPECT_DOUBLE_EQ(contribuicao(c.base, c.aliquota), c.esperado) << c.base << " x " << c.aliquota;
}

TEST(Presumido, MethodApportionsNetPurchasesBySales) {
    // Net purchases 10.000, net revenue 50.000 of which the method's items sold 20.000 at home and 5.000 abroad.
    const PresumidoMetodo m = presumidoMetodo(10000, 50000, 20000, 5000, 0.5775, 2.66);
    // Each share is sales over net revenue, 20000 / 50000 = 0.4, and scales the net purchases:
    // 10000 x 0.4 is a base of 4000, and 4000 x 0.5775 % is 23.10.
    EXPECT_DOUBLE_EQ(m.rateioMi, 0.4);
    EXPECT_DOUBLE_EQ(m.rateioEx, 0.1);
    EXPECT_DOUBLE_EQ(m.basePisMi, 4000);
    EXPECT_DOUBLE_EQ(m.valorPisMi, 23.1);
    EXPECT_DOUBLE_EQ(m.baseCofinsEx, 1000);
    EXPECT_DOUBLE_EQ(m.valorCofinsEx, 26.6);
    // Zero net revenue must give zero bases and values; a NaN from 0 / 0 would fail these
    // comparisons.
    const PresumidoMetodo vazio = presumidoMetodo(10000, 0, 0, 0, 0.5775, 2.66);
    EXPECT_EQ(vazio.basePisMi, 0);
    EXPECT_EQ(vazio.valorCofinsEx, 0);
}

} // namespace
