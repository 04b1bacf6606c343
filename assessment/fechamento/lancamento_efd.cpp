/*
 * Prepares a run of the EFD-Contribuições writers for the closing page: it wraps the writers'
 * version table, proposes a file name, checks revenue codes and copies the assessment's figures
 * into a writer. The writer table is built once, on first use; the rest keeps no state between
 * calls. The result query has to be open before preencheEscritor, or the totals go in as zero.
 */
#include "assessment/fechamento/lancamento_efd.h"

#include "efd/escritores_efd.h"
#include "platform/db/query.h"

namespace apuracao {

const std::vector<EscritorEfd>& escritoresEfd() {
    static const std::vector<EscritorEfd> escritores = [] {
        std::vector<EscritorEfd> t;
        static const QStringList versoes = efd::versoesComEscritor();
        // versao is a bare pointer into these byte arrays, so they are static and live as long as
        // the table.
        static std::vector<QByteArray> nomes;
        nomes.reserve(std::size_t(versoes.size()));
        for (const QString& v : versoes) {
            nomes.push_back(v.toLatin1());
            t.push_back({nomes.back().constData(), [v] { return efd::criaEscritor(v); }});
        }
        return t;
    }();
    return escritores;
}

// The writers' own table decides, a version without a writer included.
std::unique_ptr<TF_ExportacaoEFDContribuicoes> criaEscritorEfd(const QString& versao) { return efd::criaEscritor(versao); }

// A period starting on 01/04/2014 gives 04, hence EFD-PIS-COFINS-04.txt. The year is not in the
// name, so April of two years proposes the same one.
QString nomeArquivoEfd(const QDate& inicio) {
    // The month: characters 4 and 5 of the start date written DD/MM/YYYY.
    return QStringLiteral("EFD-PIS-COFINS-") + inicio.toString(QStringLiteral("dd/MM/yyyy")).mid(3, 2) +
           QStringLiteral(".txt");
}

// A null id skips the query. Trimming keeps padding from spoiling the length test in
// codigoReceitaDctf.
QString codigoReceita(const db::Value& id) {
    if (id.isNull()) return {};
    db::Query q;
    q.setSql(QStringLiteral("SELECT CODIGO_RECEITA FROM CODIGO_RECEITA_PIS_COFINS WHERE ID_CODIGO_RECEITA_PIS_COFINS = :ID"));
    q.bind(QStringLiteral("ID"), id).open();
    return q.isEmpty() ? QString() : q.field(0).asString().trimmed();
}

bool codigoReceitaDctf(const QString& codigo) {
    if (codigo.size() != 6) return false;
    for (const QChar c : codigo)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

void preencheEscritor(TF_ExportacaoEFDContribuicoes& w, db::Dataset& r, db::Dataset& q, const EntradaEfd& e) {
    // A closed or empty result counts as 0.0 for each total.
    auto v = [&q](const char* c) { return q.active() && !q.isEmpty() ? q[QLatin1String(c)].asFloat() : 0.0; };
    w.fIdApuracao = int(r["ID_APURACAO_PIS_COFINS"].asInteger());
    w.fCodigoEmpresa = int(r["CODIGO_EMPRESA"].asInteger());
    w.fDataInicial = r["DATA_INICIAL"].asDate();
    w.fDataFinal = r["DATA_FINAL"].asDate();
    w.fDeduzirDevolucaoVendas = int(r["DEDUZIR_DEVOLUCAO_VENDAS"].asInteger());
    w.fNotasSaida = e.notasSaida;
    w.fNotasEntrada = e.notasEntrada;
    w.fValorContribuicaoPis = v("VALOR_CONTRIBUICAO_PIS") + v("VALOR_CONT_PIS_CUMULATIVO");
    w.fCreditoAtualPis = v("CREDITO_ATUAL_PIS");
    w.fCreditoAnteriorPis = v("CREDITO_ANTERIOR_PIS");
    w.fTotalPisDevido = v("TOTAL_PIS_DEVIDO");
    w.fValorContribuicaoCofins = v("VALOR_CONTRIBUICAO_COFINS") + v("VALOR_CONT_COFINS_CUMULATIVO");
    w.fCreditoAtualCofins = v("CREDITO_ATUAL_COFINS");
    w.fCreditoAnteriorCofins = v("CREDITO_ANTERIOR_COFINS");
    w.fTotalCofinsDevido = v("TOTAL_COFINS_DEVIDO");
    w.fCaminhoEfd = e.caminho;
}

namespace {

// The view and date column go into the SQL text, so they must be fixed names; company and dates
// are bound. The inner LIMIT 1 makes the count 0 or 1. DATE drops the time of day, so a document
// of 30/04 at 18:00 still falls in a period ending 30/04.
bool existe(db::Dataset& r, const char* visao, const char* data) {
    db::Query q;
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 V WHERE V.CODIGO_EMPRESA IN "
                            "(SELECT :EMPRESA UNION SELECT CODIGO_EMPRESA_FILIAL FROM FILIAL WHERE CODIGO_EMPRESA = "
                            ":EMPRESA AND COLIGADA = 0) AND DATE(V.%2) BETWEEN DATE(:INICIO) AND DATE(:FIM) LIMIT 1)")
                 .arg(QLatin1String(visao), QLatin1String(data)));
    q.bind("EMPRESA", r["CODIGO_EMPRESA"].value())
        .bind("INICIO", db::Value(r["DATA_INICIAL"].asDate()))
        .bind("FIM", db::Value(r["DATA_FINAL"].asDate()));
    q.open();
    return q.field(0).asInteger() > 0;
}

} // namespace

bool periodoTemNotasSaida(db::Dataset& r) { return existe(r, "V_NOTA_SAIDA_PIS_COFINS", "DATA_EMISSAO"); }
bool periodoTemNotasEntrada(db::Dataset& r) { return existe(r, "V_NOTA_ENTRADA_PIS_COFINS", "DATA_SAIDA_ENTRADA"); }

} // namespace apuracao
