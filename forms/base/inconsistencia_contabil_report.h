#pragma once
// "Relação Inconsistências Contabilização": the printed list of the accounting inconsistencies, one line per
// row of the inconsistency query with the whole error description wrapping under "Descrição".
#include "platform/report/report.h"

#include <memory>

class TF_ProcessarContabilizacaoInconsistencia;

/// The report over the query's rows; `empresa` and `periodo` fill the lines "Empresa:" and "Período:"
/// each time it prints.
std::unique_ptr<report::Report> RelatorioInconsistenciaContabil(db::Dataset* inconsistencias, const QString* empresa,
                                                                const QString* periodo);

/// B_Imprime of the inconsistency list: prints the report through the print dialog.
void ImprimeInconsistenciasContabeis(TF_ProcessarContabilizacaoInconsistencia& form);
