#pragma once
// The module's load and unload of its service models.
//
// InicializaServicos runs, in the module's unit order, the initialization of every service unit
// (each registers its interfaces and types with the SOAP runtime; the bank-slip unit builds its
// field maps). FinalizaServicos runs their finalizations in the reverse order. Each unit keeps its
// own run-once counter, so a second InicializaServicos does nothing, and the finalizations withdraw
// no registration. Call InicializaServicos once at the module's start-up, before anything else of
// the module runs, and FinalizaServicos from LibExit.
#include <functional>
#include <vector>

namespace services {

void InicializaServicos();
void FinalizaServicos();

/// One place of the module's unit order. A unit whose model is not built yet keeps its place with
/// `built` false; the load and unload skip it.
struct ServiceUnit {
    const char* name;
    bool built;
};

/// Every service unit in the module's unit order, the places of units not built yet included.
std::vector<ServiceUnit> ServiceUnits();

/// A step of the load or unload: a unit's initialization that did its work, or a unit's
/// finalization.
enum class UnitStep { Initialized, Finalized };

/// Watches the load and unload unit by unit (a test, a diagnostic); an empty function stops
/// watching. The watcher runs right after each step, on the thread that loads the module.
void SetUnitJournal(std::function<void(const char* unit, UnitStep step)> journal);

} // namespace services
