/*
 * Builds the two statements behind the credits page, captions and formats their columns, and loads
 * both lists for the period selected in the assessment list. The constructor prepares the queries,
 * the update object of the check flag, the bands and the footers; carregarCreditos then fills the
 * parameters and opens the lists. The six apportionment percentages come from the form's gross
 * revenue query, so that query has to be open before the credits are loaded, or the split is
 * worked out with zeros. The click handlers reach the document grid by the object name the
 * constructor gives it.
 */
#include "assessment/pagina_creditos.h"

#include "assessment/apuracao_detalhe_form.h"
#include "assessment/apuracao_list_form.h"
#include "assessment/coluna_conferido.h"
#include "assessment/pagina_documentos.h"
#include "forms/base/dataset_model.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/db_controls.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Passed by position to the stored functions of both statements, so the order is part of each
// call. The names must match those percentuais() returns: the loading loop skips names it does not
// find, and a name changed on one side alone would leave its parameter unset.
const char* const kPercentuais =
    ":PERCENTUAL_NT, :PERCENTUAL_MI, :PERCENTUAL_EX, :PERCENTUAL_NT_CP, :PERCENTUAL_MI_CP, :PERCENTUAL_EX_CP";

// The columns of the incoming items' view (of the database the list reads).
QStringList colunasDaVisao(db::Query& lista) {
    db::Query q(*lista.database());
    // The false condition brings no rows, but the query still has to be opened, because the column
    // definitions are read from its result.
    q.setSql(QStringLiteral("SELECT * FROM V_NOTA_ENTRADA_PIS_COFINS WHERE 1 = 0"));
    q.open();
    QStringList nomes;
    for (int i = 0; i < q.fieldCount(); ++i) nomes << q.fieldDef(i).name;
    return nomes;
}

// The incoming items of the period with the columns of ppl_nota_entrada: the view's columns, its split of the
// credit by destination in place of the view's (worked out by the stored code once per item), the kind and
// type of credit after them; then the item's credit in all, its invoice's taxed flag, its account and the
// participant's Simples Nacional flag. The taxed flag of each invoice and the account of each (invoice, material)
// are looked up once as the items come, not once per item. The rows come in the table function's order (company, entry date, invoice, item).
QString sqlNotasEntrada(const QStringList& colunasVisao) {
    // These names are read from the function's row R and the view's other columns from V. CFOP
    // becomes V.CFOP, while VALOR_PIS_MI becomes R.VALOR_PIS_MI, so each name is selected from one
    // source only.
    const QStringList divididas{"BASE_PIS_MI",     "BASE_PIS_NT",     "BASE_PIS_EX",    "VALOR_PIS_MI",
                                "VALOR_PIS_NT",    "VALOR_PIS_EX",    "BASE_COFINS_MI", "BASE_COFINS_NT",
                                "BASE_COFINS_EX",  "VALOR_COFINS_MI", "VALOR_COFINS_NT", "VALOR_COFINS_EX",
                                "TIPO_CREDITO"};
    QStringList colunas;
    for (const QString& c : colunasVisao)
        colunas << (divididas.contains(c, Qt::CaseInsensitive) ? QStringLiteral("R.") : QStringLiteral("V.")) + c;
    // A credit type of the view's own stays as it is.
    for (const char* c : {"TIPO_CREDITO", "CODIGO_TIPO_CREDITO"})
        if (!colunasVisao.contains(QLatin1String(c), Qt::CaseInsensitive)) colunas << QStringLiteral("R.") + c;
    // Added without the check made above, so the view must not have columns of these names, or
    // they would come twice.
    for (const char* c : {"BASE_CREDITO_PIS", "VALOR_CREDITO_PIS", "BASE_CREDITO_COFINS", "VALOR_CREDITO_COFINS"})
        colunas << QStringLiteral("R.") + c;

    // kEscopo brings its own parentheses, which is why IN takes it bare.
    const QString filtro = QStringLiteral("WHERE V.CODIGO_EMPRESA IN %1 AND %2")
                               .arg(QLatin1String(paginas::kEscopo), paginas::noPeriodo("V.DATA_SAIDA_ENTRADA"));
    // The joins are inner joins on functions of the item's own values: an item for which one of
    // them returned no row would leave the list, and one with two rows would appear twice. A null
    // SIMPLES_NACIONAL falls into the ELSE and shows 'Não'. The appropriation method is read from
    // the stored assessment, whereas the tax incidence comes as a parameter from the selected row.
    return QStringList{
        QStringLiteral("/*PRG# 8794*/ SELECT %1,").arg(colunas.join(QStringLiteral(",\n       "))),
        QStringLiteral("       NT.TRIBUTADA AS TRIBUTADA,"),
        QStringLiteral("       SUBSTR(CT.CONTA, 1, 100) AS CONTA_CONTABIL,"),
        QStringLiteral("       CASE WHEN V.SIMPLES_NACIONAL = 1 THEN 'Sim' ELSE 'Não' END AS SIMPLES_NACIONAL1"),
        QStringLiteral("FROM V_NOTA_ENTRADA_PIS_COFINS V"),
        QStringLiteral("JOIN PKG_APURACAO_PIS_COFINS_RATEIO_ITEM(V.CST_PIS, V.CST_COFINS, V.BASE_CALCULO_PIS, V.VALOR_PIS,"),
        QStringLiteral("     V.BASE_CALCULO_COFINS, V.VALOR_COFINS, V.ALIQUOTA_PIS, V.ALIQUOTA_COFINS, V.CFOP, %1,")
            .arg(QLatin1String(kPercentuais)),
        QStringLiteral("     (SELECT A.METODO_APROPRIACAO_CREDITOS FROM APURACAO_PIS_COFINS A"),
        QStringLiteral("       WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS), :CODIGO_INCIDENCIA_TRIBUTARIA) R"),
        QStringLiteral("JOIN NOTA_TRIBUTADA(V.ID_NOTA_FISCAL) NT"),
        QStringLiteral("JOIN CONTA_CONTABIL_ITENS(V.SEQUENCIAL_NOTA, V.CODIGO_MATERIAL) CT"),
        filtro,
        QStringLiteral("ORDER BY V.CODIGO_EMPRESA, V.DATA_SAIDA_ENTRADA, V.ID_NOTA_FISCAL, V.ID_ITEM_NOTA")}
        .join('\n');
}

