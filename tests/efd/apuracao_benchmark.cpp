// Cost of the assessment on synthetic months: the demo ERP plus January 2027 of the head office with N outgoing
// and N incoming items (invoices of eight items each) covering every destination and credit situation. For each
// size (100,000 and 400,000 items each way unless sizes are given), in a process of its own, it prints:
//  - the run (presumido_metodo_abc and ProcessaApuracaoPisCofins in one transaction, each also timed on its own)
//    against the best single aggregate query over the same items (the statement joined notes-first and
//    items-first, both printed);
//  - opening each page's document list with the detail form's own statements (every row fetched) against a bare
//    SELECT of the same rows with every cell made a value, and the memory each list holds;
//  - exporting the outgoing list to XLSX, and the rows an XLS file holds to XLS, through the grid export, with
//    the memory each adds to the process;
//  - "Marcar todas" over the outgoing rows, each row committed on its own, against a bare loop that commits the
//    same UPDATE one row per transaction.
// Times are wall-clock in one run; memory is the process's peak resident size (VmHWM, reset before each step).
//
//   build/tests/efd/apuracao_benchmark [ITEMS ...]      (run by hand; not a test)
#include "assessment/apuracao_detalhe_form.h"
#include "assessment/apuracao_list_form.h"
#include "assessment/pagina_contribuicao.h"
#include "assessment/pagina_creditos.h"
#include "erpdb/demo/demo_data.h"
#include "erpdb/erpdb.h"
#include "forms/base/db_controls.h"
#include "forms/base/grid_export.h"
#include "platform/db/database.h"
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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

/// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double statusMb(const char* chave) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith(chave)) return linha.mid(int(qstrlen(chave)) + 1).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}
double rssMb() { return statusMb("VmRSS"); }
double picoMb() { return statusMb("VmHWM"); }
/// Gives the memory freed so far back to the system and makes the peak the present size, so that the next
/// peak and sizes are those of the step that follows.
void zeraPico() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

/// Steps through the statement of the query with its parameters, every cell made a value; the rows.
int selectNu(db::Connection& conn, db::Query& q) {
    auto st = conn.driver().prepare(q.sqlText());
    db::Connection::bindByName(*st, q.params());
    int linhas = 0;
    std::vector<db::Value> celulas;
    while (st->step()) {
        celulas.clear();
        for (int i = 0; i < st->columnCount(); ++i) celulas.push_back(st->column(i));
        ++linhas;
    }
    return linhas;
}

int mede(int itensPorSentido);

} // namespace

int main(int argc, char** argv) {
    std::vector<int> tamanhos;
    for (int i = 1; i < argc; ++i) tamanhos.push_back(QByteArray(argv[i]).toInt());
    if (tamanhos.empty()) tamanhos = {100000, 400000};
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int falhas = 0;
    for (int n : tamanhos) {
        std::fflush(stdout);
        const pid_t filho = fork();
        if (filho == 0) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QApplication app(argc, argv);
            const int rc = mede(n);
            std::fflush(stdout);
            std::_Exit(rc);
        }
        int estado = 0;
        waitpid(filho, &estado, 0);
        if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) ++falhas;
    }
    return falhas == 0 ? 0 : 1;
}

