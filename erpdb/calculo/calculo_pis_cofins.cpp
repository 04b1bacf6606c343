/*
 * Free functions without shared state: each takes plain values and returns its result, and amounts
 * of money pass through arredonda. On the revenue side rateioReceitaBruta yields shares in the
 * form divideCredito takes as its percentages, while vinculosDaSituacao turns a credit situation
 * into the destinations that divideCredito may use. tipoCredito gives the type that codigoCredito
 * joins to a destination. contribuicao works in whole numbers and also prices both parts of
 * presumidoMetodo.
 */
#include "erpdb/calculo/calculo_pis_cofins.h"

#include "platform/core/decimal.h"

#include <cmath>

namespace calculo {

double arredonda(double valor, int casas) {
    // Away from a tie the nearest multiple is plain to see, and an integer divided by a power of ten is the double
    // nearest the decimal; at a tie (as held) the decimal digits decide.
    static const double escalas[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    // The range check keeps `casas` inside the table of scales. 1.005 at two places is held as
    // about 100.49999999999999 after scaling, within 1e-6 of a tie, so it goes to decimal::round;
    // std::round would give 1.00.
    if (casas >= 0 && casas <= 8) {
        const double x = valor * escalas[casas];
        if (std::fabs(x) < 1e15 && std::fabs(std::fabs(x - std::trunc(x)) - 0.5) > 1e-6)
            return std::round(x) / escalas[casas];
    }
    return decimal::round(valor, casas);
}

RateioReceita rateioReceitaBruta(const PorDestino& vendas, const PorDestino& devolucoes, bool deduzirDevolucao,
                                 std::array<Destino, 3> ordem) {
    RateioReceita r;
    for (Destino d : {MI, NT, EX}) {
        // Judged per destination: sales of 100 with returns of 120 stay 100, while returns of 100
        // leave 0.
        const bool deduz = deduzirDevolucao && devolucoes[d] <= vendas[d];
        r.rateio[d] = arredonda(deduz ? vendas[d] - devolucoes[d] : vendas[d]);
    }
    const double total = r.rateio.total();
    if (total == 0) return r;
    // Unrounded: a split by rounded shares misses cents on large bases (a third of 1.650.000,00 by 33,333333 %
    // is 549.999,99).
    for (Destino d : {MI, NT, EX}) r.percentual[d] = r.rateio[d] * 100 / total;
    // The balancing share is computed last, from the other two, so binary residue in the divisions
    // lands in ordem[0]; `ordem` must therefore name each destination once.
    r.percentual[ordem[0]] = 100 - r.percentual[ordem[1]] - r.percentual[ordem[2]];
    return r;
}

// The export test comes first, so a CFOP 1503 return of an untaxed item is EX, not NT.
Destino destinoDevolucao(const std::string& uf, int cfop, int tipoTributacao, double aliquotaPis) {
    if (uf == "EX" || cfop == 1503 || cfop == 2503) return EX;
    if (tipoTributacao != 1 || aliquotaPis == 0) return NT;
    return MI;
}

bool creditoBasico(int cst) { return cst >= 50 && cst <= 56; }
bool creditoPresumido(int cst) { return cst >= 60 && cst <= 66; }

Vinculos vinculosDaSituacao(int cst) {
    // Only the last digit is read below, so without this check situation 73 would pass for MI and
    // NT.
    if (!creditoBasico(cst) && !creditoPresumido(cst)) return {};
    switch (cst % 10) {
    case 0: return {true, false, false};
    case 1: return {false, true, false};
    case 2: return {false, false, true};
    case 3: return {true, true, false};
    case 4: return {true, false, true};
    case 5: return {false, true, true};
    default: return {true, true, true};
    }
}

// The order decides overlaps: situation 66 with CFOP 3102 gives 6, and an import at the basic
// rates gives 8, not 1.
int tipoCredito(int cst, double aliquotaPis, double aliquotaCofins, int cfop) {
    if (creditoPresumido(cst)) return 6;
    if (cfop >= 3000 && cfop < 4000) return 8;
    if (arredonda(aliquotaPis, 4) == kAliquotaPisNaoCumulativo &&
        arredonda(aliquotaCofins, 4) == kAliquotaCofinsNaoCumulativo)
        return 1;
    return 2;
}

int codigoCredito(Destino destino, int tipo) { return (destino + 1) * 100 + tipo; }

Divisao divideCredito(Vinculos vinculos, const PorDestino& percentuais, double base, double valor, Metodo metodo) {
    Divisao r;
    Destino ligados[3];
    int n = 0;
    double soma = 0;
    for (Destino d : {MI, NT, EX})
        if (vinculos[d]) {
            ligados[n++] = d;
            soma += percentuais[d];
        }
    if (n == 0) return r;
    // A zero sum must leave here, as it is the divisor below.
    if (metodo == Metodo::ApropriacaoDireta || soma == 0) {
        r.base[ligados[0]] = arredonda(base);
        r.valor[ligados[0]] = arredonda(valor);
        return r;
    }
    double restoBase = arredonda(base), restoValor = arredonda(valor);
    // Shares are relative to the linked sum, not to 100. With 56.25, 15.625 and 28.125 a base of
    // 100.00 gives 56.25 and 15.63, and the last takes 28.12; rounding its own share to 28.13
    // would total 100.01.
    for (int i = 0; i < n - 1; ++i) {
        const Destino d = ligados[i];
        r.base[d] = arredonda(base * percentuais[d] / soma);
        r.valor[d] = arredonda(valor * percentuais[d] / soma);
        restoBase -= r.base[d];
        restoValor -= r.valor[d];
    }
    r.base[ligados[n - 1]] = arredonda(restoBase);
    r.valor[ligados[n - 1]] = arredonda(restoValor);
    return r;
}

double contribuicao(double base, double aliquota) {
    // Cents times ten-thousandths of a percent is the product in millionths of a cent: whole numbers, so the one
    // rounding is exact however the two are held.
    const __int128 produto = __int128(std::llround(arredonda(base) * 100)) * std::llround(arredonda(aliquota, 4) * 1e4);
    // Division truncates toward zero, so the half added carries the product's sign. 123.45 at 0.65
    // is 12345 * 6500 = 80242500, which gives 80 cents.
    const __int128 centavos = (produto < 0 ? produto - 500000 : produto + 500000) / 1000000;
    return double(static_cast<long long>(centavos)) / 100;
}

PresumidoMetodo presumidoMetodo(double entradaLiquida, double saidaLiquida, double vendaMi, double vendaEx,
                                double aliquotaPis, double aliquotaCofins) {
    PresumidoMetodo m;
    m.vendaMi = arredonda(vendaMi);
    m.vendaEx = arredonda(vendaEx);
    // With no outgoing revenue there is nothing to divide by: the sales stay filled in and the
    // rest is zero.
    if (saidaLiquida == 0) return m;
    m.rateioMi = arredonda(m.vendaMi / saidaLiquida, 6);
    m.rateioEx = arredonda(m.vendaEx / saidaLiquida, 6);
    const double baseMi = arredonda(entradaLiquida * m.rateioMi);
    const double baseEx = arredonda(entradaLiquida * m.rateioEx);
    m.basePisMi = m.baseCofinsMi = baseMi;
    m.basePisEx = m.baseCofinsEx = baseEx;
    m.valorPisMi = contribuicao(baseMi, aliquotaPis);
    m.valorPisEx = contribuicao(baseEx, aliquotaPis);
    m.valorCofinsMi = contribuicao(baseMi, aliquotaCofins);
    m.valorCofinsEx = contribuicao(baseEx, aliquotaCofins);
    return m;
}

} // namespace calculo
