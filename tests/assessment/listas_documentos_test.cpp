// The detail form's outgoing and incoming document lists, opened through the form on every assessment of the demo
// ERP (with extra items for each way the revenue nature and the item's account are found), give row for row and
// cell for cell what the plain statements below give: one look-up per item for the nature, the account and the
// taxed flag. The form's statements may look them up however they like as long as nothing changes.
#include "assessment/pagina_contribuicao.h"
#include "assessment/pagina_creditos.h"
#include "tests/assessment/apuracao_fixture.h"

#include <map>

using testing_assessment::ListaApuracao;

namespace {

// Parenthesised so that it can follow IN directly: the company of the parameter plus its branches
// with COLIGADA = 0. UNION drops a repeated code, so a company listed as its own branch counts
// once.
const char* const kEscopo =
    "(SELECT :CODIGO_EMPRESA UNION SELECT CODIGO_EMPRESA_FILIAL FROM FILIAL WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "
    "AND COLIGADA = 0)";

// The end bound is the start of the day after DATA_FINAL, exclusive, so documents with a time of
// day on the last day still count: with DATA_FINAL 2026-10-31, a document of 2026-10-31 18:00 is
// below 2026-11-01 and stays in. The one argument fills both markers.
QString noPeriodo(const QString& coluna) {
    return QStringLiteral("%1 >= DATE(:DATA_INICIAL) AND %1 < DATE(:DATA_FINAL, '+1 day')").arg(coluna);
}

// Plain statement for the outgoing list, correlated on each row of the view. The nature is sought
// in three steps: the item's own, then the one given for its material's classification and
// operation, then the classification's own. The account is sought in the chart of the company in
// the parameter, even for a branch's row. A nature or account not found shows as one space, not as
// null.
QString referenciaSaida() {
    const QString produto = QStringLiteral(
        "FROM PRODUTO P WHERE P.CODIGO_MATERIAL = V.CODIGO_MATERIAL AND P.PRINCIPAL = 1");
    const QString porOperacao = QStringLiteral(
        "FROM CLASSIFICACAO_FISCAL_PC PC JOIN PRODUTO P ON P.ID_CLASSIFICACAO_FISCAL = PC.ID_CLASSIFICACAO_FISCAL "
        "WHERE P.CODIGO_MATERIAL = V.CODIGO_MATERIAL AND P.PRINCIPAL = 1 AND TRUNC(PC.CODIGO_NATUREZA_OPERACAO, 2) = V.CFOP");
    // EXISTS is asked apart from MAX on purpose: when an operation row matches but carries a null
    // nature, the result is null and the classification's own nature is not tried. A COALESCE over
    // MAX would fall through to it and change the cell. With several natures for one operation,
    // the highest id wins.
    const QString natureza = QStringLiteral(
        "COALESCE(V.ID_NATUREZA_RECEITA_PIS_COFINS, CASE WHEN EXISTS (SELECT 1 %1) THEN (SELECT MAX(PC.ID_NATUREZA_RECEITA_PIS_COFINS) %1) "
        "ELSE (SELECT CF.ID_NATUREZA_RECEITA_PIS_COFINS FROM CLASSIFICACAO_FISCAL CF WHERE CF.ID_CLASSIFICACAO_FISCAL = "
        "(SELECT P.ID_CLASSIFICACAO_FISCAL %2 LIMIT 1)) END)")
                                 .arg(porOperacao, produto);
    // QString::arg fills the lowest-numbered marker, so the single call on the NATNT line fills %1
    // and leaves printf's %03d alone; a second call on that string could take %03 for a marker.
    return QStringList{
        QStringLiteral("SELECT V.*,"),
        QStringLiteral("       COALESCE((SELECT printf('%03d', CAST(N.CODIGO_NATUREZA_RECEITA AS INTEGER)) FROM "
                       "NATUREZA_RECEITA_PIS_COFINS N WHERE N.ID_NATUREZA_RECEITA_PIS_COFINS = %1 LIMIT 1), ' ') AS NATNT,")
            .arg(natureza),
        QStringLiteral("       COALESCE((SELECT CAST(C.CONTA AS TEXT) FROM CONTA_CONTABIL C WHERE C.CLASSIFICACAO = "
                       "V.COD_CTA_ITEM AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA LIMIT 1), ' ') AS CONTA_CONTABIL,"),
        QStringLiteral("       CASE WHEN V.SIMPLES_NACIONAL = 1 THEN 'Sim' ELSE 'Não' END AS SIMPLES_NACIONAL1"),
        QStringLiteral("FROM V_NOTA_SAIDA_PIS_COFINS V"),
        QStringLiteral("WHERE V.CODIGO_EMPRESA IN %1").arg(QLatin1String(kEscopo)),
        QStringLiteral("  AND %1").arg(noPeriodo("V.DATA_EMISSAO")),
        QStringLiteral("ORDER BY V.CODIGO_EMPRESA, V.DATA_EMISSAO, V.DOCUMENTO, V.DATA_SAIDA_ENTRADA")}
        .join('\n');
}

// Plain statement for the incoming list, over the rows of a database function that takes the
// period and percentages. TRIBUTADA is decided per invoice, not per row: one item of taxation type
// 1 sets it to 1 on every row of that invoice.
QString referenciaEntrada() {
    // Each term has its own COALESCE because a null in an SQL sum makes the whole sum null: 10,
    // null and 5 give 15 here.
    auto soma = [](const char* a, const char* b, const char* c) {
        return QStringLiteral("COALESCE(F.%1, 0) + COALESCE(F.%2, 0) + COALESCE(F.%3, 0)").arg(a, b, c);
    };
    return QStringList{
        QStringLiteral("SELECT F.*,"),
        QStringLiteral("       %1 AS BASE_CREDITO_PIS,").arg(soma("BASE_PIS_MI", "BASE_PIS_NT", "BASE_PIS_EX")),
        QStringLiteral("       %1 AS VALOR_CREDITO_PIS,").arg(soma("VALOR_PIS_MI", "VALOR_PIS_NT", "VALOR_PIS_EX")),
        QStringLiteral("       %1 AS BASE_CREDITO_COFINS,").arg(soma("BASE_COFINS_MI", "BASE_COFINS_NT", "BASE_COFINS_EX")),
        QStringLiteral("       %1 AS VALOR_CREDITO_COFINS,").arg(soma("VALOR_COFINS_MI", "VALOR_COFINS_NT", "VALOR_COFINS_EX")),
        QStringLiteral("       CASE WHEN EXISTS (SELECT 1 FROM ITEM_NOTA I WHERE I.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL"),
        QStringLiteral("                         AND I.CODIGO_TIPO_TRIBUTACAO = 1) THEN 1 ELSE 0 END AS TRIBUTADA,"),
        QStringLiteral("       SUBSTR(CONTA_CONTABIL_ITEM(F.SEQUENCIAL_NOTA, F.CODIGO_MATERIAL), 1, 100) AS CONTA_CONTABIL,"),
        QStringLiteral("       CASE WHEN F.SIMPLES_NACIONAL = 1 THEN 'Sim' ELSE 'Não' END AS SIMPLES_NACIONAL1"),
        QStringLiteral("FROM PKG_APURACAO_PIS_COFINS_PPL_NOTA_ENTRADA(:CODIGO_EMPRESA, :DATA_INICIAL, :DATA_FINAL,"),
        QStringLiteral("     :ID_APURACAO_PIS_COFINS, :PERCENTUAL_NT, :PERCENTUAL_MI, :PERCENTUAL_EX, :PERCENTUAL_NT_CP, "
                       ":PERCENTUAL_MI_CP, :PERCENTUAL_EX_CP, :CODIGO_INCIDENCIA_TRIBUTARIA) F"),
        QStringLiteral("ORDER BY F.CODIGO_EMPRESA")}
        .join('\n');
}

// Items of October for every way the nature and the account are found: per operation with several natures, per
// the item's own, the classification's own, none at all, a material of no principal product; the
// account in the company's chart, only in the head office's (a branch's invoice), in neither.
void itensDeCobertura(testing_erp::ErpFixture& erp) {
    db::Connection& c = *erp.conn;
    // The item with the lowest id of each invoice serves as template and is copied once per pair
    // of material and operation, since the joins without ON multiply: 3 materials and 4 operations
    // add 12 items to an invoice. An invoice without items gets none. Only the copies with CFOP
    // 6999 carry a nature of their own; the others must find theirs through the classification.
    c.exec("INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, CFOP, "
           "QUANTIDADE, TOTAL_ITEM, VALOR_DESCONTO, CST_PIS, BASE_CALCULO_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS, "
           "BASE_CALCULO_COFINS, ALIQUOTA_COFINS, VALOR_COFINS, CODIGO_BASE_CREDITO, CODIGO_TIPO_TRIBUTACAO, "
           "RATEIO_CREDITO, TOTAL_RATEIO, COD_CTA_ITEM, ID_NATUREZA_RECEITA_PIS_COFINS) "
           "SELECT I.ID_NOTA_FISCAL, M.CODIGO_MATERIAL, I.CODIGO_PRODUTO, 'Cobertura', 'UN', C.CFOP, 1, 10, 0, "
           "I.CST_PIS, 10, I.ALIQUOTA_PIS, I.VALOR_PIS, I.CST_COFINS, 10, I.ALIQUOTA_COFINS, I.VALOR_COFINS, "
           "I.CODIGO_BASE_CREDITO, I.CODIGO_TIPO_TRIBUTACAO, I.RATEIO_CREDITO, 10, I.COD_CTA_ITEM, "
           "CASE WHEN C.CFOP = 6999 THEN (SELECT MIN(ID_NATUREZA_RECEITA_PIS_COFINS) FROM NATUREZA_RECEITA_PIS_COFINS) END "
           "FROM ITEM_NOTA I JOIN NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL "
           "JOIN (SELECT DISTINCT CODIGO_MATERIAL FROM PRODUTO UNION SELECT 987654) M "
           "JOIN (SELECT DISTINCT TRUNC(CODIGO_NATUREZA_OPERACAO, 2) AS CFOP FROM CLASSIFICACAO_FISCAL_PC "
           "UNION SELECT 5102 UNION SELECT 1102 UNION SELECT 6999) C "
           "WHERE I.ID_ITEM_NOTA = (SELECT MIN(J.ID_ITEM_NOTA) FROM ITEM_NOTA J WHERE J.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL)");
    // A second, new nature for an operation of a classification.
    c.exec("INSERT INTO NATUREZA_RECEITA_PIS_COFINS (ID_NATUREZA_RECEITA_PIS_COFINS, CODIGO_NATUREZA_RECEITA, DESCRICAO) "
           "SELECT MAX(ID_NATUREZA_RECEITA_PIS_COFINS) + 1, '9', 'Cobertura' FROM NATUREZA_RECEITA_PIS_COFINS");
    // Must follow the insert above, since it takes the highest nature id, the one just created.
    // The copied row repeats classification and operation, so two rows now match and MAX has to
    // choose the new one, whose code '9' is shown as 009.
    c.exec("INSERT INTO CLASSIFICACAO_FISCAL_PC (ID_CLASSIFICACAO_FISCAL, CODIGO_NATUREZA_OPERACAO, "
           "ID_NATUREZA_RECEITA_PIS_COFINS) SELECT ID_CLASSIFICACAO_FISCAL, CODIGO_NATUREZA_OPERACAO, "
           "(SELECT MAX(ID_NATUREZA_RECEITA_PIS_COFINS) FROM NATUREZA_RECEITA_PIS_COFINS) FROM CLASSIFICACAO_FISCAL_PC "
           "WHERE ROWID = (SELECT MIN(ROWID) FROM CLASSIFICACAO_FISCAL_PC)");
}

// A dataset read into memory: cells by item id, for comparing whatever the row order, and the ids
// in row order, for checking the sort. It counts on one row per item; for a repeated id the map
// would keep the last row only.
struct Linhas {
    QStringList campos;
    std::map<std::int64_t, std::vector<db::Value>> porItem;
    std::vector<std::int64_t> ordem;
};

Linhas linhasDe(db::Dataset& q) {
    Linhas l;
    for (int i = 0; i < q.fieldCount(); ++i) l.campos << q.fieldDef(i).name;
    const int id = q.fieldIndex("ID_ITEM_NOTA");
    for (int row = 0; row < q.recordCount(); ++row) {
        std::vector<db::Value> v;
        for (int i = 0; i < q.fieldCount(); ++i) v.push_back(q.valueAt(row, i));
        l.ordem.push_back(q.valueAt(row, id).toInt());
        // The id has to be in ordem already, as its last element is the key here.
        l.porItem[l.ordem.back()] = std::move(v);
    }
    return l;
}

// Every cell the same, value and type; rows in the same order of the statement's sort columns (rows equal on
// them may come in any order).
void comparaLinhas(db::Query& lista, const QString& referencia, const QStringList& ordenacao, const QString& mes) {
    SCOPED_TRACE((lista.name + QLatin1Char(' ') + mes).toStdString());
    // A failed ASSERT leaves this helper only; the calling test goes on to the next list.
    ASSERT_TRUE(lista.active());
    db::Query r;
    r.setSql(referencia);
    // The reference runs with the values the form bound to its own query, so both read the same
    // period and percentages. Every parameter named in the reference must therefore exist in the
    // form's query.
    for (int i = 0; i < r.params().count(); ++i)
        r.params()[i].set(lista.paramByName(r.params()[i].name).value);
    r.open();
    const Linhas esperado = linhasDe(r), obtido = linhasDe(lista);
    // Names and their order must agree first, because the cells below are paired by field index.
    ASSERT_EQ(obtido.campos, esperado.campos);
    // Equal counts, together with every expected item being found below, rule out extra rows in
    // the form's list.
    ASSERT_EQ(obtido.ordem.size(), esperado.ordem.size());
    for (const auto& [item, valores] : esperado.porItem) {
        auto it = obtido.porItem.find(item);
        ASSERT_NE(it, obtido.porItem.end()) << "item " << item;
        for (int i = 0; i < esperado.campos.size(); ++i) {
            // The type is compared apart from the text, which alone could let the number 1 pass
            // for the text '1'.
            EXPECT_EQ(it->second[i].type(), valores[i].type()) << "item " << item << " " << esperado.campos[i].toStdString();
            EXPECT_EQ(it->second[i].toString(), valores[i].toString())
                << "item " << item << " " << esperado.campos[i].toStdString();
        }
    }
    // Compares the sort values position by position, not the items. Two rows of the same document
    // may swap places and still pass, while document 10 standing where 9 is expected fails.
    for (const QString& campo : ordenacao) {
        const int f = esperado.campos.indexOf(campo);
        for (std::size_t row = 0; row < esperado.ordem.size(); ++row)
            ASSERT_EQ(obtido.porItem.at(obtido.ordem[row])[f].toString(),
                      esperado.porItem.at(esperado.ordem[row])[f].toString())
                << campo.toStdString() << " row " << row;
    }
}

} // namespace

