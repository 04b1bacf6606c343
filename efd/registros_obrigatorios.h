#pragma once
// What the records every EFD-Contribuições file must carry need from the database: the assessment, its company
// and the company's city (0000), the accountant (0100), the incidence code (0110), the city of every
// establishment (0140) and, under the cumulative regime, the company's adjustment code with which M220/M620 detail
// the reduction of each return of sales. The writer looks before it writes anything.
#include <QStringList>

namespace efd {

/// One line per missing item, naming its record and what is missing; empty when the records can be written.
/// `codigoEmpresa` is the company whose establishments the file covers (the company and its own branches).
QStringList faltasRegistrosObrigatorios(int idApuracao, int codigoEmpresa);

/// Under the cumulative regime, a month with returns of sales whose company has no adjustment code in
/// AJUSTE_PIS_COFINS: the line naming the company and its code; empty otherwise.
QString faltaAjusteDasDevolucoes(int idApuracao, int codigoEmpresa);

} // namespace efd
