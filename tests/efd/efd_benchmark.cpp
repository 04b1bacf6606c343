// The layout-002 writer (then those of layouts 003 and 006) against a bare baseline, in one run, on synthetic
// months: the demo ERP plus invoices of May 2012 with eight items each (three quarters issued, one quarter
// received with credit, one in five at the branch), stored in date order with each invoice's items beside it. For
// each size the benchmark prints the writer's time, the baseline's time (a plain program that reads the same
// invoices and items with plain joins and writes as many lines of the same shape and as many bytes), their ratio
// (of elapsed and of processor time), and the process's peak memory so far, after the month was built and after
// the writer's run.
//
//   build/tests/efd/efd_benchmark [ITEMS ...]      (default: 100000 1000000)
#include "efd/escritores_efd.h"
#include "erpdb/demo/demo_data.h"
#include "erpdb/erpdb.h"
#include "platform/db/database.h"
#include "platform/ui/message_box.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <charconv>
#include <cstdio>
#include <string>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

constexpr int kItensPorDocumento = 8;

// Documents in date order, numbered above the demo's: document I of N falls on day 1 + (I - 1) * 31 / N. The access key's last digit is
// its modulo-11 check digit.
const char* kNotas = R"SQL(
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < %1),
     K(I, BASE) AS (SELECT I, '3512051234567800019555007' || SUBSTR('000000000' || I, -9) || '100000000' FROM N)
INSERT INTO NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, EMITENTE, ID_ENTIDADE, MODELO, SERIE,
  NUMERO_DOCUMENTO, SITUACAO, CHAVE_ACESSO, DATA_EMISSAO, DATA_SAIDA_ENTRADA, VALOR_TOTAL, TOTAL_PRODUTOS,
  FORMA_PAGAMENTO, MODALIDADE_FRETE, ORIGEM, INF_COMPLEMENTARES, SEQUENCIAL_NOTA, NOTA_DEVOLUCAO)
SELECT 10000000 + I, CASE WHEN I % 5 = 0 THEN 12 ELSE 11 END, CASE WHEN I % 4 = 0 THEN 0 ELSE 1 END,
       CASE WHEN I % 4 = 0 THEN 1 ELSE 0 END, 101 + I % 8, '55', '7', CAST(I AS TEXT), '00',
       BASE || DV_CHAVE(BASE),
       DATE('2012-05-01', '+' || ((I - 1) * 31 / %1) || ' days'),
       DATE('2012-05-01', '+' || ((I - 1) * 31 / %1) || ' days'),
       %2 * 12.5, %2 * 12.5, I % 3, I % 3, CASE WHEN I % 4 = 0 THEN 'FE' ELSE 'NS' END,
       CASE WHEN I % 10 = 0 THEN 'Pedido ' || I ELSE NULL END, 10000000 + I, 0
  FROM K
 ORDER BY I
)SQL";

const char* kItens = R"SQL(
WITH RECURSIVE K(K) AS (SELECT 1 UNION ALL SELECT K + 1 FROM K WHERE K < %1)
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
  FROM NOTA_FISCAL N CROSS JOIN K
 WHERE N.ID_NOTA_FISCAL > 10000000
 ORDER BY N.ID_NOTA_FISCAL, K.K
)SQL";

// The modulo-11 check digit of an access key's first 43 digits.
db::Value digitoChave(const std::vector<db::Value>& a) {
    const QString base = a[0].toSqlText();
    int soma = 0, peso = 2;
    for (int i = static_cast<int>(base.size()) - 1; i >= 0; --i) {
        soma += base[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return db::Value(QString::number(resto < 2 ? 0 : 11 - resto));
}

// Processor time of the process so far, in milliseconds (user and system).
double tempoCpuMs() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return (uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1e3 + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e3;
}

double picoMemoriaMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_maxrss) / 1024.0;
}

struct MesSintetico {
    QTemporaryDir pasta;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<db::Database> database;

