/*
 * Builds the SQL conditions, bound statements and credit split that the assessment's table
 * functions share. Opening a list registered by registraListaComRateio turns the call's arguments
 * into a Chamada, binds the statement through prepara and wraps it in LinhasComRateio. That row
 * source steps the statement, has rateiaLinha split the row, and serves statement columns mixed
 * with computed ones. Layout settles which is which from the column names.
 */
#include "erpdb/functions/apuracao_comum.h"

#include "platform/db/errors.h"

namespace erpdb::apuracao {

QString noPeriodo(const QString& coluna) {
    // The end is exclusive on the following day, so a time on the last day still counts: with
    // DATA_FINAL 2024-01-31, a row of 2024-01-31 18:30 is below 2024-02-01 and is kept.
    return QStringLiteral("%1 >= DATE(:DATA_INICIAL) AND %1 < DATE(:DATA_FINAL, '+1 day')").arg(coluna);
}

QString doPeriodo(const char* colunaData) {
    return QStringLiteral("V.ID_NOTA_FISCAL IN (SELECT N.ID_NOTA_FISCAL FROM NOTA_FISCAL N WHERE N.CODIGO_EMPRESA IN %1 "
                          "AND %2)")
        .arg(QLatin1String(kEscopo), noPeriodo(QStringLiteral("N.%1").arg(QLatin1String(colunaData))));
}

std::unique_ptr<db::Statement> prepara(db::Connection& conn, const QString& sql, const Valores& valores) {
    auto st = conn.driver().prepare(sql);
    for (int i = 1, n = st->parameterCount(); i <= n; ++i) {
        const QString nome = st->parameterName(i);
        db::Value v;
        bool achou = false;
        for (const auto& [k, valor] : valores)
            if (k.compare(nome, Qt::CaseInsensitive) == 0) {
                v = valor;
                achou = true;
                break;
            }
        // A null given by the caller counts as found and is bound; only a name missing from the
        // list stops here, before the statement runs.
        if (!achou) throw db::DatabaseError(QStringLiteral("No value for parameter '%1'").arg(nome));
        // Dates are compared as ISO text.
        if (v.type() == db::FieldType::Date || v.type() == db::FieldType::DateTime) v = db::Value(v.toSqlText());
        st->bind(i, v);
    }
    return st;
}

// The arguments come as NT, MI, EX, not in the order of the computed columns (MI, NT, EX), hence
// the assignment by name. Positions past the end read as 0.
Percentuais percentuaisDe(const std::vector<db::Value>& a, std::size_t first) {
    auto num = [&a](std::size_t i) { return i < a.size() ? a[i].toDouble() : 0.0; };
    Percentuais p;
    p.comum[calculo::NT] = num(first);
    p.comum[calculo::MI] = num(first + 1);
    p.comum[calculo::EX] = num(first + 2);
    p.presumido[calculo::NT] = num(first + 3);
    p.presumido[calculo::MI] = num(first + 4);
    p.presumido[calculo::EX] = num(first + 5);
    return p;
}

calculo::Metodo metodoDaApuracao(db::Connection& conn, const db::Value& id) {
    if (id.isNull()) return calculo::Metodo::RateioProporcional;
    const db::Value m = conn.scalar(
        "SELECT METODO_APROPRIACAO_CREDITOS FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = :ID", {{"ID", id}});
    // Only a stored 1 means direct appropriation; null and other numbers fall back to
    // proportional.
    return !m.isNull() && m.toInt() == 1 ? calculo::Metodo::ApropriacaoDireta : calculo::Metodo::RateioProporcional;
}

// ---------------------------------------------------------------------------------------------- split rows

namespace {

// The position here is the index in calculados_. calcula() fills the twelve amounts by offset (0,
// 3, 6, 9) plus destination, so the groups of three must stay in the order MI, NT, EX.
const char* const kCalculadas[] = {"BASE_PIS_MI",     "BASE_PIS_NT",     "BASE_PIS_EX",     "VALOR_PIS_MI",
                                   "VALOR_PIS_NT",    "VALOR_PIS_EX",    "BASE_COFINS_MI",  "BASE_COFINS_NT",
                                   "BASE_COFINS_EX",  "VALOR_COFINS_MI", "VALOR_COFINS_NT", "VALOR_COFINS_EX",
                                   "TIPO_CREDITO",    "CODIGO_TIPO_CREDITO"};
// Must follow kCalculadas: the count bounds the loop in Layout and sizes calculados_.
constexpr int kTipoCredito = 12, kCodigoTipoCredito = 13, kNumCalculadas = 14;

const char* nomeDoTipo(db::FieldType t) {
    switch (t) {
    case db::FieldType::Integer: return "INTEGER";
    case db::FieldType::Float: return "NUMBER";
    case db::FieldType::Text: return "VARCHAR";
    case db::FieldType::Date: return "DATE";
    case db::FieldType::DateTime: return "DATETIME";
    case db::FieldType::Blob: return "BLOB";
    default: return "";
    }
}

int indice(db::Statement& st, const char* nome) {
    for (int i = 0; i < st.columnCount(); ++i)
        if (st.columnName(i).compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

} // namespace

// Text codes are trimmed and must parse whole: '06' gives 6 and ' 50 ' gives 50, while '' and '5A'
// give -1.
int cstDe(const db::Value& v) {
    if (v.isNull()) return -1;
    if (v.type() == db::FieldType::Integer) return v.toInt();
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : -1;
}

QString notasEntradaDoPeriodo(const QString& colunas) {
    return QStringLiteral("SELECT %1 FROM V_NOTA_ENTRADA_PIS_COFINS V WHERE V.CODIGO_EMPRESA IN %2 AND %3")
        .arg(colunas, QLatin1String(kEscopo), noPeriodo("V.DATA_SAIDA_ENTRADA"));
}

RateioLinha rateiaLinha(int cstPis, int cstCofins, double basePis, double valorPis, double baseCofins,
                        double valorCofins, double aliquotaPis, double aliquotaCofins, int cfop,
                        const Percentuais& percentuais, calculo::Metodo metodo, bool comCredito) {
    RateioLinha r;
    // One presumed code is enough to make the whole row presumed, even when the other tax has a
    // basic code.
    const bool presumido = calculo::creditoPresumido(cstPis) || calculo::creditoPresumido(cstCofins);
    const bool credito = presumido || calculo::creditoBasico(cstPis) || calculo::creditoBasico(cstCofins);
    if (!credito) return r;
    r.tipo = presumido ? 'P' : 'C';
    // When just one tax has a presumed code, the larger code is passed: a missing PIS code (-1)
    // beside a presumed COFINS code of 60 gives 60.
    r.codigoTipo = calculo::tipoCredito(presumido ? std::max(cstPis, cstCofins) : cstPis, aliquotaPis, aliquotaCofins, cfop);
    // Without comCredito the kind and credit type are still reported; just the split is left at
    // its defaults.
    if (!comCredito) return r;
    const calculo::PorDestino& perc = presumido ? percentuais.presumido : percentuais.comum;
    // Each tax takes its destinations from its own code, but both share the percentages chosen
    // above.
    r.pis = calculo::divideCredito(calculo::vinculosDaSituacao(cstPis), perc, basePis, valorPis, metodo);
    r.cofins = calculo::divideCredito(calculo::vinculosDaSituacao(cstCofins), perc, baseCofins, valorCofins, metodo);
    return r;
}

struct LinhasComRateio::Layout {
    int fonte = 0;  // columns of the statement
    int cstPis = -1, cstCofins = -1, basePis = -1, valorPis = -1, baseCofins = -1, valorCofins = -1;
    int aliquotaPis = -1, aliquotaCofins = -1, cfop = -1;
    std::vector<int> substitui;      // per statement column: index of the computed value replacing it, or -1
    std::vector<int> acrescentadas;  // computed values appended after the statement's columns
    QStringList nomes;

    explicit Layout(db::Statement& st) {
        fonte = st.columnCount();
        cstPis = indice(st, "CST_PIS");
        cstCofins = indice(st, "CST_COFINS");
        basePis = indice(st, "BASE_CALCULO_PIS");
        valorPis = indice(st, "VALOR_PIS");
        baseCofins = indice(st, "BASE_CALCULO_COFINS");
        valorCofins = indice(st, "VALOR_COFINS");
        aliquotaPis = indice(st, "ALIQUOTA_PIS");
        aliquotaCofins = indice(st, "ALIQUOTA_COFINS");
        cfop = indice(st, "CFOP");
        substitui.assign(std::size_t(fonte), -1);
        for (int c = 0; c < fonte; ++c) nomes << QStringLiteral("%1 %2").arg(st.columnName(c), nomeDoTipo(st.columnType(c)));
        for (int k = 0; k < kNumCalculadas; ++k) {
            const int i = indice(st, kCalculadas[k]);
            // A credit type chosen on the row (other credits, fixed assets) stays as it is.
            if (i >= 0 && k == kCodigoTipoCredito) continue;
            if (i >= 0) {
                // For example, when the statement has its own TIPO_CREDITO at column 4,
                // substitui[4] becomes 12 and column 4 shows the computed kind.
                substitui[std::size_t(i)] = k;
            } else {
                // Appended values are numbered after the statement's columns, and nomes grows in
                // step. With 20 columns and none of these names among them, BASE_PIS_MI is column
                // 20 and CODIGO_TIPO_CREDITO column 33.
                acrescentadas.push_back(k);
                nomes << QStringLiteral("%1 %2").arg(QLatin1String(kCalculadas[k]),
                                                     k == kTipoCredito ? QStringLiteral("VARCHAR")
                                                     : k == kCodigoTipoCredito ? QStringLiteral("INTEGER")
                                                                               : QStringLiteral("NUMBER"));
            }
        }
    }
};

// The layout is read from *st_ because the parameter has been moved from by then. This needs st_
// declared before layout_ in the class, as members are initialized in that order.
LinhasComRateio::LinhasComRateio(std::unique_ptr<db::Statement> st, Percentuais percentuais, calculo::Metodo metodo,
                                 bool comCredito)
    : st_(std::move(st)), layout_(std::make_shared<Layout>(*st_)), percentuais_(percentuais), metodo_(metodo),
      comCredito_(comCredito), calculados_(kNumCalculadas) {}

QStringList LinhasComRateio::colunas(db::Statement& st) { return Layout(st).nomes; }

// The split is worked out here once per row, so column() can be called repeatedly and in any order
// without computing it again.
bool LinhasComRateio::next() {
    if (!st_->step()) return false;
    calcula();
    return true;
}

db::Value LinhasComRateio::column(int i) const {
    const Layout& l = *layout_;
    if (i < l.fonte) {
        const int k = l.substitui[std::size_t(i)];
        return k >= 0 ? calculados_[std::size_t(k)] : st_->column(i);
    }
    const std::size_t extra = std::size_t(i - l.fonte);
    return extra < l.acrescentadas.size() ? calculados_[std::size_t(l.acrescentadas[extra])] : db::Value();
}

const db::Statement* LinhasComRateio::passthrough(int i, int* sourceColumn) const {
    const Layout& l = *layout_;
    // Replaced and appended columns have no source in the statement: the result is null,
    // sourceColumn stays unset, and the value has to come from column().
    if (i >= l.fonte || l.substitui[std::size_t(i)] >= 0) return nullptr;
    *sourceColumn = i;
    return st_.get();
}

void LinhasComRateio::calcula() {
    const Layout& l = *layout_;
    // An amount, rate or CFOP column that the statement lacks counts as 0, and a missing situation
    // code as -1.
    auto num = [this](int i) { return i >= 0 ? st_->column(i).toDouble() : 0.0; };
    const RateioLinha r =
        rateiaLinha(l.cstPis >= 0 ? cstDe(st_->column(l.cstPis)) : -1, l.cstCofins >= 0 ? cstDe(st_->column(l.cstCofins)) : -1,
                    num(l.basePis), num(l.valorPis), num(l.baseCofins), num(l.valorCofins), num(l.aliquotaPis),
                    num(l.aliquotaCofins), int(num(l.cfop)), percentuais_, metodo_, comCredito_);
    // MI, NT and EX must number 0, 1 and 2: VALOR_COFINS_EX is 9 + 2 = 11, its place in
    // kCalculadas.
    for (calculo::Destino x : {calculo::MI, calculo::NT, calculo::EX}) {
        calculados_[std::size_t(x)] = db::Value(r.pis.base[x]);
        calculados_[std::size_t(3 + x)] = db::Value(r.pis.valor[x]);
        calculados_[std::size_t(6 + x)] = db::Value(r.cofins.base[x]);
        calculados_[std::size_t(9 + x)] = db::Value(r.cofins.valor[x]);
    }
    // The two kinds are shared by every row rather than made anew for each.
    static const db::Value basico(QStringLiteral("C")), presumido(QStringLiteral("P"));
    calculados_[kTipoCredito] = r.tipo == 'P' ? presumido : r.tipo == 'C' ? basico : db::Value();
    calculados_[kCodigoTipoCredito] = r.tipo ? db::Value(std::int64_t(r.codigoTipo)) : db::Value();
}

// The lambdas keep a pointer to conn, which must stay alive as long as the function can be called.
// bind runs at each opening, so percentages and method belong to that call.
void registraListaComRateio(db::Connection& conn, const QString& nome, int argumentos, const QString& sql,
                            std::function<Chamada(db::Connection&, const std::vector<db::Value>&)> bind,
                            const QStringList& ordem) {
    db::Connection* c = &conn;
    db::TableFunction fn;
    fn.arguments = argumentos;
    fn.orderedBy = ordem;
    fn.columns = [c, sql] {
        auto st = c->driver().prepare(sql);
        return LinhasComRateio::colunas(*st);
    };
    fn.open = [c, sql, bind](const std::vector<db::Value>& args) -> std::unique_ptr<db::RowSource> {
        const Chamada ch = bind(*c, args);
        return std::make_unique<LinhasComRateio>(prepara(*c, sql, ch.parametros), ch.percentuais, ch.metodo,
                                                 ch.comCredito);
    };
    conn.registerTableFunction(nome, std::move(fn));
}

} // namespace erpdb::apuracao
