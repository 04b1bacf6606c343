// Throughput of the layout-002 writer on a synthetic month: the demo ERP plus 12,500 invoices of May 2012 with
// eight items each (100,000 document items), three quarters issued, one quarter received with credit, spread
// over the head office and its branch. Reports the lines written per second.
//
//   build/tests/efd/efd_benchmark [--benchmark_repetitions=N]
#include "efd/exportacao_efd_002.h"
#include "erpdb/demo/demo_data.h"
#include "erpdb/erpdb.h"
#include "platform/db/database.h"
#include "platform/ui/message_box.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kDocumentos = 12500;
constexpr int kItensPorDocumento = 8;

const char* kNotas = R"SQL(
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1)
INSERT INTO NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, EMITENTE, ID_ENTIDADE, MODELO, SERIE,
  NUMERO_DOCUMENTO, SITUACAO, CHAVE_ACESSO, DATA_EMISSAO, DATA_SAIDA_ENTRADA, VALOR_TOTAL, TOTAL_PRODUTOS,
  FORMA_PAGAMENTO, MODALIDADE_FRETE, ORIGEM, INF_COMPLEMENTARES, SEQUENCIAL_NOTA, NOTA_DEVOLUCAO)
SELECT 100000 + I, CASE WHEN I % 5 = 0 THEN 12 ELSE 11 END, CASE WHEN I % 4 = 0 THEN 0 ELSE 1 END,
       CASE WHEN I % 4 = 0 THEN 1 ELSE 0 END, 101 + I % 8, '55', '7', CAST(I AS TEXT), '00',
       '3512051234567800019555007' || SUBSTR('000000000' || I, -9) || '1000000000',
       DATE('2012-05-01', '+' || (I % 31) || ' days'), DATE('2012-05-01', '+' || (I % 31) || ' days'),
       %2 * 12.5, %2 * 12.5, I % 3, I % 3, CASE WHEN I % 4 = 0 THEN 'FE' ELSE 'NS' END,
       CASE WHEN I % 10 = 0 THEN 'Pedido ' || I ELSE NULL END, 100000 + I, 0
  FROM N
)SQL";

const char* kItens = R"SQL(
INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, NCM, CFOP,
  QUANTIDADE, TOTAL_ITEM, VALOR_DESCONTO, VALOR_FRETE, CST_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS, VALOR_ICMS,
  CST_IPI, CST_PIS, BASE_CALCULO_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS, BASE_CALCULO_COFINS, ALIQUOTA_COFINS,
  VALOR_COFINS, BASE_PIS_MI, VALOR_PIS_MI, BASE_COFINS_MI, VALOR_COFINS_MI, CODIGO_BASE_CREDITO,
  CODIGO_TIPO_TRIBUTACAO, RATEIO_CREDITO, TOTAL_RATEIO)
SELECT N.ID_NOTA_FISCAL, 1 + K % 2, CASE WHEN K % 2 = 0 THEN 'P001' ELSE 'P002' END, 'Item ' || K,
       CASE WHEN K % 2 = 0 THEN 'UN' ELSE 'KG' END, '1905.90.90',
       CASE WHEN N.TIPO_DOCUMENTO = 0 THEN 1102 ELSE 5102 END, K * 1.5, 12.5, 0, 0, 0, 12.5, 18, 2.25, 99,
       CASE WHEN N.TIPO_DOCUMENTO = 0 THEN '50' WHEN K % 2 = 0 THEN '01' ELSE '06' END, 12.5,
       CASE WHEN K % 2 = 0 THEN 1.65 ELSE 0 END, CASE WHEN K % 2 = 0 THEN 0.21 ELSE 0 END,
       CASE WHEN N.TIPO_DOCUMENTO = 0 THEN '50' WHEN K % 2 = 0 THEN '01' ELSE '06' END, 12.5,
       CASE WHEN K % 2 = 0 THEN 7.6 ELSE 0 END, CASE WHEN K % 2 = 0 THEN 0.95 ELSE 0 END,
       CASE WHEN N.TIPO_DOCUMENTO = 0 THEN 12.5 END, CASE WHEN N.TIPO_DOCUMENTO = 0 THEN 0.2063 END,
       CASE WHEN N.TIPO_DOCUMENTO = 0 THEN 12.5 END, CASE WHEN N.TIPO_DOCUMENTO = 0 THEN 0.95 END,
       CASE WHEN N.TIPO_DOCUMENTO = 0 THEN '01' END, CASE WHEN K % 2 = 0 THEN 1 ELSE 2 END,
       CASE WHEN K % 2 = 0 THEN 'MI' ELSE 'NT' END, 12.5
  FROM NOTA_FISCAL N,
       (WITH RECURSIVE K(K) AS (SELECT 1 UNION ALL SELECT K + 1 FROM K WHERE K < %1) SELECT K FROM K)
 WHERE N.ID_NOTA_FISCAL > 100000
)SQL";

struct MesSintetico {
    QTemporaryDir pasta;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> database;

    MesSintetico() {
        conn = erpdb::open(pasta.filePath("erp.db"), erpdb::demo::kUser);
        erpdb::demo::fillDemoData(*conn);
        db::Transaction tx(*conn);
        conn->exec(QString::fromUtf8(kNotas).arg(kDocumentos).arg(kItensPorDocumento));
        conn->exec(QString::fromUtf8(kItens).arg(kItensPorDocumento));
        tx.commit();
        conn->exec("ANALYZE");
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->attach(conn.get());
    }
};

void BM_GerarArquivo002(benchmark::State& state) {
    static MesSintetico mes;
    ui::setMessageHandler([](ui::MsgKind, const QString&, const QString&) { return ui::MsgResult::Ok; });
    const qint64 itens = mes.conn->scalar("SELECT COUNT(*) FROM ITEM_NOTA WHERE ID_NOTA_FISCAL > 100000").toInt();
    double linhas = 0;
    for (auto _ : state) {
        TF_ExportacaoEFDContribuicoes002 w;
        w.fCodigoEmpresa = 11;
        w.fIdApuracao = 201205;
        w.fDataInicial = QDate(2012, 5, 1);
        w.fDataFinal = QDate(2012, 5, 31);
        w.fDeduzirDevolucaoVendas = 1;
        w.fNotasSaida = w.fNotasEntrada = true;
        w.fCaminhoEfd = mes.pasta.filePath("efd.txt");
        w.GerarArquivo();
        linhas += w.total_linhas;
    }
    state.counters["linhas"] = benchmark::Counter(linhas, benchmark::Counter::kAvgIterations);
    state.counters["linhas/s"] = benchmark::Counter(linhas, benchmark::Counter::kIsRate);
    state.counters["itens"] = static_cast<double>(itens);
}
BENCHMARK(BM_GerarArquivo002)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
