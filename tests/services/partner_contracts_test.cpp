// The trip-monitoring and risk-management contracts as the module's load registers them.
#include "services/registration.h"

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"
#include "services/frame/namespaces.h"
#include "services/riskmanagement/ApisulLog.h"
#include "services/riskmanagement/ApisulLogProd.h"
#include "services/tripmonitoring/WSIntegracaoRavex.h"

#include <gtest/gtest.h>

using namespace services;
namespace trip = services::WSIntegracaoRavex::meta;
namespace prod = services::ApisulLogProd::meta;
namespace risk = services::ApisulLog::meta;

namespace {

// Serves both as the namespace of the trip-monitoring types and ports and as the start of their
// SOAP actions. It has no slash at its end, so an action adds one: kTrip + "/Autenticar".
const QString kTrip = QString::fromLatin1(frame::TripMonitoringHost) + "/sivirafull/Service.asmx";
// Actions of the risk-management port append "ISMP/InsereSMP" directly to this text, without a
// slash between, unlike those built on kTrip. A separator therefore has to be part of the
// constant.
const QString kTempuri = QString::fromLatin1(frame::InterfaceNamespace);

QString dataContract(const char* clrNamespace) {
    // Follows the .NET data-contract rule of a fixed base, then 2004/07/, then the CLR namespace.
    // For "ApisulLog.Modelo.Retorno" the result ends in 2004/07/ApisulLog.Modelo.Retorno.
    return QString::fromLatin1(frame::DataContractBase) + "2004/07/" + QLatin1String(clrNamespace);
}

const QString kModelo = dataContract("ApisulLog.Integracao.Modelo");
const QString kChamada = dataContract("ApisulLog.Integracao.Modelo.Chamada");
// Easily confused with kMensagens and kPreSMPRetorno: all three end in Modelo.Retorno and differ
// only in what stands before it. Types that sit in one namespace can derive from types in another,
// as RetornoInserePontoSMP2 here does from RetornoMensagemModelo2 in kMensagens.
const QString kRetorno = dataContract("ApisulLog.Integracao.Modelo.Retorno");
const QString kFiltro = dataContract("ApisulLog.Modelo.Filtro.SMPPlanoViagem");
const QString kMensagens = dataContract("ApisulLog.Modelo.Retorno");
const QString kPreSMP = dataContract("ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP");
const QString kPreSMPRetorno = dataContract("ApisulLog.Negocio.Integracao.Modelo.Retorno");

// The members are references to the registries and not copies, so every test sees what the
// module's load put there. The tests just look things up and leave the registries as they are,
// which makes them independent of their order.
class PartnerContractsTest : public ::testing::Test {
protected:
    // Runs once, before the first test of this suite, so the look-ups below already find the
    // registrations.
    static void SetUpTestSuite() { InicializaServicos(); }
    soap::TInvokableClassRegistry& inv = soap::InvRegistry();
    soap::TRemotableTypeRegistry& rem = soap::RemClassRegistry();
};

// ---- what each unit declares and registers -------------------------------------------------

TEST_F(PartnerContractsTest, EachUnitRegistersItsClassesArraysItemNamesAndPorts) {
    struct Port {
        const soap::InterfaceInfo* intf;
        int operations;
    };
    struct Case {
        const char* unit;
        int classes, arrays, itemNames;
        std::vector<Port> ports;
    };
    // The two risk-management rows carry the same numbers because the units are twins. A type
    // added to one of them has to be added to the other, or the comparison of the twins further
    // down fails as well.
    const Case cases[] = {
        {"WSIntegracaoRavex", 35, 16, 6,
         {{&trip::SiviraFullWebServiceSoap, 27},
          {&trip::SiviraFullWebServiceHttpGet, 11},
          {&trip::SiviraFullWebServiceHttpPost, 11}}},
        {"ApisulLogProd", 88, 19, 29, {{&prod::ISMP, 12}}},
        {"ApisulLog", 88, 19, 29, {{&risk::ISMP, 12}}},
    };
    for (const Case& c : cases) {
        int classes = 0, arrays = 0, itemNames = 0;
        const auto entries = rem.EntriesOfUnit(QLatin1String(c.unit));
        for (const soap::RemotableEntry& e : entries) {
            // Adds a bool, so each entry counts as 0 or 1. An entry that is neither class nor
            // array raises no counter and shows up in the size check after the loop.
            classes += e.isClass;
            arrays += e.type->kind == soap::TypeKind::Array;
            // Item names are kept per property inside the entry of the declaring type, so one
            // entry may add several to the sum.
            itemNames += int(e.propNames.size());
        }
        EXPECT_EQ(classes, c.classes) << c.unit;
        EXPECT_EQ(arrays, c.arrays) << c.unit;
        // Classes and arrays must account for all entries. For WSIntegracaoRavex that is 35 + 16 =
        // 51; one registered enumeration would make the size 52 and fail here although both
        // counters are right.
        EXPECT_EQ(entries.size(), c.classes + c.arrays) << c.unit << ": no enumeration or text type";
        EXPECT_EQ(itemNames, c.itemNames) << c.unit;
        for (const Port& p : c.ports) {
            const auto entry = inv.GetInterfaceEntry(*p.intf);
            // Has to be an ASSERT, as the entry is dereferenced on the next line. A port that is
            // not registered ends the test and the remaining units go unchecked.
            ASSERT_TRUE(entry) << c.unit << "." << p.intf->name;
            EXPECT_EQ(entry->unitName, QLatin1String(c.unit));
            EXPECT_EQ(p.intf->methodCount, p.operations) << p.intf->name;
        }
    }
}

// Walks the entries of a unit in registration order. That order matters because a look-up by XML
// name returns the earlier of two types that share the name.
TEST_F(PartnerContractsTest, TypeClassesPrecedeTheirElementClassesAndEveryArrayPropertyButThreeNamesItsItems) {
    for (const char* unit : {"WSIntegracaoRavex", "ApisulLogProd", "ApisulLog"}) {
        const auto entries = rem.EntriesOfUnit(QLatin1String(unit));
        for (int i = 0; i < entries.size(); ++i) {
            // The condition picks element classes by name: Retorno with base Retorno2 in the same
            // unit matches. SMPPontoReprogramacaoModeloIntegracao2 does not, because its base
            // SMPPontoModeloIntegracao2 is not its own name plus 2. Asking for the same unit and
            // for an empty external name keeps ordinary inheritance out.
            const soap::TypeInfo* t = entries[i].type;
            // An element class derives from the type class of its XML name and comes right after it.
            if (t->isClass() && t->base && QLatin1String(t->base->unitName) == QLatin1String(unit) &&
                entries[i].externalName.isEmpty() && QLatin1String(t->base->name) == QLatin1String(t->name) + "2") {
                // Guards the index i - 1 on the next line.
                ASSERT_GT(i, 0);
                EXPECT_EQ(entries[i - 1].type, t->base) << unit << "." << t->name;
                // The look-up by XML name finds a type class (of the first unit where twins share it).
                const soap::TypeInfo* found = rem.URIToClass(entries[i].ns, entries[i].xmlName());
                ASSERT_TRUE(found);
                // Names are compared here, not pointers. For an entry of ApisulLog the look-up
                // yields the class of ApisulLogProd, which has the same name but is a different
                // TypeInfo.
                EXPECT_STREQ(found->name, t->base->name) << unit << "." << t->name;
            }
            // Covers the properties that the class itself declares. Inherited ones are checked
            // when the loop reaches the base class.
            for (int p = 0; t->isClass() && p < t->propCount; ++p) {
                const soap::PropInfo& prop = t->props[p];
                if (prop.type->kind != soap::TypeKind::Array) continue;
                // A property without a registered name gets its own name back from the look-up, so
                // a different answer means that something is registered. What that text must look
                // like is checked by the test of sampled properties.
                const bool named = rem.GetExternalPropName(*t, QLatin1String(prop.name)) != QLatin1String(prop.name);
                const QString path = QLatin1String(t->name) + "." + QLatin1String(prop.name);
                const bool unnamed = QLatin1String(unit) == QLatin1String("WSIntegracaoRavex") &&
                                     (path == "Viagem.Entregas" || path == "Entrega.NotasFiscais" ||
                                      path == "NotaFiscal.Itens");
                // Works in both directions: it fails when an array property lacks its item name
                // and also when one of the three exceptions gains one.
                EXPECT_EQ(named, !unnamed) << unit << " " << path.toStdString();
            }
        }
    }
}

// ---- ports ---------------------------------------------------------------------------------

TEST_F(PartnerContractsTest, PortsAreRegisteredWithTheirNamespaceEncodingStyleAndSoapAction) {
    struct Case {
        const soap::InterfaceInfo* intf;
        const char* guid;
        QString ns;
        bool document;
        const char* operation;
        QString action;
        bool methodInfo;
    };
    // The HTTP ports expect an empty action and no document style, the SOAP ports the opposite.
    // Both ISMP rows have the same GUID on purpose, so the entries are fetched by InterfaceInfo,
    // which tells the twins apart.
    const Case cases[] = {
        {&trip::SiviraFullWebServiceSoap, "{E24CA0A5-92F0-51BF-1AA6-0E95E3A55D99}", kTrip, true, "Autenticar",
         kTrip + "/Autenticar", false},
        {&trip::SiviraFullWebServiceHttpGet, "{B967EE7D-5068-8102-A688-E873E4CF59D9}", kTrip, false, "Autenticar", "",
         false},
        {&trip::SiviraFullWebServiceHttpPost, "{6C49A10C-1583-6431-6EDC-3E776CC236E0}", kTrip, false,
         "CancelarViagemPlanejada", "", false},
        {&prod::ISMP, "{5B2B023F-CFF0-626F-907F-6461A5C8AB92}", kTempuri, true, "InsereSMP",
         kTempuri + "ISMP/InsereSMP", true},
        {&risk::ISMP, "{5B2B023F-CFF0-626F-907F-6461A5C8AB92}", kTempuri, true, "BuscaSMPPlanoViagem",
         kTempuri + "ISMP/BuscaSMPPlanoViagem", true},
    };
    for (const Case& c : cases) {
        const auto entry = inv.GetInterfaceEntry(*c.intf);
        ASSERT_TRUE(entry) << c.intf->name;
        // Both sides become QUuid, so the comparison does not depend on how the GUID text is
        // written, such as upper or lower case.
        EXPECT_EQ(entry->guid, QUuid::fromString(QLatin1String(c.guid))) << c.intf->name;
        EXPECT_EQ(entry->ns, c.ns) << c.intf->name;
        EXPECT_EQ(entry->encoding, "utf-8") << c.intf->name;
        EXPECT_TRUE(entry->documentation.isEmpty() && entry->externalName.isEmpty()) << c.intf->name;
        // The options are a set of flags; masking one and turning it into a bool lets it be
        // compared with the expected value in both directions.
        EXPECT_EQ(bool(entry->options & soap::ioDocument), c.document) << c.intf->name;
        // Holds for the HTTP ports as well, although the action found for them is empty: the flag
        // and the text are separate facts.
        EXPECT_TRUE(entry->options & soap::ioHasDefaultSOAPAction) << c.intf->name;
        EXPECT_TRUE(entry->headers.isEmpty()) << c.intf->name;
        // Asks for the action of one named operation. For InsereSMP the answer is kTempuri
        // followed by ISMP/InsereSMP, so the operation name has to end up in the text.
        EXPECT_EQ(inv.GetActionURIOfInfo(*c.intf, QLatin1String(c.operation)), c.action) << c.intf->name;
        // Trip-monitoring ports register no details of their methods, so their list is empty even
        // though the method table of the SOAP port has 27 operations. The ISMP ports do register
        // them.
        EXPECT_EQ(!entry->methods.isEmpty(), c.methodInfo) << c.intf->name;
    }
}

// Searches the method table from the front and returns the first operation of that name, or null.
// A caller that dereferences the result at once must pass a name that the port has.
const soap::MethodDesc* method(const soap::InterfaceInfo& intf, const char* name) {
    for (int i = 0; i < intf.methodCount; ++i)
        if (QLatin1String(intf.methods[i].name) == QLatin1String(name)) return &intf.methods[i];
    return nullptr;
}

// Writes an operation as one line of text, so that a single comparison covers name, parameter
// order, type names and result. GravarLog, which has no result type, ends in ->none. Types appear
// by name alone: twins of two units look the same here, and the direction of a parameter is left
// out.
QString signature(const soap::MethodDesc& m) {
    QStringList params;
    for (int i = 0; i < m.paramCount; ++i)
        params << QLatin1String(m.params[i].name) + ":" + QLatin1String(m.params[i].type->name);
    return QLatin1String(m.name) + "(" + params.join(",") + ")->" +
           (m.result ? QLatin1String(m.result->name) : QLatin1String("none"));
}

TEST_F(PartnerContractsTest, SampledTripMonitoringOperationsHaveTheirParametersAndResults) {
    struct Case {
        const soap::InterfaceInfo* intf;
        int slot;
        const char* signature;
    };
    // The slot is the position in the method table, so inserting or moving an operation fails the
    // samples behind it. Slot 26 is the last of the 27 operations of the SOAP port. Compare
    // IdUnidade, which is an Integer on that port and a string on the GET port.
    const Case cases[] = {
        {&trip::SiviraFullWebServiceSoap, 0,
         "sgrImportarProgramacao(Login:string,Senha:string,CNPJUnidade:string,IdUnidade:Integer,"
         "programacao:programacao)->sgrAdicionarProgramacaoResult"},
        {&trip::SiviraFullWebServiceSoap, 3,
         "sgrEditarProgramacao(Login:string,Senha:string,CNPJUnidade:string,IdUnidade:Integer,"
         "programacao:programacao)->sgrEditarProgramacaoResult"},
        {&trip::SiviraFullWebServiceSoap, 4,
         "sgrRetornaReservasCliente(Login:string,Senha:string,CNPJUnidade:string,IdUnidade:Integer,"
         "dtInicial:TXSDateTime,dtFinal:TXSDateTime)->sgrRetornaReservasClienteResult2"},
        {&trip::SiviraFullWebServiceSoap, 9, "ImportarSupervisor(Login:string,Senha:string,Supervisor:Pessoa)->Retorno2"},
        {&trip::SiviraFullWebServiceSoap, 12, "GravarLog(Login:string,Senha:string,Texto:string,Arquivo:string)->none"},
        {&trip::SiviraFullWebServiceSoap, 16,
         "RetornarViagemDevolucao(Login:string,Senha:string,CNPJEmissor:string,viagemFechadas:Boolean,"
         "viagensCanceladas:Boolean,periodoHoras:Integer)->ArrayOfRetornoDevolucao2"},
        {&trip::SiviraFullWebServiceSoap, 17,
         "CancelarViagem(Login:string,Senha:string,IdViagem:Integer,Identificador:string,Cnpj:string,"
         "Anomalia:string)->Retorno2"},
        {&trip::SiviraFullWebServiceSoap, 18,
         "ConsultaIndicadores(Login:string,Senha:string,IdUnidade:Integer,TipoRetorno:string,"
         "CNPJTransportadora:string,InicioPeriodo:TXSDateTime,FimPeriodo:TXSDateTime)->ArrayOfIndicadores"},
        {&trip::SiviraFullWebServiceSoap, 21,
         "RetornarNFsEntregues(Login:string,Senha:string,CNPJEmissor:string,viagemFechadas:Boolean,"
         "periodoHoras:Integer)->ArrayOfNotaEntregue2"},
        {&trip::SiviraFullWebServiceSoap, 26,
         "CancelarViagemPlanejada(Login:string,Senha:string,IdViagem:Integer,Identificador:string,"
         "Anomalia:string)->Retorno2"},
        {&trip::SiviraFullWebServiceHttpGet, 0,
         "sgrCancelaProgramacao(Login:string,Senha:string,CNPJUnidade:string,IdUnidade:string,"
         "cdProgramacao:string,cdMotivoCancelaProg:string,dsDetalhamentoCancela:string,dsEmail:string)"
         "->sgrCancelaProgramacaoResult"},
        {&trip::SiviraFullWebServiceHttpGet, 6,
         "RetornarAnomalias(Login:string,Senha:string,CNPJEmissor:string,viagemFechadas:string,"
         "viagensCanceladas:string,periodoHoras:string)->ArrayOfAnomalia"},
        {&trip::SiviraFullWebServiceHttpPost, 9, "ConsultarPlacaDisponivel(Login:string,Senha:string,Placa:string)->StatusVeiculo"},
    };
    for (const Case& c : cases) {
        // Bounds check for the index on the next line; a table that is too short ends the test
        // instead of being read past its end.
        ASSERT_LT(c.slot, c.intf->methodCount);
        EXPECT_EQ(signature(c.intf->methods[c.slot]), QLatin1String(c.signature)) << c.intf->name;
    }
}

TEST_F(PartnerContractsTest, TripMonitoringOperationsTakeTheAccountFirstAndTheHttpPortsOnlyText) {
    for (const soap::InterfaceInfo* intf : {&trip::SiviraFullWebServiceSoap, &trip::SiviraFullWebServiceHttpGet,
                                            &trip::SiviraFullWebServiceHttpPost}) {
        // Told apart by the address of the InterfaceInfo, since the three ports belong to the same
        // unit and namespace.
        const bool http = intf != &trip::SiviraFullWebServiceSoap;
        for (int i = 0; i < intf->methodCount; ++i) {
            const soap::MethodDesc& m = intf->methods[i];
            // The two lines below index parameters 0 and 1 without a further check.
            ASSERT_GE(m.paramCount, 2) << m.name;
            EXPECT_STREQ(m.params[0].name, "Login");
            EXPECT_STREQ(m.params[1].name, "Senha");
            for (int p = 0; p < m.paramCount; ++p) {
                EXPECT_EQ(m.params[p].direction, soap::ParamDirection::In) << m.name;
                // On the SOAP port this covers the two account parameters alone, so periodoHoras
                // may be an Integer there. On the HTTP ports it covers all parameters, and
                // periodoHoras has to be a string.
                if (p < 2 || http) {
                    EXPECT_EQ(m.params[p].type, &soap::meta::String) << m.name << "." << m.params[p].name;
                }
            }
            // Nothing names a parameter for the runtime: no credential goes into a registration.
            EXPECT_FALSE(inv.GetParamInfo(*intf, QLatin1String(m.name), "Login")) << m.name;
            EXPECT_FALSE(inv.GetParamInfo(*intf, QLatin1String(m.name), "Senha")) << m.name;
            // Every operation of the HTTP ports also exists on the SOAP port.
            if (http) {
                // Compares the name and not the signature, because the two cannot match in
                // general: CancelarViagemPlanejada takes IdViagem as an Integer on the SOAP port
                // but as text on the HTTP ports.
                EXPECT_TRUE(method(trip::SiviraFullWebServiceSoap, m.name)) << m.name;
            }
        }
    }
}

TEST_F(PartnerContractsTest, ThePostPortHasTheOperationsOfTheGetPort) {
    const soap::InterfaceInfo& get = trip::SiviraFullWebServiceHttpGet;
    const soap::InterfaceInfo& post = trip::SiviraFullWebServiceHttpPost;
    // Equal counts come first, as the loop uses one index for both tables. The comparison goes
    // slot by slot, so the order of the operations has to agree too. Through it, each sample
    // checked on one HTTP port also holds for the other.
    ASSERT_EQ(post.methodCount, get.methodCount);
    for (int i = 0; i < get.methodCount; ++i) EXPECT_EQ(signature(post.methods[i]), signature(get.methods[i]));
}

// ---- the risk-management port ----------------------------------------------------------------

TEST_F(PartnerContractsTest, EveryRiskManagementOperationRegistersItsReturnAndItsComplexParameter) {
    struct Case {
        const char* operation;
        const char* param; ///< the registered parameter; none for BuscaListaSMP
        QString paramNs;
        const char* items;
        QString resultNs;
    };
    // The rows stand in the order of the method table, and the loop pairs them by index, so a new
    // operation needs its row at the right place. InserePontoSMP is the one row with an array
    // parameter and hence an item name; InserePreSMP is the one whose parameter and result lie in
    // the PreSMP namespaces.
    const Case cases[] = {
        {"InsereSMP", "smp", kModelo, nullptr, kRetorno},
        {"BuscaSMP", "buscaSMPModeloIntegracao", kChamada, nullptr, kRetorno},
        {"BuscaListaSMP", nullptr, {}, nullptr, kRetorno},
        {"CancelaSMP", "cancelaSMPModeloIntegracao", kChamada, nullptr, kRetorno},
        {"InserePontoSMP", "listPontoSMP", kModelo, "SMPPontoModeloIntegracao", kRetorno},
        {"FinalizaSMP", "finalizaSMPModeloIntegracao", kChamada, nullptr, kRetorno},
        {"BuscaTiposCarga", "buscaTiposCargaModeloIntegracao", kChamada, nullptr, kRetorno},
        {"BuscaTipoCarga", "buscaTipoCargaModeloIntegracao", kChamada, nullptr, kRetorno},
        {"BuscaSMPPlanoViagem", "buscaSMPPlanoViagem", kChamada, nullptr, kRetorno},
        {"AtualizaPreSMPCarregamento", "preSMPModeloIntegracao", kModelo, nullptr, kRetorno},
        {"ReprogramaSMP", "reprogramacaoModeloIntegracao", kModelo, nullptr, kRetorno},
        {"InserePreSMP", "preSMP", kPreSMP, nullptr, kPreSMPRetorno},
    };
    // Both units are held against the same table, which keeps the twins alike in what they
    // register for their methods.
    for (const soap::InterfaceInfo* ismp : {&prod::ISMP, &risk::ISMP}) {
        const auto entry = inv.GetInterfaceEntry(*ismp);
        ASSERT_TRUE(entry);
        // The size must match before the rows are used as indexes into the registered methods. A
        // missing or additional operation stops the test here.
        ASSERT_EQ(entry->methods.size(), std::size(cases)) << ismp->unitName;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            const QString op = QLatin1String(c.operation);
            const soap::MethodEntry& m = entry->methods[int(i)];
            EXPECT_EQ(m.name, op) << ismp->unitName;
            EXPECT_STREQ(ismp->methods[i].name, c.operation); // method-table order is registration order
            EXPECT_TRUE(m.hasInfo && m.externalName.isEmpty());
            EXPECT_EQ(m.returnAttribute, "[ReturnName=\"" + op + "Result\"]");
            // The result is described in two places with different flags: optional and nullable on
            // the method, nullable alone on the parameter entry that is checked further down.
            EXPECT_EQ(m.resultFlags, unsigned(soap::IS_OPTN | soap::IS_NLBL));

            QStringList registered;
            for (const soap::ParamEntry& p : m.params) registered << p.name;
            // The expected list holds the complex parameter, if there is one, followed by the
            // result. For InserePontoSMP that is listPontoSMP, InserePontoSMPResult; for
            // BuscaListaSMP just BuscaListaSMPResult. The comparison covers the order as well.
            QStringList expected;
            if (c.param) expected << QLatin1String(c.param);
            expected << op + "Result";
            EXPECT_EQ(registered, expected) << c.operation << ": token and idSMP are not registered";

            if (c.param) {
                const auto param = inv.GetParamInfo(*ismp, op, QLatin1String(c.param));
                // With an item name the attribute text gets a second part, so listPontoSMP has to
                // read [Namespace="...", ArrayItemName="SMPPontoModeloIntegracao"]. Without one
                // this stays empty and the text closes after the namespace.
                const QString items = c.items ? ", ArrayItemName=\"" + QLatin1String(c.items) + "\"" : QString();
                EXPECT_EQ(param->attributes, "[Namespace=\"" + c.paramNs + "\"" + items + "]") << c.operation;
                EXPECT_EQ(param->flags, unsigned(soap::IS_NLBL));
            }
            // The result is looked up like a parameter, under the operation name plus Result: for
            // BuscaSMP that is BuscaSMPResult. This is the name that the ReturnName attribute
            // above announces.
            const auto result = inv.GetParamInfo(*ismp, op, op + "Result");
            EXPECT_EQ(result->attributes, "[Namespace=\"" + c.resultNs + "\"]") << c.operation;
            EXPECT_EQ(result->flags, unsigned(soap::IS_NLBL));
        }
    }
    // token and idSMP are missing from the registration but not from the method table: the
    // signature still lists them at their positions, with their types.
    EXPECT_EQ(signature(*method(risk::ISMP, "InserePontoSMP")),
              "InserePontoSMP(token:Integer,listPontoSMP:ArrayOfSMPPontoModeloIntegracao,idSMP:Int64)"
              "->RetornoInserePontoSMP2");
    EXPECT_EQ(signature(*method(prod::ISMP, "BuscaListaSMP")), "BuscaListaSMP(token:Integer)->RetornoBuscaListaSMP2");
}

