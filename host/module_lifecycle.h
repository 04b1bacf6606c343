#pragma once
// The module's start-up, its three entry points and its shut-down.
//
// What escapes: DBSync passes start-up errors and database errors on to the host (a bad handle, a failing query
// of the session table); the other entry points handle their own errors through the error form (a message box
// when start-up failed and there is no error form).
#include <QWidget>

class TF_ApuracaoPisCofins;

namespace host {

/// Library load: the units' own initialisation (the service models register with the SOAP runtime), then
/// start-up when the host already has its application object (otherwise the first DBSync runs it). Throws
/// nothing: an error is kept and reported by the next InicializaModulo, at the host's first call.
void CarregaModulo() noexcept;
/// Library unload: forms still owned by the application, then the units' finalisation in reverse order.
void DescarregaModulo();
/// Start-up: creates the global search forms, the error form and the data module, in that order.
/// @throws core::Error "O módulo não pôde ser iniciado: ..." for an error of start-up, also one kept from the
/// library's load; what was created is freed, and the next call starts over.
void InicializaModulo();
/// Takes over the host's session: parameters and language from the session table.
void DBSync(void* handle);
/// Opens the assessment list, modal or not.
void Ex_F_ApuracaoPisCofins(bool modal);
/// Shows the list after the clock check (modal) or at once (modeless).
void ExibeFormApuracao(TF_ApuracaoPisCofins* form, bool modal);
/// Frees the globals of start-up, in order.
void LibExit();
/// Whether start-up ran and LibExit did not.
bool moduleStarted();

} // namespace host
