/*
 * Builds the SQL of two fixed lookup lists made of constants, with no table read. Both give the
 * columns CODIGO and TEXTO, which a lookup can use as key and shown text.
 */
#include "assessment/listas/imobilizado_comum.h"

namespace lancamentos {

// Only the text of code 3 depends on the flag. Sorting by the numeric first column puts 99 last.
QString sqlGruposBem(bool comEspacoDuplo) {
    return QStringLiteral("SELECT 1 AS CODIGO, '1 - Edificações e benfeitorias  em imóveis próprios' AS TEXTO UNION ALL "
                          "SELECT 2, '2 - Edificações e benfeitorias em imóveis de terceiros' UNION ALL "
                          "SELECT 3, '%1' UNION ALL SELECT 4, '4 - Máquinas' UNION ALL SELECT 5, '5 - Equipamentos' "
                          "UNION ALL SELECT 6, '6 - Veículos' UNION ALL SELECT 99, '99 - Outros Bens' ORDER BY 1")
        .arg(comEspacoDuplo ? QStringLiteral("3 -  Instalações") : QStringLiteral("3 - Instalações"));
}

QString sqlUtilizacoesBem(bool comEspacoDuplo) {
    return QStringLiteral("SELECT 1 AS CODIGO, '1 - Produção de bens destinados a venda' AS TEXTO UNION ALL "
                          "SELECT 2, '2 - Prestação de Serviços' UNION ALL SELECT 3, '%1' UNION ALL "
                          "SELECT 9, '9 - Outros' ORDER BY 1")
        .arg(comEspacoDuplo ? QStringLiteral("3 -  Locação de Terceiros") : QStringLiteral("3 - Locação de Terceiros"));
}

} // namespace lancamentos
