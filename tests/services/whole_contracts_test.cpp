// Every small service contract and every bank-slip map, whole, against its stored text: a renamed operation,
// parameter or property, a changed namespace, kind or field fails here. The texts are read back from the
// registries, as a client of the SOAP runtime finds them.
#include "services/registration.h"

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"
#include "services/addressedinvoice/WS_MDE.h"
#include "services/bankslip/UDeDadosParaJSON.h"
#include "services/documentcopy/U_WSIntegracaoCTF.h"
#include "services/insuranceendorsement/U_AverbacaoSeguroATM.h"
#include "services/invoicecare/InvoiceCareServices1.h"
#include "services/paymentcard/WS_PamCard.h"
#include "services/postalcode/WS_CEP.h"
#include "services/routeplanning/U_RoterizacaoVisilogWS.h"
#include "services/traceability/WSIntegracaoSafeTrace.h"

#include <QFile>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace services;

namespace {

// Only the marked directions get a suffix; any other direction gives an empty string, so a plain
// input parameter prints as just its name and type. The leading space belongs to the suffix
// because the result is appended straight after the type name.
QString direction(soap::ParamDirection d) {
    return d == soap::ParamDirection::InOut ? QStringLiteral(" in-out") : d == soap::ParamDirection::Out ? QStringLiteral(" out") : QString();
}

/// A type as registered: its XML name and namespace, and for a class its properties, for an array its element.
void dumpType(const soap::TypeInfo* t, QStringList& out, QSet<const soap::TypeInfo*>& seen) {
    // The seen set ends the recursion for types that refer to themselves or to each other, and
    // makes a shared type print once, at the place it is first reached. Null is accepted so that
    // callers can pass a base or a header class without checking it.
    if (!t || seen.contains(t)) return;
    seen.insert(t);
    const auto entries = soap::RemClassRegistry().EntriesOf(*t);
    if (entries.isEmpty() && !t->props && t->kind != soap::TypeKind::Array) return;  // the runtime's own types
    QString line = QStringLiteral("  type %1").arg(QLatin1String(t->name));
    // A type registered under several names gets one {namespace}name for each entry, in the order
    // the registry returns them, so that order is part of the stored text.
    for (const auto& e : entries) line += QStringLiteral(" {%1}%2").arg(e.ns, e.xmlName());
    if (t->kind == soap::TypeKind::Array && t->base) line += QStringLiteral(" of %1").arg(QLatin1String(t->base->name));
    out << line;
    // A class prints all its own property lines before any nested type is followed, which keeps
    // them together under its heading.
    for (int i = 0; i < t->propCount; ++i) {
        const soap::PropInfo& p = t->props[i];
        out << QStringLiteral("    %1: %2 flags=%3").arg(QLatin1String(p.name), QLatin1String(p.type->name)).arg(p.flags);
    }
    // The walk is depth first: property types, then an array's element, then a class's base.
    // Changing this order moves blocks in the output and breaks the match with the stored text.
    for (int i = 0; i < t->propCount; ++i) dumpType(t->props[i].type, out, seen);
    if (t->kind == soap::TypeKind::Array) dumpType(t->base, out, seen);
    if (t->base && t->kind == soap::TypeKind::Class) dumpType(t->base, out, seen);
}

// The argument supplies only the name. What is printed comes from the descriptor the registry
// returns for that name, so an unregistered interface yields a one-line text instead of a null
// access.
QString dumpInterface(const soap::InterfaceInfo& i) {
    soap::TInvokableClassRegistry& inv = soap::InvRegistry();
    QStringList out;
    const soap::InterfaceInfo* found = inv.GetInterfaceByName(QLatin1String(i.name));
    if (!found) return QStringLiteral("interface %1 not registered").arg(QLatin1String(i.name));
    out << QStringLiteral("interface %1 %2 unit %3 ns %4 encoding %5 options %6")
               .arg(QLatin1String(found->name), QLatin1String(found->guid), QLatin1String(found->unitName),
                    inv.GetNamespaceByInterface(*found), inv.GetEncoding(*found))
               .arg(int(inv.GetIntfInvokeOptions(*found)));
    for (const auto& h : inv.GetHeaderInfoForInterface(*found))
        out << QStringLiteral("  header %1 {%2} %3 required=%4")
                   .arg(h.name, h.ns, QLatin1String(h.headerClass ? h.headerClass->name : "?"))
                   .arg(h.required);
    // Types are collected while the operations print and are dumped afterwards with one shared
    // seen set, so repeats in the list are harmless and every type block follows the last
    // operation.
    QSet<const soap::TypeInfo*> seen;
    QList<const soap::TypeInfo*> types;
    for (int m = 0; m < found->methodCount; ++m) {
        const soap::MethodDesc& d = found->methods[m];
        QStringList params;
        for (int p = 0; p < d.paramCount; ++p) {
            params << QLatin1String(d.params[p].name) + ": " + QLatin1String(d.params[p].type->name) +
                          direction(d.params[p].direction);
            types << d.params[p].type;
        }
        // An out parameter b of type U prints as "b: U out"; an operation without a result prints
        // no arrow.
        out << QStringLiteral("  %1(%2)%3 action %4")
                   .arg(QLatin1String(d.name), params.join(", "),
                        d.result ? " -> " + QLatin1String(d.result->name) : QString(),
                        inv.GetActionURIOfInfo(*found, QLatin1String(d.name)));
        if (d.result) types << d.result;
        // The line appears only where method information was registered, so gaining or losing that
        // information shows up as an added or missing line.
        if (const auto info = inv.GetMethodInfo(*found, QLatin1String(d.name)); info && info->hasInfo)
            out << QStringLiteral("    info return %1 flags %2").arg(inv.GetReturnName(*found, QLatin1String(d.name))).arg(info->resultFlags);
    }
    for (const auto& h : inv.GetHeaderInfoForInterface(*found)) types << h.headerClass;
    // Header classes come last in the list, so one that is also a parameter type prints at its
    // earlier place. A header without a class adds a null here, which dumpType skips.
    for (const soap::TypeInfo* t : types) dumpType(t, out, seen);
    return out.join('\n');
}

QString dumpMap(const UDeDadosParaJSON::TListaCampos* map) {
    // Indexed by the numeric value of TipoDoCampoJSON(), so the order must follow that
    // enumeration, and a kind added there needs a name here.
    static const char* const kinds[] = {"string", "numeric", "integer", "boolean", "date", "datetime", "money"};
    QStringList out;
    // A map that does not exist must not look like an empty one, whose text is the empty string.
    if (!map) return QStringLiteral("(none)");
    for (const auto& [key, item] : *map)
        out << QStringLiteral("%1 | %2 | %3 | %4")
                   .arg(key, item->NomeColunaDataSet(), item->NomeColunaAPI(), QLatin1String(kinds[item->TipoDoCampoJSON()]));
    return out.join('\n');
}

/// The sections of a stored text: "== name" lines open them.
QMap<QString, QString> sections(const QString& file) {
    QFile f(file);
    // EXPECT is used because ASSERT needs a function returning void. After a failed open the
    // result is empty, so the comparisons that use it fail too.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << file.toStdString();
    QMap<QString, QString> out;
    QString name;
    QStringList lines;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    // Files the collected lines under the current name. Lines before the first heading have no
    // name and are dropped, and a repeated name replaces the earlier section. A blank line before
    // the next heading counts as content and leaves a trailing line break, which the dumps do not
    // have.
    auto close = [&] {
        if (!name.isEmpty()) out.insert(name, lines.join('\n'));
        lines.clear();
    };
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QStringLiteral("== "))) {
            // Must run before the name changes, since it stores the lines under the old one. "==
            // ISDM" then opens the section "ISDM".
            close();
            name = line.mid(3);
        } else {
            lines << line;
        }
    }
    // No heading follows the last section, so it has to be stored here.
    close();
    return out;
}

