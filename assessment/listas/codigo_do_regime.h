#pragma once
// Whether a contribution code belongs to the regime of the assessment's month: the codes of the non-cumulative
// regime (01 to 04, 71) have no line in a month of the cumulative regime, nor those of the cumulative one (51 to 54,
// 72) in a non-cumulative month; the file would write such a line under the other regime's totals.
#include "platform/db/dataset.h"

#include <QString>

namespace lancamentos {

/// The refusal of an adjustment of the contribution (CODIGO_TIPO_IMPOSTO, CODIGO_CONTRIBUICAO of `ajuste`) whose
/// code is of the other regime than the month's (CODIGO_INCIDENCIA_TRIBUTARIA of `apuracao`: 1 non-cumulative,
/// 2 cumulative; 3, both, takes either); empty when the code fits or there is none.
QString recusaCodigoDeOutroRegime(db::Dataset& ajuste, db::Dataset& apuracao);

} // namespace lancamentos
