// Table functions of ZOLVA_FIS.PKG_APURACAO_PIS_COFINS that list the credits of an assessment split by the
// destinations of the revenue (incoming documents, other credits, fixed-asset acquisitions and depreciation),
// the split of one credit (CALCULOBASEVALORMINTEX) and the inconsistent documents of a period
// (ZOLVA_FIS.PKG_INCONSISTENCIA_FISCAL.PPL_INCONSISTENCIA_FISCAL).
#include "erpdb/erpdb.h"
#include "erpdb/functions/apuracao_comum.h"

#include <utility>

namespace erpdb {
namespace {

using namespace apuracao;

// Descriptions shared by the fixed-asset lists, as their entry dialogs write them.
const char* const kGrupoBem =
    "CASE T.IDENTIFICACAO_BEM WHEN 1 THEN '1 - Edificações e benfeitorias  em imóveis próprios' "
    "WHEN 2 THEN '2 - Edificações e benfeitorias em imóveis de terceiros' WHEN 3 THEN '3 - Instalações' "
    "WHEN 4 THEN '4 - Máquinas' WHEN 5 THEN '5 - Equipamentos' WHEN 6 THEN '6 - Veículos' "
    "WHEN 99 THEN '99 - Outros Bens' END";
const char* const kOrigemBem = "CASE T.ORIGEM WHEN 0 THEN 'Mercado Interno' WHEN 1 THEN 'Mercado Externo' END";
const char* const kCarimbos =
    "T.USUARIO_CRIACAO || ' - ' || STRFTIME('%d/%m/%Y %H:%M', T.DATA_CRIACAO) AS CRIACAO, "
    "T.USUARIO_ALTERACAO || ' - ' || STRFTIME('%d/%m/%Y %H:%M', T.DATA_ALTERACAO) AS ALTERACAO";
const char* const kContaCusto =
    "LEFT JOIN SITUACAO_TRIBUTARIA_PIS_COFINS S ON S.CODIGO_SITUACAO_PIS_COFINS = T.CST_PIS "
    "LEFT JOIN CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = T.CODIGO_CONTA_CONTABIL "
    "LEFT JOIN OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = T.CODIGO_OBJETO_CUSTO ";

QString sqlNotaEntrada() {
    return notasEntradaDoPeriodo("V.*") +
           " ORDER BY V.CODIGO_EMPRESA, V.DATA_SAIDA_ENTRADA, V.ID_NOTA_FISCAL, V.ID_ITEM_NOTA";
}

QString sqlOutrosCreditos() {
    return QStringLiteral(
               "SELECT T.*, T.ID_ENTIDADE AS CODIGO_ENTIDADE, E.NOME AS NOME_ENTIDADE, "
               "CASE WHEN T.ORIGEM_CREDITO = 0 THEN 'Mercado Interno' ELSE 'Importação' END AS DESC_ORIGEM, "
               "S.DESCRICAO AS DESC_CST, "
               "OP.DESCRICAO AS DESC_OPERACAO, C.CONTA, C.DESCRICAO AS DESC_CONTA_CONTABIL, "
               "OC.DESCRICAO AS DESC_OBJETO_CUSTO, %1 "
               "FROM PC_OUTROS_CREDITOS T LEFT JOIN ENTIDADE E ON E.ID_ENTIDADE = T.ID_ENTIDADE "
               "LEFT JOIN OPERACAO_PIS_COFINS OP ON OP.ID_OPERACAO_PIS_COFINS = T.ID_OPERACAO_PIS_COFINS %2"
               "WHERE T.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS ORDER BY T.ID_PC_OUTROS_CREDITOS")
        .arg(QLatin1String(kCarimbos), QLatin1String(kContaCusto));
}

QString sqlAquisicao() {
    return QStringLiteral("SELECT T.*, %1 AS GRUPO_BEM, %2 AS DESC_ORIGEM, "
                          "CASE WHEN T.NUMERO_PARCELAS = 1 THEN 'Integral' WHEN T.QUANTIDADE_PARCELAS = 1 THEN '1 Mês' "
                          "WHEN COALESCE(T.QUANTIDADE_PARCELAS, 0) = 0 THEN NULL "
                          "ELSE T.QUANTIDADE_PARCELAS || ' Meses' END AS DESC_PARCELAS, "
                          "CAST(CASE WHEN T.NUMERO_PARCELAS <> 1 AND COALESCE(T.QUANTIDADE_PARCELAS, 0) <> 0 "
                          "THEN ROUND(T.BASE_CALCULO_CREDITO / T.QUANTIDADE_PARCELAS, 2) "
                          "ELSE T.BASE_CALCULO_CREDITO END AS REAL) AS VALOR_PARCELAS, "
                          "S.DESCRICAO AS DESCRICAO_CST, C.CONTA, C.DESCRICAO AS DESC_CONTA_CONTABIL, "
                          "OC.DESCRICAO AS DESC_OBJETO_CUSTO, %3 FROM PC_AQUISICAO_BEM T %4"
                          "WHERE T.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS ORDER BY T.ID_PC_AQUISICAO_BEM")
        .arg(QString::fromUtf8(kGrupoBem), QString::fromUtf8(kOrigemBem), QLatin1String(kCarimbos), QLatin1String(kContaCusto));
}

QString sqlDepreciacao() {
    return QStringLiteral("SELECT T.*, CAST(COALESCE(T.VALOR_OPERACAO, 0) - COALESCE(T.VALOR_ENCARGO_DEDUZIR, 0) AS REAL) "
                          "AS VALOR_BASE, "
                          "%1 AS GRUPO_BEM, %2 AS DESC_ORIGEM, S.DESCRICAO AS DESCRICAO_CST, C.CONTA, "
                          "C.DESCRICAO AS DESC_CONTA_CONTABIL, OC.DESCRICAO AS DESC_OBJETO_CUSTO, %3 "
                          "FROM PC_DEPRECIACAO T %4"
                          "WHERE T.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS ORDER BY T.ID_PC_DEPRECIACAO")
        .arg(QString::fromUtf8(kGrupoBem), QString::fromUtf8(kOrigemBem), QLatin1String(kCarimbos), QLatin1String(kContaCusto));
}

// The EFD block of a document by its model, as the views give it.
QString blocoEfd(bool saida) {
    return QStringLiteral("CASE WHEN N.MODELO IN ('01', '1B', '04', '55', '65') THEN 'C100' "
                          "WHEN N.MODELO IN ('2B', '2C', '2D', '2E') THEN 'C400' "
                          "WHEN N.MODELO IN ('06', '28', '29') THEN 'C500' "
                          "WHEN N.MODELO IN ('07', '08', '8B', '09', '10', '11', '26', '27', '57', '67') THEN '%1' "
                          "WHEN N.MODELO IN ('21', '22') THEN 'D500' ELSE 'A100' END")
        .arg(saida ? "D200" : "D100");
}

// One select of inconsistent documents: outgoing ones by issue date, incoming ones by entry date.
QString inconsistentes(bool saida, const QString& condicao, const QString& descricao) {
    return QStringLiteral(
               "SELECT 'PIS/COFINS' AS APURACAO, '%1' AS TIPO, 'Nota Fiscal' AS ORIGEM, N.CODIGO_EMPRESA, "
               "%2 AS BLOCO_EFD, NULL AS PDV, N.MODELO, CASE N.MODELO WHEN '55' THEN 'NF-e' WHEN '65' THEN 'NFC-e' "
               "WHEN '57' THEN 'CT-e' ELSE 'NF' END AS ESPECIE, N.SERIE, N.NUMERO_DOCUMENTO AS DOCUMENTO, "
               "N.FORMA_EMISSAO, N.DATA_EMISSAO, N.DATA_SAIDA_ENTRADA, N.SITUACAO, %3 AS DESCRICAO_INCONSISTENCIA "
               "FROM NOTA_FISCAL N WHERE N.TIPO_DOCUMENTO = %4 AND N.CODIGO_EMPRESA IN %5 AND %6 "
               "AND N.SITUACAO NOT IN ('02', '03', '04', '05') AND %7")
        .arg(saida ? "S" : "E", blocoEfd(saida), descricao, saida ? "1" : "0", QLatin1String(kEscopo),
             noPeriodo(saida ? "N.DATA_EMISSAO" : "N.DATA_SAIDA_ENTRADA"), condicao);
}

QString sqlInconsistencias() {
    const QString semCst = QStringLiteral(
        "EXISTS (SELECT 1 FROM ITEM_NOTA I WHERE I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
        "AND (I.CST_PIS IS NULL OR I.CST_COFINS IS NULL))");
    const QString semBase = QStringLiteral(
        "EXISTS (SELECT 1 FROM ITEM_NOTA I WHERE I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL AND I.CODIGO_BASE_CREDITO IS NULL "
        "AND (CAST(I.CST_PIS AS INTEGER) BETWEEN 50 AND 56 OR CAST(I.CST_PIS AS INTEGER) BETWEEN 60 AND 66))");
    // A negative amount would turn the apportionment shares and the credits negative: such a document is corrected
    // before the period is assessed.
    const QString negativo = QStringLiteral(
        "(N.VALOR_TOTAL < 0 OR EXISTS (SELECT 1 FROM ITEM_NOTA I WHERE I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL AND "
        "(I.TOTAL_ITEM < 0 OR I.TOTAL_RATEIO < 0 OR I.BASE_CALCULO_PIS < 0 OR I.VALOR_PIS < 0 "
        "OR I.BASE_CALCULO_COFINS < 0 OR I.VALOR_COFINS < 0)))");
    const QString contingencia = QStringLiteral(
        "N.EMITENTE = 0 AND N.FORMA_EMISSAO IN ('Contigencia', 'SCAN', 'DPEC', 'FS-DA')");
    return QStringList{
        inconsistentes(true, contingencia,
                       "'Documento emitido em contingência (' || N.FORMA_EMISSAO || ') sem autorização de uso'"),
        inconsistentes(false, contingencia,
                       "'Documento emitido em contingência (' || N.FORMA_EMISSAO || ') sem autorização de uso'"),
        inconsistentes(true, semCst, "'Item sem CST de PIS/COFINS'"),
        inconsistentes(false, semCst, "'Item sem CST de PIS/COFINS'"),
        inconsistentes(false, semBase, "'Item com direito a crédito sem a base de cálculo do crédito'"),
        inconsistentes(true, negativo, "'Documento com valor negativo'"),
        inconsistentes(false, negativo, "'Documento com valor negativo'")}
        .join(QStringLiteral(" UNION ALL "));
}

class LinhasDoSql : public db::RowSource {
public:
    explicit LinhasDoSql(std::unique_ptr<db::Statement> st) : st_(std::move(st)) {}
    bool next() override { return st_->step(); }
    db::Value column(int i) const override { return st_->column(i); }

private:
    std::unique_ptr<db::Statement> st_;
};

// RATEIO_ITEM(cst_pis, cst_cofins, base_pis, valor_pis, base_cofins, valor_cofins, aliquota_pis, aliquota_cofins,
// cfop, nt, mi, ex, nt_cp, mi_cp, ex_cp, method, regime): one row, the split of one item's credit as
// ppl_nota_entrada gives it (method 1 appropriates directly; regime 2, cumulative, gives no credit), and the
// item's credit in all (BASE_CREDITO_PIS ... VALOR_CREDITO_COFINS).
const char* const kColunasRateio[] = {"BASE_PIS_MI NUMBER",     "BASE_PIS_NT NUMBER",     "BASE_PIS_EX NUMBER",
                                      "VALOR_PIS_MI NUMBER",    "VALOR_PIS_NT NUMBER",    "VALOR_PIS_EX NUMBER",
                                      "BASE_COFINS_MI NUMBER",  "BASE_COFINS_NT NUMBER",  "BASE_COFINS_EX NUMBER",
                                      "VALOR_COFINS_MI NUMBER", "VALOR_COFINS_NT NUMBER", "VALOR_COFINS_EX NUMBER",
                                      "TIPO_CREDITO VARCHAR",   "CODIGO_TIPO_CREDITO INTEGER",
                                      "BASE_CREDITO_PIS NUMBER", "VALOR_CREDITO_PIS NUMBER",
                                      "BASE_CREDITO_COFINS NUMBER", "VALOR_CREDITO_COFINS NUMBER"};

class RateioDoItem : public db::RowSource {
public:
    explicit RateioDoItem(const std::vector<db::Value>& a) { restart(a); }
    // The next item of the same reading is worked out in the same place.
    bool restart(const std::vector<db::Value>& a) override {
        lida_ = false;
        const Percentuais p = percentuaisDe(a, 9);
        const calculo::Metodo metodo = !a[15].isNull() && a[15].toInt() == 1 ? calculo::Metodo::ApropriacaoDireta
                                                                             : calculo::Metodo::RateioProporcional;
        linha_ = rateiaLinha(cstDe(a[0]), cstDe(a[1]), a[2].toDouble(), a[3].toDouble(), a[4].toDouble(),
                             a[5].toDouble(), a[6].toDouble(), a[7].toDouble(), int(a[8].toDouble()), p, metodo,
                             a[16].isNull() || a[16].toInt() != 2);
        // The kind of credit is one of a few letters: its text is made once per change, not per item.
        if (linha_.tipo != tipoFeito_) {
            tipo_ = linha_.tipo ? db::Value(QString(QLatin1Char(linha_.tipo))) : db::Value();
            tipoFeito_ = linha_.tipo;
        }
        return true;
    }
    bool next() override { return !std::exchange(lida_, true); }
    db::Value column(int k) const override {
        if (k == 12) return tipo_;
        if (k == 13) return linha_.tipo ? db::Value(std::int64_t(linha_.codigoTipo)) : db::Value();
        if (k >= 14) {
            // The credit in all: MI, NT and EX added in that order.
            const calculo::Divisao& d = k < 16 ? linha_.pis : linha_.cofins;
            const calculo::PorDestino& v = k % 2 == 0 ? d.base : d.valor;
            return db::Value(v[calculo::MI] + v[calculo::NT] + v[calculo::EX]);
        }
        const calculo::Divisao& d = k < 6 ? linha_.pis : linha_.cofins;
        const calculo::PorDestino& v = (k % 6) < 3 ? d.base : d.valor;
        return db::Value(v[calculo::Destino(k % 3)]);
    }

private:
    RateioLinha linha_;
    db::Value tipo_;
    char tipoFeito_ = 0;
    bool lida_ = false;
};

// NOTA_TRIBUTADA(invoice): one row, TRIBUTADA 1 when an item of the invoice is taxed, else 0. A reading of a
// statement asks it for every item of its invoices in turn: the invoice's answer is kept while its items come.
class NotaTributada : public db::RowSource {
public:
    NotaTributada(db::Connection& c, const std::vector<db::Value>& a) : c_(c) { restart(a); }
    bool restart(const std::vector<db::Value>& a) override {
        lida_ = false;
        if (!conhecida_ || !(a[0] == nota_)) {
            db::Statement& st = c_.sessionStatement(QStringLiteral(
                "SELECT EXISTS (SELECT 1 FROM ITEM_NOTA I WHERE I.ID_NOTA_FISCAL = :N AND I.CODIGO_TIPO_TRIBUTACAO = 1)"));
            st.bind(1, a[0]);
            tributada_ = st.step() ? st.column(0) : db::Value();
            st.reset();
            nota_ = a[0];
            conhecida_ = true;
        }
        return true;
    }
    bool next() override { return !std::exchange(lida_, true); }
    db::Value column(int) const override { return tributada_; }

private:
    db::Connection& c_;
    db::Value nota_, tributada_;
    bool conhecida_ = false, lida_ = false;
};

Chamada porApuracao(db::Connection& c, const std::vector<db::Value>& a) {
    Chamada ch;
    ch.parametros = {{"ID_APURACAO_PIS_COFINS", a[0]}};
    ch.percentuais = percentuaisDe(a, 1);
    ch.metodo = metodoDaApuracao(c, a[0]);
    return ch;
}

} // namespace

void registerApuracaoListasCode(db::Connection& conn) {
    // ppl_nota_entrada(company, start, end, assessment, nt, mi, ex, nt_cp, mi_cp, ex_cp [, regime]): the incoming
    // items of the company and its own branches entered in the period; no credit under the cumulative regime.
    registraListaComRateio(conn, "PKG_APURACAO_PIS_COFINS_PPL_NOTA_ENTRADA", 11, sqlNotaEntrada(),
                           [](db::Connection& c, const std::vector<db::Value>& a) {
                               Chamada ch;
                               ch.parametros = {{"EMPRESA", a[0]}, {"DATA_INICIAL", a[1]}, {"DATA_FINAL", a[2]}};
                               ch.percentuais = percentuaisDe(a, 4);
                               ch.metodo = metodoDaApuracao(c, a[3]);
                               ch.comCredito = a[10].isNull() || a[10].toInt() != 2;
                               return ch;
                           },
                           {"CODIGO_EMPRESA", "DATA_SAIDA_ENTRADA", "ID_NOTA_FISCAL", "ID_ITEM_NOTA"});
    db::TableFunction rateio;
    rateio.arguments = 17;
    rateio.columns = [] {
        QStringList nomes;
        for (const char* c : kColunasRateio) nomes << QLatin1String(c);
        return nomes;
    };
    rateio.open = [](const std::vector<db::Value>& a) -> std::unique_ptr<db::RowSource> {
        return std::make_unique<RateioDoItem>(a);
    };
    conn.registerTableFunction("PKG_APURACAO_PIS_COFINS_RATEIO_ITEM", std::move(rateio));
    db::TableFunction tributada;
    tributada.arguments = 1;
    tributada.columns = [] { return QStringList{QStringLiteral("TRIBUTADA")}; };
    tributada.open = [c = &conn](const std::vector<db::Value>& a) -> std::unique_ptr<db::RowSource> {
        return std::make_unique<NotaTributada>(*c, a);
    };
    conn.registerTableFunction("NOTA_TRIBUTADA", std::move(tributada));
    // ppl_outros_creditos, ppl_aquisicao_bem, ppl_depreciacao(assessment, nt, mi, ex, nt_cp, mi_cp, ex_cp).
    registraListaComRateio(conn, "PKG_APURACAO_PIS_COFINS_PPL_OUTROS_CREDITOS", 7, sqlOutrosCreditos(), porApuracao);
    registraListaComRateio(conn, "PKG_APURACAO_PIS_COFINS_PPL_AQUISICAO_BEM", 7, sqlAquisicao(), porApuracao);
    registraListaComRateio(conn, "PKG_APURACAO_PIS_COFINS_PPL_DEPRECIACAO", 7, sqlDepreciacao(), porApuracao);

    // PPL_INCONSISTENCIA_FISCAL(company, start, end): documents of the period that keep it from being assessed.
    db::Connection* c = &conn;
    db::TableFunction inc;
    inc.arguments = 3;
    inc.columns = [c] {
        auto st = c->driver().prepare(sqlInconsistencias());
        QStringList nomes;
        for (int i = 0; i < st->columnCount(); ++i) nomes << st->columnName(i);
        return nomes;
    };
    inc.open = [c](const std::vector<db::Value>& a) -> std::unique_ptr<db::RowSource> {
        return std::make_unique<LinhasDoSql>(
            prepara(*c, sqlInconsistencias(), {{"EMPRESA", a[0]}, {"DATA_INICIAL", a[1]}, {"DATA_FINAL", a[2]}}));
    };
    conn.registerTableFunction("PKG_INCONSISTENCIA_FISCAL_PPL_INCONSISTENCIA_FISCAL", std::move(inc));

    // CALCULOBASEVALORMINTEX: the MI, NT and EX parts of one credit's base and tax value (without a tax value,
    // the base times the rate). Runs in the caller's transaction.
    conn.registerProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.CALCULOBASEVALORMINTEX", [](db::Connection&, db::Params& p) {
        auto num = [&p](const char* nome) {
            const db::Param* q = p.find(QString::fromLatin1(nome));
            return q ? q->asFloat() : 0.0;
        };
        calculo::Vinculos v;
        v.mi = num("P_VINCULAR_MI") == 1;
        v.nt = num("P_VINCULAR_NT") == 1;
        v.ex = num("P_VINCULAR_EX") == 1;
        calculo::PorDestino perc;
        perc[calculo::MI] = num("P_PERCENTUAL_MI");
        perc[calculo::NT] = num("P_PERCENTUAL_NT");
        perc[calculo::EX] = num("P_PERCENTUAL_EX");
        const double base = num("P_BASE_CALCULO");
        const double valor = num("P_VALOR_IMPOSTO") != 0 ? num("P_VALOR_IMPOSTO")
                                                         : calculo::contribuicao(base, num("P_ALIQUOTA"));
        const auto metodo = int(num("P_METODO_APROPRIACAO_CREDITOS")) == 1 ? calculo::Metodo::ApropriacaoDireta
                                                                           : calculo::Metodo::RateioProporcional;
        const calculo::Divisao d = calculo::divideCredito(v, perc, base, valor, metodo);
        const char* bases[] = {"P_BASE_MI", "P_BASE_NT", "P_BASE_EX"};
        const char* valores[] = {"P_VALOR_MI", "P_VALOR_NT", "P_VALOR_EX"};
        for (calculo::Destino x : {calculo::MI, calculo::NT, calculo::EX}) {
            p.add(QString::fromLatin1(bases[x]), db::ParamDirection::InputOutput).set(db::Value(d.base[x]));
            p.add(QString::fromLatin1(valores[x]), db::ParamDirection::InputOutput).set(db::Value(d.valor[x]));
        }
    });
}

} // namespace erpdb