    explicit MesSintetico(int itens) {
        conn = erpdb::open(pasta.filePath("erp.db"), erpdb::demo::kUser);
        erpdb::demo::fillDemoData(*conn);
        conn->registerFunction("DV_CHAVE", 1, digitoChave);
        const int documentos = itens / kItensPorDocumento;
        db::Transaction tx(*conn);
        conn->exec(QString::fromUtf8(kNotas).arg(documentos).arg(kItensPorDocumento));
        conn->exec(QString::fromUtf8(kItens).arg(kItensPorDocumento));
        tx.commit();
        conn->exec("ANALYZE");
        database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
        database->attach(conn.get());
    }
    ~MesSintetico() { database->detach(); }
    // Each writer's run stores its file where the assessment has none, as the first does: replacing the copy a
    // run before stored (freeing its pages) is not the layout's work.
    void semCopiaGuardada() { conn->exec("UPDATE APURACAO_PIS_COFINS SET ARQUIVO_EFD = NULL WHERE ID_APURACAO_PIS_COFINS = 201205"); }
};

// The run of a layout's writer on the synthetic month; returns the lines written.
int geraArquivo(MesSintetico& mes, const QString& versao = QStringLiteral("002")) {
    const std::unique_ptr<TF_ExportacaoEFDContribuicoes> escritor = efd::criaEscritor(versao);
    TF_ExportacaoEFDContribuicoes& w = *escritor;
    w.fCodigoEmpresa = 11;
    w.fIdApuracao = 201205;
    w.fDataInicial = QDate(2012, 5, 1);
    w.fDataFinal = QDate(2012, 5, 31);
    w.fDeduzirDevolucaoVendas = 1;
    w.fNotasSaida = w.fNotasEntrada = true;
    w.fCaminhoEfd = mes.pasta.filePath("efd" + versao + ".txt");
    w.GerarArquivo();
    return w.total_linhas;
}