// With one GUID and one name for two ports, the kind of look-up decides which unit is found: the
// GUID leads to ApisulLogProd, the bare name to ApisulLog. Code that needs a certain unit has to
// add the unit name or use the InterfaceInfo itself.
TEST_F(PartnerContractsTest, TheTwinRiskManagementUnitsResolveAsTheFirstRegisteredOrByTheirOwnType) {
    const QUuid guid = QUuid::fromString(QLatin1String(prod::ISMP.guid));
    EXPECT_EQ(QLatin1String(risk::ISMP.guid), QLatin1String(prod::ISMP.guid));
    EXPECT_EQ(inv.GetInterfaceByGUID(guid), &prod::ISMP);
    EXPECT_EQ(inv.GetInterfaceByName("ISMP"), &risk::ISMP); // the last registered
    EXPECT_EQ(inv.GetInterfaceByName("ISMP", "ApisulLogProd"), &prod::ISMP);
    EXPECT_EQ(inv.GetInterfaceByName("ISMP", "ApisulLog"), &risk::ISMP);

    // Every class and array of one unit has a twin in the other, under the same namespace and XML
    // name; a look-up by that name finds ApisulLogProd's, a look-up by type each unit's own.
    const auto prodEntries = rem.EntriesOfUnit("ApisulLogProd");
    const auto riskEntries = rem.EntriesOfUnit("ApisulLog");
    ASSERT_EQ(prodEntries.size(), riskEntries.size());
    // Pairs the entries by position, which demands that both units register their types in the
    // same order and not merely the same set of them.
    for (int i = 0; i < prodEntries.size(); ++i) {
        const soap::RemotableEntry& p = prodEntries[i];
        const soap::RemotableEntry& r = riskEntries[i];
        EXPECT_NE(p.type, r.type);
        EXPECT_EQ(r.name, p.name);
        EXPECT_EQ(r.ns, p.ns);
        EXPECT_EQ(r.externalName, p.externalName);
        EXPECT_EQ(r.propNames, p.propNames);
        // Although name and namespace occur twice, the type is the key here, so exactly one entry
        // comes back and not that of the twin as well.
        EXPECT_EQ(rem.EntriesOf(*r.type).size(), 1) << r.name.toStdString();
        // Searches with the names of one pair, which both twins share, so this covers a look-up on
        // behalf of either unit.
        const soap::TypeInfo* found = rem.URIToInfo(p.ns, p.xmlName());
        ASSERT_TRUE(found) << p.name.toStdString();
        EXPECT_EQ(QLatin1String(found->unitName), QLatin1String("ApisulLogProd")) << p.name.toStdString();
    }
    EXPECT_EQ(rem.URIToClass(kModelo, "SMPModeloIntegracao"), &prod::SMPModeloIntegracao2);
    // Equal XML names do not make the classes related: an object of the one unit is no substitute
    // for its twin in the other.
    EXPECT_FALSE(risk::SMPModeloIntegracao2.inheritsFrom(prod::SMPModeloIntegracao2));
}

