#pragma once
// The session's insert, update and delete prohibitions, as the database decides them (ZOLVA.PKG_ZOLVA).

struct Proibicoes {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};

/// Reads the three prohibitions on "Data_Base" (null read as 0; a flag is set when its value is exactly 1).
/// A failure passes on.
Proibicoes LeProibicoes();
