// Child records read in step with their parent (C120 and C170 under C100): one statement per establishment whose
// rows are merged with the parent's by their key columns, on a small fixture of documents and items written as
// VALUES.
#include "tests/efd/efd_fixture.h"

#include "platform/db/query.h"

namespace testing_efd {
namespace {

// Documents of establishments 11 and 12 in C100's order (type, date, document).
const char* kDocumentos = R"SQL(
WITH D(EMP, T, DT, ID) AS (VALUES (11, 0, '2012-05-02', 5), (11, 0, '2012-05-03', 2), (11, 1, '2012-05-01', 7),
                                  (11, 1, '2012-05-04', 3), (12, 1, '2012-05-02', 9))
SELECT 'C100' AS REG, D.ID AS NUM_DOC, '#FIM#' AS delimitador_fim,
       D.T AS TIPO_DOCUMENTO, D.DT AS DATA_DOCUMENTO, D.ID AS ID_NOTA_FISCAL
  FROM D WHERE D.EMP = :CODIGO_EMPRESA ORDER BY 4, 5, 6
)SQL";

// Their items in the same order, with items of documents C100 leaves out: before the first document, between two
// documents and after the last; document 2 has none.
const char* kItens = R"SQL(
WITH I(EMP, T, DT, ID, ITEM, COD) AS (VALUES
  (11, 0, '2012-05-01', 1, 10, 'antes'), (11, 0, '2012-05-02', 5, 20, 'A'), (11, 0, '2012-05-02', 5, 21, 'B'),
  (11, 0, '2012-05-02', 6, 22, 'entre'), (11, 1, '2012-05-01', 7, 40, 'C'), (11, 1, '2012-05-04', 3, 50, 'D'),
  (11, 1, '2012-05-04', 3, 51, 'E'), (11, 1, '2012-05-04', 3, 52, 'F'), (11, 1, '2012-05-05', 8, 60, 'depois'),
  (12, 1, '2012-05-02', 9, 70, 'G'))
SELECT 'C170' AS REG, NULL AS NUM_ITEM, I.COD AS COD_ITEM, 'conta ' || I.COD AS COD_CTA, '#FIM#' AS delimitador_fim,
       I.T AS TIPO_DOCUMENTO, I.DT AS DATA_DOCUMENTO, I.ID AS ID_NOTA_FISCAL, I.ITEM AS ID_ITEM_NOTA
  FROM I WHERE I.EMP = :CODIGO_EMPRESA ORDER BY 6, 7, 8, 9
)SQL";

// Import documents: only a document's first is written.
const char* kImportacoes = R"SQL(
WITH M(T, DT, ID, DI) AS (VALUES (0, '2012-05-02', 6, 'sem nota'), (1, '2012-05-04', 3, 'DI 1'),
                                 (1, '2012-05-04', 3, 'DI 2'))
SELECT 'C120' AS REG, M.DI AS NUM_DOC_IMP, '#FIM#' AS delimitador_fim,
       M.T AS TIPO_DOCUMENTO, M.DT AS DATA_DOCUMENTO, M.ID AS ID_NOTA_FISCAL
  FROM M WHERE :CODIGO_EMPRESA = 11 ORDER BY 4, 5, 6, 2
)SQL";

efd::CatalogoRegistros catalogoDeTeste(const efd::CatalogoRegistros& anterior) {
    efd::CatalogoRegistros c(QStringLiteral("teste"), &anterior);
    c.define("Q_RegistroC100", QString::fromUtf8(kDocumentos));
    c.define("Q_RegistroC170", QString::fromUtf8(kItens));
    c.define("Q_RegistroC120", QString::fromUtf8(kImportacoes));
    // No C500, C400 or C860 lines: block C holds only the documents above.
    c.define("Q_RegistroC110", "SELECT 'C110' AS REG, '#FIM#' AS delimitador_fim, 0 AS ID_NOTA_FISCAL WHERE 0 = 1");
    for (const char* reg : {"C400", "C500", "C860"})
        c.define(QStringLiteral("Q_Registro") + reg,
                 QStringLiteral("SELECT '%1' AS REG, '#FIM#' AS delimitador_fim WHERE 0 = 1").arg(reg));
    return c;
}

class Escritor002 : public TF_ExportacaoEFDContribuicoes002 {
public:
    explicit Escritor002(const efd::CatalogoRegistros& c) : TF_ExportacaoEFDContribuicoes002(c) {}
};

class Escritor003 : public TF_ExportacaoEFDContribuicoes003 {
public:
    explicit Escritor003(const efd::CatalogoRegistros& c) : TF_ExportacaoEFDContribuicoes003(c) {}
};

using EmPassoTest = EfdFixture;

