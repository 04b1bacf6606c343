#include "tests/efd/efd_fixture.h"

#include <QFile>

namespace testing_efd {

EfdFixture::EfdFixture() = default;

int EfdFixture::apuracao(int mes) const {
    return static_cast<int>(
        erp.conn
            ->scalar("SELECT ID_APURACAO_PIS_COFINS FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 11 "
                     "AND DATA_INICIAL = :D",
                     {{"D", QDate(2012, mes, 1)}})
            .toInt());
}

namespace {

void preenche(TF_ExportacaoEFDContribuicoes& w) {
    w.fCodigoEmpresa = 11;
    w.fDeduzirDevolucaoVendas = 1;
    w.fNotasSaida = true;
    w.fNotasEntrada = true;
    w.fValorContribuicaoPis = 122.73;
    w.fCreditoAtualPis = 87.79;
    w.fCreditoAnteriorPis = 26.09;
    w.fTotalPisDevido = 8.85;
    w.fValorContribuicaoCofins = 474.33;
    w.fCreditoAtualCofins = 378.85;
    w.fCreditoAnteriorCofins = 0;
    w.fTotalCofinsDevido = 95.48;
}

} // namespace

int EfdFixture::apuracao2014() const {
    return static_cast<int>(erp.conn
                                ->scalar("SELECT ID_APURACAO_PIS_COFINS FROM APURACAO_PIS_COFINS WHERE CODIGO_EMPRESA = 11 "
                                         "AND DATA_INICIAL = '2014-04-01'")
                                .toInt());
}

std::unique_ptr<TF_ExportacaoEFDContribuicoes003> EfdFixture::escritor003(const QString& arquivo) {
    auto w = std::make_unique<TF_ExportacaoEFDContribuicoes003>();
    preenche(*w);
    w->fIdApuracao = apuracao2014();
    w->fDataInicial = QDate(2014, 4, 1);
    w->fDataFinal = QDate(2014, 4, 30);
    w->fCaminhoEfd = pasta.filePath(arquivo);
    return w;
}

std::unique_ptr<TF_ExportacaoEFDContribuicoes002> EfdFixture::escritor(const QString& arquivo) {
    auto w = std::make_unique<TF_ExportacaoEFDContribuicoes002>();
    w->fCodigoEmpresa = 11;
    w->fIdApuracao = apuracao();
    w->fDataInicial = QDate(2012, 5, 1);
    w->fDataFinal = QDate(2012, 5, 31);
    w->fDeduzirDevolucaoVendas = 1;
    w->fNotasSaida = true;
    w->fNotasEntrada = true;
    w->fValorContribuicaoPis = 122.73;
    w->fCreditoAtualPis = 87.79;
    w->fCreditoAnteriorPis = 26.09;
    w->fTotalPisDevido = 8.85;
    w->fValorContribuicaoCofins = 474.33;
    w->fCreditoAtualCofins = 378.85;
    w->fCreditoAnteriorCofins = 0;
    w->fTotalCofinsDevido = 95.48;
    w->fCaminhoEfd = pasta.filePath(arquivo);
    return w;
}

QStringList EfdFixture::gera(TF_ExportacaoEFDContribuicoes& w) {
    w.GerarArquivo();
    QFile f(w.fCaminhoEfd);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QString texto = QString::fromLatin1(f.readAll());
    QStringList l = texto.split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

QStringList EfdFixture::gera() { return gera(*escritor()); }

QStringList EfdFixture::linhas(const QStringList& arquivo, const QString& reg) {
    QStringList r;
    for (const QString& l : arquivo)
        if (l.startsWith(QLatin1Char('|') + reg + QLatin1Char('|'))) r << l;
    return r;
}

void EfdFixture::exec(const QString& sql) { erp.conn->exec(sql); }

QHash<QString, QStringList> EfdFixture::camposDoLeiaute() {
    QHash<QString, QStringList> campos;
    QFile csv(QStringLiteral(EFD_LAYOUT_CSV));
    if (!csv.open(QIODevice::ReadOnly)) return campos;
    csv.readLine();
    while (!csv.atEnd()) {
        const QList<QByteArray> c = csv.readLine().split(',');
        if (c.size() > 5) campos.insert(QString::fromLatin1(c[1]), QString::fromLatin1(c[5]).split(' '));
    }
    return campos;
}

void EfdFixture::confereComRevisado(const QString& gerado, const QString& revisado) {
    QFile arquivo(gerado);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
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
    for (int i = 0; i < std::min(a.size(), b.size()); ++i) ASSERT_EQ(a[i], b[i]) << "line " << i + 1;
    EXPECT_EQ(a.size(), b.size());
}

} // namespace testing_efd
