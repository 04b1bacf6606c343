/*
 * Adds the credit adjustments to the inherited layout. Adjustments that lack a code are first
 * listed as messages for the user. During the pre-pass the credit groups are read from parent to
 * child and kept as finished lines, while the accounts of their details are collected; block M
 * later writes the kept lines back unchanged. The reading therefore has to come before both 0500
 * and block M.
 */
#include "efd/exportacao_efd_004.h"

#include "platform/db/query.h"

TF_ExportacaoEFDContribuicoes004::TF_ExportacaoEFDContribuicoes004()
    : TF_ExportacaoEFDContribuicoes003(efd::catalogo004()) {}

TF_ExportacaoEFDContribuicoes004::TF_ExportacaoEFDContribuicoes004(const efd::CatalogoRegistros& catalogo)
    : TF_ExportacaoEFDContribuicoes003(catalogo) {}

QStringList TF_ExportacaoEFDContribuicoes004::registrosDoLayout() const {
    QStringList r = TF_ExportacaoEFDContribuicoes003::registrosDoLayout();
    // The parent must already be in the inherited list: without M110, indexOf gives -1 and M115
    // would land at position 0, ahead of everything.
    r.insert(r.indexOf(QStringLiteral("M110")) + 1, QStringLiteral("M115"));
    r.insert(r.indexOf(QStringLiteral("M510")) + 1, QStringLiteral("M515"));
    return r;
}

QStringList TF_ExportacaoEFDContribuicoes004::ajustesSemCodigo(int idApuracao, const QString& tabela,
                                                               const QString& registros, const QString& tipo) {
    // The table name is one of the writer's own constants, never an input.
    db::Query q;
    // arg() fills in %1 alone: the %d, %m and %Y of strftime have no digit after the percent sign
    // and stay as they are. ROWID settles ties within a tax. An empty code is not null and does
    // not match.
    q.setSql(QStringLiteral("SELECT A.CODIGO_TIPO_IMPOSTO, A.NUMERO_DOCUMENTO, A.DESCRICAO_AJUSTE,\n"
                            "       strftime('%d/%m/%Y', A.DATA) AS DATA, A.VALOR\n"
                            "  FROM %1 A\n"
                            " WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO AND A.CODIGO_AJUSTE IS NULL\n"
                            " ORDER BY A.CODIGO_TIPO_IMPOSTO, A.ROWID")
                 .arg(tabela));
    q.bind(QStringLiteral("ID_APURACAO"), idApuracao).open();
    QStringList faltas;
    for (; !q.eof(); q.next()) {
        const bool pis = q.fieldByName(QStringLiteral("CODIGO_TIPO_IMPOSTO")).asInteger() == 3;
        // All seven texts go into one arg() call, so a description that itself contains "%5" is
        // not expanded. A value of 1234.5 is shown as 1234,50.
        faltas << QStringLiteral("%1: o %2 de %3 \"%4\" (documento %5, data %6, valor %7) não tem código de ajuste; "
                                 "informe o código no ajuste.")
                      .arg(pis ? registros.section(QLatin1Char('/'), 0, 0) : registros.section(QLatin1Char('/'), 1, 1),
                           tipo, pis ? QStringLiteral("PIS") : QStringLiteral("COFINS"),
                           q.fieldByName(QStringLiteral("DESCRICAO_AJUSTE")).asString().trimmed(),
                           q.fieldByName(QStringLiteral("NUMERO_DOCUMENTO")).asString().trimmed(),
                           q.fieldByName(QStringLiteral("DATA")).asString(),
                           QString::number(q.fieldByName(QStringLiteral("VALOR")).asFloat(), 'f', 2)
                               .replace(QLatin1Char('.'), QLatin1Char(',')));
    }
    return faltas;
}

QStringList TF_ExportacaoEFDContribuicoes004::faltasObrigatorias() const {
    return TF_ExportacaoEFDContribuicoes003::faltasObrigatorias() +
           ajustesSemCodigo(fIdApuracao, QStringLiteral("PC_AJUSTE_CREDITO"), QStringLiteral("Registro M110/Registro M510"),
                            QStringLiteral("ajuste de crédito"));
}

// ---------------------------------------------------------------------------------------------------------------
// Block M: the credit groups kept in the pre-pass

void TF_ExportacaoEFDContribuicoes004::guardaGrupoCredito(const QString& reg) {
    // M100 gives M1, hence M105, M110 and M115; M500 gives M5, hence M505, M510 and M515. The
    // lines share one key, so the order of the calls below is their order in the file.
    const QString prefixo = reg.left(2);
    const bool comDetalhe = fDataInicial >= inicioM205;
    percorre(reg, [&](db::Query& credito) {
        guarda(credito, reg, QString());
        percorre(prefixo + QStringLiteral("05"), [&](db::Query& d) { guarda(d, reg, QString()); });
        percorre(prefixo + QStringLiteral("10"), [&](db::Query& ajuste) {
            guarda(ajuste, reg, QString());
            if (!comDetalhe) return;
            percorre(prefixo + QStringLiteral("15"), [&](db::Query& detalhe) {
                coleta(detalhe);
                guarda(detalhe, reg, QString());
            });
        });
    });
}

// Replaces the inherited step without calling it, so M400 and M800 are named again here; without
// them grupoM400 and grupoM800 would have nothing to write.
void TF_ExportacaoEFDContribuicoes004::guardaBlocoM() {
    guardaGrupoCredito(QStringLiteral("M100"));
    guardaGrupoM(QStringLiteral("M400"), QStringLiteral("M410"));
    guardaGrupoCredito(QStringLiteral("M500"));
    guardaGrupoM(QStringLiteral("M800"), QStringLiteral("M810"));
}

void TF_ExportacaoEFDContribuicoes004::grupoM100() { gravaGrupo(QStringLiteral("M100")); }
void TF_ExportacaoEFDContribuicoes004::grupoM500() { gravaGrupo(QStringLiteral("M500")); }
