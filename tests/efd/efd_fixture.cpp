/*
 * Builds writers from the demo ERP's assessment records, runs them and takes their files apart for
 * the tests. The writer-building methods all go through preencheDoFechamento, which sets inputs
 * and output path; gera then runs the writer and reads the file back from that path. Database
 * changes made through exec or apura must come before the writer is built if its closing inputs
 * are to reflect them.
 */
#include "tests/efd/efd_fixture.h"
#include "tests/support/efd_layout.h"

#include "assessment/fechamento/lancamento_efd.h"
#include "assessment/fechamento/resumo_fechamento.h"
#include "efd/escritores_efd.h"
#include "platform/db/query.h"

#include <QFile>

namespace testing_efd {

EfdFixture::EfdFixture() = default;

// The assessment is found by its exact start date, so month 5 looks for 2012-05-01.
int EfdFixture::apuracao(int mes) const {
    return static_cast<int>(
        erp.conn
            ->scalar("SELECT ID_APURACAO_PIS_COFINS FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 11 "
                     "AND DATA_INICIAL = :D",
                     {{"D", QDate(2012, mes, 1)}})
            .toInt());
}

int EfdFixture::apuracao2014() const {
    return static_cast<int>(erp.conn
                                ->scalar("SELECT ID_APURACAO_PIS_COFINS FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 11 "
                                         "AND DATA_INICIAL = '2014-04-01'")
                                .toInt());
}

// The fatal assertion needs a void function and ends only this one: with no assessment starting on
// `inicio`, `w` stays unfilled and the calling method still returns it.
void EfdFixture::preencheDoFechamento(TF_ExportacaoEFDContribuicoes& w, const QDate& inicio, const QString& arquivo) {
    db::Query registro;
    registro.setSql("SELECT * FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 11 AND DATA_INICIAL = :D");
    registro.bind("D", inicio);
    registro.open();
    ASSERT_FALSE(registro.isEmpty()) << inicio.toString(Qt::ISODate).toStdString();
    db::Query resumo;
    apuracao::abreResumo(resumo, registro);
    apuracao::preencheEscritor(w, registro, resumo,
                               {apuracao::periodoTemNotasSaida(registro), apuracao::periodoTemNotasEntrada(registro),
                                pasta.filePath(arquivo)});
}

std::unique_ptr<TF_ExportacaoEFDContribuicoes003> EfdFixture::escritor003(const QString& arquivo) {
    auto w = std::make_unique<TF_ExportacaoEFDContribuicoes003>();
    preencheDoFechamento(*w, QDate(2014, 4, 1), arquivo);
    return w;
}

std::unique_ptr<TF_ExportacaoEFDContribuicoes> EfdFixture::escritorDe(const QString& versao, const QDate& inicio,
                                                                      const QString& arquivo) {
    auto w = efd::criaEscritor(versao);
    preencheDoFechamento(*w, inicio, arquivo);
    return w;
}

std::unique_ptr<TF_ExportacaoEFDContribuicoes002> EfdFixture::escritor(const QString& arquivo) {
    auto w = std::make_unique<TF_ExportacaoEFDContribuicoes002>();
    preencheDoFechamento(*w, QDate(2012, 5, 1), arquivo);
    return w;
}

// A file that can't be opened gives an empty list. Text ending in a line end splits into one empty
// piece too many ("a\r\nb\r\n" gives "a", "b" and ""), so that last piece is dropped.
QStringList EfdFixture::gera(TF_ExportacaoEFDContribuicoes& w) {
    w.GerarArquivo();
    QFile f(w.fCaminhoEfd);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString texto = QString::fromLatin1(f.readAll());
    QStringList l = texto.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// The temporary writer lives until the end of the full expression, long enough for the run and the
// reading.
QStringList EfdFixture::gera() { return gera(*escritor()); }

void EfdFixture::apura() {
    db::Params p;
    p.add("p_codigo_empresa").set(11);
    p.add("p_data_inicial").set(QDate(2012, 5, 1));
    p.add("p_data_final").set(QDate(2012, 5, 31));
    p.add("p_id_apuracao_pis_cofins").set(apuracao());
    erp.conn->callProcedure("ZOLVA_FIS.PKG_APURACAO_PIS_COFINS.ProcessaApuracaoPisCofins", p);
}

// The bar on each side ties the match to the first field: "C170" takes "|C170|1|" but not
// "|9900|C170|7|".
QStringList EfdFixture::linhas(const QStringList& arquivo, const QString& reg) {
    QStringList r;
    for (const QString& l : arquivo)
        if (l.startsWith(QLatin1Char('|') + reg + QLatin1Char('|'))) r << l;
    return r;
}

// Reads indexes 42 down to 0, so the key needs at least 43 characters; a 44th is ignored. Index 42
// weighs 2, index 35 weighs 9 and index 34 starts again at 2. A remainder of 3 gives 8, while 0
// and 1 give 0, since 11 minus them would not be a single digit.
int EfdFixture::digitoChave(const QString& chave) {
    int soma = 0, peso = 2;
    for (int i = 42; i >= 0; --i) {
        soma += chave[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

void EfdFixture::exec(const QString& sql) { erp.conn->exec(sql); }

QHash<QString, QStringList> EfdFixture::camposDoLeiaute() {
    return testing_efd::camposDoLeiaute(QStringLiteral(EFD_LAYOUT_CSV));
}

void EfdFixture::confereComRevisado(const QString& gerado, const QString& revisado) {
    QFile arquivo(gerado);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    // The inner scope closes the rewritten copy, flushing it, before it is opened again below for
    // the comparison.
    if (qEnvironmentVariableIsSet("EFD_ATUALIZA_GOLDEN")) {
        QFile g(revisado);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write(bytes);
    }
    QFile golden(revisado);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray esperado = golden.readAll();
    // Compared line by line so that a difference names its line.
    const QList<QByteArray> a = bytes.split('\n'), b = esperado.split('\n');
    // Stops at the shorter file's end, so neither list is read out of range; missing or extra
    // lines show up in the count check that follows.
    for (int i = 0; i < std::min(a.size(), b.size()); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i + 1;
    EXPECT_EQ(a.size(), b.size());
}

} // namespace testing_efd
