/*
 * Looks up what the mandatory records need and turns each gap into a Portuguese sentence for the
 * user. faltasRegistrosObrigatorios reads the assessment first, since its company feeds the second
 * query, then walks the companies and finally asks faltaAjusteDasDevolucoes about the returns.
 * Gaps are collected rather than thrown, so one call reports them together; only a missing
 * assessment ends the search at once.
 */
#include "efd/registros_obrigatorios.h"

#include "platform/db/query.h"

namespace efd {
namespace {

// Null, empty and only spaces all count as missing.
bool vazio(const db::Field& f) { return f.isNull() || f.asString().trimmed().isEmpty(); }

// Three items give "o nome, o CPF e o CRC", two give "o nome e o CRC". The early return covers one
// item and the empty list, on which last() must not be called.
QString juntaFaltas(const QStringList& itens) {
    if (itens.size() <= 1) return itens.join(QString());
    return QStringList(itens.mid(0, itens.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" e ") + itens.last();
}

} // namespace

QString faltaAjusteDasDevolucoes(int idApuracao, int codigoEmpresa) {
    db::Query q;
    // Another incidence code than 2 yields no row at all. The notes are counted distinct because
    // the view may give several rows for one note. The upper bound is the day after DATA_FINAL,
    // exclusive, so a note stamped 15:00 on the last day still counts. A null adjustment code
    // matches nothing in the subquery, which makes CADASTRADO 0.
    q.setSql(QStringLiteral(
        "SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.CODIGO_AJUSTE_PIS_COFINS,\n"
        "       (SELECT COUNT(*) FROM AJUSTE_PIS_COFINS J WHERE J.CODIGO_AJUSTE = E.CODIGO_AJUSTE_PIS_COFINS) AS CADASTRADO,\n"
        "       (SELECT COUNT(DISTINCT V.ID_NOTA_FISCAL) FROM V_NOTA_ENTRADA_PIS_COFINS V\n"
        "         WHERE V.NOTA_DEVOLUCAO = 1 AND (V.VALOR_PIS > 0 OR V.VALOR_COFINS > 0)\n"
        "           AND V.DATA_SAIDA_ENTRADA >= A.DATA_INICIAL\n"
        "           AND V.DATA_SAIDA_ENTRADA < DATE(A.DATA_FINAL, '+1 day')\n"
        "           AND V.CODIGO_EMPRESA IN (SELECT :CODIGO_EMPRESA UNION SELECT F.CODIGO_EMPRESA_FILIAL FROM FILIAL F\n"
        "                                     WHERE F.CODIGO_EMPRESA = :CODIGO_EMPRESA AND F.COLIGADA = 0)) AS NOTAS\n"
        "  FROM APURACAO_PIS_COFINS A\n"
        "  JOIN EMPRESA E ON E.CODIGO_EMPRESA = A.CODIGO_EMPRESA\n"
        " WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO AND A.CODIGO_INCIDENCIA_TRIBUTARIA = 2"));
    q.bind(QStringLiteral("ID_APURACAO"), idApuracao).bind(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa).open();
    // No row means the rule does not apply; a registered code means nothing is missing. Both
    // answer with a null string, which the caller drops.
    if (q.isEmpty() || q.fieldByName(QStringLiteral("CADASTRADO")).asInteger() > 0) return QString();
    const std::int64_t notas = q.fieldByName(QStringLiteral("NOTAS")).asInteger();
    if (notas == 0) return QString();
    const db::Field& codigo = q.fieldByName(QStringLiteral("CODIGO_AJUSTE_PIS_COFINS"));
    const QString empresa = QStringLiteral("empresa %1 (%2)")
                                .arg(q.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger())
                                .arg(q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString());
    const QString porque = QStringLiteral("com que o arquivo detalha a redução de cada devolução de venda do período "
                                          "(%1 %2)")
                               .arg(notas)
                               .arg(notas == 1 ? QStringLiteral("nota") : QStringLiteral("notas"));
    if (vazio(codigo))
        return QStringLiteral("Registros M220 e M620: a %1 não tem o código de ajuste de PIS/COFINS, %2.").arg(empresa, porque);
    // The three texts go into one arg call, so a percent sign followed by a digit in the company's
    // name is not taken for a placeholder.
    return QStringLiteral("Registros M220 e M620: o código de ajuste de PIS/COFINS %1 da %2 não está na tabela de "
                          "ajustes; é o código %3.")
        .arg(codigo.asString(), empresa, porque);
}

QStringList faltasRegistrosObrigatorios(int idApuracao, int codigoEmpresa) {
    QStringList faltas;
    db::Query apuracao;
    apuracao.setSql(QStringLiteral("SELECT A.CODIGO_EMPRESA, A.NOME_CONTADOR, A.CPF_CONTADOR, A.CRC_CONTADOR,\n"
                                   "       A.CODIGO_INCIDENCIA_TRIBUTARIA\n"
                                   "  FROM APURACAO_PIS_COFINS A\n"
                                   " WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO"));
    apuracao.bind(QStringLiteral("ID_APURACAO"), idApuracao).open();
    if (apuracao.isEmpty()) {
        faltas << QStringLiteral("Registro 0000: a apuração %1 não existe.").arg(idApuracao);
        return faltas;
    }
    // This company may differ from codigoEmpresa, so the next query takes both.
    const std::int64_t empresaApuracao = apuracao.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger();

    QStringList contador;
    if (vazio(apuracao.fieldByName(QStringLiteral("NOME_CONTADOR")))) contador << QStringLiteral("o nome");
    if (vazio(apuracao.fieldByName(QStringLiteral("CPF_CONTADOR")))) contador << QStringLiteral("o CPF");
    if (vazio(apuracao.fieldByName(QStringLiteral("CRC_CONTADOR")))) contador << QStringLiteral("o CRC");
    const bool semIncidencia = apuracao.fieldByName(QStringLiteral("CODIGO_INCIDENCIA_TRIBUTARIA")).isNull();

    // The assessment's company (0000) and the establishments of the file (0140), each with its city.
    db::Query empresas;
    // The LEFT JOINs keep a company whose CEP or city is not found, with a null IBGE code. Inner
    // joins would drop exactly the rows to be reported, and could make a registered company look
    // absent.
    empresas.setSql(QStringLiteral(
        "SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL, E.CEP, CI.CODIGO_MUNICIPIO_IBGE,\n"
        "       CASE WHEN E.CODIGO_EMPRESA = :EMPRESA_APURACAO THEN 1 ELSE 0 END AS DA_APURACAO\n"
        "  FROM EMPRESA E\n"
        "  LEFT JOIN CEP C ON C.CEP = E.CEP\n"
        "  LEFT JOIN CIDADE CI ON CI.ID_CIDADE = C.CODIGO_CIDADE\n"
        " WHERE E.CODIGO_EMPRESA IN (:EMPRESA_APURACAO, :CODIGO_EMPRESA)\n"
        "    OR E.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM FILIAL F\n"
        "                             WHERE F.CODIGO_EMPRESA = :CODIGO_EMPRESA AND F.COLIGADA = 0)\n"
        " ORDER BY E.CODIGO_EMPRESA"));
    empresas.bind(QStringLiteral("EMPRESA_APURACAO"), empresaApuracao)
        .bind(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa)
        .open();
    bool achouEmpresa = false;
    for (; !empresas.eof(); empresas.next()) {
        const std::int64_t codigo = empresas.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asInteger();
        // Noted before the city test, whose continue would otherwise skip it for a company in
        // order.
        if (codigo == codigoEmpresa) achouEmpresa = true;
        if (!empresas.fieldByName(QStringLiteral("CODIGO_MUNICIPIO_IBGE")).isNull()) continue;
        const bool daApuracao = empresas.fieldByName(QStringLiteral("DA_APURACAO")).asInteger() == 1;
        const QString cep = empresas.fieldByName(QStringLiteral("CEP")).asString().trimmed();
        faltas << QStringLiteral("%1: a empresa %2 (%3) não tem cidade com código do IBGE (%4).")
                      .arg(daApuracao ? QStringLiteral("Registros 0000 e 0140") : QStringLiteral("Registro 0140"))
                      .arg(codigo)
                      .arg(empresas.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
                           cep.isEmpty() ? QStringLiteral("sem CEP") : QStringLiteral("CEP %1").arg(cep));
    }
    if (!achouEmpresa) faltas << QStringLiteral("Registro 0140: a empresa %1 não está cadastrada.").arg(codigoEmpresa);
    // Reported after the companies, though read earlier; with the CPF and CRC blank the line says
    // "falta o CPF e o CRC do contador".
    if (!contador.isEmpty())
        faltas << QStringLiteral("Registro 0100: falta %1 do contador na apuração.").arg(juntaFaltas(contador));
    if (semIncidencia) faltas << QStringLiteral("Registro 0110: a apuração não tem o código de incidência tributária.");
    faltas << faltaAjusteDasDevolucoes(idApuracao, codigoEmpresa);
    // Removes the empty string that faltaAjusteDasDevolucoes returns when nothing is missing; left
    // in, it would make the list non-empty and look like a gap.
    faltas.removeAll(QString());
    return faltas;
}

} // namespace efd