// ---- types ---------------------------------------------------------------------------------

TEST_F(PartnerContractsTest, SampledTypesAreRegisteredUnderTheirNamespaceAndXmlName) {
    struct Case {
        const soap::TypeInfo* type;
        QString ns;
        const char* xmlName;
        bool external; ///< registered with the XML name as external name
        const soap::TypeInfo* base;
        int ownProperties;
    };
    // Types ending in 2 are registered with an external name, because their own name differs from
    // the XML name: Retorno2 appears as Retorno. For an array the base column holds the element
    // type and the property count is 0. Element classes such as Retorno also add no property of
    // their own.
    const Case cases[] = {
        {&trip::Viagem, kTrip, "Viagem", false, &soap::meta::TRemotable, 32},
        {&trip::NotaFiscal, kTrip, "NotaFiscal", false, &soap::meta::TRemotable, 37},
        {&trip::Table1, kTrip, "Table1", false, &soap::meta::TRemotable, 24},
        {&trip::programacao, kTrip, "programacao", false, &soap::meta::TRemotable, 9},
        {&trip::Retorno2, kTrip, "Retorno", true, &soap::meta::TRemotable, 3},
        {&trip::Retorno, kTrip, "Retorno", false, &trip::Retorno2, 0},
        {&trip::sgrRetornaReservasClienteResult, kTrip, "sgrRetornaReservasClienteResult", false,
         &trip::sgrRetornaReservasClienteResult2, 0},
        {&trip::ReturnDataset2, kTrip, "ReturnDataset", true, &soap::meta::TRemotable, 1},
        {&trip::ArrayOfNotaEntregue2, kTrip, "ArrayOfNotaEntregue", true, &trip::NotaEntregue, 0},
        {&trip::ArrayOfTable1, kTrip, "ArrayOfTable1", false, &trip::Table1, 0},
        {&prod::BaseModeloIntegracao2, kModelo, "BaseModeloIntegracao", true, &soap::meta::TRemotable, 0},
        {&prod::SMPModeloIntegracao2, kModelo, "SMPModeloIntegracao", true, &prod::BaseModeloIntegracao2, 20},
        {&risk::SMPPontoReprogramacaoModeloIntegracao2, kModelo, "SMPPontoReprogramacaoModeloIntegracao", true,
         &risk::SMPPontoModeloIntegracao2, 1},
        {&risk::VeiculoModeloIntegracao, kModelo, "VeiculoModeloIntegracao", false, &risk::VeiculoModeloIntegracao2,
         0},
        {&prod::BuscaSMPModeloIntegracao2, kChamada, "BuscaSMPModeloIntegracao", true, &soap::meta::TRemotable, 3},
        {&risk::RetornoInserePontoSMP2, kRetorno, "RetornoInserePontoSMP", true, &risk::RetornoMensagemModelo2, 0},
        {&prod::FiltroBuscaSMPPlanoViagem2, kFiltro, "FiltroBuscaSMPPlanoViagem", true, &soap::meta::TRemotable, 2},
        {&prod::RetornoMensagemModelo2, kMensagens, "RetornoMensagemModelo", true, &prod::RetornoModelo2, 2},
        {&risk::ArrayOfRetornoMensagem, kMensagens, "ArrayOfRetornoMensagem", false, &risk::RetornoMensagem2, 0},
        {&prod::PreSMPVeiculoModeloIntegracao2, kPreSMP, "PreSMPVeiculoModeloIntegracao", true,
         &prod::BaseModeloIntegracao2, 23},
        {&risk::ArrayOfPreSMPPontoModeloIntegracao, kPreSMP, "ArrayOfPreSMPPontoModeloIntegracao", false,
         &risk::PreSMPPontoModeloIntegracao2, 0},
        {&risk::RetornoInserePreSMP2, kPreSMPRetorno, "RetornoInserePreSMP", true, &risk::RetornoMensagemModelo2, 2},
    };
    for (const Case& c : cases) {
        const auto entries = rem.EntriesOf(*c.type);
        // One entry per type: a type registered twice would fail here, and the lines below read
        // entry 0.
        ASSERT_EQ(entries.size(), 1) << c.type->name;
        EXPECT_EQ(entries[0].ns, c.ns) << c.type->name;
        EXPECT_EQ(entries[0].name, QLatin1String(c.type->name));
        // Gives the external name where there is one and otherwise the type name. Retorno2 and
        // Retorno both yield Retorno, the first through its external name, the second through its
        // own.
        EXPECT_EQ(entries[0].xmlName(), QLatin1String(c.xmlName)) << c.type->name;
        EXPECT_EQ(!entries[0].externalName.isEmpty(), c.external) << c.type->name;
        EXPECT_FALSE(entries[0].scalar);
        EXPECT_EQ(entries[0].multiRef, soap::TObjMultiOptions::ocDefault);
        EXPECT_EQ(c.type->base, c.base) << c.type->name;
        // Counts what the type declares itself, without its bases.
        // SMPPontoReprogramacaoModeloIntegracao2 has 1 here, while the list including its bases
        // has 24.
        EXPECT_EQ(c.type->propCount, c.ownProperties) << c.type->name;
    }
}