// The documents with their items, numbered per document; a document without items gets none; items of documents
// without a line are skipped; each establishment reads its own items; a document takes its first import document.
const QStringList kEsperado{"|C100|5|",           "|C170|1|A|conta A|", "|C170|2|B|conta B|", "|C100|2|",
                            "|C100|7|",           "|C170|1|C|conta C|", "|C100|3|",           "|C120|DI 1|",
                            "|C170|1|D|conta D|", "|C170|2|E|conta E|", "|C170|3|F|conta F|", "|C100|9|",
                            "|C170|1|G|conta G|"};

QStringList documentosEItens(const QStringList& arquivo) {
    QStringList r;
    for (const QString& l : arquivo)
        if (l.startsWith("|C1")) r << l;
    return r;
}

void copiaEntradas(const TF_ExportacaoEFDContribuicoes& de, TF_ExportacaoEFDContribuicoes& para) {
    para.fCodigoEmpresa = de.fCodigoEmpresa;
    para.fIdApuracao = de.fIdApuracao;
    para.fDataInicial = de.fDataInicial;
    para.fDataFinal = de.fDataFinal;
    para.fCaminhoEfd = de.fCaminhoEfd;
}

TEST_F(EmPassoTest, ItemsFollowTheirDocumentAndSkipTheOthers) {
    const efd::CatalogoRegistros catalogo = catalogoDeTeste(efd::catalogo002());
    Escritor002 w(catalogo);
    copiaEntradas(*escritor(), w);
    const QStringList arquivo = gera(w);
    EXPECT_EQ(documentosEItens(arquivo), kEsperado);
    EXPECT_EQ(w.v_RegistroC170, 7);
    EXPECT_TRUE(arquivo.contains("|9900|C170|7|"));
}

// Layout 003 writes block C as layout 002 does.
TEST_F(EmPassoTest, Layout003WritesTheItemsAsLayout002) {
    const efd::CatalogoRegistros catalogo = catalogoDeTeste(efd::catalogo003());
    Escritor003 w(catalogo);
    copiaEntradas(*escritor003(), w);
    EXPECT_EQ(documentosEItens(gera(w)), kEsperado);
}

// Layout 003's pre-pass takes the accounts of the items that are written (with the layout's own statements, on the
// demo month of April 2014): those of an incoming document only while it has its C100 line (a taxed line or
// contribution), those of an outgoing one always.
TEST_F(EmPassoTest, PrePassCollectsOnlyTheAccountsOfWrittenItems) {
    auto itensDe = [](const char* numero, int tipo) {
        return QStringLiteral("WHERE ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL FROM NOTA_FISCAL WHERE NUMERO_DOCUMENTO = '%1' "
                              "AND TIPO_DOCUMENTO = %2 AND DATA_SAIDA_ENTRADA BETWEEN '2014-04-01' AND '2014-04-30')")
            .arg(QString::fromLatin1(numero))
            .arg(tipo);
    };
    exec("UPDATE ITEM_NOTA SET COD_CTA_ITEM = ' conta de entrada ' " + itensDe("78901", 0));
    exec("UPDATE ITEM_NOTA SET COD_CTA_ITEM = 'conta de saida' WHERE ID_ITEM_NOTA = (SELECT MIN(ID_ITEM_NOTA) FROM ITEM_NOTA " +
         itensDe("1001", 1) + ")");
    auto coletadas = [&] {
        auto w = escritor003();
        const QStringList arquivo = gera(*w);
        db::Query contas;
        contas.setSql("SELECT CARACTER FROM CLAUSULA_IN WHERE CHAVE = 2 AND CARACTER LIKE 'conta %' ORDER BY CARACTER");
        contas.open();
        QStringList r;
        for (; !contas.eof(); contas.next()) r << contas.field(0).asString();
        return std::make_pair(r, linhas(arquivo, "C170").filter("conta de entrada").size());
    };
    const auto [antes, itensAntes] = coletadas();
    EXPECT_EQ(antes, (QStringList{"conta de entrada", "conta de saida"}));
    EXPECT_EQ(itensAntes, 2);
    exec("UPDATE ITEM_NOTA SET CODIGO_TIPO_TRIBUTACAO = 2, VALOR_PIS = 0, VALOR_COFINS = 0, VALOR_PIS_MI = 0, "
         "VALOR_PIS_NT = 0, VALOR_PIS_EX = 0, VALOR_COFINS_MI = 0, VALOR_COFINS_NT = 0, VALOR_COFINS_EX = 0 " +
         itensDe("78901", 0));
    const auto [depois, itensDepois] = coletadas();
    EXPECT_EQ(depois, QStringList{"conta de saida"});
    EXPECT_EQ(itensDepois, 0);
}

} // namespace
} // namespace testing_efd
