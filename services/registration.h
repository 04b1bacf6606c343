#pragma once
// The module's load and unload of its service models.
//
// InicializaServicos runs, in the module's unit order, the initialization of every service unit
// (each registers its interfaces and types with the SOAP runtime; the bank-slip unit builds its
// field maps). FinalizaServicos runs their finalizations in the reverse order. Each unit keeps its
// own run-once counter, so a second InicializaServicos does nothing, and the finalizations withdraw
// no registration. Call InicializaServicos once at the module's start-up, before anything else of
// the module runs, and FinalizaServicos from LibExit.
namespace services {

void InicializaServicos();
void FinalizaServicos();

} // namespace services
