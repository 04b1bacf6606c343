// The module's load and unload of its service units: one load and one unload, watched unit by unit,
// follow the module's unit order and its reverse. Runs in a process of its own, so that the load it
// watches is the first one.
#include "services/registration.h"

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"
#include "services/bankslip/UDeDadosParaJSON.h"
#include "services/riskmanagement/ApisulLog.h"
#include "services/riskmanagement/ApisulLogProd.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The module's unit order.
const QStringList kUnitOrder = {
    "WS_CEP", "WSIntegracaoRavex", "WSIntegracaoSafeTrace", "WSCargas", "WSNFe", "WSCTe", "WSMDFe",
    "InvoiceCareServices1", "WS_MDE", "U_RoterizacaoVisilogWS", "ApisulLogProd", "UDeDadosParaJSON", "WS_PamCard",
    "U_AverbacaoSeguroATM", "U_WSIntegracaoCTF", "ApisulLog",
};

// Units whose models are not built yet keep their places in the table; only these may (every unit
// of the module is built now).
const QStringList kMayBePending = {};

TEST(ServiceUnits, LoadAndUnloadFollowTheUnitOrderAndItsReverse) {
    QStringList table, pending;
    for (const services::ServiceUnit& unit : services::ServiceUnits()) {
        table << QLatin1String(unit.name);
        if (!unit.built) pending << QLatin1String(unit.name);
    }
    ASSERT_EQ(table, kUnitOrder);
    for (const QString& unit : pending) EXPECT_TRUE(kMayBePending.contains(unit)) << unit.toStdString();
    QStringList built = kUnitOrder;
    for (const QString& unit : pending) built.removeOne(unit);

    soap::TInvokableClassRegistry& inv = soap::InvRegistry();
    QStringList initialized, finalized;
    services::SetUnitJournal([&](const char* unit, services::UnitStep step) {
        (step == services::UnitStep::Initialized ? initialized : finalized) << QLatin1String(unit);
        // What each step leaves in place: the risk-management port registered by the last unit so
        // far, and the bank-slip maps between the two risk-management units.
        if (step == services::UnitStep::Initialized && QLatin1String(unit) == QLatin1String("ApisulLogProd")) {
            EXPECT_EQ(inv.GetInterfaceByName("ISMP"), &services::ApisulLogProd::meta::ISMP);
            EXPECT_EQ(services::UDeDadosParaJSON::ListaTitulo, nullptr);
        }
        if (step == services::UnitStep::Initialized && QLatin1String(unit) == QLatin1String("ApisulLog")) {
            EXPECT_NE(services::UDeDadosParaJSON::ListaTitulo, nullptr);
        }
    });

    services::InicializaServicos();
    EXPECT_EQ(initialized, built);
    EXPECT_EQ(inv.GetInterfaceByName("ISMP"), &services::ApisulLog::meta::ISMP);

    services::InicializaServicos(); // a second load finds every unit done
    EXPECT_EQ(initialized, built);

    services::FinalizaServicos(); // balances the second load
    initialized.clear();
    finalized.clear();
    services::FinalizaServicos(); // the module's unload
    QStringList reverse;
    for (auto it = built.crbegin(); it != built.crend(); ++it) reverse << *it;
    EXPECT_EQ(finalized, reverse);
    EXPECT_TRUE(initialized.isEmpty());
    EXPECT_EQ(services::UDeDadosParaJSON::ListaTitulo, nullptr);
    EXPECT_EQ(inv.GetInterfaceByName("ISMP"), &services::ApisulLog::meta::ISMP); // nothing withdrawn

    services::SetUnitJournal({});
}

} // namespace
