/*
 * Builds the contribution page of the assessment detail form: the SQL behind its outgoing items,
 * contribution summary, zero-rated revenues and gross revenue, and the labels, formats, bands and
 * totals of their grids. The constructor hands each text to a query owned by the form and installs
 * the callbacks that run around an open. Loading then binds the company and period of the main
 * list's current assessment and opens the first three queries. The gross revenue waits until its
 * tab is shown, and its open callback reads the deduction setting and regime afresh from the main
 * list. The bulk buttons act on the check column of the outgoing grid.
 */
#include "assessment/pagina_contribuicao.h"

#include "assessment/apuracao_detalhe_form.h"
#include "assessment/apuracao_list_form.h"
#include "assessment/coluna_conferido.h"
#include "assessment/fechamento/resumo_fechamento.h"
#include "assessment/pagina_documentos.h"
#include "forms/base/dataset_model.h"
#include "forms/base/db_controls.h"
#include "platform/ui/guard.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using paginas::kEscopo;
using paginas::noPeriodo;

// Joins rather than per-item subqueries supply the catalogue's nature. Each joined set must hold
// at most one row per key, or an item would appear twice in the grid and count twice in its
// totals: the first groups by material and operation, the second starts from distinct materials.
QString sqlNotasSaida() {
    // The revenue nature: the item's own; else the highest of the main product's classification for the item's
    // operation; else the classification's own. Both are worked out once per material (and operation) from the
    // catalogue, and joined to the items.
    const QString porOperacao = QStringLiteral(
        "LEFT JOIN (SELECT P.CODIGO_MATERIAL, TRUNC(PC.CODIGO_NATUREZA_OPERACAO, 2) AS CFOP, "
        "MAX(PC.ID_NATUREZA_RECEITA_PIS_COFINS) AS NATUREZA FROM CLASSIFICACAO_FISCAL_PC PC JOIN PRODUTO P "
        "ON P.ID_CLASSIFICACAO_FISCAL = PC.ID_CLASSIFICACAO_FISCAL WHERE P.PRINCIPAL = 1 "
        "GROUP BY P.CODIGO_MATERIAL, TRUNC(PC.CODIGO_NATUREZA_OPERACAO, 2)) PO "
        "ON PO.CODIGO_MATERIAL = V.CODIGO_MATERIAL AND PO.CFOP = V.CFOP");
    // A material may have several main products. LIMIT 1 takes the classification of just one of
    // them, so the scalar subquery yields a single value, or null when that classification has no
    // nature.
    const QString daClassificacao = QStringLiteral(
        "LEFT JOIN (SELECT M.CODIGO_MATERIAL, (SELECT CF.ID_NATUREZA_RECEITA_PIS_COFINS FROM CLASSIFICACAO_FISCAL CF "
        "WHERE CF.ID_CLASSIFICACAO_FISCAL = (SELECT P.ID_CLASSIFICACAO_FISCAL FROM PRODUTO P WHERE "
        "P.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND P.PRINCIPAL = 1 LIMIT 1)) AS NATUREZA "
        "FROM (SELECT DISTINCT CODIGO_MATERIAL FROM PRODUTO WHERE PRINCIPAL = 1) M) PM "
        "ON PM.CODIGO_MATERIAL = V.CODIGO_MATERIAL");
    // The test is on whether the operation's row was found, not on whether it has a nature. A
    // material whose classification lists the item's operation with a null nature therefore stays
    // without one; the classification's own nature is used only when the operation is not listed
    // at all.
    const QString natureza = QStringLiteral(
        "COALESCE(V.ID_NATUREZA_RECEITA_PIS_COFINS, CASE WHEN PO.CODIGO_MATERIAL IS NOT NULL THEN PO.NATUREZA "
        "ELSE PM.NATUREZA END)");
    // The lookups fall back to a single blank, so a missing code or account shows as empty text
    // rather than null. A nature code is padded to three digits, so 7 shows as 007. Both catalogue
    // joins are left joins and keep the items that have no match.
    return QStringList{
        QStringLiteral("/*PRG# 8794*/ SELECT V.*,"),
        QStringLiteral("       COALESCE((SELECT printf('%03d', CAST(N.CODIGO_NATUREZA_RECEITA AS INTEGER)) FROM "
                       "NATUREZA_RECEITA_PIS_COFINS N WHERE N.ID_NATUREZA_RECEITA_PIS_COFINS = %1 LIMIT 1), ' ') AS NATNT,")
            .arg(natureza),
        QStringLiteral("       COALESCE((SELECT CAST(C.CONTA AS TEXT) FROM CONTA_CONTABIL C WHERE C.CLASSIFICACAO = "
                       "V.COD_CTA_ITEM AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA LIMIT 1), ' ') AS CONTA_CONTABIL,"),
        QStringLiteral("       CASE WHEN V.SIMPLES_NACIONAL = 1 THEN 'Sim' ELSE 'Não' END AS SIMPLES_NACIONAL1"),
        QStringLiteral("FROM V_NOTA_SAIDA_PIS_COFINS V"),
        porOperacao,
        daClassificacao,
        QStringLiteral("WHERE V.CODIGO_EMPRESA IN %1").arg(QLatin1String(kEscopo)),
        QStringLiteral("  AND %1").arg(noPeriodo("V.DATA_EMISSAO")),
        QStringLiteral("ORDER BY V.CODIGO_EMPRESA, V.DATA_EMISSAO, V.DOCUMENTO, V.DATA_SAIDA_ENTRADA")}
        .join('\n');
}

