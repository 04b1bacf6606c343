// PPL_RECEITA_BRUTA of ZOLVA_FIS.PKG_APURACAO_PIS_COFINS: the gross revenue of a period by destination of the
// revenue (MI, NT, EX), for the common and the presumed credits, with the apportionment percentages.
#include "erpdb/erpdb.h"
#include "erpdb/functions/apuracao_comum.h"

namespace erpdb {
namespace {

using namespace apuracao;
using calculo::PorDestino;

// Answers a table function call by running one or two grouped queries, adding their rows up in
// memory and handing back a small finished result set. The registration at the end ties the call
// to abre, which has receitaBruta fill two accumulators, common and presumed, passes each to
// calculo::rateioReceitaBruta and builds the rows from both. The accumulators must be complete
// before the apportionment, since the percentages depend on the sums of all destinations. Rows are
// matched to this column list by position alone, so a column added, removed or moved here needs
// the same change in abre.
const QStringList kColunas{
    "RATEIO_CREDITO VARCHAR", "DESCRICAO VARCHAR", "RECEITA NUMBER", "VALOR_DEVOLUCAO NUMBER", "VALOR_IPI NUMBER",
    "DESPESAS_ACESSORIAS NUMBER", "VALOR_ICMS_ST NUMBER", "RATEIO NUMBER", "PERCENTUAL NUMBER", "RECEITA_CP NUMBER",
    "VALOR_DEVOLUCAO_CP NUMBER", "VALOR_IPI_CP NUMBER", "DESPESAS_ACESSORIAS_CP NUMBER", "VALOR_ICMS_ST_CP NUMBER",
    "RATEIO_CP NUMBER", "PERCENTUAL_CP NUMBER", "DEDUZIR_DEVOLUCAO_VENDAS INTEGER", "PERC_MI NUMBER", "PERC_NT NUMBER",
    "PERC_EX NUMBER", "PERC_MI_CP NUMBER", "PERC_NT_CP NUMBER", "PERC_EX_CP NUMBER", "PRESUMIDO_SAIDA_BRUTA NUMBER",
    "PRESUMIDO_SAIDA_DEVOLUCAO NUMBER", "PRESUMIDO_SAIDA_LIQUITA NUMBER"};

// Holds rows already computed in full, so reading them touches the database no more. The cursor
// starts before the first row: next() must have returned true before column() is called, and
// column() checks neither the row nor the column index.
class Linhas : public db::RowSource {
public:
    explicit Linhas(std::vector<std::vector<db::Value>> linhas) : linhas_(std::move(linhas)) {}
    bool next() override { return ++atual_ < int(linhas_.size()); }
    db::Value column(int i) const override { return linhas_[std::size_t(atual_)][std::size_t(i)]; }

private:
    std::vector<std::vector<db::Value>> linhas_;
    int atual_ = -1;
};

// Anything other than EX or NT falls to MI. The sales query lets only the three codes through, so
// there MI stands for itself alone.
calculo::Destino destino(const QString& rateio) {
    return rateio == "EX" ? calculo::EX : rateio == "NT" ? calculo::NT : calculo::MI;
}

// Sales and returns of one kind (common or presumed credit) per destination.
struct Somas {
    // The amounts reported and the amount apportioned are kept apart: receita sums VALOR_CONTABIL,
    // while base sums TOTAL_RATEIO and is what the percentages are worked out from.
    PorDestino receita, devolucao, ipi, despesas, icmsSt, base;
};

// The sales of items whose material has a main product, with or without the classifications kept out of the
// presumed credit, and the returns entered in the period.
void receitaBruta(db::Connection& c, const Valores& periodo, bool deduzir, Somas& comum,
                                    Somas& presumido) {
    // Shared by both queries so that sales and returns cover the same materials. The inner join
    // drops items whose material has no main product; the left join keeps products without a
    // fiscal classification, whose flag then reads as 0.
    const QString juncao = QStringLiteral(
        "JOIN MATERIAL M ON M.CODIGO_MATERIAL = V.CODIGO_MATERIAL "
        "JOIN PRODUTO P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND P.PRINCIPAL = 1 "
        "LEFT JOIN CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL ");
    auto vendas = prepara(
        c, QStringLiteral("SELECT V.RATEIO_CREDITO, COALESCE(CF.NAO_PART_CRED_PRESUMIDO_EX, 0), SUM(V.VALOR_CONTABIL), "
                          "SUM(V.TOTAL_RATEIO), SUM(V.VALOR_ICMS_ST), SUM(V.DESPESAS_ACESSORIAS), SUM(V.VLR_IPI_ITEM) "
                          "FROM V_NOTA_SAIDA_PIS_COFINS V %1 WHERE V.CODIGO_EMPRESA IN %2 AND %3 "
                          "AND V.RATEIO_CREDITO IN ('EX', 'MI', 'NT') "
                          "GROUP BY V.RATEIO_CREDITO, COALESCE(CF.NAO_PART_CRED_PRESUMIDO_EX, 0)")
               .arg(juncao, QLatin1String(kEscopo), noPeriodo("V.DATA_EMISSAO")),
        periodo);
    // The flag is part of the grouping, so one destination can come in two rows and the sums must
    // add, not assign. With MI rows of 100 (flag 0) and 40 (flag 1), the common MI revenue is 140
    // and the presumed one 100.
    while (vendas->step()) {
        const calculo::Destino d = destino(vendas->column(0).toString());
        for (Somas* s : {&comum, &presumido}) {
            if (s == &presumido && vendas->column(1).toInt() == 1) continue;
            s->receita[d] += vendas->column(2).toDouble();
            s->base[d] += vendas->column(3).toDouble();
            s->icmsSt[d] += vendas->column(4).toDouble();
            s->despesas[d] += vendas->column(5).toDouble();
            s->ipi[d] += vendas->column(6).toDouble();
        }
    }
    // Without the deduction the returns are not even read, so the return columns get nothing from
    // them either.
    if (deduzir) {
        // Returns carry no destination code here: state, CFOP, taxation type and PIS rate are
        // grouped on because destinoDevolucao decides from them. GROUP BY goes by position, so it
        // must follow the select list. They sum TOTAL_RATEIO, the same measure as base.
        auto devolucoes = prepara(
            c, QStringLiteral("SELECT V.UF, V.CFOP, V.CODIGO_TIPO_TRIBUTACAO, V.ALIQUOTA_PIS, "
                              "COALESCE(CF.NAO_PART_CRED_PRESUMIDO_EX, 0), SUM(V.TOTAL_RATEIO) "
                              "FROM V_NOTA_ENTRADA_PIS_COFINS V %1 WHERE V.CODIGO_EMPRESA IN %2 AND %3 "
                              "AND V.NOTA_DEVOLUCAO = 1 GROUP BY 1, 2, 3, 4, 5")
                   .arg(juncao, QLatin1String(kEscopo), noPeriodo("V.DATA_SAIDA_ENTRADA")),
            periodo);
        while (devolucoes->step()) {
            const calculo::Destino d =
                calculo::destinoDevolucao(devolucoes->column(0).toString().toStdString(),
                                          int(devolucoes->column(1).toDouble()), int(devolucoes->column(2).toInt()),
                                          devolucoes->column(3).toDouble());
            comum.devolucao[d] += devolucoes->column(5).toDouble();
            if (devolucoes->column(4).toInt() != 1) presumido.devolucao[d] += devolucoes->column(5).toDouble();
        }
    }
}

// Regime 2 gives no rows at all, while a null regime goes on as usual. Otherwise three rows come
// out, even for a period without sales.
std::unique_ptr<db::RowSource> abre(db::Connection& c, const std::vector<db::Value>& a) {
    // Nothing under the cumulative regime.
    if (!a[4].isNull() && a[4].toInt() == 2) return std::make_unique<Linhas>(std::vector<std::vector<db::Value>>{});
    const bool deduzir = a[3].toInt() == 1;
    Somas comum, presumido;
    receitaBruta(c, {{"EMPRESA", a[0]}, {"DATA_INICIAL", a[1]}, {"DATA_FINAL", a[2]}}, deduzir, comum, presumido);
    const calculo::RateioReceita rc = calculo::rateioReceitaBruta(comum.base, comum.devolucao, deduzir);
    const calculo::RateioReceita rp = calculo::rateioReceitaBruta(presumido.base, presumido.devolucao, deduzir);
    // Amounts are rounded only here, after all summing; the percentages go out as the
    // apportionment returned them.
    auto arr = [](double v) { return db::Value(calculo::arredonda(v)); };
    // The order of this array is the order of the rows.
    const std::pair<calculo::Destino, const char*> destinos[] = {
        {calculo::EX, "Exportação"}, {calculo::MI, "Tributado - Mercado Interno"},
        {calculo::NT, "Não Tributado - Mercado Interno"}};
    std::vector<std::vector<db::Value>> linhas;
    for (const auto& [d, descricao] : destinos) {
        // From DEDUZIR_DEVOLUCAO_VENDAS on, the last ten values do not depend on the destination
        // and repeat on each row, so a caller can read them from whichever row it has.
        linhas.push_back({db::Value(d == calculo::EX ? "EX" : d == calculo::MI ? "MI" : "NT"), db::Value(descricao),
                          arr(comum.receita[d]), arr(comum.devolucao[d]), arr(comum.ipi[d]), arr(comum.despesas[d]),
                          arr(comum.icmsSt[d]), arr(rc.rateio[d]), db::Value(rc.percentual[d]),
                          arr(presumido.receita[d]), arr(presumido.devolucao[d]), arr(presumido.ipi[d]),
                          arr(presumido.despesas[d]), arr(presumido.icmsSt[d]), arr(rp.rateio[d]),
                          db::Value(rp.percentual[d]), db::Value(deduzir ? 1 : 0), db::Value(rc.percentual[calculo::MI]),
                          db::Value(rc.percentual[calculo::NT]), db::Value(rc.percentual[calculo::EX]),
                          db::Value(rp.percentual[calculo::MI]), db::Value(rp.percentual[calculo::NT]),
                          db::Value(rp.percentual[calculo::EX]), arr(comum.receita.total()),
                          arr(comum.devolucao.total()), arr(rc.rateio.total())});
    }
    return std::make_unique<Linhas>(std::move(linhas));
}

} // namespace

void registerApuracaoReceitaCode(db::Connection& conn) {
    // The callback outlives this call and keeps only the pointer, so the connection must exist for
    // as long as the function can be called.
    db::Connection* c = &conn;
    // PPL_RECEITA_BRUTA(company, start, end, deduct returns, regime): one row per destination, EX, MI, NT.
    db::TableFunction fn;
    // abre reads a[0] to a[4] without checking the size, so this count must cover them.
    fn.arguments = 5;
    fn.columns = [] { return kColunas; };
    fn.open = [c](const std::vector<db::Value>& a) { return abre(*c, a); };
    conn.registerTableFunction("PKG_APURACAO_PIS_COFINS_PPL_RECEITA_BRUTA", std::move(fn));
}

} // namespace erpdb