namespace {

int mede(int itensPorSentido) {
    const int notas = itensPorSentido / kItens; // each way
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("apuracao.db");
    auto conn = erpdb::open(arquivo, erpdb::demo::kUser);
    erpdb::demo::fillDemoData(*conn);
    {
        db::Transaction tx(*conn);
        conn->exec(QString::fromLatin1(kSinteticas).arg(notas * 2).arg(kItens));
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
    ui::setMessageHandler([](ui::MsgKind, const QString&, const QString&) { return ui::MsgResult::Ok; });
    const qint64 itens = conn->scalar("SELECT COUNT(*) FROM ITEM_NOTA WHERE ID_NOTA_FISCAL > 500000").toInt();
    std::printf("\n== synthetic month: %lld items (%d outgoing, %d incoming), journal %s\n", itens, itensPorSentido,
                itensPorSentido, qPrintable(conn->scalar("PRAGMA journal_mode").toString()));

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

    // One aggregate over the same items, joined notes-first (the engine's choice) and items-first.
    QElapsedTimer t;
    const QString colunas = QStringLiteral(
        "SELECT N.TIPO_DOCUMENTO, I.CST_PIS, I.ALIQUOTA_PIS, SUM(I.TOTAL_RATEIO), SUM(I.BASE_CALCULO_PIS), "
        "SUM(I.VALOR_PIS), SUM(I.BASE_CALCULO_COFINS), SUM(I.VALOR_COFINS) ");
    const QString filtro = QStringLiteral(
        "N.CODIGO_EMPRESA IN (1, 2) AND N.DATA_EMISSAO >= '2027-01-01' AND N.DATA_EMISSAO < '2027-02-01' "
        "GROUP BY N.TIPO_DOCUMENTO, I.CST_PIS, I.ALIQUOTA_PIS");
    auto agrega = [&](const QString& sql, std::vector<QString>& linhas) {
        db::Query q;
        q.setSql(sql);
        t.restart();
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QString l;
            for (int i = 0; i < q.fieldCount(); ++i) l += q.value(i).toString() + QLatin1Char('|');
            linhas.push_back(l);
        }
        return segundos(t);
    };
    std::vector<QString> r1, r2;
    const double notasPrimeiro = agrega(colunas + QStringLiteral("FROM NOTA_FISCAL N JOIN ITEM_NOTA I ON "
                                                                 "I.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL WHERE ") + filtro, r1);
    const double itensPrimeiro = agrega(colunas + QStringLiteral("FROM ITEM_NOTA I CROSS JOIN NOTA_FISCAL N WHERE "
                                                                 "N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL AND ") + filtro, r2);
    const double base = std::min(notasPrimeiro, itensPrimeiro);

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
    double presumido = 0, processa = 0;
    t.restart();
    {
        db::Params a = parametros(true), b = parametros(false);
        db::Transaction tx(*conn);
        QElapsedTimer p;
        p.start();
        conn->callProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.PRESUMIDO_METODO_ABC", a);
        presumido = segundos(p);
        p.restart();
        conn->callProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.PROCESSAAPURACAOPISCOFINS", b);
        processa = segundos(p);
        tx.commit();
    }
    const double run = segundos(t);
    std::printf("aggregate, notes first:     %8.3f s\n", notasPrimeiro);
    std::printf("aggregate, items first:     %8.3f s   (%s result)\n", itensPrimeiro,
                r1 == r2 ? "the same" : "A DIFFERENT");
    std::printf("run (both procedures):      %8.3f s   %.2fx the best aggregate (target within 3x)\n", run, run / base);
    std::printf("     presumido_metodo_abc   %8.3f s,  ProcessaApuracaoPisCofins %.3f s\n", presumido, processa);

    // Each page's document list, every row fetched, against a bare SELECT of its statement.
    d.paginaContribuicao().carregarContribuicao();
    d.paginaCreditos().carregarCreditos();
    d.Q_NotasSaida.close();
    d.Q_NotasEntrada.close();
    zeraPico();
    const double antesListas = rssMb();
    for (db::Query* q : {&d.Q_NotasSaida, &d.Q_NotasEntrada}) {
        const double antes = rssMb();
        t.restart();
        q->open();
        const int linhas = q->recordCount();
        const double abrir = segundos(t);
        const double retido = rssMb() - antes;
        t.restart();
        selectNu(*conn, *q);
        const double nu = segundos(t);
        std::printf("open %-16s %8.3f s   %.2fx a bare SELECT of %d rows with every cell (%.3f s; target "
                    "within 1.5x)\n", qPrintable(q->name), abrir, abrir / nu, linhas, nu);
        std::printf("     %-16s %8.0f MB held, %.0f MB per 100,000 rows (target under 100)\n", "", retido,
                    retido * 100000 / std::max(linhas, 1));
    }
    std::printf("both lists open:             %7.0f MB peak of the process, %.0f MB above the month before them "
                "(target under 500 MB at 200,000 items each way)\n", picoMb(), picoMb() - antesListas);

    // The grid exports, through the outgoing grid.
    auto* grade = d.TSNotasSaidas->findChild<TDBGrid*>("cxGrid1DBBandedTableView1");
    const QString xlsx = pasta.filePath("saida.xlsx");
    zeraPico();
    double antes = rssMb();
    t.restart();
    ExportaGridExcelArquivo(grade, xlsx);
    std::printf("export %d rows to XLSX:   %8.3f s   %+.0f MB peak over the process (target under 100 MB), "
                "file %.1f MB\n", d.Q_NotasSaida.recordCount(), segundos(t), picoMb() - antes,
                double(QFileInfo(xlsx).size()) / 1048576);
    QFile::remove(xlsx);
    {
        // The rows an .xls file takes, in a dataset of the list's own columns.
        db::Dataset parte;
        for (int f = 0; f < d.Q_NotasSaida.fieldCount(); ++f) parte.addField(d.Q_NotasSaida.fieldDef(f).name, d.Q_NotasSaida.fieldDef(f).type);
        parte.createDataset();
        for (int f = 0; f < d.Q_NotasSaida.fieldCount(); ++f) parte.fieldDef(f) = d.Q_NotasSaida.fieldDef(f);
        const int linhas = std::min(LimiteLinhasXls, d.Q_NotasSaida.recordCount());
        for (int r = 0; r < linhas; ++r) {
            parte.append();
            for (int f = 0; f < parte.fieldCount(); ++f) parte.setValue(f, d.Q_NotasSaida.valueAt(r, f));
            parte.post();
        }
        const QString xls = pasta.filePath("saida.xls");
        zeraPico();
        antes = rssMb();
        t.restart();
        ExportaGridExcelArquivo(parte, ColunasDaGrade(grade), xls);
        std::printf("export %d rows to XLS:     %8.3f s   %+.0f MB peak over the process (target under 100 MB), "
                    "file %.1f MB\n", linhas, segundos(t), picoMb() - antes, double(QFileInfo(xls).size()) / 1048576);
        QFile::remove(xls);
    }

    // "Marcar todas" against a bare loop of the same UPDATE, one row per transaction (then undone at once, so
    // that the list's rows are as the database holds them).
    {
        const int id = d.Q_NotasSaida.fieldIndex("ID_ITEM_NOTA");
        std::vector<std::int64_t> ids;
        for (int r = 0; r < d.Q_NotasSaida.recordCount(); ++r) ids.push_back(d.Q_NotasSaida.valueAt(r, id).toInt());
        auto st = conn->driver().prepare(QStringLiteral(
            "UPDATE ITEM_NOTA SET CONFERIDO = :CONFERIDO, USUARIO_CONFERIDO = CASE WHEN :CONFERIDO = 1 THEN USER() END, "
            "DATA_CONFERIDO = CASE WHEN :CONFERIDO = 1 THEN SYSDATE() END WHERE ID_ITEM_NOTA = :OLD_ID_ITEM_NOTA"));
        t.restart();
        db::Params valores;
        valores.add("CONFERIDO").set(1);
        for (std::int64_t i : ids) {
            db::Transaction tx(*conn);
            st->reset();
            valores.add("OLD_ID_ITEM_NOTA").set(i);
            db::Connection::bindByName(*st, valores);
            while (st->step()) {
            }
            tx.commit();
        }
        const double laco = segundos(t);
        st.reset();
        conn->exec("UPDATE ITEM_NOTA SET CONFERIDO = 0, USUARIO_CONFERIDO = NULL, DATA_CONFERIDO = NULL "
                   "WHERE ID_NOTA_FISCAL > 500000");
        t.restart();
        d.paginaContribuicao().B_SelecionarTodos_NFSClick();
        const double marcar = segundos(t);
        std::printf("Marcar todas over %d rows: %8.3f s   %.2fx a bare loop of one row per transaction (%.3f s; "
                    "target within 1.5x); %lld ticked in the database\n",
                    d.Q_NotasSaida.recordCount(), marcar, marcar / laco, laco,
                    (long long)conn->scalar("SELECT COUNT(*) FROM ITEM_NOTA I JOIN NOTA_FISCAL N ON N.ID_NOTA_FISCAL = "
                                 "I.ID_NOTA_FISCAL WHERE N.TIPO_DOCUMENTO = 1 AND I.CONFERIDO = 1 AND "
                                 "N.DATA_EMISSAO >= '2027-01-01'").toInt());
    }
    std::printf("process peak over the whole run: %.0f MB\n", picoMb());
    std::fflush(stdout);
    lista.reset();
    return 0;
}

} // namespace