// Works in stages: collect the sources, group them, measure each contribution line with window
// functions, find its base adjustments, then compute the amounts shown. ORDEM is 0 for taxed
// revenue and 1 for direct adjustments and returns, which keeps the two apart in the grouping and
// lists the adjustments last.
QString sqlResumoContribuicao() {
    // This branch comes first in the UNION ALL, so its aliases name the columns for the other
    // three, which match by position alone. A column added or moved here has to be added or moved
    // in all four. One rate above zero is enough to bring an item in; items with neither go to the
    // query of the other revenues.
    const QString saidas = QStringLiteral(
        "SELECT 0 AS ORDEM, V.CST_PIS AS CST, V.ALIQUOTA_PIS, V.ALIQUOTA_COFINS, "
        "CASE WHEN (SELECT REGIME FROM APURACAO) = 2 THEN 51 ELSE 1 END AS CODIGO_CONTRIBUICAO, "
        "V.VALOR_CONTABIL AS RECEITA, V.TOTAL_RATEIO AS RECEITA_RATEIO, V.BASE_CALCULO_PIS AS BASE_PIS, V.VALOR_PIS, "
        "V.BASE_CALCULO_COFINS AS BASE_COFINS, V.VALOR_COFINS "
        "FROM V_NOTA_SAIDA_PIS_COFINS V WHERE V.CODIGO_EMPRESA IN %1 AND %2 "
        "AND (V.ALIQUOTA_PIS > 0 OR V.ALIQUOTA_COFINS > 0) AND V.RATEIO_CREDITO IN ('EX', 'MI', 'NT')")
                               .arg(QLatin1String(kEscopo), noPeriodo("V.DATA_EMISSAO"));
    // These operations count in RECEITA but bring 0 to RECEITA_RATEIO. The code expression is put
    // in with replace() on a named mark, and it reads the regime from the same APURACAO row as the
    // outgoing items.
    const QString outras = QStringLiteral(
        "SELECT 0, O.CST_PIS, O.ALIQUOTA_PIS, O.ALIQUOTA_COFINS, @CODIGO_OPERACAO, O.VALOR_OPERACAO, 0, "
        "O.BASE_CALCULO_PIS, O.VALOR_PIS, O.BASE_CALCULO_COFINS, O.VALOR_COFINS FROM PC_OUTRAS_CONTRIBUICOES O "
        "WHERE O.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS AND (O.ALIQUOTA_PIS > 0 OR O.ALIQUOTA_COFINS > 0)")
            .replace(QLatin1String("@CODIGO_OPERACAO"), apuracao::codigoDaOperacao(QStringLiteral("(SELECT REGIME FROM APURACAO)")));
    // Tax type 3 fills the PIS amount and 4 the COFINS amount, with the other one at 0; any
    // adjustment type but 1 subtracts. A reduction of 50 for type 4 thus gives 0 and -50. The
    // signs ' +' and ' -', with their leading blank, stand in the situation column and must stay
    // equal to those the final SELECT turns into descriptions.
    const QString ajustes = QStringLiteral(
        "SELECT 1, CASE WHEN A.TIPO_AJUSTE = 1 THEN ' +' ELSE ' -' END, NULL, NULL, A.CODIGO_CONTRIBUICAO, NULL, NULL, "
        "NULL, CASE WHEN A.CODIGO_TIPO_IMPOSTO = 3 THEN CASE WHEN A.TIPO_AJUSTE = 1 THEN A.VALOR ELSE -A.VALOR END "
        "ELSE 0 END, NULL, CASE WHEN A.CODIGO_TIPO_IMPOSTO = 4 THEN CASE WHEN A.TIPO_AJUSTE = 1 THEN A.VALOR "
        "ELSE -A.VALOR END ELSE 0 END FROM PC_AJUSTE_CONTRIBUICAO A WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS");
    // An aggregate without GROUP BY returns one row even when nothing matches, so the HAVING is
    // what prevents an empty reduction row when there are no returns. Code, sign and null rates
    // equal those of a manual reduction under code 51, so GRUPOS merges the two into one row.
    const QString devolucoes = QStringLiteral(
        "SELECT 1, ' -', NULL, NULL, 51, NULL, NULL, NULL, -SUM(E.VALOR_PIS), NULL, -SUM(E.VALOR_COFINS) "
        "FROM V_NOTA_ENTRADA_PIS_COFINS E WHERE (SELECT REGIME FROM APURACAO) = 2 AND E.NOTA_DEVOLUCAO = 1 "
        "AND E.CODIGO_EMPRESA IN %1 AND %2 AND (E.VALOR_PIS > 0 OR E.VALOR_COFINS > 0) HAVING COUNT(*) > 0")
                                   .arg(QLatin1String(kEscopo), noPeriodo("E.DATA_SAIDA_ENTRADA"));
    // A contribution line (tax, code and rate) owes its base times its rate, rounded once, with the calculation-base
    // adjustments placed as the run places them: those of the line's rate and, without a rate, those of the code's
    // line of the lowest rate. A line may show on several situations: each shows its own base times the rate, and
    // the first one carries the adjustments and what the line owes less what its other situations show, so that the
    // rows add up to what the run stores.
    auto linha = [](const char* aliquota) {
        // The key leaves out the situation and the other tax's rate, so one line can span several
        // rows of GRUPOS. Rounding to four decimals keeps rates that differ only by floating-point
        // noise in the same line.
        return QStringLiteral("PARTITION BY G.ORDEM, G.CODIGO_CONTRIBUICAO, ROUND(G.%1, 4)").arg(QLatin1String(aliquota));
    };
    // Only the first row of a line with a positive rate receives the sum, otherwise each situation
    // would repeat it. With lines at 0.65 and 1.65 under one code, an adjustment of 100 without a
    // rate goes to 0.65, and one with rate 1.65 goes to the other. The result is null where
    // nothing applies, so the sum that uses it needs a COALESCE.
    auto ajusteBase = [](int imposto, const char* aliquota, const char* primeira) {
        return QStringLiteral(
                   "CASE WHEN L.ORDEM = 0 AND L.%3 = 1 AND L.%2 > 0 THEN "
                   "(SELECT SUM(CASE WHEN B.TIPO_AJUSTE = 1 THEN B.VALOR ELSE -B.VALOR END) FROM PC_AJUSTE_CONTRIBUICAO_BC B "
                   "WHERE B.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS AND B.CODIGO_TIPO_IMPOSTO = %1 "
                   "AND B.CODIGO_CONTRIBUICAO = L.CODIGO_CONTRIBUICAO AND CASE WHEN COALESCE(B.ALIQUOTA, 0) = 0 "
                   "THEN ROUND(L.%2, 4) = (SELECT MIN(ROUND(X.%2, 4)) FROM GRUPOS X WHERE X.ORDEM = 0 "
                   "AND X.CODIGO_CONTRIBUICAO = L.CODIGO_CONTRIBUICAO AND X.%2 > 0) "
                   "ELSE ROUND(B.ALIQUOTA, 4) = ROUND(L.%2, 4) END) END")
            .arg(imposto)
            .arg(QLatin1String(aliquota), QLatin1String(primeira));
    };
    // The amount a row would show by itself: base times rounded rate, to the cent. Null bases and
    // rates count as zero, so the later sums and differences over the line never turn null because
    // of one row.
    auto propria = [](const char* imposto) {
        return QStringLiteral("ROUND(COALESCE(G.BASE_%1, 0) * COALESCE(ROUND(G.ALIQUOTA_%1, 4), 0) / 100, 2)")
            .arg(QLatin1String(imposto));
    };
    // Two situations with base 100.30 at 1.65 each show 1.65, while the line owes 200.60 x 1.65% =
    // 3.31. The first row becomes 3.31 - (3.30 - 1.65) = 1.66, and the rows add up to 3.31. Rows
    // of ORDEM 1 have no base or rate and keep their summed amount. For ORDEM 0 the amounts stored
    // on the items are not used.
    auto contribuicao = [](const char* imposto) {
        return QStringLiteral(
                   "CASE WHEN A.ORDEM <> 0 THEN A.VALOR_%1 WHEN A.PRIMEIRA_%1 = 1 THEN ROUND((ROUND(A.LINHA_BASE_%1, 2) + "
                   "ROUND(COALESCE(A.BASE_AJUSTES_%1, 0), 2)) * COALESCE(ROUND(A.ALIQUOTA_%1, 4), 0) / 100, 2) - "
                   "(A.LINHA_PROPRIA_%1 - A.PROPRIA_%1) ELSE A.PROPRIA_%1 END AS VALOR_%1")
            .arg(QLatin1String(imposto));
    };
    // APURACAO holds the regime once for the sources that depend on it. The windows must run over
    // GRUPOS, after the grouping, since they compare whole rows of the summary and not single
    // items. The situation table is left joined because the ' +' and ' -' rows have no situation
    // there.
    return QStringList{
        QStringLiteral("/*PRG# 8794*/ WITH APURACAO AS (SELECT CODIGO_INCIDENCIA_TRIBUTARIA AS REGIME FROM "
                       "APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS),"),
        QStringLiteral("FONTES AS (%1 UNION ALL %2 UNION ALL %3 UNION ALL %4),").arg(saidas, outras, ajustes, devolucoes),
        QStringLiteral("GRUPOS AS (SELECT ORDEM, CST AS CST_PIS, ALIQUOTA_PIS, ALIQUOTA_COFINS, CODIGO_CONTRIBUICAO, "
                       "SUM(RECEITA) AS RECEITA, SUM(RECEITA_RATEIO) AS RECEITA_RATEIO, SUM(BASE_PIS) AS BASE_PIS, "
                       "SUM(VALOR_PIS) AS VALOR_PIS, SUM(BASE_COFINS) AS BASE_COFINS, SUM(VALOR_COFINS) AS VALOR_COFINS "
                       "FROM FONTES GROUP BY ORDEM, CST, ALIQUOTA_PIS, ALIQUOTA_COFINS, CODIGO_CONTRIBUICAO),"),
        QStringLiteral("LINHAS AS (SELECT G.*, ROW_NUMBER() OVER (%1 ORDER BY G.CST_PIS, G.ALIQUOTA_COFINS) AS PRIMEIRA_PIS, "
                       "SUM(G.BASE_PIS) OVER (%1) AS LINHA_BASE_PIS, %3 AS PROPRIA_PIS, SUM(%3) OVER (%1) AS LINHA_PROPRIA_PIS, "
                       "ROW_NUMBER() OVER (%2 ORDER BY G.CST_PIS, G.ALIQUOTA_PIS) AS PRIMEIRA_COFINS, "
                       "SUM(G.BASE_COFINS) OVER (%2) AS LINHA_BASE_COFINS, %4 AS PROPRIA_COFINS, "
                       "SUM(%4) OVER (%2) AS LINHA_PROPRIA_COFINS FROM GRUPOS G),")
            .arg(linha("ALIQUOTA_PIS"), linha("ALIQUOTA_COFINS"), propria("PIS"), propria("COFINS")),
        QStringLiteral("AJUSTADOS AS (SELECT L.*, %1 AS BASE_AJUSTES_PIS, %2 AS BASE_AJUSTES_COFINS FROM LINHAS L)")
            .arg(ajusteBase(3, "ALIQUOTA_PIS", "PRIMEIRA_PIS"), ajusteBase(4, "ALIQUOTA_COFINS", "PRIMEIRA_COFINS")),
        QStringLiteral("SELECT A.ORDEM, A.CST_PIS, CASE A.CST_PIS WHEN ' +' THEN 'Ajustes (Acréscimos)' "
                       "WHEN ' -' THEN 'Ajustes (Reduções)' ELSE S.DESCRICAO END AS DESCRICAO, A.CODIGO_CONTRIBUICAO,"),
        QStringLiteral("       A.RECEITA, A.RECEITA_RATEIO, A.ALIQUOTA_PIS, A.BASE_PIS, A.BASE_AJUSTES_PIS,"),
        QStringLiteral("       A.BASE_PIS + A.BASE_AJUSTES_PIS AS BASE_AJUSTADA_PIS,"),
        QStringLiteral("       %1,").arg(contribuicao("PIS")),
        QStringLiteral("       A.ALIQUOTA_COFINS, A.BASE_COFINS, A.BASE_AJUSTES_COFINS,"),
        QStringLiteral("       A.BASE_COFINS + A.BASE_AJUSTES_COFINS AS BASE_AJUSTADA_COFINS,"),
        QStringLiteral("       %1").arg(contribuicao("COFINS")),
        QStringLiteral("FROM AJUSTADOS A LEFT JOIN SITUACAO_TRIBUTARIA_PIS_COFINS S ON S.CODIGO_SITUACAO_PIS_COFINS = A.CST_PIS"),
        QStringLiteral("ORDER BY A.ORDEM, A.CST_PIS, A.ALIQUOTA_PIS, A.ALIQUOTA_COFINS")}
        .join('\n');
}

