// Every service unit's whole contract, as the module's load leaves it in the SOAP runtime's registries, against
// the unit's stored text in golden/units: each interface with its registration (namespace, encoding, options,
// action template, headers), each operation with its method and parameter registrations, and every type the
// unit registers, in registration order, with its XML names, kind, base, properties and their flags, enumeration
// members and array item names. A renamed field, a changed type, flag, namespace or item name, a dropped member
// or a reordering shows as a differing line. After a deliberate change of a model, rewrite the texts with
// SERVICES_ATUALIZA_GOLDEN=1 and read their difference before committing it.
#include "services/registration.h"

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"
#include "services/addressedinvoice/WS_MDE.h"
#include "services/cargo/WSCargas.h"
#include "services/cargomanifest/WSMDFe.h"
#include "services/documentcopy/U_WSIntegracaoCTF.h"
#include "services/insuranceendorsement/U_AverbacaoSeguroATM.h"
#include "services/invoice/WSNFe.h"
#include "services/invoicecare/InvoiceCareServices1.h"
#include "services/paymentcard/WS_PamCard.h"
#include "services/postalcode/WS_CEP.h"
#include "services/riskmanagement/ApisulLog.h"
#include "services/riskmanagement/ApisulLogProd.h"
#include "services/routeplanning/U_RoterizacaoVisilogWS.h"
#include "services/traceability/WSIntegracaoSafeTrace.h"
#include "services/transportdocument/WSCTe.h"
#include "services/tripmonitoring/WSIntegracaoRavex.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

using namespace services;