TEST_F(PartnerContractsTest, SampledPropertiesHaveTheirKindFlagsAndItemName) {
    constexpr unsigned O = soap::IS_OPTN, N = soap::IS_NLBL;
    struct Case {
        const soap::TypeInfo* type;
        const char* property;
        const soap::TypeInfo* kind;
        unsigned flags;
        const char* items; ///< registered item name, none for a property without
    };
    // Many rows are there for a contrast under the same property name: Sequencia is a SmallInt, a
    // Byte or an Integer depending on the class, Latitude is a decimal in trip monitoring and a
    // Double in Coordenada2, and Autonomo is nullable in the PreSMP vehicle but not in the
    // ordinary one. Copying a declaration from one class to the other breaks such a row.
    const Case cases[] = {
        {&trip::Entrega, "Sequencia", &soap::meta::SmallInt, 0, nullptr},
        {&trip::Item, "Sequencia", &soap::meta::Byte, 0, nullptr},
        {&trip::EntregaPlanejada, "Sequencia", &soap::meta::Integer, 0, nullptr},
        {&trip::NotaEntregue, "Serie", &soap::meta::Integer, 0, nullptr},
        {&trip::NotaFiscal, "Serie", &soap::meta::Integer, N, nullptr},
        {&trip::Cliente, "Latitude", &soap::meta::TXSDecimal, 0, nullptr},
        {&trip::Entrega, "Latitude", &soap::meta::TXSDecimal, N, nullptr},
        {&trip::sgrCancelaProgramacaoResult2, "Codigo", &soap::meta::Integer, 0, nullptr},
        {&trip::Viagem, "Motorista", &soap::meta::String, O, nullptr},
        {&trip::Viagem, "Entregas", &trip::ArrayOfEntrega, O, nullptr},
        {&trip::Viagem, "InicioPreFrio", &soap::meta::TXSDateTime, N, nullptr},
        {&trip::NotaFiscal, "Itens", &trip::ArrayOfItem, O, nullptr},
        {&trip::Entrega, "NotasFiscais", &trip::ArrayOfNotaFiscal, O, nullptr},
        {&trip::CoordenadaRoteiro, "Orderm", &soap::meta::Integer, 0, nullptr},
        {&trip::ItemDevolucao, "CubagemDevolida", &soap::meta::TXSDecimal, N, nullptr},
        {&trip::ReturnDataset, "schema", &soap::meta::XMLDocument, soap::IS_REF, nullptr},
        {&trip::ReturnDataset2, "schema", &soap::meta::XMLDocument, soap::IS_REF, nullptr},
        {&trip::sgrEditarProgramacaoResult, "ReturnDataset", &trip::ReturnDataset2, O, nullptr},
        {&trip::sgrAdicionarProgramacaoResult, "ReturnDataset", &trip::ReturnDataset, O, nullptr},
        {&trip::sgrRetornaReservasCliente, "Table", &trip::ArrayOfTable1, O, "Table1"},
        {&trip::programacao, "destinatarios", &trip::ArrayOfDestinatarioProgramacao, O, "DestinatarioProgramacao"},
        {&trip::ViagemPlanejada, "Entregas", &trip::ArrayOfEntregaPlanejada, O, "EntregaPlanejada"},
        {&trip::Anomalia, "ItensDevolvidos", &trip::ArrayOfItemAnomalia, O, "ItemAnomalia"},
        {&trip::Transportadora, "Cooperativa", &soap::meta::Boolean, 0, nullptr},
        {&prod::SMPModeloIntegracao2, "IdSMP", &soap::meta::Int64, O, nullptr},
        {&prod::SMPModeloIntegracao2, "IdRota", &soap::meta::Integer, O | N, nullptr},
        {&prod::SMPModeloIntegracao2, "Rastreadores", &prod::ArrayOfRastreadorModeloIntegracao, O | N,
         "RastreadorModeloIntegracao"},
        {&prod::Coordenada2, "Latitude", &soap::meta::Double, O, nullptr},
        {&prod::SMPPontoCargaModeloIntegracao2, "ValorCarga", &soap::meta::TXSDecimal, O, nullptr},
        {&prod::SMPPontoDocumentoSMPModeloIntegracao2, "ListDocumentoSMP",
         &prod::ArrayOfSMPPontoDocumentoSMPModeloIntegracao, O | N, "SMPPontoDocumentoSMPModeloIntegracao"},
        {&risk::PreSMPPontoModeloIntegracao2, "Coordenadas", &risk::ArrayOfCoordenada, O | N, "Coordenada"},
        {&risk::PreSMPVeiculoModeloIntegracao2, "Autonomo", &soap::meta::Boolean, O | N, nullptr},
        {&risk::VeiculoModeloIntegracao2, "Autonomo", &soap::meta::Boolean, O, nullptr},
        {&risk::PreSMPVeiculoModeloIntegracao2, "IdTipoClassificacao", &soap::meta::SmallInt, O | N, nullptr},
        {&risk::VeiculoModeloIntegracao2, "IdTipoClassificacao", &soap::meta::SmallInt, O, nullptr},
        {&risk::RetornoModelo2, "MensagensErro", &risk::ArrayOfRetornoMensagem, O | N, "RetornoMensagem"},
        {&risk::RetornoBuscaSMP2, "SMP", &risk::SMPModeloIntegracao2, O | N, nullptr},
        {&risk::BuscaSMPPlanoViagemModeloIntegracao2, "BuscaSMPPlanoViagem", &risk::ArrayOfFiltroBuscaSMPPlanoViagem,
         O | N, "FiltroBuscaSMPPlanoViagem"},
    };
    for (const Case& c : cases) {
        const soap::PropInfo* prop = nullptr;
        // Searches the properties that the class declares itself. A row must therefore name the
        // declaring class, not one derived from it; otherwise the pointer stays null and the
        // ASSERT below ends the test.
        for (int i = 0; i < c.type->propCount; ++i)
            if (QLatin1String(c.type->props[i].name) == QLatin1String(c.property)) prop = &c.type->props[i];
        ASSERT_TRUE(prop) << c.type->name << "." << c.property;
        EXPECT_EQ(prop->type, c.kind) << c.type->name << "." << c.property;
        EXPECT_EQ(prop->flags, c.flags) << c.type->name << "." << c.property;
        const QString items = rem.GetExternalPropName(*c.type, QLatin1String(c.property));
        // With an item name the answer is the whole attribute text: Table of
        // sgrRetornaReservasCliente gives [ArrayItemName="Table1"]. Without one it is the property
        // name unchanged, so Entregas of Viagem gives Entregas.
        EXPECT_EQ(items, c.items ? "[ArrayItemName=\"" + QLatin1String(c.items) + "\"]" : QLatin1String(c.property))
            << c.type->name << "." << c.property;
    }
}