// The counterpart of the contribution summary: the same outgoing items and other operations, but
// with both rates zero or null, so a null rate cannot drop a revenue from both lists. Outgoing
// items count here by TOTAL_RATEIO, not by VALOR_CONTABIL.
QString sqlOutrasReceitas() {
    return QStringList{
        QStringLiteral("/*PRG# 8794*/ SELECT F.CST_PIS, S.DESCRICAO, SUM(F.RECEITA) AS RECEITA FROM ("),
        QStringLiteral("  SELECT V.CST_PIS, COALESCE(V.TOTAL_RATEIO, 0) AS RECEITA FROM V_NOTA_SAIDA_PIS_COFINS V"),
        QStringLiteral("   WHERE V.CODIGO_EMPRESA IN %1 AND %2").arg(QLatin1String(kEscopo), noPeriodo("V.DATA_EMISSAO")),
        QStringLiteral("     AND COALESCE(V.ALIQUOTA_PIS, 0) = 0 AND COALESCE(V.ALIQUOTA_COFINS, 0) = 0"),
        QStringLiteral("     AND V.RATEIO_CREDITO IN ('EX', 'MI', 'NT')"),
        QStringLiteral("  UNION ALL"),
        QStringLiteral("  SELECT O.CST_PIS, COALESCE(O.VALOR_OPERACAO, 0) FROM PC_OUTRAS_CONTRIBUICOES O"),
        QStringLiteral("   WHERE O.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS"),
        QStringLiteral("     AND COALESCE(O.ALIQUOTA_PIS, 0) = 0 AND COALESCE(O.ALIQUOTA_COFINS, 0) = 0) F"),
        QStringLiteral("LEFT JOIN SITUACAO_TRIBUTARIA_PIS_COFINS S ON S.CODIGO_SITUACAO_PIS_COFINS = F.CST_PIS"),
        QStringLiteral("GROUP BY F.CST_PIS, S.DESCRICAO"),
        QStringLiteral("ORDER BY F.CST_PIS")}
        .join('\n');
}

