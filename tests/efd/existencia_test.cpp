// The existence statements of the record queries (CatalogoRegistros::existencia): each has a row exactly when its
// record query has one, in every layout, on every demo month and company and on the edge cases of its record; and
// the block indicator that asks it through the writer.
#include "efd/catalogo_registros.h"
#include "tests/efd/efd_fixture.h"

#include <QSet>

namespace testing_efd {
namespace {

using Existencia = EfdFixture;

// Pairs a layout's version text with the function that returns its catalogue. The table below
// holds the function rather than the catalogue, so no catalogue is asked for until a test loops
// over the table.
struct Leiaute {
    const char* versao;
    const efd::CatalogoRegistros& (*catalogo)();
};

// The order of the rows is part of the tests: confere returns its C100 answers in this order and
// C100EdgeCases compares them by position, four answers for 002 to 005 and then one for 006. A new
// row here needs a new place in that expected list.
const Leiaute kLeiautes[] = {{"002", efd::catalogo002}, {"003", efd::catalogo003}, {"004", efd::catalogo004},
                             {"005", efd::catalogo005}, {"006", efd::catalogo006}};

// The record queries of a layout that have an existence statement.
QStringList comExistencia(const efd::CatalogoRegistros& c) {
    QStringList nomes;
    // The names are gathered from the base and from each layout's own statements, because a layout
    // may use a statement that another catalogue holds. What decides is c.contem, asked of the
    // layout under test for both the record query and its existence statement. A name held by more
    // than one catalogue is taken once.
    for (const efd::CatalogoRegistros* l : {&efd::catalogoBase(), &efd::catalogo002(), &efd::catalogo003(),
                                            &efd::catalogo004(), &efd::catalogo005(), &efd::catalogo006()})
        for (const QString& nome : l->proprios())
            if (nome.startsWith(QStringLiteral("Q_REGISTRO")) && c.contem(nome) &&
                c.contem(efd::CatalogoRegistros::existencia(nome)) && !nomes.contains(nome))
                nomes << nome;
    return nomes;
}

// Whether the statement has a row for an establishment and a month, its parameters bound as the writer binds them.
bool temLinha(const efd::CatalogoRegistros& c, const QString& nome, int empresa, const QDate& inicio) {
    db::Query q;
    q.setSql(c.sql(nome));
    // Parameters are matched by name in upper case, so the two statements of a pair may write them
    // in different case or order. A name that is not one of the three fails the test without
    // ending it, and the message tells which statement asked for it.
    for (db::Param& p : q.params()) {
        const QString n = p.name.toUpper();
        // The final date comes from the initial one, which must be the first day of a month:
        // 2012-04-01 plus a month is 2012-05-01, less a day 2012-04-30.
        if (n == QLatin1String("CODIGO_EMPRESA")) p.set(empresa);
        else if (n == QLatin1String("DATA_INICIAL")) p.set(inicio);
        else if (n == QLatin1String("DATA_FINAL")) p.set(inicio.addMonths(1).addDays(-1));
        else ADD_FAILURE() << nome.toStdString() << ": parameter " << p.name.toStdString() << " has no value here";
    }
    q.open();
    // Whether a row came back is the whole answer. The values are not looked at, so a record query
    // and an existence statement with different columns can be compared.
    const bool tem = !q.isEmpty();
    q.close();
    return tem;
}

// Compares each existence statement with its record query for the establishment and month; returns the answers
// of the C100 pair, one per layout.
std::vector<bool> confere(int empresa, const QDate& inicio) {
    // Holds one answer per layout as long as each layout has the C100 pair. Without the pair in
    // some layout the list would be shorter and its positions would shift.
    std::vector<bool> c100;
    for (const Leiaute& l : kLeiautes) {
        const efd::CatalogoRegistros& c = l.catalogo();
        const QStringList nomes = comExistencia(c);
        // Guards against a silent pass: with an empty list of names the loop below would compare
        // nothing.
        EXPECT_TRUE(nomes.contains(QStringLiteral("Q_REGISTROC100"))) << l.versao;
        for (const QString& nome : nomes) {
            // The record query is the reference, and its answer, not the existence statement's, is
            // the one kept for C100.
            const bool tem = temLinha(c, nome, empresa, inicio);
            EXPECT_EQ(temLinha(c, efd::CatalogoRegistros::existencia(nome), empresa, inicio), tem)
                << "layout " << l.versao << ", " << nome.toStdString() << ", company " << empresa << ", "
                << inicio.toString(Qt::ISODate).toStdString();
            if (nome == QLatin1String("Q_REGISTROC100")) c100.push_back(tem);
        }
    }
    return c100;
}

TEST_F(Existencia, AgreesWithTheRecordQueryOnEveryDemoMonthAndCompany) {
    // Companies and months are read into lists first, so that the one query object can be closed
    // and given its next statement, and so that the comparison runs over finished lists.
    QList<int> empresas;
    QList<QDate> meses;
    db::Query q;
    q.setSql(QStringLiteral("SELECT CODIGO_EMPRESA FROM EMPRESA ORDER BY 1"));
    for (q.open(); !q.eof(); q.next()) empresas << static_cast<int>(q.field(0).asInteger());
    q.close();
    q.setSql(QStringLiteral("SELECT DISTINCT DATA_INICIAL FROM APURACAO_PIS_COFINS ORDER BY 1"));
    for (q.open(); !q.eof(); q.next()) meses << q.field(0).asDateTime().date();
    q.close();
    // Two known months must be among those found; an empty or cut list would otherwise let the
    // loops pass with little or nothing compared.
    ASSERT_TRUE(meses.contains(QDate(2012, 5, 1)) && meses.contains(QDate(2020, 3, 1)));
    QSet<bool> respostas;
    for (const QDate& mes : meses)
        for (int empresa : empresas)
            for (bool tem : confere(empresa, mes)) respostas.insert(tem);
    // Both answers must have turned up for C100. If the demo data only ever gave rows, or never
    // gave any, agreement between the two statements would prove little.
    EXPECT_EQ(respostas, (QSet<bool>{false, true}));
}

// Establishment 12 in April 2012 (a month without documents) with copies of documents of May 2012 (their items too),
// changed as each case says.
TEST_F(Existencia, C100EdgeCases) {
    // One document to copy. Its copy gets the document's number plus 900000, so 3001 becomes
    // 903001, and belongs to the given company, which may differ from the original's.
    struct Copia {
        int documento;
        int empresa;
        const char* nota;   // assignments on the document's copy, after the first ", "
        const char* itens;  // on its items' copies
    };
    struct Caso {
        const char* nome;
        std::vector<Copia> copias;
        // The C100 answer expected in layouts 002 to 005, and the one expected in 006. They differ
        // in the case of the group company alone.
        bool ate005, em006;
        // A statement run before the copies are made; empty where the case needs none.
        const char* antes = "";
    };
    // The group case has to stay last. Its UPDATE gives company 13 the CNPJ and state registration
    // of company 12, and the loop does not undo it, so a later case with documents of company 13
    // would be answered differently in 006. In the case of contributions that cancel out, the
    // first item gets 1 and each other item -1, which adds up to nothing for a document of two
    // items.
    const Caso casos[] = {
        {"an outgoing document", {{3001, 12, "", ""}}, true, true},
        {"an outgoing cancelled document", {{1002, 12, "", ""}}, true, true},
        {"an outgoing consumer invoice (model 65)", {{3001, 12, ", MODELO = '65'", ""}}, true, true},
        {"an incoming document neither taxed nor with PIS or COFINS", {{2004, 12, "", ""}}, false, false},
        {"the same, cancelled", {{2004, 12, ", SITUACAO = '02'", ""}}, false, false},
        {"an incoming cancelled taxed document", {{2001, 12, ", SITUACAO = '02'", ""}}, true, true},
        {"an incoming untaxed document whose PIS and COFINS round to nothing",
         {{2004, 12, "", ", VALOR_PIS_MI = 0.004, VALOR_COFINS_EX = 0.004"}}, false, false},
        {"an incoming untaxed document with a cent of PIS", {{2004, 12, "", ", VALOR_PIS_NT = 0.01"}}, true, true},
        {"an incoming untaxed document whose lines' contributions cancel out",
         {{2002, 12, "",
           ", CODIGO_TIPO_TRIBUTACAO = 2, VALOR_PIS_NT = 0, VALOR_PIS_EX = 0, VALOR_COFINS_NT = 0, "
           "VALOR_COFINS_EX = 0, VALOR_PIS_MI = 0, "
           "VALOR_COFINS_MI = CASE WHEN ID_ITEM_NOTA = (SELECT MIN(ID_ITEM_NOTA) FROM COPIA_ITEM) THEN 1 ELSE -1 END"}},
         false, false},
        {"an incoming document with a taxed line and no contribution",
         {{2004, 12, "", ", CODIGO_TIPO_TRIBUTACAO = 1"}}, true, true},
        {"an untaxed and a taxed incoming document", {{2004, 12, "", ""}, {2003, 12, "", ""}}, true, true},
        {"documents of other models (C500, C400, A100, D200, D500)",
         {{2005, 12, "", ""}, {1009, 12, "", ""}, {1004, 12, "", ""}, {1005, 12, "", ""}, {2009, 12, "", ""}},
         false, false},
        {"another company's documents", {{3001, 13, "", ""}, {2001, 13, "", ""}}, false, false},
        {"an outgoing document of a company of the establishment's group (same CNPJ and state registration)",
         {{3001, 13, "", ""}},
         false, true,
         "UPDATE EMPRESA SET CGC = (SELECT CGC FROM EMPRESA WHERE CODIGO_EMPRESA = 12), "
         "INSCRICAO_ESTADUAL = (SELECT INSCRICAO_ESTADUAL FROM EMPRESA WHERE CODIGO_EMPRESA = 12) "
         "WHERE CODIGO_EMPRESA = 13"},
    };
    const QDate abril(2012, 4, 1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the copies of the case before, known by their numbers above 900000; left in
        // place, they could answer for this case.
        exec("DELETE FROM ITEM_NOTA WHERE ID_NOTA_FISCAL > 900000");
        exec("DELETE FROM NOTA_FISCAL WHERE ID_NOTA_FISCAL > 900000");
        if (*c.antes) exec(QString::fromLatin1(c.antes));
        for (const Copia& d : c.copias) {
            // Temporary tables last as long as the connection, so the ones from the previous copy
            // must go before CREATE can use the names again.
            exec("DROP TABLE IF EXISTS temp.COPIA_NOTA");
            exec("DROP TABLE IF EXISTS temp.COPIA_ITEM");
            exec(QStringLiteral("CREATE TEMP TABLE COPIA_NOTA AS SELECT * FROM NOTA_FISCAL WHERE ID_NOTA_FISCAL = %1")
                     .arg(d.documento));
            exec(QStringLiteral("CREATE TEMP TABLE COPIA_ITEM AS SELECT * FROM ITEM_NOTA WHERE ID_NOTA_FISCAL = %1")
                     .arg(d.documento));
            // The copy is changed in the temporary table, which leaves the demo row as it was. The
            // month step turns 2012-05-10 into 2012-04-10, but SQLite carries a day that April
            // lacks into the next month: 2012-05-31 would give 2012-05-01, outside the period. The
            // case's text is appended as it stands, hence its leading comma.
            exec(QStringLiteral("UPDATE COPIA_NOTA SET ID_NOTA_FISCAL = ID_NOTA_FISCAL + 900000, CODIGO_EMPRESA = %1, "
                                "DATA_EMISSAO = DATE(DATA_EMISSAO, '-1 month'), "
                                "DATA_SAIDA_ENTRADA = DATE(DATA_SAIDA_ENTRADA, '-1 month')%2")
                     .arg(d.empresa)
                     .arg(QString::fromLatin1(d.nota)));
            // The items' document number moves by the same 900000 as the document's, which keeps
            // them attached to the copy.
            exec(QStringLiteral("UPDATE COPIA_ITEM SET ID_ITEM_NOTA = ID_ITEM_NOTA + 900000, "
                                "ID_NOTA_FISCAL = ID_NOTA_FISCAL + 900000%1")
                     .arg(QString::fromLatin1(d.itens)));
            // The insert without column names goes by position. It fits because the temporary
            // table was made with SELECT * from the same table.
            exec("INSERT INTO NOTA_FISCAL SELECT * FROM COPIA_NOTA");
            exec("INSERT INTO ITEM_NOTA SELECT * FROM COPIA_ITEM");
        }
        // Does two checks at once: confere compares each pair of statements, and its result is
        // compared with the C100 answer the case expects, so both statements being wrong alike is
        // noticed too.
        EXPECT_EQ(confere(12, abril), (std::vector<bool>{c.ate005, c.ate005, c.ate005, c.ate005, c.em006}));
    }
}

// Block C's indicator through the writer in a month whose only block-C documents are C100's: it has data when C100
// has a line, none when the only document is an incoming one that C100 leaves out.
TEST_F(Existencia, BlockCIndicatorWhenOnlyC100HasDocuments) {
    // Makes a copy with one temporary table per document and inserts the items by named columns.
    // Item numbers are left for the table to give, and the text in itens fills the last three
    // columns, so "2, 0.5, 2.3" sets tax type 2, PIS 0.5 and COFINS 2.3.
    auto copia = [this](int documento, const char* itens) {
        exec(QStringLiteral("CREATE TEMP TABLE COPIA_NOTA_%1 AS SELECT * FROM NOTA_FISCAL WHERE ID_NOTA_FISCAL = %1")
                 .arg(documento));
        exec(QStringLiteral("UPDATE COPIA_NOTA_%1 SET ID_NOTA_FISCAL = ID_NOTA_FISCAL + 900000, "
                            "DATA_EMISSAO = DATE(DATA_EMISSAO, '-1 month'), "
                            "DATA_SAIDA_ENTRADA = DATE(DATA_SAIDA_ENTRADA, '-1 month'), "
                            "IMPORTACAO = 0")  // the copy has no import declaration of its own (C120)
                 .arg(documento));
        exec(QStringLiteral("INSERT INTO NOTA_FISCAL SELECT * FROM COPIA_NOTA_%1").arg(documento));
        exec(QStringLiteral("INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO, "
                            "UNIDADE_MEDIDA, CFOP, QUANTIDADE, TOTAL_ITEM, CST_PIS, CST_COFINS, ALIQUOTA_PIS, "
                            "ALIQUOTA_COFINS, ID_NATUREZA_RECEITA_PIS_COFINS, CODIGO_TIPO_TRIBUTACAO, VALOR_PIS_MI, "
                            "VALOR_COFINS_MI) "
                            "SELECT ID_NOTA_FISCAL + 900000, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, "
                            "CFOP, QUANTIDADE, TOTAL_ITEM, CST_PIS, CST_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, "
                            "ID_NATUREZA_RECEITA_PIS_COFINS, %2 "
                            "FROM ITEM_NOTA WHERE ID_NOTA_FISCAL = %1")
                 .arg(documento)
                 .arg(QString::fromLatin1(itens)));
    };
    struct Caso {
        const char* nome;
        int documento;
        const char* itens;  // CODIGO_TIPO_TRIBUTACAO, VALOR_PIS_MI, VALOR_COFINS_MI of its items
        // The whole expected line: 0 in its last field says the block has data, 1 that it has
        // none.
        const char* c001;
        int c100;
    };
    // The cases build on each other. Each adds its document to those already there, which is why
    // the expected C100 count goes 0, 1, 2; changing their order changes the counts.
    const Caso casos[] = {
        {"an incoming document neither taxed nor with PIS or COFINS", 2004, "2, 0, 0", "|C001|1|", 0},
        {"and an incoming document with PIS and COFINS", 2003, "2, 0.5, 2.3", "|C001|0|", 1},
        {"and an outgoing document", 3001, "2, NULL, NULL", "|C001|0|", 2},
    };
    for (const Leiaute& l : kLeiautes) {
        SCOPED_TRACE(l.versao);
        // The clearing is done once per layout and not per case, so the documents pile up within a
        // layout and the next one starts without them.
        exec("DELETE FROM ITEM_NOTA WHERE ID_NOTA_FISCAL > 900000");
        exec("DELETE FROM NOTA_FISCAL WHERE ID_NOTA_FISCAL > 900000");
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            // From the second layout on, the table of the previous pass is still there.
            exec(QStringLiteral("DROP TABLE IF EXISTS temp.COPIA_NOTA_%1").arg(c.documento));
            copia(c.documento, c.itens);
            const QStringList arquivo = gera(*escritorDe(QString::fromLatin1(l.versao), QDate(2012, 4, 1)));
            EXPECT_EQ(linhas(arquivo, "C001"), QStringList{QString::fromLatin1(c.c001)});
            EXPECT_EQ(linhas(arquivo, "C100").size(), c.c100);
            // Makes sure the indicator could not have come from C500 or C400 documents.
            EXPECT_EQ(linhas(arquivo, "C500").size() + linhas(arquivo, "C400").size(), 0);
        }
    }
}

} // namespace
} // namespace testing_efd