// Calls itself for the base before adding its own names, so the list starts with the topmost
// class. The recursion ends where there is no base or the base is not a class.
QStringList allProperties(const soap::TypeInfo& type) {
    QStringList names = type.base && type.base->isClass() ? allProperties(*type.base) : QStringList();
    for (int i = 0; i < type.propCount; ++i) names << QLatin1String(type.props[i].name);
    return names;
}

TEST_F(PartnerContractsTest, DerivedRiskManagementClassesCarryTheirBasesPropertiesFirst) {
    // Neither RetornoInserePontoSMP nor its type class adds a property. The four names come from
    // further up: the first two from RetornoModelo2, the last two from RetornoMensagemModelo2,
    // which derives from it.
    EXPECT_EQ(allProperties(risk::RetornoInserePontoSMP),
              (QStringList{"MensagensErro", "TransacaoOk", "MensagensAviso", "MensagensSucesso"}));
    const QStringList reprogramacao = allProperties(prod::SMPPontoReprogramacaoModeloIntegracao2);
    // Checked before the list is split: 23 inherited names plus the one that the class adds. On an
    // empty list the call of last() below would be invalid.
    ASSERT_EQ(reprogramacao.size(), 24);
    EXPECT_EQ(reprogramacao.mid(0, 23), allProperties(prod::SMPPontoModeloIntegracao2));
    EXPECT_EQ(reprogramacao.last(), "StatusPonto");
}

