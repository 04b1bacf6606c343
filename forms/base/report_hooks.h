#pragma once
// Connects the report layer to the base forms that print or export through it: the browse form's listing,
// the export dialog's PDF and spreadsheet exports and the accounting-inconsistency list.

/// Called once at the module's start-up.
void ConectaRelatorios();