const QString kGolden = QStringLiteral(SERVICES_GOLDEN_DIR);

struct ContractCase {
    const soap::InterfaceInfo* intf;
};

class WholeContract : public ::testing::TestWithParam<ContractCase> {
protected:
    // Runs once before the first case of the suite; the registries that dumpInterface reads are
    // filled by this load.
    static void SetUpTestSuite() { InicializaServicos(); }
};

// A contract with no stored section compares against an empty string and fails, showing the whole
// dump as the actual text.
TEST_P(WholeContract, MatchesItsStoredText) {
    const soap::InterfaceInfo& i = *GetParam().intf;
    const QString actual = dumpInterface(i);
    const QString expected = sections(kGolden + "/contracts.txt").value(QLatin1String(i.name));
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}

// The test names are read from the descriptors when the tests are registered, before
// SetUpTestSuite runs, so they cannot depend on the loaded registries. They must also differ from
// one another.
INSTANTIATE_TEST_SUITE_P(
    SmallServices, WholeContract,
    ::testing::Values(ContractCase{&WS_PamCard::meta::WSTransacional}, ContractCase{&U_WSIntegracaoCTF::meta::WsCopiaSoap},
                      ContractCase{&WS_CEP::meta::ISDMCep}, ContractCase{&WS_MDE::meta::ISDM},
                      ContractCase{&WSIntegracaoSafeTrace::meta::LeitorCarnesWS},
                      ContractCase{&InvoiceCareServices1::meta::InvoiceCareServicesSoap},
                      ContractCase{&U_RoterizacaoVisilogWS::meta::VisiLog_Rotas_PRO_WSSoap},
                      ContractCase{&U_AverbacaoSeguroATM::meta::ATMWebSvrPortType}),
    [](const auto& info) { return std::string(info.param.intf->name); });

TEST(WholeBankSlipMaps, MatchTheirStoredText) {
    // Loads the units itself, so that the test also works when it is run alone. The map pointers
    // below must be read after this call, because the load is what creates the maps.
    InicializaServicos();
    const QMap<QString, QString> stored = sections(kGolden + "/bankslip_maps.txt");
    const std::pair<const char*, UDeDadosParaJSON::TListaCampos*> maps[] = {
        {"ListaTitulo", UDeDadosParaJSON::ListaTitulo},   {"ListaTipoImpressao", UDeDadosParaJSON::ListaTipoImpressao},
        {"ListaCedente", UDeDadosParaJSON::ListaCedente}, {"ListaConta", UDeDadosParaJSON::ListaConta},
        {"ListaConvenio", UDeDadosParaJSON::ListaConvenio}};
    for (const auto& [name, map] : maps)
        EXPECT_EQ(dumpMap(map).toStdString(), stored.value(QLatin1String(name)).toStdString()) << name;
}

} // namespace
