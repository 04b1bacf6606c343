// The module's exports, plain C symbols. The host's database handle is a pointer to its db::Connection;
// the module attaches to it and never closes it. DBSync lets database errors through to the host (a C++
// host built with the same toolchain catches them); the other two handle their own.
#include "host/module_lifecycle.h"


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
__attribute__((constructor)) void moduleLoaded() { host::CarregaModulo(); }
__attribute__((destructor)) void moduleUnloaded() { host::DescarregaModulo(); }
} // namespace
