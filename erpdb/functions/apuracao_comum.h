#pragma once
// What the stored code of the assessment shares: the company scope, statements bound by name, the periods, and
// the split of credit rows among the destinations of the revenue.
#include "erpdb/calculo/calculo_pis_cofins.h"
#include "platform/db/connection.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace erpdb::apuracao {

using Valores = std::vector<std::pair<QString, db::Value>>;

/// The company (:EMPRESA) and its own branches, not the associated companies.
inline const char* const kEscopo =
    "(SELECT :EMPRESA UNION SELECT CODIGO_EMPRESA_FILIAL FROM FILIAL WHERE CODIGO_EMPRESA = :EMPRESA AND COLIGADA = 0)";

/// A date column within :DATA_INICIAL and :DATA_FINAL, both days whole (the column may carry a time).
QString noPeriodo(const QString& coluna);

/// A statement prepared and bound by parameter name (any letter case); names it does not use are ignored.
std::unique_ptr<db::Statement> prepara(db::Connection& conn, const QString& sql, const Valores& valores = {});

/// The percentages of the common credits and of the presumed credits.
struct Percentuais {
    calculo::PorDestino comum, presumido;
};
/// Reads nt, mi, ex, nt_cp, mi_cp, ex_cp from args[first]...; empty values count as 0.
Percentuais percentuaisDe(const std::vector<db::Value>& args, std::size_t first);

/// The items of V (a view of the documents' items) whose document is of the company scope and dated in the period
/// by `colunaData` of NOTA_FISCAL (parameters :EMPRESA, :DATA_INICIAL, :DATA_FINAL). The period's documents come
/// as a list of ids, so that their items are read in the order they are stored, each page once, rather than day
/// by day across the whole table; statements that show the rows name their order.
QString doPeriodo(const char* colunaData);

/// The appropriation method of the assessment (proportional when it is unknown).
calculo::Metodo metodoDaApuracao(db::Connection& conn, const db::Value& idApuracao);

/// The incoming items of the company scope entered in the period, with the given columns of
/// V_NOTA_ENTRADA_PIS_COFINS V (parameters :EMPRESA, :DATA_INICIAL, :DATA_FINAL).
QString notasEntradaDoPeriodo(const QString& colunas);

/// A situation code as a number (-1 when empty or not a number).
int cstDe(const db::Value& v);

/// The split of one credit row: PIS and COFINS by destination, the kind of credit ('C' basic, 'P' presumed, 0
/// none) and its credit type. Presumed credits are split by the presumed-credit percentages.
struct RateioLinha {
    calculo::Divisao pis, cofins;
    char tipo = 0;
    int codigoTipo = 0;
};
RateioLinha rateiaLinha(int cstPis, int cstCofins, double basePis, double valorPis, double baseCofins,
                        double valorCofins, double aliquotaPis, double aliquotaCofins, int cfop,
                        const Percentuais& percentuais, calculo::Metodo metodo, bool comCredito);

/// Rows of a statement with credit columns (CST_PIS, BASE_CALCULO_PIS, VALOR_PIS, ALIQUOTA_PIS and the COFINS
/// twins) and the split of each row's credit by the destinations its situation is linked to: the columns
/// BASE_PIS_MI ... VALOR_COFINS_EX, TIPO_CREDITO ('C' basic credit, 'P' presumed credit, empty without credit)
/// and, when the statement has none, CODIGO_TIPO_CREDITO. Columns of those names in the statement are replaced.
class LinhasComRateio : public db::RowSource {
public:
    LinhasComRateio(std::unique_ptr<db::Statement> st, Percentuais percentuais, calculo::Metodo metodo, bool comCredito);
    /// The columns of the rows of a statement, with their declared types ("NAME TYPE").
    static QStringList colunas(db::Statement& st);

    bool next() override;
    db::Value column(int i) const override;
    const db::Statement* passthrough(int i, int* sourceColumn) const override;

private:
    struct Layout;
    void calcula();

    std::unique_ptr<db::Statement> st_;
    std::shared_ptr<const Layout> layout_;
    Percentuais percentuais_;
    calculo::Metodo metodo_;
    bool comCredito_;
    std::vector<db::Value> calculados_;
};

/// Registers a table function whose rows are those of `sql` split by LinhasComRateio. `bind` turns the call's
/// arguments into the statement's parameters and the split's percentages, method and regime.
struct Chamada {
    Valores parametros;
    Percentuais percentuais;
    calculo::Metodo metodo = calculo::Metodo::RateioProporcional;
    bool comCredito = true;
};
void registraListaComRateio(db::Connection& conn, const QString& nome, int argumentos, const QString& sql,
                            std::function<Chamada(db::Connection&, const std::vector<db::Value>&)> bind,
                            const QStringList& ordem = {});

} // namespace erpdb::apuracao