// The credits of the period per credit type and credit base. A credit line (tax, destination, type and rate, as the
// run stores it) is its base times its rate, rounded once: each credit base shows its own base times the rate, and
// the line's largest base (of that destination) carries what the line comes to less what its other bases show, so
// that each type's rows add up to the run's credits and a base of none shows none. The adjustments follow with their
// values. A month of the cumulative regime takes no credits: the run stores none (it reads the stored regime, as this
// does at every open), and neither the summary nor the printed assessment shows any.
QString sqlCreditosBaseCredito() {
    // The nesting of the two loops fixes the column order: PIS MI, NT, EX, then COFINS MI, NT, EX.
    // FONTES takes its column names from these lists while its sources fill them by position, so
    // both have to keep the same order.
    const char* const tributos[] = {"PIS", "COFINS"};
    const char* const destinos[] = {"MI", "NT", "EX"};
    QStringList bases, ajustes, somas, valores;
    for (const char* t : tributos)
        for (const char* d : destinos) {
            bases << QStringLiteral("BASE_%1_%2").arg(QLatin1String(t), QLatin1String(d));
            ajustes << QStringLiteral("AJUSTE_%1_%2").arg(QLatin1String(t), QLatin1String(d));
        }
    // Credit rows carry null in the adjustment columns and adjustment rows carry null in the
    // bases. Turning null into 0 keeps the sums and subtractions built on them from becoming null.
    for (const QString& c : bases + ajustes) somas << QStringLiteral("SUM(COALESCE(F.%1, 0)) AS %1").arg(c);
    for (const char* t : tributos) {
        // A missing rate counts as 0, so its base yields a credit of zero instead of null.
        const QString aliquota = QStringLiteral("COALESCE(G.ALIQ_%1, 0)").arg(QLatin1String(t));
        // One credit line of this tax: a credit type at one rate. It can still hold several credit
        // bases, and several rates of the other tax. ORDEM keeps adjustments out of the line's
        // sums.
        const QString linha = QStringLiteral("PARTITION BY G.ORDEM, G.CODIGO_TIPO_CREDITO, G.ALIQ_%1").arg(QLatin1String(t));
        // Within one line, the credit base and the other tax's rate are what tell two groups
        // apart. Ordering by both breaks a tie between equal amounts the same way each time, so
        // the rounding difference does not wander between rows.
        const QString outra = QLatin1String(t) == QLatin1String("PIS") ? QStringLiteral("COFINS") : QStringLiteral("PIS");
        for (const char* d : destinos) {
            const QString base = QStringLiteral("G.BASE_%1_%2").arg(QLatin1String(t), QLatin1String(d));
            const QString propria = QStringLiteral("ROUND(%1 * %2 / 100, 2)").arg(base, aliquota);
            // With a rate of 1.65 and bases of 30.20, 10.10 and 10.10, the rows alone round to
            // 0.50, 0.17 and 0.17, which is 0.84, but the line is 50.40 * 1.65 / 100 = 0.83. The
            // largest base therefore shows 0.83 - 0.84 + 0.50 = 0.49 and the rows add up to 0.83.
            // ABS lets a large negative base carry the difference too, and the outer ROUND removes
            // floating-point residue from the subtraction.
            valores << QStringLiteral(
                           "CASE WHEN G.ORDEM <> 0 THEN G.AJUSTE_%1_%2 "
                           "WHEN ROW_NUMBER() OVER (%3 ORDER BY ABS(%5) DESC, G.BASE, G.ALIQ_%4) = 1 "
                           "THEN ROUND(ROUND(SUM(%5) OVER (%3) * %6 / 100, 2) - SUM(%7) OVER (%3) + %7, 2) ELSE %7 END AS VALOR_%1_%2")
                           .arg(QLatin1String(t), QLatin1String(d), linha, outra, base, aliquota, propria);
        }
    }
    // Five leading columns, six bases and six nulls for the adjustments make seventeen values, as
    // many as FONTES names. UNION ALL matches by position, so a column added to one source has to
    // be added to each of the others. The cast makes the credit base a number, like the
    // TIPO_AJUSTE that takes its place in the adjustment rows.
    const QString colunas = QStringLiteral("SELECT 0 AS ORDEM, CODIGO_TIPO_CREDITO, CAST(CODIGO_BASE_CREDITO AS INTEGER) "
                                           "AS BASE, ALIQUOTA_PIS, ALIQUOTA_COFINS, %1, NULL, NULL, NULL, NULL, NULL, "
                                           "NULL FROM ")
                                .arg(bases.join(QStringLiteral(", ")));
    const QString perc = QLatin1String(kPercentuais);
    // The outer CASE has no ELSE, so an adjustment fills at most the one column of its tax and
    // revenue type and leaves null in the others. A VALOR of 50 gives 50 when TIPO_AJUSTE is 1 and
    // -50 otherwise.
    auto valor = [](int imposto, int receita) {
        return QStringLiteral("CASE WHEN A.CODIGO_TIPO_IMPOSTO = %1 AND A.CODIGO_TIPO_RECEITA = %2 THEN "
                              "CASE WHEN A.TIPO_AJUSTE = 1 THEN A.VALOR ELSE -A.VALOR END END")
            .arg(imposto)
            .arg(receita);
    };
    // TIPO_AJUSTE travels in the BASE column, where the final select reads 0 as the reduction row
    // and 1 as the increase row. By position, tax type 3 fills the PIS columns and 4 the COFINS
    // ones, with revenue types 1, 2 and 3 landing in MI, NT and EX.
    const QString deAjustes =
        QStringLiteral("SELECT 1, A.CODIGO_TIPO_CREDITO, A.TIPO_AJUSTE, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                       "%1, %2, %3, %4, %5, %6 FROM PC_AJUSTE_CREDITO A WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS")
            .arg(valor(3, 1), valor(3, 2), valor(3, 3), valor(4, 1), valor(4, 2), valor(4, 3));
    // Items without a credit type are dropped here and do not reach the summary, although the
    // document list has no such filter.
    QStringList fontes{
        colunas + QStringLiteral("PKG_APURACAO_PIS_COFINS_PPL_NOTA_ENTRADA(:CODIGO_EMPRESA, :DATA_INICIAL, :DATA_FINAL, "
                                 ":ID_APURACAO_PIS_COFINS, %1) WHERE TIPO_CREDITO IS NOT NULL")
                      .arg(perc)};
    // These sources are found by the assessment's id alone, without company or period, and must
    // return the column names that `colunas` selects.
    for (const char* f : {"AQUISICAO_BEM", "DEPRECIACAO", "OUTROS_CREDITOS"})
        fontes << colunas + QStringLiteral("PKG_APURACAO_PIS_COFINS_PPL_%1(:ID_APURACAO_PIS_COFINS, %2)").arg(f, perc);
    fontes << deAjustes;
    auto s = [](const char* c) { return QStringLiteral("SUM(C.%1)").arg(QLatin1String(c)); };
    // GRUPOS adds up the sources per type, base and pair of rates, CREDITOS turns the bases into
    // rounded values, and the final select merges the rates of one base into one row. The base
    // code is padded to three characters so that it sorts correctly as text: '  2' comes before '
    // 12'. The printf line must stay without arg, which would take its %3 for a place marker. An
    // adjustment whose TIPO_AJUSTE is neither 0 nor 1 gets a null code and is filtered out.
    return QStringList{
        QStringLiteral("/*PRG# 8794*/ WITH FONTES (ORDEM, CODIGO_TIPO_CREDITO, BASE, ALIQUOTA_PIS, ALIQUOTA_COFINS, %1) AS (")
            .arg((bases + ajustes).join(QStringLiteral(", "))),
        fontes.join(QStringLiteral(" UNION ALL ")) + QStringLiteral("),"),
        QStringLiteral("GRUPOS AS (SELECT F.ORDEM, F.CODIGO_TIPO_CREDITO, F.BASE, ROUND(F.ALIQUOTA_PIS, 4) AS ALIQ_PIS,"),
        QStringLiteral("       ROUND(F.ALIQUOTA_COFINS, 4) AS ALIQ_COFINS, %1").arg(somas.join(QStringLiteral(", "))),
        QStringLiteral("  FROM FONTES F GROUP BY F.ORDEM, F.CODIGO_TIPO_CREDITO, F.BASE, ROUND(F.ALIQUOTA_PIS, 4),"),
        QStringLiteral("       ROUND(F.ALIQUOTA_COFINS, 4)),"),
        QStringLiteral("CREDITOS AS (SELECT G.ORDEM, G.CODIGO_TIPO_CREDITO, G.BASE,"),
        QStringLiteral("       %1").arg(valores.join(QStringLiteral(",\n       "))),
        QStringLiteral("  FROM GRUPOS G)"),
        QStringLiteral("SELECT G.* FROM ("),
        QStringLiteral("SELECT C.CODIGO_TIPO_CREDITO, C.ORDEM,"),
        QStringLiteral("       CAST(C.CODIGO_TIPO_CREDITO AS TEXT) || ' - ' || T.DESCRICAO AS TIPO_CREDITO,"),
        QStringLiteral("       CASE WHEN C.ORDEM = 0 THEN printf('%3d', C.BASE) WHEN C.BASE = 0 THEN ' -'"),
        QStringLiteral("            WHEN C.BASE = 1 THEN ' +' END AS CODIGO_BASE_CREDITO,"),
        QStringLiteral("       CASE WHEN C.ORDEM = 0 THEN B.DESCRICAO WHEN C.BASE = 0 THEN 'Ajustes (Redução)'"),
        QStringLiteral("            WHEN C.BASE = 1 THEN 'Ajustes (Acréscimo)' END AS DESCRICAO_BASE_CREDITO,"),
        QStringLiteral("       %1 AS VALOR_PIS_TR, %2 AS VALOR_PIS_NT, %3 AS VALOR_PIS_EX,").arg(s("VALOR_PIS_MI"), s("VALOR_PIS_NT"), s("VALOR_PIS_EX")),
        QStringLiteral("       %1 + %2 + %3 AS VALOR_PIS_TOTAL,").arg(s("VALOR_PIS_MI"), s("VALOR_PIS_NT"), s("VALOR_PIS_EX")),
        QStringLiteral("       %1 AS VALOR_COFINS_TR, %2 AS VALOR_COFINS_NT, %3 AS VALOR_COFINS_EX,")
            .arg(s("VALOR_COFINS_MI"), s("VALOR_COFINS_NT"), s("VALOR_COFINS_EX")),
        QStringLiteral("       %1 + %2 + %3 AS VALOR_COFINS_TOTAL")
            .arg(s("VALOR_COFINS_MI"), s("VALOR_COFINS_NT"), s("VALOR_COFINS_EX")),
        QStringLiteral("FROM CREDITOS C"),
        QStringLiteral("LEFT JOIN TIPO_CREDITO_PIS_COFINS T ON T.CODIGO_CREDITO = C.CODIGO_TIPO_CREDITO"),
        QStringLiteral("LEFT JOIN BASE_CREDITO_PIS_COFINS B ON B.CODIGO_CREDITO = C.BASE AND C.ORDEM = 0"),
        QStringLiteral("GROUP BY C.CODIGO_TIPO_CREDITO, C.ORDEM, C.BASE) G"),
        QStringLiteral("WHERE G.CODIGO_BASE_CREDITO IS NOT NULL"),
        QStringLiteral("  AND NOT EXISTS (SELECT 1 FROM APURACAO_PIS_COFINS A WHERE A.ID_APURACAO_PIS_COFINS = "
                       ":ID_APURACAO_PIS_COFINS AND A.CODIGO_INCIDENCIA_TRIBUTARIA = 2)"),
        QStringLiteral("ORDER BY G.CODIGO_TIPO_CREDITO, G.ORDEM, G.CODIGO_BASE_CREDITO")}
        .join('\n');
}

// A closed or empty gross revenue gives 0.0 instead of an error, so the lists can still be opened,
// with zero shares for the destinations.
db::Value percentual(db::Query& rb, const char* coluna) {
    return rb.active() && !rb.isEmpty() ? db::Value(rb[coluna].asFloat()) : db::Value(0.0);
}

// The parameters of the six apportionment percentages, from the gross revenue.
std::vector<std::pair<QString, db::Value>> percentuais(db::Query& rb) {
    // Parameter names stand on the left, revenue columns on the right. The list is built anew at
    // each call and so reflects the revenue query as it stands at that moment.
    return {{"PERCENTUAL_NT", percentual(rb, "PERC_NT")},       {"PERCENTUAL_MI", percentual(rb, "PERC_MI")},
            {"PERCENTUAL_EX", percentual(rb, "PERC_EX")},       {"PERCENTUAL_NT_CP", percentual(rb, "PERC_NT_CP")},
            {"PERCENTUAL_MI_CP", percentual(rb, "PERC_MI_CP")}, {"PERCENTUAL_EX_CP", percentual(rb, "PERC_EX_CP")}};
}

} // namespace

