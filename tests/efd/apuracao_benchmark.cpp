// Cost of the assessment on a synthetic month: the demo ERP plus January 2027 of the head office with 12,500
// outgoing and 12,500 incoming invoices of eight items each (100,000 items each way) covering every destination
// and credit situation. Prints, in one run:
//  - the run (presumido_metodo_abc and ProcessaApuracaoPisCofins in one transaction) against one plain aggregate
//    query over the same items, as a ratio;
//  - the time to open each page's document list with the detail form's own statements (every row fetched);
//  - "Marcar todas" over the 100,000 outgoing rows, each row committed on its own.
//
//   build/tests/efd/apuracao_benchmark        (run by hand; not a test)
#include "assessment/apuracao_detalhe_form.h"
#include "assessment/apuracao_list_form.h"
#include "assessment/pagina_contribuicao.h"
#include "assessment/pagina_creditos.h"
#include "erpdb/demo/demo_data.h"
#include "erpdb/erpdb.h"
#include "platform/db/database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kNotas = 12500;
constexpr int kItens = 8;

const char* const kSinteticas = R"SQL(
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, EMITENTE, ID_ENTIDADE, MODELO, SERIE,
  NUMERO_DOCUMENTO, SITUACAO, DATA_EMISSAO, DATA_SAIDA_ENTRADA, VALOR_TOTAL, TOTAL_PRODUTOS, SEQUENCIAL_NOTA,
  NOTA_DEVOLUCAO, FORMA_EMISSAO)
SELECT 500000 + I, CASE WHEN I % 5 = 0 THEN 2 ELSE 1 END, I % 2, I % 2, 101 + I % 8, '55', '9', CAST(I AS TEXT), '00',
       DATE('2027-01-01', '+' || (I % 31) || ' days'), DATE('2027-01-01', '+' || (I % 31) || ' days'), %2 * 100,
       %2 * 100, 500000 + I, 0, 'Normal'
  FROM N
)SQL";

const char* const kItensSinteticos = R"SQL(
INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, CFOP, QUANTIDADE,
  TOTAL_ITEM, VALOR_DESCONTO, CST_PIS, BASE_CALCULO_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS, BASE_CALCULO_COFINS,
  ALIQUOTA_COFINS, VALOR_COFINS, CODIGO_BASE_CREDITO, CODIGO_TIPO_TRIBUTACAO, RATEIO_CREDITO, TOTAL_RATEIO,
  UTILIZA_METODO_PRESUMIDO_A, COD_CTA_ITEM)
SELECT N.ID_NOTA_FISCAL, 1 + K % 2, CASE WHEN K % 2 = 0 THEN 'P001' ELSE 'P002' END, 'Item ' || K, 'UN',
       CASE WHEN N.TIPO_DOCUMENTO = 0 THEN 1102 WHEN K % 3 = 2 THEN 7101 ELSE 5102 END, 1, 100, 0,
       C.CST, C.BASE, C.AP, ROUND(C.BASE * C.AP / 100, 2), C.CST, C.BASE, C.AC, ROUND(C.BASE * C.AC / 100, 2),
       CASE WHEN N.TIPO_DOCUMENTO = 0 THEN '02' END, CASE WHEN C.AP > 0 THEN 1 ELSE 2 END,
       CASE WHEN N.TIPO_DOCUMENTO = 1 THEN C.RATEIO END, 100, K % 2, '3.1.01.001'
  FROM NOTA_FISCAL N,
       (WITH RECURSIVE K(K) AS (SELECT 1 UNION ALL SELECT K + 1 FROM K WHERE K < %1) SELECT K FROM K),
       (SELECT 1 AS T, 0 AS M, '01' AS CST, 100 AS BASE, 1.65 AS AP, 7.6 AS AC, 'MI' AS RATEIO
        UNION ALL SELECT 1, 1, '06', 0, 0, 0, 'NT' UNION ALL SELECT 1, 2, '08', 0, 0, 0, 'EX'
        UNION ALL SELECT 0, 0, '50', 100, 1.65, 7.6, NULL UNION ALL SELECT 0, 1, '53', 100, 1.65, 7.6, NULL
        UNION ALL SELECT 0, 2, '56', 100, 1.65, 7.6, NULL UNION ALL SELECT 0, 3, '55', 100, 1.65, 7.6, NULL
        UNION ALL SELECT 0, 4, '54', 100, 1.65, 7.6, NULL UNION ALL SELECT 0, 5, '66', 100, 0.99, 4.56, NULL) C
 WHERE N.ID_NOTA_FISCAL > 500000 AND C.T = N.TIPO_DOCUMENTO
   AND C.M = K % CASE WHEN N.TIPO_DOCUMENTO = 1 THEN 3 ELSE 6 END
)SQL";

