// The small service contracts as the module's load registers them.
#include "services/registration.h"

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"
#include "services/addressedinvoice/WS_MDE.h"
#include "services/documentcopy/U_WSIntegracaoCTF.h"
#include "services/frame/namespaces.h"
#include "services/insuranceendorsement/U_AverbacaoSeguroATM.h"
#include "services/invoicecare/InvoiceCareServices1.h"
#include "services/paymentcard/WS_PamCard.h"
#include "services/postalcode/WS_CEP.h"
#include "services/routeplanning/U_RoterizacaoVisilogWS.h"
#include "services/traceability/WSIntegracaoSafeTrace.h"

#include <gtest/gtest.h>

using namespace services;

namespace {

const QString kTempuri = QString::fromLatin1(frame::InterfaceNamespace);

class ContractsTest : public ::testing::Test {
protected:
    // Runs once before the first test of each suite built on this fixture, so the derived
    // parameterised suites call it again in the same process. That is harmless only because a
    // repeated load registers nothing, which a test below checks.
    static void SetUpTestSuite() { InicializaServicos(); }
    // Both references point to registries shared by the whole process. What one test registers
    // stays visible to the next, so the tests compare counts taken at their own start rather than
    // fixed totals.
    soap::TInvokableClassRegistry& inv = soap::InvRegistry();
    soap::TRemotableTypeRegistry& rem = soap::RemClassRegistry();
};

// ---- interfaces ----------------------------------------------------------------------------

struct InterfaceCase {
    // The registry must hand back this very descriptor, so the look-ups compare addresses and not
    // contents.
    const soap::InterfaceInfo* intf;
    const char* unit;
    const char* guid;
    QString ns;
    const char* encoding;
    bool document;
    int operations;
    const char* operation;
    // The complete action expected for the sampled operation. It is empty for the payment-card and
    // traceability rows; in the others it is the namespace followed by the operation, with a "#"
    // between them in the rows whose document field is false.
    QString action;
};

class InterfaceTest : public ContractsTest, public ::testing::WithParamInterface<InterfaceCase> {};

TEST_P(InterfaceTest, IsRegisteredWithItsNamespaceEncodingStyleAndSoapAction) {
    const InterfaceCase& c = GetParam();
    // The same descriptor must be reachable by its GUID and by its name together with its unit. A
    // wrong GUID or unit string in a row therefore fails here, before the properties are looked
    // at.
    EXPECT_EQ(inv.GetInterfaceByGUID(QUuid::fromString(QLatin1String(c.guid))), c.intf);
    EXPECT_EQ(inv.GetInterfaceByName(QLatin1String(c.intf->name), QLatin1String(c.unit)), c.intf);
    EXPECT_EQ(inv.GetNamespaceByInterface(*c.intf), c.ns);
    EXPECT_EQ(inv.GetEncoding(*c.intf), QLatin1String(c.encoding));
    const soap::TIntfInvokeOptions options = inv.GetIntfInvokeOptions(*c.intf);
    // The options are a bit set, so each flag is masked out by itself and further flags would go
    // unnoticed. The cast to bool makes the masked value comparable with the row's field.
    EXPECT_EQ(bool(options & soap::ioDocument), c.document);
    EXPECT_TRUE(options & soap::ioHasDefaultSOAPAction);
    EXPECT_TRUE(options & soap::ioHasNamespace);
    EXPECT_EQ(c.intf->methodCount, c.operations);
    EXPECT_EQ(inv.GetActionURIOfInfo(*c.intf, QLatin1String(c.operation)), c.action);
}

// The interface name becomes the test's name, so it has to be unique among the rows: a second row
// for the same interface would need another naming scheme.
INSTANTIATE_TEST_SUITE_P(
    SmallServices, InterfaceTest,
    ::testing::Values(
        InterfaceCase{&WS_PamCard::meta::WSTransacional, "WS_PamCard", "{A6A849BF-5D18-B19D-674A-39B261FB9539}",
                      QString::fromLatin1(frame::PaymentCardNamespace), "", true, 1, "execute", ""},
        InterfaceCase{&U_WSIntegracaoCTF::meta::WsCopiaSoap, "U_WSIntegracaoCTF",
                      "{E69F53A7-E4D3-927F-A353-7E60B55C7EED}", kTempuri, "utf-8", true, 2, "RecuperarCopia",
                      kTempuri + "RecuperarCopia"},
        InterfaceCase{&WS_CEP::meta::ISDMCep, "WS_CEP", "{FBC15975-7967-BAC4-3087-4AD43087F34B}",
                      "urn:U_SDM-ISDMCep", "utf-8", false, 9, "ConsultaCep", "urn:U_SDM-ISDMCep#ConsultaCep"},
        InterfaceCase{&WS_MDE::meta::ISDM, "WS_MDE", "{6607CE3B-B9F4-6F4A-23F9-A2B5F01AC181}", "urn:U_SDM-ISDM",
                      "utf-8", false, 9, "ConsultaNotasDestinadas", "urn:U_SDM-ISDM#ConsultaNotasDestinadas"},
        InterfaceCase{&WSIntegracaoSafeTrace::meta::LeitorCarnesWS, "WSIntegracaoSafeTrace",
                      "{A48CE8A4-A109-2C0F-7C19-6F8A7CD753CD}", QString::fromLatin1(frame::TraceabilityNamespace),
                      "UTF-8", true, 1, "xml", ""},
        InterfaceCase{&InvoiceCareServices1::meta::InvoiceCareServicesSoap, "InvoiceCareServices1",
                      "{FD8528D2-28B5-6B58-DB7B-2B480F856475}", kTempuri, "utf-8", true, 2, "ObterListagemNFe",
                      kTempuri + "ObterListagemNFe"},
        InterfaceCase{&U_RoterizacaoVisilogWS::meta::VisiLog_Rotas_PRO_WSSoap, "U_RoterizacaoVisilogWS",
                      "{9077118E-58D1-808B-0617-66BCB229FBDB}", kTempuri, "utf-8", true, 3, "deletePedidosLote",
                      kTempuri + "deletePedidosLote"},
        InterfaceCase{&U_AverbacaoSeguroATM::meta::ATMWebSvrPortType, "U_AverbacaoSeguroATM",
                      "{7B838219-78E4-EEC2-9CDB-E58C0CBE8435}", "urn:ATMWebSvr", "ISO-8859-1", false, 7,
                      "averbaCTe", "urn:ATMWebSvr#averbaCTe"}),
    [](const auto& info) { return std::string(info.param.intf->name); });

TEST_F(ContractsTest, OnlyThePaymentCardServiceRegistersMethodAndParameterInformation) {
    const soap::InterfaceInfo& pam = WS_PamCard::meta::WSTransacional;
    EXPECT_EQ(inv.GetReturnName(pam, "execute"), "return");
    EXPECT_EQ(inv.GetMethodInfo(pam, "execute")->resultFlags, unsigned(soap::IS_OPTN | soap::IS_UNQL));
    const auto arg0 = inv.GetParamInfo(pam, "execute", "arg0");
    ASSERT_TRUE(arg0);
    EXPECT_EQ(arg0->flags, unsigned(soap::IS_UNQL));
    EXPECT_TRUE(arg0->attributes.isEmpty());
    // The return value is registered like a parameter, under the return name "return" that was
    // looked up above. That is why GetParamInfo finds it next to arg0.
    const auto result = inv.GetParamInfo(pam, "execute", "return");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->attributes, "[ArrayItemName=\"fields\"]");
    EXPECT_EQ(result->flags, unsigned(soap::IS_UNQL));

