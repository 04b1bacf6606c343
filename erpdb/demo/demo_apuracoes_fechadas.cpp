// The closed months of the demo are what the module makes of their documents and entries: month after month,
// each company's closed assessments are opened again, run by the assessment's stored procedures with the
// apportionment of their gross revenue, given the credit uses their user decided and closed through the closing's
// own checks, with the times of the demo's history.
#include "assessment/fechamento/fechamento_apuracao.h"
#include "assessment/fechamento/resumo_fechamento.h"
#include "erpdb/demo/demo_data.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/stored_proc.h"

#include <cmath>
#include <memory>

namespace erpdb::demo {
namespace {

// The alias the module's statements work on, on the demo's connection while the months are made.
class BaseDoModulo {
public:
    explicit BaseDoModulo(db::Connection& c) {
        if (db::Database::find(QStringLiteral("Data_Base")))
            throw core::Error(QStringLiteral("A base Data_Base já está em uso: os meses fechados da demonstração não "
                                             "podem ser apurados."));
        base_ = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        base_->attach(&c);
    }
    ~BaseDoModulo() { base_->close(); }

private:
    std::unique_ptr<db::Database> base_;
};

std::int64_t centavos(double valor) { return std::llround(valor * 100); }

// The assessment record as the detail form holds it.
std::unique_ptr<db::Query> registro(const db::Value& id) {
    auto r = std::make_unique<db::Query>();
    r->setSql(QStringLiteral("SELECT * FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = :ID"));
    r->bind("ID", id);
    r->open();
    return r;
}

// "&Apurar": the presumed-credit methods and the assessment run, with the apportionment percentages of the period's
// gross revenue (Q_ReceitaBruta), then the run's stamp.
void apura(db::Connection& c, db::Dataset& r, const db::Value& usuario, const db::Value& quando) {
    db::Query receita;
    receita.setSql(QStringLiteral("SELECT R.* FROM PKG_APURACAO_PIS_COFINS_PPL_RECEITA_BRUTA(:CODIGO_EMPRESA, "
                                  ":DATA_INICIAL, :DATA_FINAL, :DEDUZIR_DEVOLUCAO_VENDAS, "
                                  ":CODIGO_INCIDENCIA_TRIBUTARIA) R ORDER BY R.RATEIO_CREDITO"));
    receita.bind("CODIGO_EMPRESA", r["CODIGO_EMPRESA"].value())
        .bind("DATA_INICIAL", db::Value(r["DATA_INICIAL"].asDate()))
        .bind("DATA_FINAL", db::Value(r["DATA_FINAL"].asDate()))
        .bind("DEDUZIR_DEVOLUCAO_VENDAS", db::Value(r["DEDUZIR_DEVOLUCAO_VENDAS"].asInteger()))
        .bind("CODIGO_INCIDENCIA_TRIBUTARIA", r["CODIGO_INCIDENCIA_TRIBUTARIA"].value());
    receita.open();
    auto valor = [&receita](const char* coluna) {
        return receita.isEmpty() ? db::Value(0.0) : db::Value(receita[coluna].asFloat());
    };
    for (const char* procedimento : {"presumido_metodo_abc", "ProcessaApuracaoPisCofins"}) {
        db::StoredProc p;
        p.storedProcName = QStringLiteral("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.") + QLatin1String(procedimento);
        p.bind("p_codigo_empresa", r["CODIGO_EMPRESA"].value())
            .bind("p_data_inicial", db::Value(r["DATA_INICIAL"].asDate()))
            .bind("p_data_final", db::Value(r["DATA_FINAL"].asDate()))
            .bind("p_id_apuracao_pis_cofins", r["ID_APURACAO_PIS_COFINS"].value());
        if (QLatin1String(procedimento) == QLatin1String("presumido_metodo_abc"))
            p.bind("p_presumido_saida_bruta", valor("PRESUMIDO_SAIDA_BRUTA"))
                .bind("p_presumido_saida_devolucao", valor("PRESUMIDO_SAIDA_DEVOLUCAO"))
                .bind("p_presumido_saida_liquida", valor("PRESUMIDO_SAIDA_LIQUITA"));
        for (const char* perc : {"NT", "MI", "EX", "NT_CP", "MI_CP", "EX_CP"})
            p.bind(QStringLiteral("p_percentual_%1").arg(QString::fromLatin1(perc).toLower()),
                   valor(qPrintable(QStringLiteral("PERC_%1").arg(QLatin1String(perc)))));
        p.execProc();
    }
    c.exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_APURACAO = :U, DATA_APURACAO = :D WHERE ID_APURACAO_PIS_COFINS = :ID",
           {{"U", usuario}, {"D", quando}, {"ID", r["ID_APURACAO_PIS_COFINS"].value()}});
}

// The credit uses the month's user saved in "Detalhes Resultado Apuração": of each tax, the balances of the
// company's credits of the month before, deducted up to what the month owes; the month's own credits are left to
// later periods.
void usaCreditos(db::Connection& c, db::Dataset& r, const db::Value& usuario, const db::Value& quando) {
    const db::Value id = r["ID_APURACAO_PIS_COFINS"].value();
    db::Query resumo;
    apuracao::abreResumo(resumo, r);
    for (int imposto : {3, 4}) {
        std::int64_t devido = centavos(resumo[imposto == 3 ? "TOTAL_PIS_DEVIDO" : "TOTAL_COFINS_DEVIDO"].asFloat());
        db::Query saldos;
        saldos.setSql(QStringLiteral(
            "SELECT C.ID_PC_APURACAO_CREDITO, ROUND(C.VALOR_CREDITO_DISPONIVEL - COALESCE((SELECT "
            "SUM(U.VALOR_CREDITO_UTILIZADO) FROM PC_UTILIZACAO_CREDITO U WHERE U.ID_PC_APURACAO_CREDITO = "
            "C.ID_PC_APURACAO_CREDITO AND DATE(U.PERIODO_UTILIZACAO) < DATE(:INICIO)), 0), 2) AS SALDO "
            "FROM PC_APURACAO_CREDITO C LEFT JOIN APURACAO_PIS_COFINS A ON A.ID_APURACAO_PIS_COFINS = C.ID_APURACAO_PIS_COFINS "
            "WHERE C.CODIGO_TIPO_IMPOSTO = :IMPOSTO "
            "AND DATE(COALESCE(C.PERIODO_APURACAO, A.DATA_INICIAL)) = DATE(:INICIO, '-1 month') AND COALESCE(A.CODIGO_EMPRESA, "
            "C.CODIGO_EMPRESA) IN (SELECT :EMPRESA UNION SELECT CODIGO_EMPRESA_FILIAL FROM FILIAL "
            "WHERE CODIGO_EMPRESA = :EMPRESA AND COLIGADA = 0) ORDER BY C.ID_PC_APURACAO_CREDITO"));
        saldos.bind("IMPOSTO", imposto)
            .bind("INICIO", db::Value(r["DATA_INICIAL"].asDate()))
            .bind("EMPRESA", r["CODIGO_EMPRESA"].value());
        for (saldos.open(); !saldos.eof() && devido > 0; saldos.next()) {
            const std::int64_t usado = std::min(devido, centavos(saldos["SALDO"].asFloat()));
            if (usado <= 0) continue;
            c.exec("INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_UTILIZACAO_CREDITO, VALOR_CREDITO_UTILIZADO, "
                   "ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, PERIODO_UTILIZACAO, TIPO_UTILIZACAO, USUARIO_CRIACAO, "
                   "DATA_CRIACAO) VALUES (NEXTVAL('SQ_PC_UTILIZACAO_CREDITO'), :VALOR, :CREDITO, :APURACAO, :PERIODO, "
                   "'DESC', :USUARIO, :DATA)",
                   {{"VALOR", double(usado) / 100},
                    {"CREDITO", saldos["ID_PC_APURACAO_CREDITO"].value()},
                    {"APURACAO", id},
                    {"PERIODO", db::Value(r["DATA_FINAL"].asDate())},
                    {"USUARIO", usuario},
                    {"DATA", quando}});
            devido -= usado;
        }
    }
}

// "&Fechar": the closing's checks on the period's result, then its stamp.
void fecha(db::Connection& c, const db::Value& id, const db::Value& usuario, const db::Value& quando) {
    auto r = registro(id);
    db::Query resumo;
    apuracao::abreResumo(resumo, *r);
    const QString recusa = apuracao::recusaFechamento(*r, &resumo);
    if (!recusa.isEmpty())
        throw core::Error(QStringLiteral("%1 da empresa %2: %3")
                              .arg((*r)["DESCRICAO"].asString(), (*r)["CODIGO_EMPRESA"].asString(), recusa));
    c.exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_FECHAMENTO = :U, DATA_FECHAMENTO = :D WHERE ID_APURACAO_PIS_COFINS = :ID",
           {{"U", usuario}, {"D", quando}, {"ID", id}});
}

} // namespace