// ---- one XML name, several types ---------------------------------------------------------

TEST_F(PartnerContractsTest, AnXmlNameOfSeveralTripMonitoringTypesResolvesToTheOneRegisteredFirst) {
    struct Case {
        const char* xmlName;
        const soap::TypeInfo* first;
        const soap::TypeInfo* second;
    };
    // The first column is the type registered earlier, and it does not follow from the suffix:
    // Retorno2 comes before Retorno, but ArrayOfAnomalia before ArrayOfAnomalia2. Changing the
    // registration order changes which type a name from the wire resolves to.
    const Case cases[] = {
        {"ReturnDataset", &trip::ReturnDataset, &trip::ReturnDataset2}, // two unrelated classes
        {"Retorno", &trip::Retorno2, &trip::Retorno},                   // type class, element class
        {"StatusVeiculo", &trip::StatusVeiculo2, &trip::StatusVeiculo},
        {"sgrCancelaProgramacaoResult", &trip::sgrCancelaProgramacaoResult2, &trip::sgrCancelaProgramacaoResult},
        {"ArrayOfAnomalia", &trip::ArrayOfAnomalia, &trip::ArrayOfAnomalia2}, // HTTP result, SOAP result
        {"ArrayOfNotaEntregue", &trip::ArrayOfNotaEntregue, &trip::ArrayOfNotaEntregue2},
        {"ArrayOfRetornoDevolucao", &trip::ArrayOfRetornoDevolucao, &trip::ArrayOfRetornoDevolucao2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rem.URIToInfo(kTrip, QLatin1String(c.xmlName)), c.first) << c.xmlName;
        // The array rows are left out here, because this look-up is asked for classes; for them
        // the look-up of any type just above is the whole check.
        if (c.first->isClass()) {
            EXPECT_EQ(rem.URIToClass(kTrip, QLatin1String(c.xmlName)), c.first) << c.xmlName;
        }
        // The way from type to name works for both types, but the way back does not: Retorno gives
        // the name Retorno, and that name leads to Retorno2. A round trip through the XML name can
        // thus end at a different type.
        for (const soap::TypeInfo* t : {c.first, c.second}) {
            QString ns, xmlName;
            ASSERT_TRUE(rem.TypeToURI(*t, ns, xmlName)) << t->name;
            EXPECT_EQ(ns, kTrip);
            EXPECT_EQ(xmlName, QLatin1String(c.xmlName)) << t->name;
        }
    }
    // Checked in both directions, since neither of the two may stand in for the other. This sets
    // them apart from pairs such as Retorno and Retorno2, where the one derives from the other.
    EXPECT_FALSE(trip::ReturnDataset2.inheritsFrom(trip::ReturnDataset));
    EXPECT_FALSE(trip::ReturnDataset.inheritsFrom(trip::ReturnDataset2));
    // For an array the base is its element type, so the two arrays are separate types over the
    // same element class.
    EXPECT_EQ(trip::ArrayOfAnomalia.base, trip::ArrayOfAnomalia2.base);
}

} // namespace
