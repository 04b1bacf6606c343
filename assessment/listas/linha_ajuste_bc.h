#pragma once
// Whether a calculation-base adjustment has a contribution line of the month to adjust: the lines are the
// month's contributions per tax, contribution code and rate, as the contribution summary groups them.
#include "platform/db/dataset.h"

#include <QString>

namespace lancamentos {

/// The refusal of an adjustment (CODIGO_TIPO_IMPOSTO, CODIGO_CONTRIBUICAO, ALIQUOTA of `ajuste`) that no
/// contribution line of the assessment's month (`apuracao`: its key, company, period and regime) has; empty when
/// one has it.
QString recusaAjusteSemLinha(db::Dataset& ajuste, db::Dataset& apuracao);

} // namespace lancamentos