// The document statement is built from the view's columns, read here once through the database of
// Q_NotasEntrada, so that query needs its database before the page is constructed. A column added
// to the view later shows up in the statement only when the page is built again.
PaginaCreditos::PaginaCreditos(TF_ApuracaoPISCOFINSDetalhe& form) : QObject(&form), f_(form) {
    f_.Q_NotasEntrada.setSql(sqlNotasEntrada(colunasDaVisao(f_.Q_NotasEntrada)));
    f_.Q_Creditos_base_credito.setSql(sqlCreditosBaseCredito());
    // With true, a posted row writes the presumed-credit percentage along with the check flag.
    paginas::preparaConferido(Upd_NotasEntrada, true);
    // Each posted row is written at once by the update object, in the transaction of its check column.
    f_.Q_NotasEntrada.setUpdateObject(&Upd_NotasEntrada);
    paginas::rotulaColunasDasNotas(f_.Q_NotasEntrada);
    // Only captions the shared list above does not carry. PIS and COFINS columns use the same
    // words, such as "Base MI", and are told apart by the band they stand under.
    for (const auto& [campo, rotulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"DATA_SAIDA_ENTRADA", "Entrada"}, {"CODIGO_BASE_CREDITO", "Base Crédito"},
             {"CREDITO_PRESUMIDO_PIS_COFINS", "Presumido%"}, {"VALOR_ICMS_ST", "ICMS-ST"},
             {"VALOR_FCP_ST", "FCP-ST"}, {"BASE_PIS_MI", "Base MI"}, {"BASE_PIS_NT", "Base NT"},
             {"BASE_PIS_EX", "Base EX"}, {"VALOR_PIS_MI", "Crédito MI"}, {"VALOR_PIS_NT", "Crédito NT"},
             {"VALOR_PIS_EX", "Crédito EX"}, {"BASE_CREDITO_PIS", "Base Crédito"}, {"VALOR_CREDITO_PIS", "Crédito"},
             {"BASE_COFINS_MI", "Base MI"}, {"BASE_COFINS_NT", "Base NT"}, {"BASE_COFINS_EX", "Base EX"},
             {"VALOR_COFINS_MI", "Crédito MI"}, {"VALOR_COFINS_NT", "Crédito NT"}, {"VALOR_COFINS_EX", "Crédito EX"},
             {"BASE_CREDITO_COFINS", "Base Crédito"}, {"VALOR_CREDITO_COFINS", "Crédito"}})
        defineField(f_.Q_NotasEntrada, QLatin1String(campo), db::FieldType::Unknown, QString::fromUtf8(rotulo));
    f_.Q_NotasEntrada.afterOpen = [](db::Dataset& ds) {
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const QString n = ds.fieldDef(i).name;
            if (n == "QUANTIDADE") ds.fieldDef(i).displayFormat = "#,0.000";
            else if (n == "ALIQUOTA_PIS" || n == "ALIQUOTA_COFINS") ds.fieldDef(i).displayFormat = "#,0.0000";
            else if (n.startsWith("BASE_") || n.startsWith("VALOR_") || n.startsWith("TOTAL_") || n == "VLR_IPI_ITEM" ||
                     n == "DESPESAS_ACESSORIAS")
                ds.fieldDef(i).displayFormat = "#,0.00";
        }
    };
    for (const auto& [campo, rotulo] : std::initializer_list<std::pair<const char*, const char*>>{
             {"TIPO_CREDITO", "Tipo Crédito"}, {"CODIGO_BASE_CREDITO", "Base"},
             {"DESCRICAO_BASE_CREDITO", "Base de Cálculo do Crédito"}, {"VALOR_PIS_TR", "Tributada MI"},
             {"VALOR_PIS_NT", "Não Tributada MI"}, {"VALOR_PIS_EX", "Exportação"}, {"VALOR_PIS_TOTAL", "Total"},
             {"VALOR_COFINS_TR", "Tributada MI"}, {"VALOR_COFINS_NT", "Não Tributada MI"},
             {"VALOR_COFINS_EX", "Exportação"}, {"VALOR_COFINS_TOTAL", "Total"}})
        defineField(f_.Q_Creditos_base_credito, QLatin1String(campo), db::FieldType::Unknown, QString::fromUtf8(rotulo));
    // Both come along with SELECT G.* and serve its ordering; the user already sees the type's
    // code at the start of TIPO_CREDITO.
    for (const char* oculto : {"CODIGO_TIPO_CREDITO", "ORDEM"})
        defineField(f_.Q_Creditos_base_credito, QLatin1String(oculto), db::FieldType::Unknown, QString(), QString(),
                    false);
    f_.Q_Creditos_base_credito.afterOpen = [](db::Dataset& ds) {
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (ds.fieldDef(i).name.startsWith("VALOR_")) ds.fieldDef(i).displayFormat = "#,0.00";
    };

    auto* grade = f_.TSNotasEntrada->findChild<TDBGrid*>("grdNotasEntrada");
    // From here on the grid answers only to this name. The three click handlers look it up by it,
    // and marcaTodas uses the grid without a null check, so the names have to change together.
    grade->setObjectName("cxGrid5DBBandedTableView1");
    // The bar's buttons all arrive through this one callback, which sends each action to the
    // handler of its own, so a click and a direct call of the handler do the same.
    const paginas::BotoesMarcacao b = paginas::preparaMarcacao(f_.TSNotasEntrada, grade, "NFE", this, [this](paginas::Marcacao m) {
        m == paginas::Marcacao::Marcar      ? B_SelecionarTodos_NFEClick()
        : m == paginas::Marcacao::Desmarcar ? B_DesmarcarTodos_NFEClick()
                                            : B_InverterSelecao_NFEClick();
    });
    // The first list sorts the columns into bands, the second names those summed in the footer.
    // The sums cover the bases per destination and the credit totals, but not the credits per
    // destination.
    paginas::preparaBandasERodape(
        grade,
        {{QString(), {"CONFERIDO", "CODIGO_EMPRESA", "MODELO", "COD_SIT", "BLOCO_EFD"}},
         {QStringLiteral("Nota Fiscal de Entrada"),
          {"TIPO_DOCUMENTO", "SERIE", "DOCUMENTO", "DATA_EMISSAO", "DATA_SAIDA_ENTRADA", "CHAVE_ACESSO", "FORMA_EMISSAO"}},
         {QStringLiteral("Participante"),
          {"CNPJ_PARTICIPANTE", "IE_PARTICIPANTE", "NOME_PARTICIPANTE", "UF", "TIPO_ENTIDADE", "SIMPLES_NACIONAL1"}},
         {QStringLiteral("Item"),
          {"CODIGO_MATERIAL", "CODIGO_PRODUTO", "DESCRICAO", "UNIDADE_MEDIDA", "NCM", "CFOP", "CONTA_CONTABIL",
           "CODIGO_BASE_CREDITO", "CREDITO_PRESUMIDO_PIS_COFINS", "QUANTIDADE", "VALOR_UNITARIO", "TOTAL_ITEM",
           "VALOR_DESCONTO", "VALOR_FRETE", "VALOR_SEGURO", "DESPESAS_ACESSORIAS", "VLR_IPI_ITEM",
           "VALOR_ICMS_DESTACADO_NFE", "VALOR_ICMS_ST", "VALOR_FCP_ST", "VALOR_CONTABIL"}},
         {QStringLiteral("PIS/PASEP"),
          {"CST_PIS", "BASE_CALCULO_PIS", "ALIQUOTA_PIS", "VALOR_PIS", "BASE_PIS_MI", "BASE_PIS_NT", "BASE_PIS_EX",
           "VALOR_PIS_MI", "VALOR_PIS_NT", "VALOR_PIS_EX", "BASE_CREDITO_PIS", "VALOR_CREDITO_PIS"}},
         {QStringLiteral("COFINS"),
          {"CST_COFINS", "BASE_CALCULO_COFINS", "ALIQUOTA_COFINS", "VALOR_COFINS", "BASE_COFINS_MI", "BASE_COFINS_NT",
           "BASE_COFINS_EX", "VALOR_COFINS_MI", "VALOR_COFINS_NT", "VALOR_COFINS_EX", "BASE_CREDITO_COFINS",
           "VALOR_CREDITO_COFINS"}},
         {QStringLiteral("Método Cálculo Presumido"),
          {"UTILIZA_METODO_PRESUMIDO_A", "UTILIZA_METODO_PRESUMIDO_B", "UTILIZA_METODO_PRESUMIDO_C"}}},
        {"TOTAL_ITEM", "BASE_CALCULO_PIS", "BASE_CALCULO_COFINS", "BASE_PIS_MI", "BASE_PIS_NT", "BASE_PIS_EX",
         "BASE_COFINS_MI", "BASE_COFINS_NT", "BASE_COFINS_EX", "BASE_CREDITO_PIS", "VALOR_CREDITO_PIS",
         "BASE_CREDITO_COFINS", "VALOR_CREDITO_COFINS", "VALOR_CONTABIL", "VALOR_FRETE", "VLR_IPI_ITEM",
         "VALOR_ICMS_ST", "VALOR_ICMS_DESTACADO_NFE", "VALOR_FCP_ST"});
    B_SelecionarTodos_NFE = b.marcar;

    // The credits of the period by type and base, per tax and destination, with the totals under them.
    QStringList creditos;
    // Gives the four PIS columns first and then the four COFINS ones. The mid(0, 4) and mid(4)
    // below cut the list at that point, so another destination here means changing the 4 there.
    for (const char* imposto : {"PIS", "COFINS"})
        for (const char* destino : {"TR", "NT", "EX", "TOTAL"})
            creditos << QStringLiteral("VALOR_%1_%2").arg(QLatin1String(imposto), QLatin1String(destino));
    paginas::preparaBandasERodape(f_.TSResumoCreditos->findChild<TDBGrid*>("cxGrid6DBBandedTableView1"),
                                  {{QString(), {"TIPO_CREDITO", "CODIGO_BASE_CREDITO", "DESCRICAO_BASE_CREDITO"}},
                                   {QStringLiteral("PIS/PASEP"), creditos.mid(0, 4)},
                                   {QStringLiteral("COFINS"), creditos.mid(4)}},
                                  creditos);
    B_DesmarcarTodos_NFE = b.desmarcar;
    B_InverterSelecao_NFE = b.inverter;
}