double segundos(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("apuracao.db");
    auto conn = erpdb::open(arquivo, erpdb::demo::kUser);
    erpdb::demo::fillDemoData(*conn);
    {
        db::Transaction tx(*conn);
        conn->exec(QString::fromLatin1(kSinteticas).arg(kNotas * 2).arg(kItens));
        conn->exec(QString::fromLatin1(kItensSinteticos).arg(kItens));
        conn->exec("INSERT INTO APURACAO_PIS_COFINS (ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, DESCRICAO, DATA_INICIAL, "
                   "DATA_FINAL, TIPO_ESCRITURACAO, CODIGO_INCIDENCIA_TRIBUTARIA, METODO_APROPRIACAO_CREDITOS, "
                   "TIPO_CONTRIBUICAO, DEDUZIR_DEVOLUCAO_VENDAS, UTILIZA_METODO_AJUS_PRESUMIDO, METODO_AJUS_ALIQUOTA_PIS_A, "
                   "METODO_AJUS_ALIQUOTA_COFINS_A) VALUES (9001, 1, 'Apuração Janeiro/2027', '2027-01-01', '2027-01-31', 0, "
                   "1, 2, 1, 1, 1, 0.99, 4.56)");
        tx.commit();
    }
    conn->exec("ANALYZE");
    conn->setSessionValue("EMPRESA", db::Value(std::int64_t(1)));
    const qint64 itens = conn->scalar("SELECT COUNT(*) FROM ITEM_NOTA WHERE ID_NOTA_FISCAL > 500000").toInt();
    std::printf("synthetic month: %lld items (outgoing and incoming), journal %s\n", itens,
                qPrintable(conn->scalar("PRAGMA journal_mode").toString()));

    db::Database database(QStringLiteral("Data_Base"));
    database.attach(conn.get());
    auto lista = std::make_unique<TF_ApuracaoPisCofins>();
    db::Dataset& registro = *lista->MainTable;
    if (!registro.locate("ID_APURACAO_PIS_COFINS", db::Value(9001))) {
        std::fprintf(stderr, "the synthetic assessment is not in the list\n");
        return 1;
    }
    TF_ApuracaoPISCOFINSDetalhe& d = lista->detalhe();
    registro.edit();
    d.cxDBDateEdit1Exit();  // the period rule loads the gross revenue and its percentages

    // One plain aggregate over the same items.
    QElapsedTimer t;
    t.start();
    db::Query agregado;
    agregado.setSql("SELECT N.TIPO_DOCUMENTO, I.CST_PIS, I.ALIQUOTA_PIS, SUM(I.TOTAL_RATEIO), SUM(I.BASE_CALCULO_PIS), "
                    "SUM(I.VALOR_PIS), SUM(I.BASE_CALCULO_COFINS), SUM(I.VALOR_COFINS) FROM NOTA_FISCAL N "
                    "JOIN ITEM_NOTA I ON I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL WHERE N.CODIGO_EMPRESA IN (1, 2) "
                    "AND N.DATA_EMISSAO >= '2027-01-01' AND N.DATA_EMISSAO < '2027-02-01' "
                    "GROUP BY N.TIPO_DOCUMENTO, I.CST_PIS, I.ALIQUOTA_PIS");
    agregado.open();
    agregado.recordCount();
    const double base = segundos(t);

    // The run: both procedures in one transaction, with the percentages of the form's gross revenue.
    db::Query& rb = d.Q_ReceitaBruta;
    auto num = [&rb](const char* c) { return db::Value(rb[c].asFloat()); };
    auto parametros = [&](bool presumido) {
        db::Params p;
        p.add("p_codigo_empresa").set(1);
        p.add("p_data_inicial").set(QDate(2027, 1, 1));
        p.add("p_data_final").set(QDate(2027, 1, 31));
        p.add("p_id_apuracao_pis_cofins").set(9001);
        if (presumido) {
            p.add("p_presumido_saida_bruta").set(num("PRESUMIDO_SAIDA_BRUTA"));
            p.add("p_presumido_saida_devolucao").set(num("PRESUMIDO_SAIDA_DEVOLUCAO"));
            p.add("p_presumido_saida_liquida").set(num("PRESUMIDO_SAIDA_LIQUITA"));
        }
        for (const char* c : {"NT", "MI", "EX", "NT_CP", "MI_CP", "EX_CP"})
            p.add(QStringLiteral("p_percentual_%1").arg(QLatin1String(c)).toLower()).set(num(QStringLiteral("PERC_%1").arg(c).toLatin1()));
        return p;
    };
    t.restart();
    {
        db::Params a = parametros(true), b = parametros(false);
        db::Transaction tx(*conn);
        conn->callProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.PRESUMIDO_METODO_ABC", a);
        conn->callProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.PROCESSAAPURACAOPISCOFINS", b);
        tx.commit();
    }
    const double run = segundos(t);
    std::printf("aggregate query:            %8.3f s\n", base);
    std::printf("run (both procedures):      %8.3f s   ratio %.2fx (target within 3x)\n", run, run / base);

    // Each page's document list, every row fetched.
    d.paginaContribuicao().carregarContribuicao();
    d.paginaCreditos().carregarCreditos();
    for (db::Query* q : {&d.Q_NotasSaida, &d.Q_NotasEntrada}) {
        q->close();
        t.restart();
        q->open();
        const int linhas = q->recordCount();
        std::printf("open %-28s %8.3f s   %d rows (target under 1 s)\n", qPrintable(q->name), segundos(t), linhas);
    }

    if (qEnvironmentVariableIsSet("APURACAO_BENCH_DETALHE")) {
        for (const char* sql : {"SELECT V.* FROM V_NOTA_SAIDA_PIS_COFINS V WHERE V.CODIGO_EMPRESA IN (1, 2) AND V.DATA_EMISSAO >= '2027-01-01' AND V.DATA_EMISSAO < '2027-02-01'",
                                "SELECT V.ID_ITEM_NOTA FROM V_NOTA_SAIDA_PIS_COFINS V WHERE V.CODIGO_EMPRESA IN (1, 2) AND V.DATA_EMISSAO >= '2027-01-01' AND V.DATA_EMISSAO < '2027-02-01'",
                                "SELECT * FROM PKG_APURACAO_PIS_COFINS_PPL_NOTA_ENTRADA(1, '2027-01-01', '2027-01-31', 9001, 10, 50, 40, 0, 60, 40, 1)",
                                "SELECT ID_ITEM_NOTA FROM PKG_APURACAO_PIS_COFINS_PPL_NOTA_ENTRADA(1, '2027-01-01', '2027-01-31', 9001, 10, 50, 40, 0, 60, 40, 1)"}) {
            db::Query q;
            q.setSql(QString::fromLatin1(sql));
            t.restart();
            q.open();
            const int n = q.recordCount();
            std::printf("  %6.3f s %d rows: %.60s\n", segundos(t), n, sql);
            // The same rows read by the engine only, and with every cell made a value (no dataset).
            auto st = conn->driver().prepare(QString::fromLatin1(sql));
            t.restart();
            while (st->step()) {
            }
            const double passos = segundos(t);
            st->reset();
            t.restart();
            std::size_t celulas = 0;
            while (st->step())
                for (int i = 0; i < st->columnCount(); ++i) celulas += st->column(i).isNull() ? 0 : 1;
            std::printf("           engine only %6.3f s, with the cells' values %6.3f s (%zu cells)\n", passos,
                        segundos(t), celulas);
        }
    }

    // "Marcar todas": every outgoing row posted and committed on its own.
    t.restart();
    d.paginaContribuicao().B_SelecionarTodos_NFSClick();
    const double marcar = segundos(t);
    std::printf("Marcar todas over %d rows:  %8.3f s   (%lld ticked in the database)\n", d.Q_NotasSaida.recordCount(),
                marcar,
                conn->scalar("SELECT COUNT(*) FROM ITEM_NOTA I JOIN NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL "
                             "WHERE N.TIPO_DOCUMENTO = 1 AND I.CONFERIDO = 1 AND N.DATA_EMISSAO >= '2027-01-01'")
                    .toInt());
    lista.reset();
    return 0;
}