    // An interface with an empty method list is still registered and callable by its descriptor's
    // own method table; it merely has no extra information for the XML. The interface name is
    // added to the message since the loop covers seven of them.
    for (const soap::InterfaceInfo* other :
         {&U_WSIntegracaoCTF::meta::WsCopiaSoap, &WS_CEP::meta::ISDMCep, &WS_MDE::meta::ISDM,
          &WSIntegracaoSafeTrace::meta::LeitorCarnesWS, &InvoiceCareServices1::meta::InvoiceCareServicesSoap,
          &U_RoterizacaoVisilogWS::meta::VisiLog_Rotas_PRO_WSSoap, &U_AverbacaoSeguroATM::meta::ATMWebSvrPortType})
        EXPECT_TRUE(inv.GetInterfaceEntry(*other)->methods.isEmpty()) << other->name;
}

TEST_F(ContractsTest, TheDocumentCopyServiceCarriesTheLoginHeaderInEveryMessage) {
    const auto headers = inv.GetHeaderInfoForInterface(U_WSIntegracaoCTF::meta::WsCopiaSoap);
    ASSERT_EQ(headers.size(), 1);
    // The header is registered with SoapLogin, the element class, and not with SoapLogin2,
    // although both carry the XML name "SoapLogin". Comparing the descriptor's address tells the
    // two apart.
    EXPECT_EQ(headers[0].headerClass, &U_WSIntegracaoCTF::meta::SoapLogin);
    EXPECT_EQ(headers[0].name, "SoapLogin");
    EXPECT_EQ(headers[0].ns, kTempuri);
    EXPECT_EQ(headers[0].methodType, soap::THeaderMethodType::hmtAll);
    EXPECT_FALSE(headers[0].required);
}