// The rows come from a table function that takes the deduction setting and the regime as
// arguments. A change to either in the main list has no effect on the rows until the query is
// opened again.
QString sqlReceitaBruta() {
    return QStringLiteral(
        "/*PRG# 8794*/ SELECT R.* FROM PKG_APURACAO_PIS_COFINS_PPL_RECEITA_BRUTA(:CODIGO_EMPRESA, :DATA_INICIAL, "
        ":DATA_FINAL, :DEDUZIR_DEVOLUCAO_VENDAS, :CODIGO_INCIDENCIA_TRIBUTARIA) R ORDER BY R.RATEIO_CREDITO");
}

// Sets display formats by field name and skips a name the dataset does not have. The formats go
// onto the field definitions of an opened dataset, which is why the callers are afterOpen
// callbacks.
void formata(db::Dataset& ds, const std::vector<std::pair<const char*, const char*>>& formatos) {
    for (const auto& [campo, formato] : formatos) {
        const int i = ds.fieldIndex(QLatin1String(campo));
        if (i >= 0) ds.fieldDef(i).displayFormat = QLatin1String(formato);
    }
}

// The labels are read as UTF-8 because they carry accents; the field names are plain ASCII, so
// Latin-1 is enough for them. The type is passed as Unknown since only the label is being given
// here.
void rotula(db::Dataset& ds, const std::vector<std::pair<const char*, const char*>>& rotulos) {
    for (const auto& [campo, rotulo] : rotulos) defineField(ds, QLatin1String(campo), db::FieldType::Unknown,
                                                            QString::fromUtf8(rotulo));
}

} // namespace

