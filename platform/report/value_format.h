#pragma once
// Display text of a value under a Delphi-style display format, in Brazilian notation whatever the locale:
// "#,0.00" gives 1.234,56; "0.0000" gives 0,1650; "dd/mm/yyyy" gives 17/05/2024.
#include "platform/db/value.h"

#include <QString>

namespace report {

/// Text of the value in the display format; without a format, the value's own display text.
QString formatValue(const db::Value& value, const QString& displayFormat = QString());

/// Number of decimals a numeric display format asks for, -1 when it is not a numeric format.
int formatDecimals(const QString& displayFormat);

} // namespace report