TEST_F(ContractsTest, OperationsHaveTheirParametersKindsAndDirections) {
    // Methods and parameters are addressed by position, so inserting or moving an operation in the
    // contract shifts these indexes. The name is checked first to show that the index still meets
    // the intended operation.
    const soap::MethodDesc& applyUpdates = WS_CEP::meta::ISDMCep.methods[0];
    EXPECT_STREQ(applyUpdates.name, "AS_ApplyUpdates");
    ASSERT_EQ(applyUpdates.paramCount, 5);
    EXPECT_EQ(applyUpdates.params[3].direction, soap::ParamDirection::InOut);
    EXPECT_EQ(applyUpdates.params[4].direction, soap::ParamDirection::Out);
    EXPECT_EQ(applyUpdates.result, &soap::meta::Variant);
    EXPECT_EQ(WS_CEP::meta::ISDMCep.methods[6].result, nullptr); // AS_Execute has no result
    EXPECT_EQ(WS_CEP::meta::ISDMCep.methods[7].result, &WS_CEP::meta::CepStructArray);

    const soap::MethodDesc& stored = WS_MDE::meta::ISDM.methods[7];
    EXPECT_STREQ(stored.name, "XmlArmazenado");
    EXPECT_EQ(stored.result, &soap::meta::Byte); // a single byte, not a byte sequence

    const soap::MethodDesc& averba = U_AverbacaoSeguroATM::meta::ATMWebSvrPortType.methods[4];
    EXPECT_STREQ(averba.name, "averbaATM");
    // Stops the test when the count differs, because the loop and the fixed index 48, the last of
    // 49 parameters, rely on it.
    ASSERT_EQ(averba.paramCount, 49);
    for (int i = 0; i < averba.paramCount; ++i) EXPECT_EQ(averba.params[i].type, &soap::meta::String);
    EXPECT_STREQ(averba.params[48].name, "TipoDeViagem");
    EXPECT_EQ(InvoiceCareServices1::meta::InvoiceCareServicesSoap.methods[0].result,
              &InvoiceCareServices1::meta::ObterDadosNFeResult);
}

// ---- types ---------------------------------------------------------------------------------

struct TypeCase {
    const soap::TypeInfo* type;
    QString ns;
    const char* xmlName;
    // Filled only where a separate external name was registered; an empty string expects that
    // there is none. Among the rows below, only SoapLogin2 has one.
    const char* externalName;
};

class TypeTest : public ContractsTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TypeTest, IsRegisteredInItsNamespaceUnderItsXmlName) {
    const auto entries = rem.EntriesOf(*GetParam().type);
    // Exactly one entry is required: none would mean a forgotten registration, two a repeated one.
    // The stop also protects the access to entries[0].
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].ns, GetParam().ns);
    EXPECT_EQ(entries[0].xmlName(), QLatin1String(GetParam().xmlName));
    EXPECT_EQ(entries[0].externalName, QLatin1String(GetParam().externalName));
}

const QString kPam = QString::fromLatin1(frame::PaymentCardNamespace);