// The form is the QObject parent, so it deletes the page with itself, and the reference to it
// stays valid for as long as the page is used.
PaginaContribuicao::PaginaContribuicao(TF_ApuracaoPISCOFINSDetalhe& form) : QObject(&form), f_(form) {
    f_.Q_NotasSaida.setSql(sqlNotasSaida());
    f_.Q_ResumoApuracaoContribuicao.setSql(sqlResumoContribuicao());
    f_.Q_OutrasReceitasAuferidas.setSql(sqlOutrasReceitas());
    f_.Q_ReceitaBruta.setSql(sqlReceitaBruta());
    paginas::preparaConferido(Upd_NotasSaida, false);
    // Each posted row is written at once by the update object, in the transaction of its check column.
    f_.Q_NotasSaida.setUpdateObject(&Upd_NotasSaida);
    // Runs before each open of the gross revenue, so closing and opening the query is enough to
    // apply the main list's current setting and regime. The company and the dates are not set here
    // and must already be bound.
    f_.Q_ReceitaBruta.beforeOpen = [this](db::Dataset&) {
        db::Dataset& t = *f_.lista().MainTable;
        f_.Q_ReceitaBruta.bind("DEDUZIR_DEVOLUCAO_VENDAS", db::Value(t["DEDUZIR_DEVOLUCAO_VENDAS"].asInteger()));
        f_.Q_ReceitaBruta.bind("CODIGO_INCIDENCIA_TRIBUTARIA",
                               db::Value(t["CODIGO_INCIDENCIA_TRIBUTARIA"].asInteger()));
    };
    defineColunas();

    // The outgoing grid: its check column and the bulk buttons above it.
    auto* grade = f_.TSNotasSaidas->findChild<TDBGrid*>("grdNotasSaida");
    // From here on the grid answers only to this name. The bulk handlers look it up by it, so the
    // two must change together.
    grade->setObjectName("cxGrid1DBBandedTableView1");
    // The three bulk actions arrive through one callback; whatever is neither mark nor unmark
    // inverts. The returned buttons are kept in the page's own members further down.
    const paginas::BotoesMarcacao b = paginas::preparaMarcacao(f_.TSNotasSaidas, grade, "NFS", this, [this](paginas::Marcacao m) {
        m == paginas::Marcacao::Marcar      ? B_SelecionarTodos_NFSClick()
        : m == paginas::Marcacao::Desmarcar ? B_DesmarcarTodos_NFSClick()
                                            : B_InverterSelecao_NFSClick();
    });
    // Each band lists its fields by name, and the last list names the columns to total. Rates and
    // unit values are left out of it, as their sum would mean nothing.
    paginas::preparaBandasERodape(
        grade,
        {{QString(), {"CONFERIDO", "CODIGO_EMPRESA", "MODELO", "COD_SIT", "BLOCO_EFD", "RATEIO_CREDITO"}},
         {QStringLiteral("Nota Fiscal de Saída"),
          {"TIPO_DOCUMENTO", "SERIE", "DOCUMENTO", "DATA_EMISSAO", "DATA_SAIDA_ENTRADA", "CHAVE_ACESSO", "CATEGORIA",
           "OPERACAO", "FORMA_EMISSAO"}},
         {QStringLiteral("Participante"),
          {"CNPJ_PARTICIPANTE", "IE_PARTICIPANTE", "NOME_PARTICIPANTE", "MUNICIPIO", "UF", "TIPO_ENTIDADE",
           "CONSUMIDOR_FINAL", "SUFRAMA", "VALIDADE_SUFRAMA", "SIMPLES_NACIONAL1"}},
         {QStringLiteral("Item"),
          {"CODIGO_MATERIAL", "CODIGO_PRODUTO", "DESCRICAO", "UNIDADE_MEDIDA", "NCM", "CFOP", "NATNT", "CONTA_CONTABIL",
           "QUANTIDADE", "VALOR_UNITARIO", "TOTAL_ITEM", "VALOR_DESCONTO", "VALOR_FRETE", "VALOR_SEGURO",
           "DESPESAS_ACESSORIAS", "VLR_IPI_ITEM", "VALOR_CONTABIL", "TOTAL_RATEIO"}},
         {QStringLiteral("PIS"), {"CST_PIS", "BASE_CALCULO_PIS", "ALIQUOTA_PIS", "VALOR_PIS"}},
         {QStringLiteral("COFINS"), {"CST_COFINS", "BASE_CALCULO_COFINS", "ALIQUOTA_COFINS", "VALOR_COFINS"}},
         {QStringLiteral("ICMS"), {"CST_ICMS", "BASE_CALCULO_ICMS", "ALIQUOTA_ICMS", "VALOR_ICMS", "VALOR_ICMS_DESTACADO_NFE"}},
         {QStringLiteral("ICMS-ST"), {"BASE_CALCULO_ICMS_ST", "PERC_REDUCAO_BC_ST", "VALOR_ICMS_ST"}},
         {QStringLiteral("Método Cálculo Presumido"),
          {"UTILIZA_METODO_PRESUMIDO_A", "UTILIZA_METODO_PRESUMIDO_B", "UTILIZA_METODO_PRESUMIDO_C"}}},
        {"TOTAL_ITEM", "TOTAL_RATEIO", "VALOR_CONTABIL", "BASE_CALCULO_PIS", "VALOR_PIS", "BASE_CALCULO_COFINS",
         "VALOR_COFINS", "BASE_CALCULO_ICMS", "VALOR_ICMS", "VALOR_ICMS_DESTACADO_NFE"});
    B_SelecionarTodos_NFS = b.marcar;

    // The summary grids of "Resumo".
    paginas::preparaBandasERodape(
        f_.pnlApuracaoContribuicao->findChild<TDBGrid*>("cxGrid2DBBandedTableView4"),
        {{QString(), {"CST_PIS", "DESCRICAO", "CODIGO_CONTRIBUICAO", "RECEITA", "RECEITA_RATEIO"}},
         {QStringLiteral("PIS/PASEP"), {"ALIQUOTA_PIS", "BASE_PIS", "BASE_AJUSTADA_PIS", "VALOR_PIS"}},
         {QStringLiteral("COFINS"), {"ALIQUOTA_COFINS", "BASE_COFINS", "BASE_AJUSTADA_COFINS", "VALOR_COFINS"}}},
        {"RECEITA", "RECEITA_RATEIO", "VALOR_PIS", "VALOR_COFINS"});
    paginas::preparaBandasERodape(f_.TSResumo->findChild<TDBGrid*>("grdOutrasReceitas"), {}, {"RECEITA"});
    // The percentages sit beside the amounts here, and the empty last list asks for no totals.
    paginas::preparaBandasERodape(
        f_.pnlReceitaBruta->findChild<TDBGrid*>("cxGrid4DBBandedTableView1"),
        {{QStringLiteral("Receita Bruta para Fins de Rateio de Créditos Comuns"),
          {"DESCRICAO", "RECEITA", "VALOR_DEVOLUCAO", "VALOR_IPI", "DESPESAS_ACESSORIAS", "VALOR_ICMS_ST", "RATEIO",
           "PERCENTUAL"}},
         {QStringLiteral("Receita Bruta para Fins de Rateio de Créditos Presumido"),
          {"RECEITA_CP", "VALOR_DEVOLUCAO_CP", "RATEIO_CP", "PERCENTUAL_CP"}}},
        {});
    B_DesmarcarTodos_NFS = b.desmarcar;
    B_InverterSelecao_NFS = b.inverter;
}

