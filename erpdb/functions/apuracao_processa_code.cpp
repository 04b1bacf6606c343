// The assessment run of ZOLVA_FIS.PKG_APURACAO_PIS_COFINS: presumido_metodo_abc stores the presumed-credit
// adjustment methods A, B and C in the assessment; ProcessaApuracaoPisCofins stores the period's contributions
// (PC_CONTRIBUICAO), credits (PC_APURACAO_CREDITO with their bases in PC_APURACAO_CREDITO_DETALHE) and the
// inconsistencies it finds (APURACAO_PIS_COFINS_INCONSIST). Neither commits: the caller's transaction holds them.
#include "erpdb/erpdb.h"
#include "erpdb/functions/apuracao_comum.h"
#include "erpdb/functions/linha_contribuicao.h"
#include "platform/core/decimal.h"
#include "platform/db/errors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace erpdb {
namespace {

using namespace apuracao;
using calculo::arredonda;

struct Entrada {
    db::Value empresa, inicio, fim, id;
    Percentuais percentuais;
};

Entrada entrada(db::Params& p) {
    auto v = [&p](const char* nome) {
        const db::Param* q = p.find(QString::fromLatin1(nome));
        return q ? q->value : db::Value();
    };
    Entrada e{v("P_CODIGO_EMPRESA"), v("P_DATA_INICIAL"), v("P_DATA_FINAL"), v("P_ID_APURACAO_PIS_COFINS"), {}};
    if (e.empresa.isNull() || e.inicio.isNull() || e.fim.isNull() || e.id.isNull())
        throw db::DatabaseError(QStringLiteral("ORA-20001: empresa, período e apuração são obrigatórios"));
    e.inicio = db::Value(e.inicio.toDate());
    e.fim = db::Value(e.fim.toDate());
    e.percentuais = percentuaisDe({v("P_PERCENTUAL_NT"), v("P_PERCENTUAL_MI"), v("P_PERCENTUAL_EX"),
                                   v("P_PERCENTUAL_NT_CP"), v("P_PERCENTUAL_MI_CP"), v("P_PERCENTUAL_EX_CP")},
                                  0);
    return e;
}

Valores periodo(const Entrada& e) {
    return {{"EMPRESA", e.empresa}, {"DATA_INICIAL", e.inicio}, {"DATA_FINAL", e.fim}, {"ID", e.id}};
}

// ---------------------------------------------------------------------------------------------- presumed credit

void presumidoMetodoAbc(db::Connection& c, db::Params& p) {
    const Entrada e = entrada(p);
    auto par = [&p](const char* nome) {
        const db::Param* q = p.find(QString::fromLatin1(nome));
        return q ? q->asFloat() : 0.0;
    };
    const double saidaBruta = par("P_PRESUMIDO_SAIDA_BRUTA"), saidaDevolucao = par("P_PRESUMIDO_SAIDA_DEVOLUCAO"),
                 saidaLiquida = par("P_PRESUMIDO_SAIDA_LIQUIDA");

    // Purchases with presumed credit, less the returns of purchases (CFOP 5201 to 5210, 6201 to 6210).
    auto entradas = prepara(c, QStringLiteral("SELECT COALESCE(SUM(V.BASE_CALCULO_PIS), 0) FROM V_NOTA_ENTRADA_PIS_COFINS V "
                                              "WHERE %1 AND V.NOTA_DEVOLUCAO = 0 "
                                              "AND CAST(V.CST_PIS AS INTEGER) BETWEEN 60 AND 66")
                                   .arg(doPeriodo("DATA_SAIDA_ENTRADA")),
                            periodo(e));
    entradas->step();
    const double entradaBruta = arredonda(entradas->column(0).toDouble());
    // Outgoing items: returns of purchases, and the MI and EX sales of the items of each method (the method's mark
    // asked first: most items use none).
    auto saidas = prepara(
        c, QStringLiteral(
               "SELECT COALESCE(SUM(CASE WHEN (V.CFOP >= 5201 AND V.CFOP < 5211) OR (V.CFOP >= 6201 AND V.CFOP < 6211) "
               "THEN V.VALOR_CONTABIL END), 0), "
               "COALESCE(SUM(CASE WHEN V.UTILIZA_METODO_PRESUMIDO_A = 1 AND V.RATEIO_CREDITO = 'MI' THEN V.TOTAL_RATEIO END), 0), "
               "COALESCE(SUM(CASE WHEN V.UTILIZA_METODO_PRESUMIDO_A = 1 AND V.RATEIO_CREDITO = 'EX' THEN V.TOTAL_RATEIO END), 0), "
               "COALESCE(SUM(CASE WHEN V.UTILIZA_METODO_PRESUMIDO_B = 1 AND V.RATEIO_CREDITO = 'MI' THEN V.TOTAL_RATEIO END), 0), "
               "COALESCE(SUM(CASE WHEN V.UTILIZA_METODO_PRESUMIDO_B = 1 AND V.RATEIO_CREDITO = 'EX' THEN V.TOTAL_RATEIO END), 0), "
               "COALESCE(SUM(CASE WHEN V.UTILIZA_METODO_PRESUMIDO_C = 1 AND V.RATEIO_CREDITO = 'MI' THEN V.TOTAL_RATEIO END), 0), "
               "COALESCE(SUM(CASE WHEN V.UTILIZA_METODO_PRESUMIDO_C = 1 AND V.RATEIO_CREDITO = 'EX' THEN V.TOTAL_RATEIO END), 0) "
               "FROM V_NOTA_SAIDA_PIS_COFINS V WHERE %1")
               .arg(doPeriodo("DATA_EMISSAO")),
        periodo(e));
    saidas->step();
    const double entradaDevolucao = arredonda(saidas->column(0).toDouble());
    const double entradaLiquida = arredonda(entradaBruta - entradaDevolucao);

    auto apuracao = prepara(c,
                            "SELECT UTILIZA_METODO_AJUS_PRESUMIDO, METODO_AJUS_ALIQUOTA_PIS_A, METODO_AJUS_ALIQUOTA_COFINS_A, "
                            "METODO_AJUS_ALIQUOTA_PIS_B, METODO_AJUS_ALIQUOTA_COFINS_B, METODO_AJUS_ALIQUOTA_PIS_C, "
                            "METODO_AJUS_ALIQUOTA_COFINS_C FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = :ID",
                            {{"ID", e.id}});
    if (!apuracao->step()) throw db::DatabaseError(QStringLiteral("ORA-01403: apuração não encontrada"));
    const bool usa = apuracao->column(0).toInt() == 1;

    Valores sets{{"ID", e.id},
                 {"SB", saidaBruta},
                 {"SD", saidaDevolucao},
                 {"SL", saidaLiquida},
                 {"EB", entradaBruta},
                 {"ED", entradaDevolucao},
                 {"EL", entradaLiquida}};
    QStringList colunas{"PRESUMIDO_SAIDA_BRUTA = :SB", "PRESUMIDO_SAIDA_DEVOLUCAO = :SD", "PRESUMIDO_SAIDA_LIQUIDO = :SL",
                        "PRESUMIDO_ENTRADA_BRUTA = :EB", "PRESUMIDO_ENTRADA_DEVOLUCAO = :ED",
                        "PRESUMIDO_ENTRADA_LIQUIDO = :EL"};
    const char* metodos[] = {"A", "B", "C"};
    for (int m = 0; m < 3; ++m) {
        const calculo::PresumidoMetodo r =
            usa ? calculo::presumidoMetodo(entradaLiquida, saidaLiquida, saidas->column(1 + 2 * m).toDouble(),
                                           saidas->column(2 + 2 * m).toDouble(), apuracao->column(1 + 2 * m).toDouble(),
                                           apuracao->column(2 + 2 * m).toDouble())
                : calculo::PresumidoMetodo{};
        const std::pair<const char*, double> valores[] = {
            {"VENDA_MI", r.vendaMi},           {"VENDA_EX", r.vendaEx},           {"RATEIO_PIS_MI", r.rateioMi},
            {"RATEIO_PIS_EX", r.rateioEx},     {"RATEIO_COFINS_MI", r.rateioMi},  {"RATEIO_COFINS_EX", r.rateioEx},
            {"BASE_PIS_MI", r.basePisMi},      {"BASE_PIS_EX", r.basePisEx},      {"BASE_COFINS_MI", r.baseCofinsMi},
            {"BASE_COFINS_EX", r.baseCofinsEx}, {"VALOR_PIS_MI", r.valorPisMi},   {"VALOR_PIS_EX", r.valorPisEx},
            {"VALOR_COFINS_MI", r.valorCofinsMi}, {"VALOR_COFINS_EX", r.valorCofinsEx}};
        for (const auto& [nome, valor] : valores) {
            const QString coluna = QStringLiteral("PRESUMIDO_%1_%2").arg(QLatin1String(nome), QLatin1String(metodos[m]));
            colunas << QStringLiteral("%1 = :%1").arg(coluna);
            sets.push_back({coluna, db::Value(valor)});
        }
    }
    auto upd = prepara(c, QStringLiteral("UPDATE APURACAO_PIS_COFINS SET %1 WHERE ID_APURACAO_PIS_COFINS = :ID")
                              .arg(colunas.join(", ")),
                       sets);
    upd->step();
}

// A rate as the engine groups and orders it: empty first, then numbers, then texts.
struct Aliquota {
    int classe = 0;
    double valor = 0;
    QString texto;
    explicit Aliquota(const db::Value& v)
        : classe(v.isNull() ? 0 : v.isNumeric() ? 1 : 2), valor(v.toDouble()), texto(classe == 2 ? v.toString() : QString()) {}
    bool operator<(const Aliquota& o) const {
        if (classe != o.classe) return classe < o.classe;
        return classe == 1 ? valor < o.valor : texto < o.texto;
    }
};

// Items whose PIS or COFINS differs from their base times their rate by more than the rounding of a cent (of V).
const char* const kDifereDaBase =
    "(ABS(COALESCE(V.VALOR_PIS, 0) - COALESCE(V.BASE_CALCULO_PIS, 0) * COALESCE(V.ALIQUOTA_PIS, 0) / 100) > 0.015 "
    "OR ABS(COALESCE(V.VALOR_COFINS, 0) - COALESCE(V.BASE_CALCULO_COFINS, 0) * COALESCE(V.ALIQUOTA_COFINS, 0) / 100) "
    "> 0.015)";

// Whether the period's outgoing and incoming items may hold such items: the steps that read all the items of a
// direction tell, so that the inconsistencies read again only a direction that has them.
struct Inconsistentes {
    bool saidas = true, entradas = true;
};

// ---------------------------------------------------------------------------------------------- contributions

// Key of a contribution line: tax type, contribution code, rate (in ten-thousandths).
using ChaveContribuicao = std::tuple<int, int, std::int64_t>;
struct Contribuicao {
    double receita = 0, base = 0, valor = 0, aliquota = 0;
};
using Linhas = std::map<ChaveContribuicao, Contribuicao>;

std::int64_t centavos(double valor) { return std::llround(arredonda(valor) * 100); }

// The line of a tax that takes an amount of the given code and rate, by the placement the file reads too; null
// when none does.
Contribuicao* linhaQueRecebe(Linhas& linhas, int imposto, std::optional<int> codigo, double aliquota) {
    std::vector<LinhaDeContribuicao> doImposto;
    std::vector<Contribuicao*> alvos;
    for (auto& [k, l] : linhas)
        if (std::get<0>(k) == imposto) {
            doImposto.push_back({std::get<1>(k), l.aliquota});
            alvos.push_back(&l);
        }
    const int i = apuracao::linhaQueRecebe(doImposto, codigo, aliquota);
    return i < 0 ? nullptr : alvos[std::size_t(i)];
}

// A manual adjustment of the contribution (PC_AJUSTE_CONTRIBUICAO) of type 0 (reduction) or 1 (increase).
struct AjusteContribuicao {
    std::int64_t id = 0;
    int imposto = 0;
    std::optional<int> codigo;
    double aliquota = 0, valor = 0;
    bool acrescimo = false;
};

// Those with a code first, increases before reductions, in the order they were entered.
std::vector<AjusteContribuicao> ajustesContribuicao(db::Connection& c, const Entrada& e) {
    auto st = prepara(c,
                      "SELECT ID_PC_AJUSTE_CONTRIBUICAO, CODIGO_TIPO_IMPOSTO, CODIGO_CONTRIBUICAO, ALIQUOTA, VALOR, "
                      "TIPO_AJUSTE FROM PC_AJUSTE_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID "
                      "AND TIPO_AJUSTE IN (0, 1) AND CODIGO_TIPO_IMPOSTO IN (3, 4) "
                      "ORDER BY CODIGO_CONTRIBUICAO IS NULL, TIPO_AJUSTE DESC, ID_PC_AJUSTE_CONTRIBUICAO",
                      {{"ID", e.id}});
    std::vector<AjusteContribuicao> ajustes;
    while (st->step())
        ajustes.push_back({st->column(0).toInt(), int(st->column(1).toInt()),
                           st->column(2).isNull() ? std::nullopt : std::optional<int>(int(st->column(2).toInt())),
                           st->column(3).toDouble(), arredonda(st->column(4).toDouble()), st->column(5).toInt() == 1});
    return ajustes;
}

// A code with adjustments at a rate but without a line that takes them gets a line of zero base at that rate
// (without a code, under the regime's code of the documents, `codigoPadrao`: 01, or 51 under the cumulative regime).
// They are all opened before any amount is placed, so that every amount is placed among the lines that are stored,
// as the file places it.
void abreLinhasDosAjustes(Linhas& linhas, const std::vector<AjusteContribuicao>& ajustes, int codigoPadrao) {
    for (const AjusteContribuicao& a : ajustes)
        if (a.aliquota > 0 && !linhaQueRecebe(linhas, a.imposto, a.codigo, a.aliquota))
            linhas[{a.imposto, a.codigo.value_or(codigoPadrao), aliquotaChave(a.aliquota)}].aliquota = a.aliquota;
}

// A reduction larger than what is left of the contribution of its line: the message names both.
[[noreturn]] void recusaReducao(const Linhas& linhas, const AjusteContribuicao& a, const Contribuicao& linha) {
    auto doisDigitos = [](int codigo) { return QStringLiteral("%1").arg(codigo, 2, 10, QChar('0')); };
    int codigoLinha = 0;
    for (const auto& [k, l] : linhas)
        if (&l == &linha) codigoLinha = std::get<1>(k);
    throw db::DatabaseError(
        QStringLiteral("ORA-20002: O ajuste de redução de %1 de %2 %3 é maior que a contribuição da sua linha "
                       "(código %4, alíquota %5 %), de %6. Corrija o ajuste antes de apurar o período.")
            .arg(a.imposto == 3 ? QStringLiteral("PIS") : QStringLiteral("COFINS"),
                 decimal::format(a.valor, 2, ',', '.'),
                 a.codigo ? QStringLiteral("do código %1").arg(doisDigitos(*a.codigo)) : QStringLiteral("sem código"),
                 doisDigitos(codigoLinha), decimal::format(linha.aliquota, 4),
                 decimal::format(arredonda(linha.valor), 2, ',', '.')));
}

// Calculation-base reductions larger than the base of their line would make its contribution negative: the message
// names the line, its base and what the adjustments leave of it.
[[noreturn]] void recusaReducaoDeBase(const Linhas& linhas, const Contribuicao& linha, double base) {
    int imposto = 0, codigo = 0;
    for (const auto& [k, l] : linhas)
        if (&l == &linha) std::tie(imposto, codigo, std::ignore) = k;
    throw db::DatabaseError(
        QStringLiteral("ORA-20002: Os ajustes de base de cálculo de %1 do código %2 (alíquota %3 %) levam a base da "
                       "sua linha, de %4, a %5. Corrija os ajustes antes de apurar o período.")
            .arg(imposto == 3 ? QStringLiteral("PIS") : QStringLiteral("COFINS"),
                 QStringLiteral("%1").arg(codigo, 2, 10, QChar('0')), decimal::format(linha.aliquota, 4),
                 decimal::format(arredonda(linha.base), 2, ',', '.'), decimal::format(base, 2, ',', '.')));
}

// The manual adjustments come into the line that takes them, increases first, so that the stored contribution is
// the one after adjustments that the closing page shows and from which the file's lines take their adjustments
// back. Those of a code without any line at a rate are held by a line of zero base and rate of that code. A
// reduction larger than what is left of its line would make the contribution negative: the run refuses it,
// naming it, before anything is stored.
void lancaAjustes(Linhas& linhas, std::vector<AjusteContribuicao> ajustes, int codigoPadrao) {
    std::stable_sort(ajustes.begin(), ajustes.end(), [](const AjusteContribuicao& a, const AjusteContribuicao& b) {
        return a.acrescimo != b.acrescimo ? a.acrescimo : a.id < b.id;
    });
    for (const AjusteContribuicao& a : ajustes) {
        Contribuicao* linha = linhaQueRecebe(linhas, a.imposto, a.codigo, a.aliquota);
        if (!linha) linha = &linhas[{a.imposto, a.codigo.value_or(codigoPadrao), 0}];
        if (a.acrescimo) {
            linha->valor += a.valor;
            continue;
        }
        if (centavos(a.valor) > centavos(linha->valor)) recusaReducao(linhas, a, *linha);
        linha->valor -= a.valor;
    }
}

// Under the cumulative regime a return of a taxed sale is excluded from the contribution: the PIS and COFINS of
// the period's incoming return notes come off the documents' line (`codigoItens`) of their rate, each note's
// amount of a rate rounded once, as the closing page takes them off and the file details each of them (M220/M620)
// under that line. Returns larger than what is left of that line, or of a rate the documents have no line of,
// would make the contribution negative: the run refuses them, naming the tax, the rate and the line, before
// anything is stored. The base stays that of the sales.
void deduzDevolucoes(db::Connection& c, const Entrada& e, Linhas& linhas, int codigoItens) {
    auto devolucoes = prepara(
        c, QStringLiteral("SELECT V.ID_NOTA_FISCAL, V.ALIQUOTA_PIS, V.VALOR_PIS, V.ALIQUOTA_COFINS, V.VALOR_COFINS "
                          "FROM V_NOTA_ENTRADA_PIS_COFINS V WHERE %1 "
                          "AND V.NOTA_DEVOLUCAO = 1 AND (V.VALOR_PIS > 0 OR V.VALOR_COFINS > 0)")
               .arg(doPeriodo("DATA_SAIDA_ENTRADA")),
        periodo(e));
    // Per tax, rate and note: the rate and the note's amount.
    std::map<std::tuple<int, std::int64_t, std::int64_t>, std::pair<double, double>> porNota;
    while (devolucoes->step())
        for (int imposto : {3, 4}) {
            const int coluna = imposto == 3 ? 1 : 3;
            const double valor = devolucoes->column(coluna + 1).toDouble();
            if (valor <= 0) continue;
            const double aliquota = devolucoes->column(coluna).toDouble();
            auto& nota = porNota[{imposto, aliquotaChave(aliquota), devolucoes->column(0).toInt()}];
            nota.first = aliquota;
            nota.second += valor;
        }
    // Per tax and rate: the rate and the sum of the notes' rounded amounts.
    std::map<std::pair<int, std::int64_t>, std::pair<double, std::int64_t>> porAliquota;
    for (const auto& [chave, nota] : porNota) {
        auto& soma = porAliquota[{std::get<0>(chave), std::get<1>(chave)}];
        soma.first = nota.first;
        soma.second += centavos(nota.second);
    }
    for (const auto& [chave, soma] : porAliquota) {
        const auto& [aliquota, valor] = soma;
        const int imposto = chave.first;
        Contribuicao* linha = linhaQueRecebe(linhas, imposto, codigoItens, aliquota);
        if (linha && aliquotaChave(linha->aliquota) != chave.second) linha = nullptr;
        const std::int64_t resta = linha ? centavos(linha->valor) : 0;
        if (valor > resta)
            throw db::DatabaseError(
                QStringLiteral("ORA-20002: As devoluções de vendas de %1 de %2 à alíquota de %3 % são maiores que "
                               "a contribuição da sua linha no período, de %4. Corrija as devoluções antes de apurar o "
                               "período.")
                    .arg(imposto == 3 ? QStringLiteral("PIS") : QStringLiteral("COFINS"),
                         decimal::format(double(valor) / 100, 2, ',', '.'), decimal::format(aliquota, 4),
                         decimal::format(double(resta) / 100, 2, ',', '.')));
        linha->valor -= double(valor) / 100;
    }
}

// Each line owes its base times its rate, rounded once: the items' own rounded contributions are not summed into
// it. The base is the documents' one with the line's calculation-base adjustments (PC_AJUSTE_CONTRIBUICAO_BC):
// those of its tax and code at its rate and, without a rate, those the placement of the file gives it (the code's
// line of the lowest rate), each once. The stored base stays the documents' one; the file's VL_BC_CONT_AJUS and
// VL_CONT_APUR carry the adjusted base and this contribution. Lines without a rate owe nothing of their own.
void contribuicaoDasLinhas(db::Connection& c, const Entrada& e, Linhas& linhas) {
    auto ajustes = prepara(c,
                           "SELECT CODIGO_TIPO_IMPOSTO, CODIGO_CONTRIBUICAO, ALIQUOTA, "
                           "CASE WHEN TIPO_AJUSTE = 1 THEN VALOR ELSE -VALOR END FROM PC_AJUSTE_CONTRIBUICAO_BC "
                           "WHERE ID_APURACAO_PIS_COFINS = :ID AND CODIGO_CONTRIBUICAO IS NOT NULL",
                           {{"ID", e.id}});
    std::map<const Contribuicao*, double> ajusteDe;
    while (ajustes->step()) {
        const int imposto = int(ajustes->column(0).toInt()), codigo = int(ajustes->column(1).toInt());
        const double aliquota = ajustes->column(2).toDouble();
        Contribuicao* linha = nullptr;
        if (aliquota == 0) linha = linhaQueRecebe(linhas, imposto, codigo, 0);
        else if (auto l = linhas.find({imposto, codigo, aliquotaChave(aliquota)}); l != linhas.end())
            linha = &l->second;
        if (linha && linha->aliquota > 0) ajusteDe[linha] += ajustes->column(3).toDouble();
    }
    for (auto& [k, linha] : linhas) {
        if (linha.aliquota <= 0) continue;
        const auto ajuste = ajusteDe.find(&linha);
        const double base = arredonda(linha.base) + (ajuste == ajusteDe.end() ? 0 : arredonda(ajuste->second));
        if (centavos(base) < 0) recusaReducaoDeBase(linhas, linha, base);
        linha.valor = calculo::contribuicao(base, linha.aliquota);
    }
}


// The contribution code of an entry of other contributions (PC_OUTRAS_CONTRIBUICOES): its type, 1 (basic rate) or 2
// (specific rates), is code 01 or 02 of the non-cumulative regime and 51 or 52 of the cumulative one.
int codigoDaOperacao(int tipo, int regime) { return regime == 2 && (tipo == 1 || tipo == 2) ? tipo + 50 : tipo; }

void processaContribuicoes(db::Connection& c, const Entrada& e, int regime, Inconsistentes& inconsistentes) {
    const int codigoItens = regime == 2 ? 51 : 1;
    // The contribution lines: per tax, code and rate, the revenue and base of the documents.
    Linhas linhas;
    auto soma = [&](int imposto, int codigo, double aliquota, double receita, double base) {
        if (aliquota <= 0) return;
        Contribuicao& l = linhas[{imposto, codigo, aliquotaChave(aliquota)}];
        l.aliquota = aliquota;
        l.receita += receita;
        l.base += base;
    };
    // The items that contribute (those of a destination of the revenue with a rate) summed per pair of rates, in
    // the order of the rates and each pair's items in the order they are read. All the period's items are read,
    // once, which also tells whether any is inconsistent.
    std::map<std::pair<Aliquota, Aliquota>, std::array<double, 3>> porAliquotas;
    auto itens = prepara(
        c, QStringLiteral("SELECT V.ALIQUOTA_PIS, V.ALIQUOTA_COFINS, V.VALOR_CONTABIL, V.BASE_CALCULO_PIS, "
                          "V.BASE_CALCULO_COFINS, V.RATEIO_CREDITO IN ('EX', 'MI', 'NT') AND "
                          "(V.ALIQUOTA_PIS > 0 OR V.ALIQUOTA_COFINS > 0), %1 FROM V_NOTA_SAIDA_PIS_COFINS V WHERE %2")
               .arg(QLatin1String(kDifereDaBase), doPeriodo("DATA_EMISSAO")),
        periodo(e));
    inconsistentes.saidas = false;
    while (itens->step()) {
        if (itens->column(6).toInt() == 1) inconsistentes.saidas = true;
        if (itens->column(5).toInt() != 1) continue;
        std::array<double, 3>& somas = porAliquotas[{Aliquota(itens->column(0)), Aliquota(itens->column(1))}];
        for (int i = 0; i < 3; ++i) somas[std::size_t(i)] += itens->column(2 + i).toDouble();
    }
    for (const auto& [aliquotas, somas] : porAliquotas) {
        soma(3, codigoItens, aliquotas.first.valor, somas[0], somas[1]);
        soma(4, codigoItens, aliquotas.second.valor, somas[0], somas[2]);
    }
    auto outras = prepara(c,
                          "SELECT ALIQUOTA_PIS, ALIQUOTA_COFINS, VALOR_OPERACAO, BASE_CALCULO_PIS, "
                          "BASE_CALCULO_COFINS, TIPO_CONTRIBUICAO FROM PC_OUTRAS_CONTRIBUICOES "
                          "WHERE ID_APURACAO_PIS_COFINS = :ID",
                          {{"ID", e.id}});
    while (outras->step()) {
        const int codigo = codigoDaOperacao(int(outras->column(5).toInt()), regime);
        const double receita = outras->column(2).toDouble();
        soma(3, codigo, outras->column(0).toDouble(), receita, outras->column(3).toDouble());
        soma(4, codigo, outras->column(1).toDouble(), receita, outras->column(4).toDouble());
    }
    const std::vector<AjusteContribuicao> manuais = ajustesContribuicao(c, e);
    abreLinhasDosAjustes(linhas, manuais, codigoItens);
    contribuicaoDasLinhas(c, e, linhas);
    if (regime == 2) deduzDevolucoes(c, e, linhas, codigoItens);
    lancaAjustes(linhas, manuais, codigoItens);
    prepara(c, "DELETE FROM PC_CONTRIBUICAO WHERE ID_APURACAO_PIS_COFINS = :ID", {{"ID", e.id}})->step();
    for (const auto& [k, l] : linhas)
        prepara(c,
                "INSERT INTO PC_CONTRIBUICAO (ID_APURACAO_PIS_COFINS, CODIGO_TIPO_IMPOSTO, CODIGO_CONTRIBUICAO, "
                "RECEITA_BRUTA, BASE_CALCULO, ALIQUOTA, VALOR_CONTRIBUICAO) VALUES (:ID, :IMPOSTO, :CODIGO, :RECEITA, "
                ":BASE, :ALIQUOTA, :VALOR)",
                {{"ID", e.id},
                 {"IMPOSTO", std::get<0>(k)},
                 {"CODIGO", std::get<1>(k)},
                 {"RECEITA", arredonda(l.receita)},
                 {"BASE", arredonda(l.base)},
                 {"ALIQUOTA", l.aliquota},
                 {"VALOR", arredonda(l.valor)}})
            ->step();
}

// ---------------------------------------------------------------------------------------------- credits

// Key of a credit: tax type, revenue type (1 MI, 2 NT, 3 EX), credit type, rate (ten-thousandths).
using ChaveCredito = std::tuple<int, int, int, std::int64_t>;
struct Credito {
    double aliquota = 0, base = 0, acrescimo = 0, reducao = 0;
    // Per credit base and situation: the whole base of the documents (stored as BASE_CALCULO_PIS_COFINS, the file's
    // VL_BC_TOT) and the part of this destination (BASE_CALCULO, its VL_BC).
    // The situation is a credit one (50 to 66): its two digits order as the number does.
    std::map<std::pair<int, int>, std::pair<double, double>> detalhes;
};

// A credit of the period that a later period already used must still cover all its uses: a run that would leave
// less is refused, naming the latest period that used it, before anything is stored.
void recusaCreditoAbaixoDoUsado(db::Connection& c, const Entrada& e) {
    auto st = prepara(c,
                      "SELECT C.CODIGO_TIPO_IMPOSTO, C.CODIGO_TIPO_RECEITA, C.CODIGO_TIPO_CREDITO, "
                      "COALESCE(C.VALOR_CREDITO_DISPONIVEL, 0), SUM(U.VALOR_CREDITO_UTILIZADO), "
                      "MAX(CASE WHEN DATE(U.PERIODO_UTILIZACAO) > DATE(:DATA_FINAL) THEN DATE(U.PERIODO_UTILIZACAO) END) "
                      "FROM PC_APURACAO_CREDITO C JOIN PC_UTILIZACAO_CREDITO U ON U.ID_PC_APURACAO_CREDITO = "
                      "C.ID_PC_APURACAO_CREDITO WHERE C.ID_APURACAO_PIS_COFINS = :ID AND (C.PERIODO_APURACAO = "
                      ":DATA_INICIAL OR C.PERIODO_APURACAO IS NULL) GROUP BY C.ID_PC_APURACAO_CREDITO "
                      "ORDER BY C.CODIGO_TIPO_IMPOSTO, C.CODIGO_TIPO_RECEITA, C.CODIGO_TIPO_CREDITO",
                      {{"ID", e.id}, {"DATA_INICIAL", e.inicio}, {"DATA_FINAL", e.fim}});
    while (st->step()) {
        const double disponivel = st->column(3).toDouble(), usado = st->column(4).toDouble();
        if (st->column(5).isNull() || centavos(usado) <= centavos(disponivel)) continue;
        const char* receitas[] = {"MI", "NT", "EX"};
        const int receita = int(st->column(1).toInt());
        throw db::DatabaseError(
            QStringLiteral("ORA-20003: O crédito de %1 %2 do tipo %3 deste período ficaria com %4, menos do que já foi "
                           "utilizado dele (%5), inclusive na apuração de %6. Desfaça a utilização de %6 antes de "
                           "apurar este período novamente.")
                .arg(st->column(0).toInt() == 3 ? QStringLiteral("PIS") : QStringLiteral("COFINS"),
                     QLatin1String(receita >= 1 && receita <= 3 ? receitas[receita - 1] : "?"),
                     QStringLiteral("%1").arg(st->column(2).toInt(), 2, 10, QChar('0')),
                     decimal::format(disponivel, 2, ',', '.'), decimal::format(arredonda(usado), 2, ',', '.'),
                     st->column(5).toDate().toString(QStringLiteral("MM/yyyy"))));
    }
}

void processaCreditos(db::Connection& c, const Entrada& e, int regime, Inconsistentes& inconsistentes) {
    std::map<ChaveCredito, Credito> creditos;
    if (regime != 2) {
        // Every credit row of the period split as the credit lists split it: the incoming items (all of them,
        // which also tells whether any is inconsistent), other credits, fixed-asset acquisitions and depreciation.
        const QString colunas = QStringLiteral(
            "CST_PIS, CST_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, %1, CAST(CODIGO_BASE_CREDITO AS INTEGER), "
            "BASE_CALCULO_PIS, VALOR_PIS, BASE_CALCULO_COFINS, VALOR_COFINS, %2, %3");
        QStringList fontes{QStringLiteral("SELECT %1 FROM V_NOTA_ENTRADA_PIS_COFINS V WHERE %2")
                               .arg(colunas.arg("NULL", "CFOP", QLatin1String(kDifereDaBase)),
                                    doPeriodo("DATA_SAIDA_ENTRADA"))};
        for (const char* tabela : {"PC_OUTROS_CREDITOS", "PC_AQUISICAO_BEM", "PC_DEPRECIACAO"})
            fontes << QStringLiteral("SELECT %1 FROM %2 WHERE ID_APURACAO_PIS_COFINS = :ID")
                          .arg(colunas.arg("CODIGO_TIPO_CREDITO", "NULL", "0"), tabela);
        const calculo::Metodo metodo = metodoDaApuracao(c, e.id);
        inconsistentes.entradas = false;
        for (const QString& fonte : fontes) {
            auto st = prepara(c, fonte, periodo(e));
            while (st->step()) {
                if (st->column(11).toInt() == 1) inconsistentes.entradas = true;
                const int cstPis = cstDe(st->column(0)), cstCofins = cstDe(st->column(1));
                const RateioLinha r = rateiaLinha(cstPis, cstCofins, st->column(6).toDouble(), st->column(7).toDouble(),
                                                  st->column(8).toDouble(), st->column(9).toDouble(),
                                                  st->column(2).toDouble(), st->column(3).toDouble(),
                                                  int(st->column(10).toDouble()), e.percentuais, metodo, true);
                if (!r.tipo) continue;
                const int tipo = st->column(4).isNull() ? r.codigoTipo : int(st->column(4).toInt());
                const int baseCredito = int(st->column(5).toInt());
                for (int imposto : {3, 4}) {
                    const bool pis = imposto == 3;
                    const int cst = pis ? cstPis : cstCofins;
                    if (!calculo::creditoBasico(cst) && !calculo::creditoPresumido(cst)) continue;
                    const calculo::Divisao& d = pis ? r.pis : r.cofins;
                    const double aliquota = st->column(pis ? 2 : 3).toDouble();
                    const double baseTotal = st->column(pis ? 6 : 8).toDouble();
                    for (calculo::Destino x : {calculo::MI, calculo::NT, calculo::EX}) {
                        if (d.base[x] == 0 && d.valor[x] == 0) continue;
                        Credito& cr = creditos[{imposto, x + 1, tipo, aliquotaChave(aliquota)}];
                        cr.aliquota = aliquota;
                        cr.base += d.base[x];
                        auto& det = cr.detalhes[{baseCredito, cst}];
                        det.first += baseTotal;
                        det.second += d.base[x];
                    }
                }
            }
        }
    }
    // Adjustments go to the credit of their tax, destination, type and rate.
    auto ajustes = prepara(c,
                           "SELECT CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_RECEITA, CODIGO_TIPO_CREDITO, ALIQUOTA, TIPO_AJUSTE, "
                           "SUM(VALOR) FROM PC_AJUSTE_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID "
                           "AND CODIGO_TIPO_RECEITA IN (1, 2, 3) AND TIPO_AJUSTE IN (0, 1) "
                           "GROUP BY CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_RECEITA, CODIGO_TIPO_CREDITO, ALIQUOTA, TIPO_AJUSTE",
                           {{"ID", e.id}});
    while (ajustes->step()) {
        const double aliquota = ajustes->column(3).toDouble();
        Credito& cr = creditos[{int(ajustes->column(0).toInt()), int(ajustes->column(1).toInt()),
                                int(ajustes->column(2).toInt()), aliquotaChave(aliquota)}];
        cr.aliquota = aliquota;
        (ajustes->column(4).toInt() == 1 ? cr.acrescimo : cr.reducao) += ajustes->column(5).toDouble();
    }

    // The period's own credits (of its own start, or without a period of origin): those already used keep their
    // rows (and uses) and take the new values; the others are written anew.
    const Valores chave{{"ID", e.id}, {"DATA_INICIAL", e.inicio}};
    prepara(c,
            "DELETE FROM PC_APURACAO_CREDITO_DETALHE WHERE ID_PC_APURACAO_CREDITO IN (SELECT ID_PC_APURACAO_CREDITO "
            "FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID AND (PERIODO_APURACAO = :DATA_INICIAL OR PERIODO_APURACAO IS NULL))",
            chave)
        ->step();
    prepara(c,
            "DELETE FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID AND (PERIODO_APURACAO = :DATA_INICIAL OR PERIODO_APURACAO IS NULL) "
            "AND NOT EXISTS (SELECT 1 FROM PC_UTILIZACAO_CREDITO U "
            "WHERE U.ID_PC_APURACAO_CREDITO = PC_APURACAO_CREDITO.ID_PC_APURACAO_CREDITO)",
            chave)
        ->step();
    prepara(c,
            "UPDATE PC_APURACAO_CREDITO SET BASE_CALCULO = 0, VALOR_CREDITO_APURADO = 0, VALOR_AJUSTE_ACRESCIMO = 0, "
            "VALOR_AJUSTE_REDUCAO = 0, VALOR_CREDITO_DISPONIVEL = 0 "
            "WHERE ID_APURACAO_PIS_COFINS = :ID AND (PERIODO_APURACAO = :DATA_INICIAL OR PERIODO_APURACAO IS NULL)",
            chave)
        ->step();
    for (const auto& [k, cr] : creditos) {
        // The credit of a line is its base times its rate, rounded once, as its contribution is.
        const double apurado = calculo::contribuicao(arredonda(cr.base), cr.aliquota), acrescimo = arredonda(cr.acrescimo),
                     reducao = arredonda(cr.reducao);
        // No credit is stored negative: reductions larger than the credit and its increases refuse the run.
        if (centavos(reducao) > centavos(apurado + acrescimo)) {
            const char* receitas[] = {"MI", "NT", "EX"};
            const int receita = std::get<1>(k);
            throw db::DatabaseError(
                QStringLiteral("ORA-20002: Os ajustes de redução do crédito de %1 %2 do tipo %3 (alíquota %4 %), de %5, "
                               "são maiores que o crédito apurado com seus acréscimos, de %6. Corrija os ajustes antes "
                               "de apurar o período.")
                    .arg(std::get<0>(k) == 3 ? QStringLiteral("PIS") : QStringLiteral("COFINS"),
                         QLatin1String(receita >= 1 && receita <= 3 ? receitas[receita - 1] : "?"),
                         QStringLiteral("%1").arg(std::get<2>(k), 2, 10, QChar('0')), decimal::format(cr.aliquota, 4),
                         decimal::format(reducao, 2, ',', '.'), decimal::format(arredonda(apurado + acrescimo), 2, ',', '.')));
        }
        Valores v{{"ID", e.id},
                  {"DATA_INICIAL", e.inicio},
                  {"EMPRESA", e.empresa},
                  {"IMPOSTO", std::get<0>(k)},
                  {"RECEITA", std::get<1>(k)},
                  {"TIPO", std::get<2>(k)},
                  {"ALIQUOTA", cr.aliquota},
                  {"BASE", arredonda(cr.base)},
                  {"APURADO", apurado},
                  {"ACRESCIMO", acrescimo},
                  {"REDUCAO", reducao},
                  {"DISPONIVEL", arredonda(apurado + acrescimo - reducao)}};
        db::Value id = c.scalar("SELECT ID_PC_APURACAO_CREDITO FROM PC_APURACAO_CREDITO WHERE ID_APURACAO_PIS_COFINS = :ID "
                                "AND (PERIODO_APURACAO = :DATA_INICIAL OR PERIODO_APURACAO IS NULL) AND CODIGO_TIPO_IMPOSTO = :IMPOSTO "
                                "AND CODIGO_TIPO_RECEITA = :RECEITA AND CODIGO_TIPO_CREDITO = :TIPO "
                                "AND ROUND(ALIQUOTA, 4) = ROUND(:ALIQUOTA, 4) AND ORIGEM_CREDITO = 0",
                                v);
        if (id.isNull()) {
            prepara(c,
                    "INSERT INTO PC_APURACAO_CREDITO (ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, CODIGO_TIPO_IMPOSTO, "
                    "CODIGO_TIPO_RECEITA, CODIGO_TIPO_CREDITO, BASE_CALCULO, ALIQUOTA, ORIGEM_CREDITO, PERIODO_APURACAO, "
                    "VALOR_CREDITO_APURADO, VALOR_AJUSTE_ACRESCIMO, VALOR_AJUSTE_REDUCAO, VALOR_CREDITO_DISPONIVEL) "
                    "VALUES (:ID, :EMPRESA, :IMPOSTO, :RECEITA, :TIPO, :BASE, :ALIQUOTA, 0, :DATA_INICIAL, :APURADO, "
                    ":ACRESCIMO, :REDUCAO, :DISPONIVEL)",
                    v)
                ->step();
            id = c.scalar("SELECT last_insert_rowid()");
        } else {
            v.push_back({"CREDITO", id});
            prepara(c,
                    "UPDATE PC_APURACAO_CREDITO SET BASE_CALCULO = :BASE, VALOR_CREDITO_APURADO = :APURADO, "
                    "VALOR_AJUSTE_ACRESCIMO = :ACRESCIMO, VALOR_AJUSTE_REDUCAO = :REDUCAO, "
                    "VALOR_CREDITO_DISPONIVEL = :DISPONIVEL WHERE ID_PC_APURACAO_CREDITO = :CREDITO",
                    v)
                ->step();
        }
        for (const auto& [d, bases] : cr.detalhes)
            prepara(c,
                    "INSERT INTO PC_APURACAO_CREDITO_DETALHE (ID_PC_APURACAO_CREDITO, CODIGO_BASE_CREDITO, "
                    "CODIGO_SITUACAO_PIS_COFINS, BASE_CALCULO, BASE_CALCULO_PIS_COFINS) VALUES (:CREDITO, :BASE, :CST, "
                    ":PARTE, :TOTAL)",
                    {{"CREDITO", id},
                     {"BASE", d.first},
                     {"CST", QStringLiteral("%1").arg(d.second, 2, 10, QChar('0'))},
                     {"TOTAL", arredonda(bases.first)},
                     {"PARTE", arredonda(bases.second)}})
                ->step();
    }
    recusaCreditoAbaixoDoUsado(c, e);
}

// ---------------------------------------------------------------------------------------------- inconsistencies

void processaInconsistencias(db::Connection& c, const Entrada& e, const Inconsistentes& inconsistentes) {
    prepara(c, "DELETE FROM APURACAO_PIS_COFINS_INCONSIST WHERE ID_APURACAO_PIS_COFINS = :ID", {{"ID", e.id}})->step();
    for (bool saida : {true, false}) {
        if (!(saida ? inconsistentes.saidas : inconsistentes.entradas)) continue;
        const char* data = saida ? "DATA_EMISSAO" : "DATA_SAIDA_ENTRADA";
        prepara(c,
                QStringLiteral("INSERT INTO APURACAO_PIS_COFINS_INCONSIST (ID_APURACAO_PIS_COFINS, TIPO, ORIGEM, "
                               "CODIGO_EMPRESA, BLOCO_EFD, NUMERO_DOCUMENTO, DATA_EMISSAO, DESCRICAO, "
                               "DESCRICAO_INCONSISTENCIA) SELECT :ID, '%1', 'Nota Fiscal', V.CODIGO_EMPRESA, V.BLOCO_EFD, "
                               "V.DOCUMENTO, V.DATA_EMISSAO, V.DESCRICAO, "
                               "'Valor de PIS/COFINS diferente da base de cálculo vezes a alíquota' "
                               "FROM %2 V WHERE %3 AND %4 ORDER BY V.CODIGO_EMPRESA, V.%5, V.ID_NOTA_FISCAL, "
                               "V.ID_ITEM_NOTA")
                    .arg(saida ? "S" : "E", saida ? "V_NOTA_SAIDA_PIS_COFINS" : "V_NOTA_ENTRADA_PIS_COFINS",
                         doPeriodo(data), QLatin1String(kDifereDaBase), QLatin1String(data)),
                periodo(e))
            ->step();
    }
}

void processaApuracao(db::Connection& c, db::Params& p) {
    const Entrada e = entrada(p);
    const db::Value regime = c.scalar(
        "SELECT CODIGO_INCIDENCIA_TRIBUTARIA FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = :ID", {{"ID", e.id}});
    Inconsistentes inconsistentes;
    processaContribuicoes(c, e, int(regime.toInt()), inconsistentes);
    processaCreditos(c, e, int(regime.toInt()), inconsistentes);
    processaInconsistencias(c, e, inconsistentes);
}

} // namespace

void registerApuracaoProcessaCode(db::Connection& conn) {
    conn.registerProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.PRESUMIDO_METODO_ABC", presumidoMetodoAbc);
    conn.registerProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.PROCESSAAPURACAOPISCOFINS", processaApuracao);
    apuracao::registraLinhaContribuicao(conn);
}

} // namespace erpdb