// Works on the row selected in the assessment list. Without a start date, in the edit field or in
// the row, it warns and leaves both lists as they were.
void PaginaCreditos::carregarCreditos() {
    db::Dataset& t = *f_.lista().MainTable;
    if (f_.cxDBDateEdit1->text().trimmed().isEmpty() || t["DATA_INICIAL"].isNull()) {
        ui::warning(QStringLiteral("Atenção! Data Inicial não informada!"));
        return;
    }
    db::Query& ne = f_.Q_NotasEntrada;
    const db::Param* inicio = ne.params().find("DATA_INICIAL");
    // Coming back to the page does not run the statements again while the document list is open,
    // is not being edited and was read with the same start date. The percentages are not compared
    // here; aplicaPercentuais does that.
    if (ne.active() && ne.state() == db::Dataset::State::Browse && inicio && inicio->bound &&
        inicio->value.toDate() == t["DATA_INICIAL"].asDate())
        return;
    db::Query& rb = f_.Q_ReceitaBruta;
    // Taken before the lists are opened, so the gross revenue must have been loaded by now for the
    // shares to be other than zero.
    std::vector<std::pair<QString, db::Value>> valores = percentuais(rb);
    valores.insert(valores.end(), {
        {"CODIGO_EMPRESA", t["CODIGO_EMPRESA"].value()},
        {"DATA_INICIAL", db::Value(t["DATA_INICIAL"].asDate())},
        {"DATA_FINAL", db::Value(t["DATA_FINAL"].asDate())},
        {"CODIGO_INCIDENCIA_TRIBUTARIA", db::Value(t["CODIGO_INCIDENCIA_TRIBUTARIA"].asInteger())},
        {"ID_APURACAO_PIS_COFINS", t["ID_APURACAO_PIS_COFINS"].value()}});
    // Both lists get the same values in one pass, so that the documents and their summary rest on
    // the same period and percentages.
    for (db::Query* q : {&ne, &f_.Q_Creditos_base_credito}) {
        q->close();
        // One set of values serves two statements with different parameters: the summary has no
        // :CODIGO_INCIDENCIA_TRIBUTARIA, and a name that a query lacks is passed over. The values
        // are set between close and open so that the new result is read with them.
        for (const auto& [nome, valor] : valores)
            if (db::Param* p = q->params().find(nome)) p->set(valor);
        q->open();
    }
}

