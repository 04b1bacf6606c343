#pragma once
// The lists of asset groups and uses that the two fixed-asset dialogs share.
#include <QString>

namespace lancamentos {

/// Asset groups: code, text (1 to 6 and 99); `comEspacoDuplo` writes "3 -  Instalações" as the depreciation lists it.
QString sqlGruposBem(bool comEspacoDuplo);
/// Uses of the asset: 1, 2, 3, 9; `comEspacoDuplo` writes "3 -  Locação de Terceiros".
QString sqlUtilizacoesBem(bool comEspacoDuplo);

} // namespace lancamentos
