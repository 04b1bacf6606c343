// The freight-load service model WSCargas as the module's load registers it: the port ICargas with
// its operations, and the classes, arrays and enumerations of its data contracts.
#include "services/registration.h"

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"
#include "services/cargo/WSCargas.h"
#include "services/frame/namespaces.h"
#include "tests/services/service_contract_checks.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace services;
using namespace services::testing;

namespace {

// Checks what the service load leaves in the two registries, inv for the port and its operations
// and rem for the types of the data contracts. Totals for the whole unit come first, then sampled
// operations and types as tables of literal expectations, then look-ups that several classes could
// answer. The tables name descriptors from WSCargas::meta, and found entries are often compared
// with them by address, so a registry has to hand back the very descriptor that was registered.
// The tests rely on the load already done by their shared fixture.
const QString kTempuri = QString::fromLatin1(frame::InterfaceNamespace);
// The namespace of arrays of plain values, such as ArrayOfanyType and the int items of
// ListaProtocoloCarga.
const QString kArrays = QString::fromLatin1(frame::SerializationArrays);

using CargasTest = RegisteredModelsTest;

// ---- the unit as a whole -------------------------------------------------------------------

TEST_F(CargasTest, RegistersEveryClassArrayEnumerationItemNameAndOperationOnce) {
    // The first two counts add up to 648, the number of entries the next test expects for this
    // unit, so a change to either has to be carried over there.
    ExpectUnitRegistrations("WSCargas", 468, 180, 117);

    const auto port = inv.GetInterfaceEntry(WSCargas::meta::ICargas);
    // Stops here if the port is not registered, since the lines below read through the entry.
    ASSERT_TRUE(port);
    EXPECT_EQ(WSCargas::meta::ICargas.methodCount, 101);
    // The loop below indexes 101 methods, so a shorter list has to end the test first.
    ASSERT_EQ(port->methods.size(), 101);
    // The registry keeps the operations in the descriptor's order, so the same index names the
    // same operation in both.
    for (int i = 0; i < 101; ++i) EXPECT_EQ(port->methods[i].name, WSCargas::meta::ICargas.methods[i].name);
}

TEST_F(CargasTest, ASecondInitializationRegistersNothingNew) {
    // Totals over all units, taken before the repeated calls, so that an entry added by any unit
    // shows up.
    const int interfaces = inv.InterfaceCount(), types = rem.EntryCount();
    // The unit's own initialization answers false when it has already run, which is how a repeated
    // call is told from the first.
    EXPECT_FALSE(WSCargas::Initialization());
    // The repeated load of all services must also leave both totals as they were.
    InicializaServicos();
    EXPECT_EQ(inv.InterfaceCount(), interfaces);
    EXPECT_EQ(rem.EntryCount(), types);
    EXPECT_EQ(rem.EntriesOfUnit("WSCargas").size(), 648);
}

TEST_F(CargasTest, ThePortIsDocumentStyleWithItsGuidNamespaceEncodingAndSoapAction) {
    // The look-ups by GUID and by name below are compared with this object's address: an equal
    // copy would not pass.
    const soap::InterfaceInfo& port = WSCargas::meta::ICargas;
    EXPECT_EQ(inv.GetInterfaceByGUID(QUuid::fromString(QLatin1String("{84AE44A1-D31A-3469-0250-07F89224BC94}"))),
              &port);
    // The interface is looked up by its name together with its unit.
    EXPECT_EQ(inv.GetInterfaceByName("ICargas", "WSCargas"), &port);
    EXPECT_EQ(inv.GetNamespaceByInterface(port), kTempuri);
    EXPECT_EQ(inv.GetEncoding(port), "utf-8");
    // The options are compared as a whole, so one option too many fails just as a missing one
    // does.
    EXPECT_EQ(inv.GetIntfInvokeOptions(port),
              unsigned(soap::ioDocument | soap::ioHasDefaultSOAPAction | soap::ioHasNamespace));
    // The default action is the namespace, the interface name, a slash and the operation. No
    // separator is added after the namespace, so kTempuri has to end with its own.
    EXPECT_EQ(inv.GetActionURIOfInfo(port, "FecharCarga"), kTempuri + "ICargas/FecharCarga");
    EXPECT_TRUE(inv.GetHeaderInfoForInterface(port).isEmpty());
    // The first and last operations fix both ends of the order: indexes 0 and 100 of 101.
    EXPECT_STREQ(port.methods[0].name, "GerarEncaixeRetira");
    EXPECT_STREQ(port.methods[100].name, "AtualizarPrevisaoEntrega");
}

// Every operation answers under its name followed by "Result", optional and nillable, and
// registers that result as nillable in the envelopes' namespace.
TEST_F(CargasTest, EveryResultIsRegisteredUnderTheOperationsReturnName) {
    ExpectResultsUnderReturnNames(WSCargas::meta::ICargas);
}

// ---- sampled operations ----------------------------------------------------------------------

struct OperationCase {
    // Also used as the name of the generated test, so it has to be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    // The descriptor of the result type, an envelope class in each case of the table.
    const soap::TypeInfo* result;
    QList<ParamReg> registered; ///< in declaration order
    // Parameters that must have no registration of their own. They are listed by name so that one
    // registered by mistake is noticed.
    QStringList unregistered;
};

// WithParamInterface adds only the parameter, because CargasTest already brings the test base
// class; TestWithParam would bring a second one.
class CargasOperationTest : public CargasTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(CargasOperationTest, RegistersItsParametersAsTheirKindsNeed) {
    const OperationCase& c = GetParam();
    // Both lists go into one check, so a parameter that moves from registered to unregistered has
    // to be moved in the table too.
    ExpectParameterRegistrations(WSCargas::meta::ICargas, c.name, c.result, c.registered, c.unregistered);
}


using namespace WSCargas;

// The cases cover operations with only registered parameters, only unregistered ones, both and
// none. AverbarCarga mixes them: three registered and four not. Registration goes by operation and
// not by parameter name: faixaInicial is unregistered in CriarFaixaTemperatura but registered in
// AtualizarFaixaTemperatura. Array parameters also give the name of their items, such as int for
// ListaProtocoloCarga. The list of registered parameters has to follow the order of declaration.
INSTANTIATE_TEST_SUITE_P(
    Cargas, CargasOperationTest,
    ::testing::Values(
        OperationCase{"GerarEncaixeRetira", &meta::RetornoOfArrayOfProtocolosVQbIXuKl2,
                      {{"carregamentoIntegracao",
                        nsAttr("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"), 4}},
                      {}},
        OperationCase{"AtualizarPLPeObejtoPostalCorreios", &meta::RetornoOfboolean2,
                      {{"postagensCorreios", nsItems(dc("Dominio.ObjetosDeValor.WebService.Carga"), "PostagemCorreios"),
                        4}},
                      {}},
        OperationCase{"ConfirmarIntegracaoCargasAgrupadas", &meta::RetornoOfboolean2,
                      {{"ListaProtocoloCarga", nsItems(kArrays, "int"), 4}}, {}},
        OperationCase{"AverbarCarga", &meta::RetornoOfboolean2,
                      {{"numeroBooking", "", 4},
                       {"numeroOrgemServico", "", 4},
                       {"forma", nsAttr("Dominio.Enumeradores"), 0}},
                      {"protocoloIntegracaoCarga", "codigoBooking", "codigoOrdemServico", "novoValorMercadoria"}},
        OperationCase{"FecharCarga", &meta::RetornoOfboolean2, {}, {"protocoloIntegracaoCarga"}},
        OperationCase{"BuscarPreCarga", &meta::RetornoOfCarregamentoPreCargaYCIsJlsP2, {}, {"protocoloPreCarga"}},
        OperationCase{"CriarFaixaTemperatura", &meta::RetornoOfboolean2,
                      {{"codigoIntegracao", "", 4}, {"descricao", "", 4}}, {"faixaInicial", "faixaFinal"}},
        OperationCase{"AtualizarFaixaTemperatura", &meta::RetornoOfboolean2,
                      {{"codigoIntegracao", "", 4}, {"descricao", "", 4}, {"faixaInicial", "", 4}, {"faixaFinal", "", 4}},
                      {}},
        OperationCase{"BuscarDocumentacao", &meta::RetornoOfArrayOfDocumentacaooGuvdyq52,
                      {{"protocolo", nsAttr("Dominio.ObjetosDeValor.Embarcador.Documentos"), 4}}, {}},
        OperationCase{"AtualizarRolagemCarga", &meta::RetornoOfboolean2,
                      {{"cargaAtualizacaoRolagem", nsAttr("Dominio.ObjetosDeValor.WebService.Carga"), 4},
                       {"protocolo", nsAttr("Dominio.ObjetosDeValor.WebService.Carga"), 4}},
                      {}},
        OperationCase{"AtualizarModeloVeicularCarga", &meta::RetornoOfboolean2,
                      {{"modeloVeicular", nsAttr("Dominio.ObjetosDeValor.Embarcador.Carga"), 4},
                       {"protocolo", nsAttr("Dominio.ObjetosDeValor.WebService.Carga"), 4}},
                      {}},
        OperationCase{"BuscarDetalhesValePedagio", &meta::RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU2, {},
                      {"protocoloCarga"}},
        OperationCase{"BuscarCargaPedidoDestinado", &meta::RetornoOfArrayOfCargaVQbIXuKl2, {}, {}},
        OperationCase{"AtualizarPrevisaoEntrega", &meta::RetornoOfboolean2,
                      {{"chaveCTe", "", 4}, {"dataPrevisaoEntrega", "", 4}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- sampled types -------------------------------------------------------------------------

class CargasTypeTest : public CargasTest, public ::testing::WithParamInterface<TypeCase> {};

// The registration is checked first, then the owning unit of each descriptor, then the look-up
// from XML name back to class.
TEST_P(CargasTypeTest, IsRegisteredUnderItsXmlNameWithItsPropertiesInOrder) {
    const TypeCase& c = GetParam();
    ExpectRegisteredAs(c);
    // Arrays and enumerations have no element class, so the second pointer may be null and is
    // passed over.
    for (const soap::TypeInfo* type : {c.type, c.element}) {
        if (type) {
            // The names are C strings, so their text is compared and not their addresses.
            EXPECT_STREQ(type->unitName, "WSCargas");
        }
    }
    // A look-up by namespace and XML name yields the type class, registered first.
    if (c.element) {
        // Type and element class share one namespace and XML name, so only one can be found: for
        // Veiculo in the Rest namespace it is Veiculo3, not the class Veiculo.
        EXPECT_EQ(rem.URIToClass(c.ns, c.xmlName), c.type);
    }
}

// Each case gives the type class, the element class or null, the namespace, the XML name, the
// properties in order with their numbers, and the item name of each array property, as in
// Reboques=Veiculo. The digits that end a C++ name do not reach the XML: Pedido6 is written as
// Pedido. BlocoCarregamento4 and BlocoCarregamento3 share an XML name but differ in namespace and
// properties. Tests are named after the descriptor because XML names repeat, as Filial does, and
// test names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cargas, CargasTypeTest,
    ::testing::Values(
        // arrays of scalars
        TypeCase{&meta::ArrayOfanyType, nullptr, kArrays, "ArrayOfanyType", "", ""},
        // result envelopes and paging
        TypeCase{&meta::RetornoOfboolean2, &meta::RetornoOfboolean, dc("VUZ.WebService"), "RetornoOfboolean",
                 "CodigoMensagem 1, DataRetorno 5, Mensagem 5, Objeto 1, Status 1", ""},
        TypeCase{&meta::RetornoOfstring2, &meta::RetornoOfstring, dc("VUZ.WebService"), "RetornoOfstring",
                 "CodigoMensagem 1, DataRetorno 5, Mensagem 5, Objeto 5, Status 1", ""},
        TypeCase{&meta::PaginacaoOfProtocolosoGuvdyq52, &meta::PaginacaoOfProtocolosoGuvdyq5, dc("VUZ.WebService"),
                 "PaginacaoOfProtocolosoGuvdyq5", "Itens 5, NumeroTotalDeRegistro 1", "Itens=Protocolos"},
        // smaller request namespaces
        TypeCase{&meta::CargaCancelamento3, &meta::CargaCancelamento,
                 dc("Dominio.ObjetosDeValor.WebService.CargaCancelamento"), "CargaCancelamento",
                 "DataCancelamento 5, MotivoCancelamento 5, PossuiDocumentoCancelado 1, ProtocoloCancelamento 1, "
                 "ProtocoloCarga 1",
                 ""},
        TypeCase{&meta::Veiculo3, &meta::Veiculo, dc("Dominio.ObjetosDeValor.WebService.Rest"), "Veiculo",
                 "Placa 5, Reboques 5", "Reboques=Veiculo"},
        TypeCase{&meta::Pedido6, &meta::Pedido2, dc("Dominio.ObjetosDeValor.WebService.Carga.Resumo"), "Pedido",
                 "CTe 5, NFSe 5, NumeroPedidoEmbarcador 5, Protocolo 1", "CTe=Documento NFSe=Documento"},
        TypeCase{&meta::ArrayOfPedido4, nullptr, dc("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"),
                 "ArrayOfPedido", "", ""},
        // load integration
        TypeCase{&meta::CargaSituacao2, &meta::CargaSituacao, dc("Dominio.ObjetosDeValor.WebService.Carga"),
                 "CargaSituacao", "Mensagem 5, NumeroCarga 5, ProtocoloCarga 1, SituacaoCarga 1", ""},
        TypeCase{&meta::ArrayOfDiaSemana, nullptr, dc("Dominio.ObjetosDeValor.Embarcador.Enumeradores"),
                 "ArrayOfDiaSemana", "", ""},
        // booking: required properties, in the service's own order
        TypeCase{&meta::BookingContainerDetails2, &meta::BookingContainerDetails,
                 dc("Dominio.ObjetosDeValor.WebService.Carga"), "BookingContainerDetails",
                 "EmptyGate 0, TerminalName 4, ContainerAtCY 0, ContainerNumber 4, SealNumber 4, "
                 "EmptyGateInDestination 0",
                 ""},
        // invoice and transport-document exchange
        TypeCase{&meta::Lote2, &meta::Lote, dc("Dominio.ObjetosDeValor.Embarcador.NFe"), "Lote",
                 "DataFabricacao 1, DataValidade 1, NumeroLote 5, QuantidadeLote 1", ""},
        TypeCase{&meta::ArrayOfCTe2, nullptr, dc("Dominio.ObjetosDeValor.WebService.CTe"), "ArrayOfCTe", "", ""},
        // transport-document domain
        TypeCase{&meta::ModalAereo2, &meta::ModalAereo, dc("Dominio.ObjetosDeValor.Embarcador.CTe"), "ModalAereo",
                 "ClasseTarifa 5, CodigoTarifa 5, DataPrevistaEntrega 1, Dimensao 5, Manuseios 5, NumeroMinuta 5, "
                 "NumeroOperacionalConhecimentoAereo 5, ValorTarifa 5",
                 "Manuseios=ModalAereoManuseio"},
        TypeCase{&meta::Observacao3, &meta::Observacao2, dc("Dominio.ObjetosDeValor.Embarcador.CTe"), "Observacao",
                 "Campo 5, Texto 5", ""},
        TypeCase{&meta::UnidadeMedida2, nullptr, dc("Dominio.Enumeradores"), "UnidadeMedida", "", ""},
        // load domain
        TypeCase{&meta::EDINotfis2, &meta::EDINotfis, dc("Dominio.ObjetosDeValor.Embarcador.Carga"), "EDINotfis",
                 "DataCriacaoEDI 5, EDI 5, ProtocoloCarga 1", ""},
        TypeCase{&meta::BlocoCarregamento4, &meta::BlocoCarregamento2, dc("Dominio.ObjetosDeValor.Embarcador.Carga"),
                 "BlocoCarregamento", "CodigoIntegracao 5, Descricao 5", ""},
        TypeCase{&meta::BlocoCarregamento3, &meta::BlocoCarregamento,
                 dc("Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga"), "BlocoCarregamento",
                 "Bloco 5, Codigo 1", ""},
        // orders, products, freight and taxes
        TypeCase{&meta::CentroResultado4, &meta::CentroResultado2,
                 dc("Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil"), "CentroResultado",
                 "CodigoIntegracao 5, Valor 1", ""},
        // parties and places
        TypeCase{&meta::DadosBancarios2, &meta::DadosBancarios, dc("Dominio.ObjetosDeValor.Embarcador.Pessoas"),
                 "DadosBancarios",
                 "Agencia 5, Banco 5, DigitoAgencia 5, NumeroConta 5, PortadorConta 5, TipoContaBanco 1", ""},
        TypeCase{&meta::Filial4, &meta::Filial2, dc("Dominio.ObjetosDeValor.Embarcador.Filial"), "Filial",
                 "Ativo 1, CNPJ 5, CodigoAtividade 1, CodigoIntegracao 5, Descricao 5, Endereco 5, TipoFilial 1", ""},
        TypeCase{&meta::Filial3, &meta::Filial, dc("Dominio.ObjetosDeValor"), "Filial",
                 "CNPJ 5, Codigo 1, NomeFantasia 5, RazaoSocial 5", ""},
        TypeCase{&meta::GrupoPessoa2, &meta::GrupoPessoa, dc("Dominio.ObjetosDeValor.Embarcador.Pessoas"),
                 "GrupoPessoa", "CodigoIntegracao 5, Descricao 5, ModelosVeiculares 5, TiposOperacaoes 5",
                 "ModelosVeiculares=ModeloVeicular TiposOperacaoes=TipoOperacao"},
        // fleet
        TypeCase{&meta::Modelo2, &meta::Modelo, dc("Dominio.ObjetosDeValor.Embarcador.Frota"), "Modelo",
                 "Ativo 1, CodigoFIPE 5, CodigoIntegracao 5, Descricao 5, Marca 5, NumeroEixos 1, PossuiArla32 1", ""},
        TypeCase{&meta::ArrayOfVeiculo2, nullptr, dc("Dominio.ObjetosDeValor.Embarcador.Frota"), "ArrayOfVeiculo", "",
                 ""},
        TypeCase{&meta::TipoProprietarioVeiculo, nullptr, dc("Dominio.Enumeradores"), "TipoProprietarioVeiculo", "",
                 ""}),
    [](const auto& info) { return std::string(info.param.type->name); });

// One XML name in several namespaces: each namespace finds its own class, and among the type and
// element classes of one type the look-up finds the type class. The invoice, transport-document and
// cargo-manifest units load after this one, so their copies of a shared type are never found.
TEST_F(CargasTest, ALookUpByNamespaceAndXmlNameFindsTheClassOfThisUnit) {
    struct Case {
        // The part of the namespace that dc() completes into the full one.
        const char* clr;
        const char* xmlName;
        const soap::TypeInfo* found;
    };
    // Names that occur in more than one namespace are listed with each of them: Motorista leads to
    // Motorista6 under Embarcador.Carga and to Motorista5 under ObjetosDeValor. A look-up that
    // ignored the namespace would fail one of the two.
    const Case cases[] = {
        {"Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo", &meta::Veiculo4},
        {"Dominio.ObjetosDeValor.WebService.Rest", "Veiculo", &meta::Veiculo3},
        {"Dominio.ObjetosDeValor.Embarcador.Pessoas", "Pessoa", &meta::Pessoa2},
        {"Dominio.ObjetosDeValor.Embarcador.Pessoas", "Empresa", &meta::Empresa3},
        {"Dominio.ObjetosDeValor", "Empresa", &meta::Empresa4},
        {"Dominio.ObjetosDeValor.Embarcador.Carga", "Motorista", &meta::Motorista6},
        {"Dominio.ObjetosDeValor", "Motorista", &meta::Motorista5},
        {"Dominio.ObjetosDeValor.WebService.Carga", "Pedido", &meta::Pedido7},
        {"Dominio.ObjetosDeValor.WebService.Rest.Quervana", "Pedido", &meta::Pedido5},
        {"Dominio.ObjetosDeValor.Embarcador.Localidade", "Endereco", &meta::Endereco2},
    };
    for (const Case& c : cases) EXPECT_EQ(rem.URIToClass(dc(c.clr), c.xmlName), c.found) << c.clr << " " << c.xmlName;
    // Arrays are found through URIToInfo, and here too the namespace decides: the same XML name
    // gives ArrayOfVeiculo2 for Frota and ArrayOfVeiculo for Rest.
    EXPECT_EQ(rem.URIToInfo(dc("Dominio.ObjetosDeValor.Embarcador.Frota"), "ArrayOfVeiculo"), &meta::ArrayOfVeiculo2);
    EXPECT_EQ(rem.URIToInfo(dc("Dominio.ObjetosDeValor.WebService.Rest"), "ArrayOfVeiculo"), &meta::ArrayOfVeiculo);
    // An array is registered without a class, so the class look-up gives null for a name that
    // URIToInfo has just found.
    EXPECT_EQ(rem.URIToClass(dc("Dominio.ObjetosDeValor.Embarcador.Frota"), "ArrayOfVeiculo"), nullptr);
}

// Enumeration members are written as listed, non-ASCII letters and all.
TEST_F(CargasTest, EnumerationMembersKeepTheirXmlText) {
    const soap::TypeInfo& conta = meta::TipoContaBanco;
    // Stops on a wrong count before index 2 is read below.
    ASSERT_EQ(conta.memberCount, 4);
    // The literal is split after the escape because a hexadecimal escape takes in every hex digit
    // that follows, and the next letter, a, is one.
    EXPECT_EQ(QString::fromUtf8(conta.members[2]), QString::fromUtf8("Poupan\xc3\xa7" "a"));
    // The enumerator's value is also the index of its text, so a reordered enumeration or member
    // list would write the wrong text. The enumerator is spelled without the cedilla that the XML
    // text has.
    EXPECT_EQ(int(TipoContaBanco::Poupanca), 2);
    const soap::TypeInfo& embarcacao = meta::TipoEmbarcacao;
    EXPECT_EQ(embarcacao.memberCount, 56);
    QStringList members;
    // The members are decoded from UTF-8 into a list so that one can be sought by its text,
    // wherever it stands among the 56.
    for (int i = 0; i < embarcacao.memberCount; ++i) members << QString::fromUtf8(embarcacao.members[i]);
    EXPECT_TRUE(members.contains(QString::fromUtf8("Lan\xc3\xa7" "amentoDeLinhas")));
    const soap::TypeInfo& forma = meta::FormaAverbacaoCTE;
    // Both the count and the first text are fixed, and the count has to hold before index 0 is
    // read.
    ASSERT_EQ(forma.memberCount, 2);
    EXPECT_STREQ(forma.members[0], "Definitiva");
    // The enumeration's first registry entry gives its namespace, the same one that the forma
    // parameter of AverbarCarga refers to.
    EXPECT_EQ(rem.EntriesOf(forma)[0].ns, dc("Dominio.Enumeradores"));
}

} // namespace
