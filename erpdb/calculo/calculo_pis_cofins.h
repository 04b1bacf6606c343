#pragma once
// The arithmetic of the PIS/COFINS assessment, apart from the database and the screens: the apportionment of
// the gross revenue among the destinations of the revenue, the split of a credit among the destinations it is
// linked to, the credit situations and credit types of the EFD-Contribuições tables, the contribution of an
// adjusted base and the presumed-credit adjustment methods A, B and C. The stored code of the database calls it.
#include <array>
#include <string>

namespace calculo {

/// Destination of revenue and credit: taxed domestic market, untaxed domestic market, export.
enum Destino { MI = 0, NT = 1, EX = 2 };

/// Rates of the basic non-cumulative and cumulative regimes (percent).
constexpr double kAliquotaPisNaoCumulativo = 1.65;
constexpr double kAliquotaCofinsNaoCumulativo = 7.6;
constexpr double kAliquotaPisCumulativo = 0.65;
constexpr double kAliquotaCofinsCumulativo = 3.0;

/// One amount per destination.
struct PorDestino {
    std::array<double, 3> v{0, 0, 0};
    double& operator[](Destino d) { return v[d]; }
    double operator[](Destino d) const { return v[d]; }
    double total() const { return v[0] + v[1] + v[2]; }
};

/// Rounds half away from zero to `casas` decimals on the decimal digits.
double arredonda(double valor, int casas = 2);

// ------------------------------------------------------------------ gross revenue

struct RateioReceita {
    PorDestino rateio;      ///< apportionment base: the sales, less the returns unless they exceed them
    PorDestino percentual;  ///< share of each destination in percent; the three add up to 100 (or are all 0)
};

/// Apportionment of the gross revenue. Returns are deducted from their destination only when asked to and only
/// when they do not exceed its sales. The percentages are the exact shares (not rounded, so that a split by them
/// gives each destination its own cents), and the first destination of `ordem` takes what makes the three add up
/// to 100.
RateioReceita rateioReceitaBruta(const PorDestino& vendas, const PorDestino& devolucoes, bool deduzirDevolucao,
                                 std::array<Destino, 3> ordem = {EX, MI, NT});

/// Destination of a sales return: export when the party is abroad or the operation is a return of goods sent for
/// export (CFOP 1503, 2503); untaxed when the item is not taxed or has no PIS rate; else taxed domestic.
Destino destinoDevolucao(const std::string& uf, int cfop, int tipoTributacao, double aliquotaPis);

// ------------------------------------------------------------------ credits

/// Destinations a credit situation is linked to: 50/60 MI, 51/61 NT, 52/62 EX, 53/63 MI+NT, 54/64 MI+EX,
/// 55/65 NT+EX, 56/66 all three; no destination for any other situation.
struct Vinculos {
    bool mi = false, nt = false, ex = false;
    bool algum() const { return mi || nt || ex; }
    bool operator[](Destino d) const { return d == MI ? mi : d == NT ? nt : ex; }
};
Vinculos vinculosDaSituacao(int cst);
/// Basic credit situations (50 to 56).
bool creditoBasico(int cst);
/// Presumed credit situations (60 to 66).
bool creditoPresumido(int cst);

/// Credit type of the EFD table of credit types, without the destination digit: 6 presumed agro-industry credit
/// (situations 60-66), 8 imports (CFOP 3xxx), 1 basic rates (1,65 % and 7,6 %), 2 other rates.
int tipoCredito(int cst, double aliquotaPis, double aliquotaCofins, int cfop);
/// The EFD credit code: destination digit (1 MI, 2 NT, 3 EX) followed by the two digits of the type.
int codigoCredito(Destino destino, int tipo);

/// Appropriation method of common credits.
enum class Metodo { ApropriacaoDireta = 1, RateioProporcional = 2 };

struct Divisao {
    PorDestino base, valor;
};
/// Splits the base and the tax value of a credit among the destinations it is linked to, in proportion to their
/// percentages (proportional apportionment), the last linked destination taking the rounding remainder, so the
/// parts add up to the whole. Under direct appropriation, or when the linked percentages are all 0, the whole
/// goes to the first linked destination (MI, NT, EX). A situation linked to nothing gives zeros.
Divisao divideCredito(Vinculos vinculos, const PorDestino& percentuais, double base, double valor, Metodo metodo);

// ------------------------------------------------------------------ contribution

/// Contribution (or credit) of a base, taken to the cent, at a rate (percent, taken to four decimals): their exact
/// product, rounded once to the cent, half away from zero. A line of the assessment owes (or may deduct) this on its
/// whole base, not the sum of its items' own rounded values.
double contribuicao(double base, double aliquota);

// ------------------------------------------------------------------ presumed-credit adjustment methods

struct PresumidoMetodo {
    double vendaMi = 0, vendaEx = 0;   ///< net sales of the method's items to MI and EX
    double rateioMi = 0, rateioEx = 0; ///< their share of the net outgoing revenue (six decimals)
    double basePisMi = 0, valorPisMi = 0, basePisEx = 0, valorPisEx = 0;
    double baseCofinsMi = 0, valorCofinsMi = 0, baseCofinsEx = 0, valorCofinsEx = 0;
};
/// One adjustment method: the net presumed-credit purchases are apportioned by the method's MI and EX sales over
/// the net outgoing revenue, and the method's rates (percent) are applied to each part.
PresumidoMetodo presumidoMetodo(double entradaLiquida, double saidaLiquida, double vendaMi, double vendaEx,
                                double aliquotaPis, double aliquotaCofins);

} // namespace calculo