INSTANTIATE_TEST_SUITE_P(
    SmallServices, TypeTest,
    ::testing::Values(TypeCase{&WS_PamCard::meta::responseTO, kPam, "responseTO", ""},
                      TypeCase{&WS_PamCard::meta::requestTO, kPam, "requestTO", ""},
                      TypeCase{&WS_PamCard::meta::fieldTO, kPam, "fieldTO", ""},
                      TypeCase{&U_WSIntegracaoCTF::meta::SoapLogin2, kTempuri, "SoapLogin", "SoapLogin"},
                      TypeCase{&U_WSIntegracaoCTF::meta::SoapLogin, kTempuri, "SoapLogin", ""},
                      TypeCase{&U_WSIntegracaoCTF::meta::VO, kTempuri, "VO", ""},
                      TypeCase{&U_WSIntegracaoCTF::meta::ParametrosCopia, kTempuri, "ParametrosCopia", ""},
                      TypeCase{&WS_CEP::meta::CepStruct, "urn:ActionWebService", "CepStruct", ""},
                      TypeCase{&WS_CEP::meta::CepStructArray, "urn:ActionWebService", "CepStructArray", ""},
                      TypeCase{&WS_MDE::meta::NFeStruct, "urn:U_SDM", "NFeStruct", ""},
                      TypeCase{&WS_MDE::meta::NFeStructArray, "urn:U_SDM", "NFeStructArray", ""},
                      TypeCase{&InvoiceCareServices1::meta::ObterDadosNFeResult, kTempuri, "ObterDadosNFeResult", ""},
                      TypeCase{&InvoiceCareServices1::meta::ObterListagemNFeResult, kTempuri,
                               "ObterListagemNFeResult", ""}),
    [](const auto& info) { return std::string(info.param.type->name); });

TEST_F(ContractsTest, TheHeaderTypeClassIsFoundByItsXmlNameAndItemNamesAreRegistered) {
    // Two classes are registered under this namespace and XML name. The look-up must give
    // SoapLogin2, the type class, while the header registration above names SoapLogin.
    EXPECT_EQ(rem.URIToClass(kTempuri, "SoapLogin"), &U_WSIntegracaoCTF::meta::SoapLogin2);
    EXPECT_EQ(rem.GetExternalPropName(WS_PamCard::meta::requestTO, "fields"), "[ArrayItemName=\"fields\"]");
    // CepStruct is registered under "urn:ActionWebService", not under the namespace of the
    // interface that uses it, so this look-up has to come back empty.
    EXPECT_EQ(rem.URIToClass("urn:U_SDM-ISDMCep", "CepStruct"), nullptr);
}

// ---- load and unload -----------------------------------------------------------------------

TEST_F(ContractsTest, ASecondLoadDoesNothingAndUnloadWithdrawsNothing) {
    // The counts are taken after the fixture's load and compared after the second load and again
    // after the unload. Equal numbers in both places show that neither step adds or withdraws an
    // entry.
    const int interfaces = inv.InterfaceCount(), types = rem.EntryCount();
    InicializaServicos();
    EXPECT_FALSE(WS_PamCard::Initialization());
    WS_PamCard::Finalization();
    EXPECT_EQ(inv.InterfaceCount(), interfaces);
    EXPECT_EQ(rem.EntryCount(), types);
    FinalizaServicos();
    EXPECT_EQ(inv.InterfaceCount(), interfaces);
    EXPECT_EQ(rem.EntryCount(), types);
    EXPECT_EQ(inv.GetInterfaceByName("ISDMCep"), &WS_CEP::meta::ISDMCep);
}

// Unloaded and loaded again in one process: the units initialise anew and register again, and every
// registration, the login header of the document-copy service too, is still made once.
TEST_F(ContractsTest, ALoadAfterAnUnloadRegistersEverythingOnce) {
    const int interfaces = inv.InterfaceCount(), types = rem.EntryCount();
    // The unload has to come first, since a load on top of a load does nothing and would not
    // exercise the repeated registration. The header count is checked separately because neither
    // total includes it by name.
    FinalizaServicos();
    InicializaServicos();
    EXPECT_EQ(inv.InterfaceCount(), interfaces);
    EXPECT_EQ(rem.EntryCount(), types);
    EXPECT_EQ(inv.GetHeaderInfoForInterface(U_WSIntegracaoCTF::meta::WsCopiaSoap).size(), 1);
}

} // namespace
