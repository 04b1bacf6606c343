/*
 * Adds the adjustments of the calculation base. Their accounts are collected in the pre-pass, in
 * time for 0500, but their lines are not kept: they are queried again under each contribution line
 * of block M, limited to the kinds of adjustment that line has. Block 1 then writes the 1050 lines
 * ahead of the credit records. The missing-code check reuses the one of layout 004 on another
 * table.
 */
#include "efd/exportacao_efd_005.h"

const QDate TF_ExportacaoEFDContribuicoes005::inicioContasAjusteBc{2011, 5, 1};

TF_ExportacaoEFDContribuicoes005::TF_ExportacaoEFDContribuicoes005()
    : TF_ExportacaoEFDContribuicoes004(efd::catalogo005()) {}

TF_ExportacaoEFDContribuicoes005::TF_ExportacaoEFDContribuicoes005(const efd::CatalogoRegistros& catalogo)
    : TF_ExportacaoEFDContribuicoes004(catalogo) {}

QStringList TF_ExportacaoEFDContribuicoes005::registrosDoLayout() const {
    QStringList r = TF_ExportacaoEFDContribuicoes004::registrosDoLayout();
    r.insert(r.indexOf(QStringLiteral("M210")) + 1, QStringLiteral("M215"));
    r.insert(r.indexOf(QStringLiteral("M610")) + 1, QStringLiteral("M615"));
    r.insert(r.indexOf(QStringLiteral("1001")) + 1, QStringLiteral("1050"));
    return r;
}

QStringList TF_ExportacaoEFDContribuicoes005::faltasObrigatorias() const {
    return TF_ExportacaoEFDContribuicoes004::faltasObrigatorias() +
           ajustesSemCodigo(fIdApuracao, QStringLiteral("PC_AJUSTE_CONTRIBUICAO_BC"),
                            QStringLiteral("Registro M215/Registro M615"), QStringLiteral("ajuste da base de cálculo"));
}

// Falls back to a single blank, not a null, when the 0000 query does not exist or has no current
// row.
db::Value TF_ExportacaoEFDContribuicoes005::cnpj() const {
    return registro0000 && !registro0000->eof() ? db::Value(registro0000->fieldByName(QStringLiteral("CNPJ")).asString())
                                                : db::Value(QStringLiteral(" "));
}

void TF_ExportacaoEFDContribuicoes005::guardaBlocoM() {
    TF_ExportacaoEFDContribuicoes004::guardaBlocoM();
    if (fDataInicial < inicioContasAjusteBc) return;
    // Every adjustment of the tax, whatever its line: no contribution code.
    const efd::Parametros todos{{QStringLiteral("ID_APURACAO_PIS_COFINS"), fIdApuracao},
                                {QStringLiteral("CNPJ"), QStringLiteral(" ")},
                                {QStringLiteral("TIPO_AJUSTE"), 3},
                                {QStringLiteral("CODIGO_CONTRIBUICAO"), db::Value()},
                                {QStringLiteral("LINHA_CONTRIBUICAO"), db::Value()},
                                {QStringLiteral("ALIQUOTA_PIS"), 0},
                                {QStringLiteral("ALIQUOTA_COFINS"), 0}};
    // The rows are read for their accounts alone; nothing is kept or written here. This has to
    // happen inside the pre-pass, because 0500 is written right after it from the collected
    // accounts.
    for (const char* reg : {"M215", "M615"})
        percorre(QString::fromLatin1(reg), [&](db::Query& q) { coleta(q); }, todos);
}

void TF_ExportacaoEFDContribuicoes005::gravaAjustesBc(const QString& regLinha, const QString& reg,
                                                      const QString& tributo) {
    db::Query& linha = Q_Registro(regLinha);
    // The sums arrive as text, possibly with a decimal comma: "1234,50" is read as 1234.5. An
    // empty text converts to 0 and so counts as no adjustment.
    auto valor = [&](const QString& campo) {
        return linha.fieldByName(campo).asString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    };
    const bool acrescimos = valor(QStringLiteral("VL_AJUS_ACRES_BC_") + tributo) > 0;
    const bool reducoes = valor(QStringLiteral("VL_AJUS_REDUC_BC_") + tributo) > 0;
    if (!acrescimos && !reducoes) return;
    // The kind follows from the two sums: increases of 100,00 with reductions of 0,00 give 1,
    // reductions alone give 0, and both give 3.
    gravaRegistro(reg, {}, Linhas::Todas,
                  {{QStringLiteral("ID_APURACAO_PIS_COFINS"), fIdApuracao},
                   {QStringLiteral("CNPJ"), cnpj()},
                   {QStringLiteral("TIPO_AJUSTE"), acrescimos && reducoes ? 3 : acrescimos ? 1 : 0}});
}

// The adjustments come before the inherited child records, to match the place of M215 directly
// after M210 in the layout's list.
void TF_ExportacaoEFDContribuicoes005::filhosM210() {
    gravaAjustesBc(QStringLiteral("M210"), QStringLiteral("M215"), QStringLiteral("PIS"));
    TF_ExportacaoEFDContribuicoes004::filhosM210();
}

void TF_ExportacaoEFDContribuicoes005::filhosM610() {
    gravaAjustesBc(QStringLiteral("M610"), QStringLiteral("M615"), QStringLiteral("COFINS"));
    TF_ExportacaoEFDContribuicoes004::filhosM610();
}

void TF_ExportacaoEFDContribuicoes005::bloco1() {
    const efd::Parametros ajustes{{QStringLiteral("ID_APURACAO_PIS_COFINS"), fIdApuracao}, {QStringLiteral("CNPJ"), cnpj()}};
    // Decided before any line is written, since 1001 opens the block and must already say whether
    // data follows: 0 if at least one of the three queries has a row, otherwise 1. The check and
    // the writing of 1050 share the same parameters so that they agree.
    const bool temDados = temLinhas(QStringLiteral("1050"), ajustes) || temLinhas(QStringLiteral("1100"), creditosPis) ||
                          temLinhas(QStringLiteral("1500"), creditosCofins);
    gravaRegistro(QStringLiteral("1001"), {}, Linhas::Todas, {{QStringLiteral("IND_MOV"), temDados ? 0 : 1}});
    gravaRegistro(QStringLiteral("1050"), {}, Linhas::Todas, ajustes);
    gravaRegistro(QStringLiteral("1100"), {}, Linhas::Todas, creditosPis);
    gravaRegistro(QStringLiteral("1500"), {}, Linhas::Todas, creditosCofins);
    fechaBloco(QStringLiteral("1990"));
}
