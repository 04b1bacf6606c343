#include "services/registration.h"

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"

#include <iterator>
#include <utility>

// The module's unit order. UNIT(Name) is a unit that takes part in the load and unload; a unit
// whose model is not built yet keeps its place as PENDING(Name), and building it turns that line
// into UNIT(Name). The finalizations run in the reverse order.
#define SERVICE_UNITS(UNIT, PENDING) \
    UNIT(WS_CEP)                     \
    UNIT(WSIntegracaoRavex)          \
    UNIT(WSIntegracaoSafeTrace)      \
    UNIT(WSCargas)                   \
    UNIT(WSNFe)                      \
    UNIT(WSCTe)                      \
    UNIT(WSMDFe)                     \
    UNIT(InvoiceCareServices1)       \
    UNIT(WS_MDE)                     \
    UNIT(U_RoterizacaoVisilogWS)     \
    UNIT(ApisulLogProd)              \
    UNIT(UDeDadosParaJSON)           \
    UNIT(WS_PamCard)                 \
    UNIT(U_AverbacaoSeguroATM)       \
    UNIT(U_WSIntegracaoCTF)          \
    UNIT(ApisulLog)

namespace services {

// Each unit's initialization and finalization, as its own header declares them.
#define DECLARE_UNIT(Name)    \
    namespace Name {          \
    bool Initialization();    \
    void Finalization();      \
    }
#define DECLARE_PENDING(Name)
SERVICE_UNITS(DECLARE_UNIT, DECLARE_PENDING)
#undef DECLARE_UNIT
#undef DECLARE_PENDING

namespace {

struct Unit {
    const char* name;
    bool (*initialization)(); ///< none while the unit is not built
    void (*finalization)();
};

#define UNIT_ENTRY(Name) {#Name, &Name::Initialization, &Name::Finalization},
#define PENDING_ENTRY(Name) {#Name, nullptr, nullptr},
constexpr Unit kUnits[] = {SERVICE_UNITS(UNIT_ENTRY, PENDING_ENTRY)};
#undef UNIT_ENTRY
#undef PENDING_ENTRY

std::function<void(const char*, UnitStep)>& journal() {
    static std::function<void(const char*, UnitStep)> watcher;
    return watcher;
}

} // namespace

void InicializaServicos() {
    // The runtime's own initialization comes first: the registries, with the XML Schema types.
    soap::InvRegistry();
    soap::RemClassRegistry();
    for (const Unit& unit : kUnits)
        if (unit.initialization && unit.initialization() && journal()) journal()(unit.name, UnitStep::Initialized);
}

void FinalizaServicos() {
    for (auto it = std::rbegin(kUnits); it != std::rend(kUnits); ++it) {
        if (!it->finalization) continue;
        it->finalization();
        if (journal()) journal()(it->name, UnitStep::Finalized);
    }
}

std::vector<ServiceUnit> ServiceUnits() {
    std::vector<ServiceUnit> units;
    for (const Unit& unit : kUnits) units.push_back({unit.name, unit.initialization != nullptr});
    return units;
}

void SetUnitJournal(std::function<void(const char* unit, UnitStep step)> watcher) { journal() = std::move(watcher); }

} // namespace services
