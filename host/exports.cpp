// The module's exports, plain C symbols. The host's database handle is a pointer to its db::Connection;
// the module attaches to it and never closes it. DBSync lets start-up and database errors through to the host
// (a C++ host built with the same toolchain catches them); the other two handle their own.
#include "host/module_lifecycle.h"
#include "platform/ui/guard.h"

#define ERP_EXPORT extern "C" __attribute__((visibility("default")))

ERP_EXPORT void DBSync(void*, void* handle, void*) {
    host::InicializaModulo();
    host::DBSync(handle);
}

ERP_EXPORT void Ex_F_ApuracaoPisCofins(void*, bool modal) {
    if (!ui::guarded([] { host::InicializaModulo(); })) return;
    host::Ex_F_ApuracaoPisCofins(modal);
}

ERP_EXPORT void LibExit() {
    ui::guarded([] { host::LibExit(); });
}

namespace {
__attribute__((constructor)) void moduleLoaded() { host::CarregaModulo(); }
__attribute__((destructor)) void moduleUnloaded() {
    try {
        host::DescarregaModulo();
    } catch (...) {
        // Nothing unwinds through the dynamic loader; the process is unloading the module anyway.
    }
}
} // namespace