// Walks the months of the assessment list, opens the detail form on each and compares both
// document lists with their reference statements. The coverage items go in before a form opens, so
// the form and the references read the same data.
TEST(ListasDocumentos, EveryCellAsOneLookUpPerItemGivesIt) {
    ListaApuracao t;
    itensDeCobertura(t.erp);
    // The coverage items give natures of each kind and accounts found and not found.
    EXPECT_GT(t.erp.conn->scalar("SELECT COUNT(*) FROM ITEM_NOTA WHERE DESCRICAO = 'Cobertura'").toInt(), 50);
    const QStringList inicios = t.iniciosDaLista();
    // With no months the loop would check nothing.
    ASSERT_FALSE(inicios.isEmpty());
    int saidas = 0, entradas = 0;
    for (const QString& inicio : inicios) {
        t.posiciona(inicio);
        t.noDetalhe([&](TF_ApuracaoPISCOFINSDetalhe& d) {
            // Both pages are brought to the front before comparing, as comparaLinhas requires each
            // query to be open already.
            d.PageControl1->setCurrentWidget(d.TabSheet2);
            d.PageControl1->setCurrentWidget(d.tbsCreditos);
            comparaLinhas(d.Q_NotasSaida, referenciaSaida(),
                          {"CODIGO_EMPRESA", "DATA_EMISSAO", "DOCUMENTO", "DATA_SAIDA_ENTRADA"}, inicio);
            comparaLinhas(d.Q_NotasEntrada, referenciaEntrada(), {"CODIGO_EMPRESA"}, inicio);
            saidas += d.Q_NotasSaida.recordCount();
            entradas += d.Q_NotasEntrada.recordCount();
        });
        // The checks are handed to noDetalhe first; this click then opens the form they run on.
        t.lista->B_Altera->click();
    }
    // Two empty lists compare as equal, so a single month may pass without rows; the totals make
    // sure that some rows of each kind were compared.
    EXPECT_GT(saidas, 0);
    EXPECT_GT(entradas, 0);
}