// Labels and hidden fields are defined once, when the page is built. Formats are set again after
// each open, on the fields the dataset then has.
void PaginaContribuicao::defineColunas() {
    db::Query& ns = f_.Q_NotasSaida;
    paginas::rotulaColunasDasNotas(ns);
    // Short labels such as "Base Cálculo" and "Valor" repeat across taxes because the band above
    // the columns says which tax they belong to.
    rotula(ns, {{"RATEIO_CREDITO", "Rateio Crédito"}, {"DATA_SAIDA_ENTRADA", "Saída"}, {"CATEGORIA", "Categoria"},
                {"OPERACAO", "Operação"}, {"MUNICIPIO", "Município"}, {"CONSUMIDOR_FINAL", "Consumidor Final"},
                {"SUFRAMA", "Suframa"}, {"VALIDADE_SUFRAMA", "Validade Suframa"}, {"NATNT", "Nat. Receita"},
                {"TOTAL_RATEIO", "Total Rateio"}, {"CST_ICMS", "CST"}, {"BASE_CALCULO_ICMS", "Base Cálculo"},
                {"ALIQUOTA_ICMS", "Alíquota"}, {"VALOR_ICMS", "Valor"}, {"BASE_CALCULO_ICMS_ST", "Base Cálculo"},
                {"PERC_REDUCAO_BC_ST", "% Redução"}, {"VALOR_ICMS_ST", "Valor"}});
    f_.Q_NotasSaida.afterOpen = [](db::Dataset& ds) {
        formata(ds, {{"QUANTIDADE", "#,0.000"},          {"TOTAL_RATEIO", "##,###,##0.00"},
                     {"VALOR_DESCONTO", "##,###,##0.00"}, {"TOTAL_ITEM", "##,###,##0.00"},
                     {"BASE_CALCULO_PIS", "##,###,##0.00"}, {"VALOR_PIS", "##,###,##0.00"},
                     {"ALIQUOTA_PIS", "#,0.0000"},       {"ALIQUOTA_COFINS", "#,0.0000"},
                     {"BASE_CALCULO_COFINS", "#,0.00"},  {"VALOR_COFINS", "#,0.00"},
                     {"BASE_CALCULO_ICMS", "#,0.00"},    {"VALOR_ICMS", "#,0.00"},
                     {"ALIQUOTA_ICMS", "#,0.00"},        {"BASE_CALCULO_ICMS_ST", "#,0.00"},
                     {"VALOR_ICMS_ST", "#,0.00"},        {"VALOR_CONTABIL", "#,0.00"},
                     {"VALOR_UNITARIO", "##,###,##0.00"}, {"PERC_REDUCAO_BC_ST", "#,0.0000"},
                     {"VALOR_ICMS_DESTACADO_NFE", "#,0.00"}, {"VLR_IPI_ITEM", "#,0.00"},
                     {"VALOR_FRETE", "#,0.00"},          {"VALOR_SEGURO", "#,0.00"},
                     {"DESPESAS_ACESSORIAS", "#,0.00"}});
    };
    rotula(f_.Q_ResumoApuracaoContribuicao,
           {{"CST_PIS", "CST"}, {"DESCRICAO", "Descrição"}, {"CODIGO_CONTRIBUICAO", "Cód. Contribuição"},
            {"RECEITA", "Receita"}, {"RECEITA_RATEIO", "Receita Rateio"}, {"ALIQUOTA_PIS", "Alíquota"},
            {"BASE_PIS", "Base Cálculo"}, {"BASE_AJUSTADA_PIS", "Base Ajustada"}, {"VALOR_PIS", "Contribuição"},
            {"ALIQUOTA_COFINS", "Alíquota"}, {"BASE_COFINS", "Base Cálculo"},
            {"BASE_AJUSTADA_COFINS", "Base Ajustada"}, {"VALOR_COFINS", "Contribuição"}});
    // ORDEM serves only the sorting. The base adjustments are hidden since the adjusted base,
    // which is shown, already includes them.
    for (const char* oculto : {"ORDEM", "BASE_AJUSTES_PIS", "BASE_AJUSTES_COFINS"})
        defineField(f_.Q_ResumoApuracaoContribuicao, QLatin1String(oculto), db::FieldType::Unknown, QString(),
                    QString(), false);
    // Formats go by name pattern: rates get four decimals and everything else two, except the
    // listed text and code fields. A new amount column needs no change here, but a new text or
    // code column has to join the exceptions.
    f_.Q_ResumoApuracaoContribuicao.afterOpen = [](db::Dataset& ds) {
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const QString n = ds.fieldDef(i).name;
            if (n.startsWith("ALIQUOTA")) ds.fieldDef(i).displayFormat = "#,0.0000";
            else if (n != "CST_PIS" && n != "DESCRICAO" && n != "CODIGO_CONTRIBUICAO" && n != "ORDEM")
                ds.fieldDef(i).displayFormat = "#,0.00";
        }
    };
    rotula(f_.Q_OutrasReceitasAuferidas, {{"CST_PIS", "CST"}, {"DESCRICAO", "Descrição"}, {"RECEITA", "Receita"}});
    f_.Q_OutrasReceitasAuferidas.afterOpen = [](db::Dataset& ds) { formata(ds, {{"RECEITA", "#,0.00"}}); };
    rotula(f_.Q_ReceitaBruta, {{"DESCRICAO", "Receita"}, {"RECEITA", "Receita Bruta"}, {"VALOR_DEVOLUCAO", "(-) Devolução"},
                               {"VALOR_IPI", "IPI"}, {"DESPESAS_ACESSORIAS", "Desp. Acessórias"},
                               {"VALOR_ICMS_ST", "ICMS-ST"}, {"RATEIO", "Base Rateio"}, {"PERCENTUAL", "%"},
                               {"RECEITA_CP", "Receita Bruta"}, {"VALOR_DEVOLUCAO_CP", "(-) Devolução"},
                               {"RATEIO_CP", "Base Rateio"}, {"PERCENTUAL_CP", "%"}});
    // DEDUZIR_DEVOLUCAO_VENDAS is hidden but has to stay in the result: showing the tab compares
    // it with the main list to tell whether the rows are out of date.
    for (const char* oculto : {"RATEIO_CREDITO", "VALOR_IPI_CP", "DESPESAS_ACESSORIAS_CP", "VALOR_ICMS_ST_CP",
                               "DEDUZIR_DEVOLUCAO_VENDAS", "PERC_MI", "PERC_NT", "PERC_EX", "PERC_MI_CP", "PERC_NT_CP",
                               "PERC_EX_CP", "PRESUMIDO_SAIDA_BRUTA", "PRESUMIDO_SAIDA_DEVOLUCAO",
                               "PRESUMIDO_SAIDA_LIQUITA"})
        defineField(f_.Q_ReceitaBruta, QLatin1String(oculto), db::FieldType::Unknown, QString(), QString(), false);
    f_.Q_ReceitaBruta.afterOpen = [](db::Dataset& ds) {
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (ds.fieldDef(i).name != "RATEIO_CREDITO" && ds.fieldDef(i).name != "DESCRICAO")
                ds.fieldDef(i).displayFormat = "#,0.00";
    };
}