// Sets the parameters but does not reopen the query: on true the caller has to do that for the
// rows to follow. If the MI share was 70 and is now 65, the first call returns true and a second
// one false.
bool PaginaCreditos::aplicaPercentuais(db::Query& q) {
    // With the revenue closed, percentuais would give zeros; leaving here keeps the percentages
    // the list already has.
    if (!f_.Q_ReceitaBruta.active()) return false;
    bool mudou = false;
    for (const auto& [nome, valor] : percentuais(f_.Q_ReceitaBruta)) {
        db::Param* p = q.params().find(nome);
        // A parameter never bound counts as changed even if the new value is 0, because the query
        // has not yet been given one.
        if (!p || (p->bound && p->value == valor)) continue;
        p->set(valor);
        mudou = true;
    }
    return mudou;
}

// Goes through each row of the grid, and each is saved on its own through Upd_NotasEntrada.
void PaginaCreditos::B_SelecionarTodos_NFEClick() {
    paginas::marcaTodas(f_.TSNotasEntrada->findChild<TDBGrid*>("cxGrid5DBBandedTableView1"), "CONFERIDO",
                        paginas::Marcacao::Marcar);
}

// Clearing the flag also empties the user and date of the check, as the update statement sets them
// only for a flag of 1.
void PaginaCreditos::B_DesmarcarTodos_NFEClick() {
    paginas::marcaTodas(f_.TSNotasEntrada->findChild<TDBGrid*>("cxGrid5DBBandedTableView1"), "CONFERIDO",
                        paginas::Marcacao::Desmarcar);
}

// Works row by row from the flag each one holds, so a mixed list stays mixed, with the two groups
// swapped.
void PaginaCreditos::B_InverterSelecao_NFEClick() {
    paginas::marcaTodas(f_.TSNotasEntrada->findChild<TDBGrid*>("cxGrid5DBBandedTableView1"), "CONFERIDO",
                        paginas::Marcacao::Inverter);
}
