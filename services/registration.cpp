#include "services/registration.h"

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"
#include "services/addressedinvoice/WS_MDE.h"
#include "services/bankslip/UDeDadosParaJSON.h"
#include "services/cargo/WSCargas.h"
#include "services/documentcopy/U_WSIntegracaoCTF.h"
#include "services/insuranceendorsement/U_AverbacaoSeguroATM.h"
#include "services/invoicecare/InvoiceCareServices1.h"
#include "services/paymentcard/WS_PamCard.h"
#include "services/postalcode/WS_CEP.h"
#include "services/routeplanning/U_RoterizacaoVisilogWS.h"
#include "services/traceability/WSIntegracaoSafeTrace.h"

#include <iterator>

namespace services {

namespace {

struct Unit {
    bool (*initialization)();
    void (*finalization)();
};

// The module's unit order: WS_CEP, WSIntegracaoRavex, WSIntegracaoSafeTrace, WSCargas, WSNFe, WSCTe,
// WSMDFe, InvoiceCareServices1, WS_MDE, U_RoterizacaoVisilogWS, ApisulLogProd, UDeDadosParaJSON,
// WS_PamCard, U_AverbacaoSeguroATM, U_WSIntegracaoCTF, ApisulLog. Each service unit takes its place
// in this table.
constexpr Unit kUnits[] = {
    {&WS_CEP::Initialization, &WS_CEP::Finalization},
    {&WSIntegracaoSafeTrace::Initialization, &WSIntegracaoSafeTrace::Finalization},
    {&WSCargas::Initialization, &WSCargas::Finalization},
    {&InvoiceCareServices1::Initialization, &InvoiceCareServices1::Finalization},
    {&WS_MDE::Initialization, &WS_MDE::Finalization},
    {&U_RoterizacaoVisilogWS::Initialization, &U_RoterizacaoVisilogWS::Finalization},
    {&UDeDadosParaJSON::Initialization, &UDeDadosParaJSON::Finalization},
    {&WS_PamCard::Initialization, &WS_PamCard::Finalization},
    {&U_AverbacaoSeguroATM::Initialization, &U_AverbacaoSeguroATM::Finalization},
    {&U_WSIntegracaoCTF::Initialization, &U_WSIntegracaoCTF::Finalization},
};

} // namespace

void InicializaServicos() {
    // The runtime's own initialization comes first: the registries, with the XML Schema types.
    soap::InvRegistry();
    soap::RemClassRegistry();
    for (const Unit& unit : kUnits) unit.initialization();
}

void FinalizaServicos() {
    for (auto it = std::rbegin(kUnits); it != std::rend(kUnits); ++it) it->finalization();
}

} // namespace services