// Returns early when the item list is open, is not being edited and was loaded for the same start
// date, so coming back to the page keeps the rows and the user's place. The start date still bound
// to the item query serves as the record of what was loaded; before the first load it is unbound
// and the load goes ahead.
void PaginaContribuicao::carregarContribuicao() {
    db::Dataset& t = *f_.lista().MainTable;
    db::Query& ns = f_.Q_NotasSaida;
    const db::Param* inicio = ns.params().find("DATA_INICIAL");
    if (ns.active() && ns.state() == db::Dataset::State::Browse && inicio && inicio->bound &&
        inicio->value.toDate() == t["DATA_INICIAL"].asDate())
        return;
    // The values are taken once from the main list, so that the items, the summary and the other
    // revenues all cover the same company and period.
    const db::Value empresa = f_.lista().MainTable->fieldByName("CODIGO_EMPRESA").value();
    const db::Value de(t["DATA_INICIAL"].asDate()), ate(t["DATA_FINAL"].asDate());
    ns.close();
    ns.bind("CODIGO_EMPRESA", empresa).bind("DATA_INICIAL", de).bind("DATA_FINAL", ate);
    ns.open();
    for (db::Query* q : {&f_.Q_ResumoApuracaoContribuicao, &f_.Q_OutrasReceitasAuferidas}) {
        q->close();
        // The parameters are walked by name, ignoring case, so each query gets just those its text
        // contains and one loop serves both. A parameter with a name outside these four would keep
        // whatever value it had, so a new one needs its own branch.
        for (db::Param& p : q->params()) {
            const QString n = p.name.toUpper();
            if (n == "CODIGO_EMPRESA") p.set(empresa);
            else if (n == "DATA_INICIAL") p.set(de);
            else if (n == "DATA_FINAL") p.set(ate);
            else if (n == "ID_APURACAO_PIS_COFINS") p.set(t["ID_APURACAO_PIS_COFINS"].value());
        }
        q->open();
    }
    // The adjustments list is refreshed only once it has been given its SQL, as there is nothing
    // to open before that. No parameter is set here: it reopens with those it already has.
    if (!f_.Q_PC_Ajuste_Contribuicao.sqlText().trimmed().isEmpty()) {
        f_.Q_PC_Ajuste_Contribuicao.close();
        f_.Q_PC_Ajuste_Contribuicao.open();
    }
}

