// The module's exports, plain C symbols. The host's database handle is a pointer to its db::Connection;
// the module attaches to it and never closes it. DBSync lets database errors through to the host (a C++
// host built with the same toolchain catches them); the other two handle their own.
#include "host/application_object.h"
#include "host/module_lifecycle.h"

#include <QApplication>

#define ERP_EXPORT extern "C" __attribute__((visibility("default")))

ERP_EXPORT void DBSync(void*, void* handle, void*) {
    host::InicializaModulo();
    host::DBSync(handle);
}

ERP_EXPORT void Ex_F_ApuracaoPisCofins(void*, bool modal) {
    host::InicializaModulo();
    host::Ex_F_ApuracaoPisCofins(modal);
}

ERP_EXPORT void LibExit() { host::LibExit(); }

namespace {
// Start-up runs when the library is loaded into a host that already has its application object; a host that
// loads it earlier gets it at the first DBSync.
__attribute__((constructor)) void moduleLoaded() {
    if (QApplication::instance()) host::InicializaModulo();
}

__attribute__((destructor)) void moduleUnloaded() {
    if (QApplication::instance()) host::freeApplicationOwned();
}
} // namespace
