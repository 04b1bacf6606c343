#pragma once
// The EFD-Contribuições writer of a layout version, as the assessment names it (VERSAO_EFD: "002", "003" ...).
#include "efd/exportacao_efd.h"

#include <memory>

namespace efd {

/// A new writer of the layout version; empty when this build has no writer for it.
std::unique_ptr<TF_ExportacaoEFDContribuicoes> criaEscritor(const QString& versaoEfd);
/// The layout versions this build writes.
QStringList versoesComEscritor();

} // namespace efd