// Opens the gross revenue on first showing and again when the deduction setting has changed since
// its rows were computed.
void PaginaContribuicao::TabSheet2Show() {
    db::Dataset& t = *f_.lista().MainTable;
    db::Query& rb = f_.Q_ReceitaBruta;
    const qint64 deduzir = t["DEDUZIR_DEVOLUCAO_VENDAS"].asInteger();
    const db::Param* periodo = rb.params().find("DATA_INICIAL");
    // Without a bound start date there is no period to query, so nothing is opened. The emptiness
    // test comes before the field is read because an empty result has no row to compare; such a
    // result is left as it is.
    if (periodo && periodo->bound &&
        (!rb.active() || (!rb.isEmpty() && rb["DEDUZIR_DEVOLUCAO_VENDAS"].asInteger() != deduzir))) {
        rb.close();
        rb.open();
    }
    // The index is negative while the query has no such field, for example before it was ever
    // opened. Otherwise the returns column shows only when the setting is 1, and both the field
    // definition and the grid's column are switched so that they agree.
    const int coluna = rb.fieldIndex("VALOR_DEVOLUCAO");
    if (coluna >= 0) {
        rb.fieldDef(coluna).visible = deduzir == 1;
        if (auto* g = f_.pnlReceitaBruta->findChild<TDBGrid*>()) g->setColumnHidden(coluna, deduzir != 1);
    }
}

// Marks the check column of every row the grid's helper covers; the two handlers below differ from
// this one only in the action they pass.
void PaginaContribuicao::B_SelecionarTodos_NFSClick() {
    paginas::marcaTodas(f_.TSNotasSaidas->findChild<TDBGrid*>("cxGrid1DBBandedTableView1"), "CONFERIDO",
                        paginas::Marcacao::Marcar);
}

void PaginaContribuicao::B_DesmarcarTodos_NFSClick() {
    paginas::marcaTodas(f_.TSNotasSaidas->findChild<TDBGrid*>("cxGrid1DBBandedTableView1"), "CONFERIDO",
                        paginas::Marcacao::Desmarcar);
}

void PaginaContribuicao::B_InverterSelecao_NFSClick() {
    paginas::marcaTodas(f_.TSNotasSaidas->findChild<TDBGrid*>("cxGrid1DBBandedTableView1"), "CONFERIDO",
                        paginas::Marcacao::Inverter);
}