// The baseline: its own connection on the same file, the invoices of the period with their items by one plain
// join, one line per invoice and per item with the fields of C100 and C170 (amounts by std::to_chars with a
// decimal comma, empty where the column is null), then plain lines up to the writer's count, as long as the
// writer's other lines on the whole: the same number of lines and of bytes as the writer's file.
int linhaBase(const QString& banco, const QString& saida, int linhasDoEscritor, qint64 bytesDoEscritor) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(banco.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT N.ID_NOTA_FISCAL, N.TIPO_DOCUMENTO, N.EMITENTE, N.ID_ENTIDADE, N.MODELO, N.SITUACAO, "
                       "N.SERIE, N.NUMERO_DOCUMENTO, N.CHAVE_ACESSO, N.DATA_EMISSAO, N.DATA_SAIDA_ENTRADA, "
                       "N.VALOR_TOTAL, N.FORMA_PAGAMENTO, N.TOTAL_PRODUTOS, N.MODALIDADE_FRETE, "
                       "I.CODIGO_PRODUTO, I.DESCRICAO, I.QUANTIDADE, I.UNIDADE_MEDIDA, I.TOTAL_ITEM, "
                       "I.VALOR_DESCONTO, I.CST_ICMS, I.CFOP, I.BASE_CALCULO_ICMS, I.ALIQUOTA_ICMS, I.VALOR_ICMS, "
                       "I.BASE_CALCULO_ICMS_ST, I.VALOR_ICMS_ST, I.CST_IPI, I.BASE_CALCULO_IPI, I.ALIQUOTA_IPI, "
                       "I.VLR_IPI_ITEM, I.CST_PIS, I.BASE_CALCULO_PIS, I.ALIQUOTA_PIS, I.VALOR_PIS, I.CST_COFINS, "
                       "I.BASE_CALCULO_COFINS, I.ALIQUOTA_COFINS, I.VALOR_COFINS "
                       "FROM NOTA_FISCAL N JOIN ITEM_NOTA I ON I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
                       "WHERE N.CODIGO_EMPRESA IN (11, 12) AND N.DATA_EMISSAO >= '2012-05-01' "
                       "AND N.DATA_EMISSAO < '2012-06-01' ORDER BY N.CODIGO_EMPRESA, N.ID_NOTA_FISCAL",
                       -1, &st, nullptr);
    FILE* f = std::fopen(saida.toLocal8Bit().constData(), "wb");
    std::string linha;
    auto texto = [&](int i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        if (t) linha.append(reinterpret_cast<const char*>(t));
        linha += '|';
    };
    auto valor = [&](int i, int casas) {
        if (sqlite3_column_type(st, i) != SQLITE_NULL) {
            char numero[64];
            const auto fim = std::to_chars(numero, numero + sizeof numero, sqlite3_column_double(st, i),
                                           std::chars_format::fixed, casas).ptr;
            for (const char* c = numero; c < fim; ++c) linha += *c == '.' ? ',' : *c;
        }
        linha += '|';
    };
    auto fixo = [&](const char* t) { linha.append(t).append("|"); };
    auto termina = [&] {
        linha += "\r\n";
        std::fwrite(linha.data(), 1, linha.size(), f);
    };
    long long anterior = -1;
    qint64 bytes = 0;
    int linhas = 0, item = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const long long id = sqlite3_column_int64(st, 0);
        if (id != anterior) {
            linha = "|C100|";
            for (int i = 1; i <= 8; ++i) texto(i);
            texto(9), texto(10), valor(11, 2), texto(12), valor(13, 2), fixo("0"), valor(13, 2), texto(14);
            for (int i = 0; i < 4; ++i) valor(11, 2);
            for (int i = 0; i < 9; ++i) valor(13, 2);
            termina();
            bytes += static_cast<qint64>(linha.size());
            anterior = id;
            item = 0;
            ++linhas;
        }
        linha = "|C170|" + std::to_string(++item) + "|";
        texto(15), texto(16), valor(17, 5), texto(18), valor(19, 2), valor(20, 2), fixo("1"), texto(21), texto(22),
            texto(22), valor(23, 2), valor(24, 2), valor(25, 2), valor(26, 2), valor(24, 2), valor(27, 2), fixo("0"),
            texto(28), fixo(""), valor(29, 2), valor(30, 2), valor(31, 2), texto(32), valor(33, 2), valor(34, 4),
            fixo(""), fixo(""), valor(35, 2), texto(36), valor(37, 2), valor(38, 4), fixo(""), fixo(""), valor(39, 2),
            fixo("");
        termina();
        bytes += static_cast<qint64>(linha.size());
        ++linhas;
    }
    const int resto = std::max(1, linhasDoEscritor - linhas);
    const qint64 porLinha = std::max<qint64>(0, (bytesDoEscritor - bytes) / resto - 12);
    for (; linhas < linhasDoEscritor; ++linhas) {
        linha = "|9900|C170|" + std::string(static_cast<std::size_t>(porLinha), '0') + std::to_string(linhas % 10) + "|\r\n";
        std::fwrite(linha.data(), 1, linha.size(), f);
        bytes += static_cast<qint64>(linha.size());
    }
    std::fclose(f);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return linhas;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ui::setMessageHandler([](ui::MsgKind, const QString&, const QString&) { return ui::MsgResult::Ok; });
    std::vector<int> tamanhos;
    for (int i = 1; i < argc; ++i) tamanhos.push_back(std::atoi(argv[i]));
    if (tamanhos.empty()) tamanhos = {100000, 1000000};
    std::printf("%10s %8s %10s %11s %7s %9s %16s %14s\n", "items", "lines", "writer ms", "baseline ms", "ratio",
                "cpu ratio", "peak MB (data)", "peak MB (run)");
    for (int itens : tamanhos) {
        MesSintetico mes(itens);
        const double picoDados = picoMemoriaMb();
        QElapsedTimer relogio;
        relogio.start();
        double cpu = tempoCpuMs();
        const int linhas = geraArquivo(mes);
        const double escritor = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
        const double cpuEscritor = tempoCpuMs() - cpu;
        const double pico = picoMemoriaMb();
        relogio.restart();
        cpu = tempoCpuMs();
        linhaBase(mes.pasta.filePath("erp.db"), mes.pasta.filePath("base.txt"), linhas, QFile(mes.pasta.filePath("efd002.txt")).size());
        const double base = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
        const double cpuBase = tempoCpuMs() - cpu;
        std::printf("%10d %8d %10.0f %11.0f %7.2f %9.2f %16.1f %14.1f\n", itens, linhas, escritor, base, escritor / base,
                    cpuEscritor / cpuBase, picoDados, pico);
        std::fflush(stdout);
        // The buffering layouts on the same month: lines per second, and the time against layout 002's and the
        // baseline's.
        for (const char* versao : {"003", "006"}) {
            mes.semCopiaGuardada();
            relogio.restart();
            const int linhasLeiaute = geraArquivo(mes, QString::fromLatin1(versao));
            const double ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
            std::printf("%10s layout %s: %d lines, %.0f ms, %.0f lines/s, %.2f x layout 002, %.2f x baseline\n", "",
                        versao, linhasLeiaute, ms, linhasLeiaute / (ms / 1e3), ms / escritor, ms / base);
            std::fflush(stdout);
        }
    }
    return 0;
}