void demoApuracoesFechadas(db::Connection& c) {
    BaseDoModulo base(c);
    struct Mes {
        db::Value id, empresa, usuarioApuracao, dataApuracao, usuarioFechamento, dataFechamento;
    };
    std::vector<Mes> meses;
    {
        db::Query q;
        q.setSql(QStringLiteral("SELECT ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, USUARIO_APURACAO, DATA_APURACAO, "
                                "USUARIO_FECHAMENTO, DATA_FECHAMENTO FROM APURACAO_PIS_COFINS "
                                "WHERE DATA_FECHAMENTO IS NOT NULL ORDER BY CODIGO_EMPRESA, DATA_INICIAL"));
        for (q.open(); !q.eof(); q.next())
            meses.push_back({q["ID_APURACAO_PIS_COFINS"].value(), q["CODIGO_EMPRESA"].value(), q["USUARIO_APURACAO"].value(),
                             q["DATA_APURACAO"].value(), q["USUARIO_FECHAMENTO"].value(), q["DATA_FECHAMENTO"].value()});
    }
    // Every one of them open and never run, as before its first run.
    c.exec("UPDATE APURACAO_PIS_COFINS SET USUARIO_APURACAO = NULL, DATA_APURACAO = NULL, USUARIO_FECHAMENTO = NULL, "
           "DATA_FECHAMENTO = NULL WHERE DATA_FECHAMENTO IS NOT NULL");
    for (const Mes& m : meses) {
        {
            auto r = registro(m.id);
            if (apuracao::existemInconsistencias(*r, false))
                throw core::Error(QStringLiteral("%1 da empresa %2 tem documentos inconsistentes.")
                                      .arg((*r)["DESCRICAO"].asString(), m.empresa.toString()));
            apura(c, *r, m.usuarioApuracao, m.dataApuracao);
        }
        // The head office carries its credits whole to the months the demo leaves open.
        if (m.empresa.toInt() != 1) {
            auto r = registro(m.id);
            usaCreditos(c, *r, m.usuarioApuracao, m.dataApuracao);
        }
        fecha(c, m.id, m.usuarioFechamento, m.dataFechamento);
    }
}

} // namespace erpdb::demo
