#pragma once
// A number as a user of the system types it: the comma is the decimal separator and the dot groups thousands
// ("1.234,56"); a dot that cannot group thousands is a decimal point ("12.5"), and a number grouped by commas with
// a decimal point ("1,234.56") is read as written. Anything else (two signs, misplaced groups, letters) is no
// number, so that a typed text is never taken for another number.
#include <QString>

/// The number the text stands for; `ok` false (and 0) when it stands for none.
double numeroDigitado(const QString& texto, bool* ok);