namespace {

/// The units that register interfaces and types, with their interfaces in declaration order. The bank-slip
/// unit registers nothing: its field maps have their own stored text.
struct UnitContract {
    const char* unit;
    std::vector<const soap::InterfaceInfo*> interfaces;
};

void PrintTo(const UnitContract& u, std::ostream* os) { *os << u.unit; }

const std::vector<UnitContract>& unitContracts() {
    static const std::vector<UnitContract> units = {
        {"WS_CEP", {&WS_CEP::meta::ISDMCep}},
        {"WSIntegracaoRavex",
         {&WSIntegracaoRavex::meta::SiviraFullWebServiceSoap, &WSIntegracaoRavex::meta::SiviraFullWebServiceHttpGet,
          &WSIntegracaoRavex::meta::SiviraFullWebServiceHttpPost}},
        {"WSIntegracaoSafeTrace", {&WSIntegracaoSafeTrace::meta::LeitorCarnesWS}},
        {"WSCargas", {&WSCargas::meta::ICargas}},
        {"WSNFe", {&WSNFe::meta::INFe}},
        {"WSCTe", {&WSCTe::meta::ICTe}},
        {"WSMDFe", {&WSMDFe::meta::IMDFe}},
        {"InvoiceCareServices1", {&InvoiceCareServices1::meta::InvoiceCareServicesSoap}},
        {"WS_MDE", {&WS_MDE::meta::ISDM}},
        {"U_RoterizacaoVisilogWS", {&U_RoterizacaoVisilogWS::meta::VisiLog_Rotas_PRO_WSSoap}},
        {"ApisulLogProd", {&ApisulLogProd::meta::ISMP}},
        {"WS_PamCard", {&WS_PamCard::meta::WSTransacional}},
        {"U_AverbacaoSeguroATM", {&U_AverbacaoSeguroATM::meta::ATMWebSvrPortType}},
        {"U_WSIntegracaoCTF", {&U_WSIntegracaoCTF::meta::WsCopiaSoap}},
        {"ApisulLog", {&ApisulLog::meta::ISMP}},
    };
    return units;
}

const char* kindName(soap::TypeKind k) {
    switch (k) {
    case soap::TypeKind::Scalar: return "scalar";
    case soap::TypeKind::Class: return "class";
    case soap::TypeKind::Array: return "array";
    case soap::TypeKind::Enumeration: return "enumeration";
    case soap::TypeKind::Text: return "text";
    }
    return "?";
}

const char* directionName(soap::ParamDirection d) {
    return d == soap::ParamDirection::InOut ? "in-out" : d == soap::ParamDirection::Out ? "out" : "in";
}

const char* headerMessages(soap::THeaderMethodType t) {
    return t == soap::THeaderMethodType::hmtRequest ? "request" : t == soap::THeaderMethodType::hmtResponse ? "response" : "all";
}

/// A type's name; a type of another unit (a copy taking the original's type, a runtime type) names its unit.
QString typeName(const soap::TypeInfo* t, const QString& unit) {
    if (!t) return QStringLiteral("-");
    const QString name = QLatin1String(t->name);
    return QLatin1String(t->unitName) == unit ? name : QLatin1String(t->unitName) + "." + name;
}

QString quoted(const QString& s) { return '"' + s + '"'; }

void dumpInterface(const soap::InterfaceInfo& info, const QString& unit, QStringList& out) {
    soap::TInvokableClassRegistry& inv = soap::InvRegistry();
    const auto entry = inv.GetInterfaceEntry(info);
    if (!entry) {
        out << QStringLiteral("interface %1 not registered").arg(QLatin1String(info.name));
        return;
    }
    out << QStringLiteral("interface %1 %2 unit %3").arg(entry->name, entry->guid.toString(QUuid::WithBraces).toUpper(), entry->unitName);
    out << QStringLiteral("  ns %1 encoding %2 options %3").arg(quoted(entry->ns), quoted(entry->encoding)).arg(entry->options);
    out << QStringLiteral("  action %1 external %2 documentation %3")
               .arg(quoted(entry->soapAction), quoted(entry->externalName), quoted(entry->documentation));
    for (const auto& h : entry->headers)
        out << QStringLiteral("  header %1 {%2} %3 messages %4 required %5")
                   .arg(h.name, h.ns, typeName(h.headerClass, unit), QLatin1String(headerMessages(h.methodType)))
                   .arg(h.required);
    for (int m = 0; m < info.methodCount; ++m) {
        const soap::MethodDesc& d = info.methods[m];
        QStringList params;
        for (int p = 0; p < d.paramCount; ++p)
            params << QStringLiteral("%1: %2 %3")
                          .arg(QLatin1String(d.params[p].name), typeName(d.params[p].type, unit),
                               QLatin1String(directionName(d.params[p].direction)));
        out << QStringLiteral("  operation %1(%2) -> %3")
                   .arg(QLatin1String(d.name), params.join(QStringLiteral(", ")), typeName(d.result, unit));
    }
    // The registrations of the operations, in the order the load made them.
    for (const auto& method : entry->methods) {
        out << QStringLiteral("  method %1 info %2 external %3 return %4 flags %5")
                   .arg(method.name)
                   .arg(method.hasInfo)
                   .arg(quoted(method.externalName), quoted(method.returnAttribute))
                   .arg(method.resultFlags);
        for (const auto& p : method.params)
            out << QStringLiteral("    param %1 external %2 attributes %3 flags %4")
                       .arg(p.name, quoted(p.externalName), quoted(p.attributes))
                       .arg(p.flags);
    }
}

void dumpType(const soap::TypeInfo& t, const QString& unit, QStringList& out) {
    out << QStringLiteral("    %1 base %2").arg(QLatin1String(kindName(t.kind)), typeName(t.base, unit));
    for (int i = 0; i < t.propCount; ++i)
        out << QStringLiteral("    property %1: %2 flags %3")
                   .arg(QLatin1String(t.props[i].name), typeName(t.props[i].type, unit))
                   .arg(t.props[i].flags);
    for (int i = 0; i < t.memberCount; ++i) out << QStringLiteral("    member %1").arg(QLatin1String(t.members[i]));
}

QString dumpUnit(const UnitContract& u) {
    const QString unit = QLatin1String(u.unit);
    QStringList out;
    for (const soap::InterfaceInfo* i : u.interfaces) dumpInterface(*i, unit, out);
    QSet<const soap::TypeInfo*> described;
    for (const soap::RemotableEntry& e : soap::RemClassRegistry().EntriesOfUnit(unit)) {
        out << QStringLiteral("type %1 {%2}%3 external %4 xs-class %5 scalar %6 multiref %7")
                   .arg(QLatin1String(e.type->name), e.ns, e.name, quoted(e.externalName))
                   .arg(e.isClass)
                   .arg(e.scalar)
                   .arg(int(e.multiRef));
        for (const auto& [prop, external] : e.propNames) out << QStringLiteral("    name %1 %2").arg(prop, external);
        if (!described.contains(e.type)) {
            described.insert(e.type);
            dumpType(*e.type, unit, out);
        }
    }
    return out.join('\n') + '\n';
}

QString goldenFile(const char* unit) {
    return QStringLiteral(SERVICES_GOLDEN_DIR "/units/") + QLatin1String(unit) + QStringLiteral(".txt");
}

class UnitContractTest : public ::testing::TestWithParam<UnitContract> {
protected:
    static void SetUpTestSuite() { InicializaServicos(); }
};

TEST_P(UnitContractTest, MatchesItsStoredText) {
    const QString actual = dumpUnit(GetParam());
    const QString file = goldenFile(GetParam().unit);
    if (qEnvironmentVariableIsSet("SERVICES_ATUALIZA_GOLDEN")) {
        QFile g(file);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
        g.write(actual.toUtf8());
    }
    QFile golden(file);
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly)) << file.toStdString();
    const QStringList expected = QString::fromUtf8(golden.readAll()).split('\n');
    const QStringList lines = actual.split('\n');
    // Compared line by line so that a difference names its line and both texts.
    for (qsizetype i = 0; i < std::min(lines.size(), expected.size()); ++i)
        ASSERT_EQ(lines[i].toStdString(), expected[i].toStdString()) << file.toStdString() << " line " << i + 1;
    EXPECT_EQ(lines.size(), expected.size()) << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryUnit, UnitContractTest, ::testing::ValuesIn(unitContracts()),
                         [](const auto& info) { return std::string(info.param.unit); });

// The table above covers the module's whole load: every built unit but the bank-slip one, and every
// interface the load registers.
TEST(UnitContracts, CoverEveryUnitAndInterfaceTheLoadRegisters) {
    InicializaServicos();
    QStringList built, covered;
    for (const ServiceUnit& u : ServiceUnits())
        if (u.built && QLatin1String(u.name) != QLatin1String("UDeDadosParaJSON")) built << QLatin1String(u.name);
    int interfaces = 0;
    for (const UnitContract& u : unitContracts()) {
        covered << QLatin1String(u.unit);
        interfaces += int(u.interfaces.size());
    }
    EXPECT_EQ(covered, built);
    EXPECT_EQ(soap::InvRegistry().InterfaceCount(), interfaces);
    EXPECT_TRUE(soap::RemClassRegistry().EntriesOfUnit(QStringLiteral("UDeDadosParaJSON")).isEmpty());
}

} // namespace
