// The transport-document, invoice and cargo-manifest service models of the freight-load family as
// the module's load registers them: each port with its operations, and each unit's data contracts,
// most of them the unit's own copies of the freight-load model's types.
#include "services/registration.h"

#include "platform/soap/invokable_registry.h"
#include "platform/soap/remotable_registry.h"
#include "services/cargo/WSCargas.h"
#include "services/frame/namespaces.h"
#include "services/cargomanifest/WSMDFe.h"
#include "services/invoice/WSNFe.h"
#include "services/transportdocument/WSCTe.h"
#include "tests/services/service_contract_checks.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QStringList>

using namespace services;
using namespace services::testing;

namespace {

// The namespace shared by the three ports of this program; the expected SOAP actions are built
// from it too.
const QString kTempuri = QString::fromLatin1(frame::InterfaceNamespace);
const QString kArrays = QString::fromLatin1(frame::SerializationArrays);
const QString kMessage = QString::fromLatin1(frame::MessageNamespace);

using FiscalTest = RegisteredModelsTest;

// ---- each unit as a whole ------------------------------------------------------------------

struct UnitCase {
    const char* unit;
    const soap::InterfaceInfo* port;
    const char* guid;
    // Exact totals for the unit. Adding or removing a type, an item name or an operation in a
    // contract means changing the matching number in its row.
    int classes, arraysAndEnumerations, itemNames, operations;
    const char* firstOperation;
    const char* lastOperation;
};

// GoogleTest finds this overload by the argument's type and prints the unit name with a failed
// case. Without it the message would show the raw bytes of the struct.
void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.unit; }

class FiscalUnitTest : public FiscalTest, public ::testing::WithParamInterface<UnitCase> {};

TEST_P(FiscalUnitTest, RegistersEveryTypeItemNameAndOperationOnce) {
    const UnitCase& c = GetParam();
    // Checks the type side of the unit by its totals. The rest of the test compares the port's
    // registered methods with its descriptor one by one.
    ExpectUnitRegistrations(c.unit, c.classes, c.arraysAndEnumerations, c.itemNames);

    const soap::InterfaceInfo& port = *c.port;
    const auto entry = inv.GetInterfaceEntry(port);
    ASSERT_TRUE(entry);
    // Both sizes are asserted before the loop, because it indexes two lists with the same counter
    // and the last check reads position operations - 1.
    ASSERT_EQ(port.methodCount, c.operations);
    ASSERT_EQ(entry->methods.size(), c.operations);
    // Comparing position by position demands that the methods were registered in the order of the
    // descriptor; the same names in another order would fail.
    for (int i = 0; i < c.operations; ++i) EXPECT_EQ(entry->methods[i].name, port.methods[i].name);
    EXPECT_STREQ(port.methods[0].name, c.firstOperation);
    EXPECT_STREQ(port.methods[c.operations - 1].name, c.lastOperation);
}

TEST_P(FiscalUnitTest, ThePortIsDocumentStyleWithItsGuidNamespaceEncodingAndSoapAction) {
    const UnitCase& c = GetParam();
    const soap::InterfaceInfo& port = *c.port;
    EXPECT_EQ(inv.GetInterfaceByGUID(QUuid::fromString(QLatin1String(c.guid))), &port);
    EXPECT_EQ(inv.GetInterfaceByName(port.name, c.unit), &port);
    EXPECT_EQ(inv.GetNamespaceByInterface(port), kTempuri);
    EXPECT_EQ(inv.GetEncoding(port), "utf-8");
    // The option set is compared as a whole, so an additional flag fails the test just as a
    // missing one does.
    EXPECT_EQ(inv.GetIntfInvokeOptions(port),
              unsigned(soap::ioDocument | soap::ioHasDefaultSOAPAction | soap::ioHasNamespace));
    EXPECT_TRUE(inv.GetHeaderInfoForInterface(port).isEmpty());
    // The action template carries the interface's own name.
    const QString last = QLatin1String(c.lastOperation);
    // For the invoice port the expected action is the namespace followed by
    // "INFe/VincularNotaFiscal". The last operation serves as the sample, which shows that the
    // template is filled in with the operation asked for.
    EXPECT_EQ(inv.GetActionURIOfInfo(port, last), kTempuri + QLatin1String(port.name) + "/" + last);
}

// Every operation answers under its name followed by "Result", optional and nillable, and
// registers that result as nillable in the envelopes' namespace, after its parameters.
TEST_P(FiscalUnitTest, EveryResultIsRegisteredUnderTheOperationsReturnName) {
    ExpectResultsUnderReturnNames(*GetParam().port);
}

TEST_P(FiscalUnitTest, ASecondInitializationRegistersNothingNew) {
    // The fixture has already loaded the services when these counts are taken, so the call below
    // is a repeated load and both totals must stand still.
    const int interfaces = inv.InterfaceCount(), types = rem.EntryCount();
    InicializaServicos();
    EXPECT_EQ(inv.InterfaceCount(), interfaces);
    EXPECT_EQ(rem.EntryCount(), types);
}

// The first and last operations follow the declaration order, not the alphabet: in the WSMDFe row
// "AtualizarSituacaoMDFeAquaviario" stands at index 10 of 11. Together with the counts they fix
// both ends of each method table.
INSTANTIATE_TEST_SUITE_P(
    Fiscal, FiscalUnitTest,
    ::testing::Values(UnitCase{"WSNFe", &WSNFe::meta::INFe, "{962A44B6-80C1-3A54-84D7-09A893F36BCC}", 174, 80, 32,
                               34, "BuscarNotasFiscaisVinculadas", "VincularNotaFiscal"},
                      UnitCase{"WSCTe", &WSCTe::meta::ICTe, "{34419398-8DEB-8BCA-3692-08ABF2F5E622}", 238, 111, 53,
                               42, "BuscarAverbacaoCTes", "EnviarCTe"},
                      UnitCase{"WSMDFe", &WSMDFe::meta::IMDFe, "{5C66A51F-2581-396D-29FE-2EF0CA825275}", 94, 49, 21,
                               11, "BuscarMDFes", "AtualizarSituacaoMDFeAquaviario"}),
    [](const auto& info) { return std::string(info.param.unit); });

// ---- sampled operations ----------------------------------------------------------------------

struct OperationCase {
    const soap::InterfaceInfo* port;
    const char* name;
    const soap::TypeInfo* result;
    // Each entry gives the parameter name, the attribute text expected for it and its flags as a
    // number. An empty text expects a registration without attributes.
    QList<ParamReg> registered; ///< in declaration order
    // Parameters that the operation has but for which no registration is expected. Listing them
    // makes a superfluous registration fail as well as a missing one.
    QStringList unregistered;
};

void PrintTo(const OperationCase& c, std::ostream* os) { *os << c.name; }

class FiscalOperationTest : public FiscalTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(FiscalOperationTest, RegistersItsParametersAsTheirKindsNeed) {
    const OperationCase& c = GetParam();
    // The row is checked from both sides: the registered parameters with their attributes and
    // flags, and the names that must have no registration. The result type is passed along so that
    // the operation's descriptor is covered too.
    ExpectParameterRegistrations(*c.port, c.name, c.result, c.registered, c.unregistered);
}

// Attribute texts that many rows share, built once from the dotted namespace name. A parameter
// with one of these texts has a type from that namespace, which differs from the namespace of the
// port.
const QString kEnumeradores = nsAttr("Dominio.ObjetosDeValor.Embarcador.Enumeradores");
const QString kCarga = nsAttr("Dominio.ObjetosDeValor.WebService.Carga");

// Stands apart from the two above because only the invoice rows use it; the list parameters of the
// same namespace use nsItems, which also names the list's item.
const QString kNFe = nsAttr("Dominio.ObjetosDeValor.Embarcador.NFe");

// The rows are samples that differ in their mix of parameters. BuscarCanhoto registers none at
// all, EnviarImagemCanhoto registers six and leaves four out, and EnvioNFeColeta has two lists
// whose items are plain strings. The operation name becomes the test's name, so an operation can
// appear only once in this list.
INSTANTIATE_TEST_SUITE_P(
    NFe, FiscalOperationTest,
    ::testing::Values(
        OperationCase{&WSNFe::meta::INFe, "IntegrarNotaFiscal", &WSNFe::meta::RetornoOfint2, {{"tokenXML", kNFe, 4}},
                      {}},
        OperationCase{&WSNFe::meta::INFe, "RemoverNotaFiscal", &WSNFe::meta::RetornoOfboolean2,
                      {{"notaFiscal", kCarga, 4}}, {}},
        OperationCase{&WSNFe::meta::INFe, "InformarNotasFiscaisPorNumeroControle", &WSNFe::meta::RetornoOfboolean2,
                      {{"notasFiscais", nsItems(dc("Dominio.ObjetosDeValor.Embarcador.NFe"), "NotaFiscal"), 4},
                       {"NumeroControle", "", 4}},
                      {}},
        OperationCase{&WSNFe::meta::INFe, "EnviarImagemCanhoto", &WSNFe::meta::RetornoOfboolean2,
                      {{"latitude", "", 4},
                       {"longitude", "", 4},
                       {"tokenImagem", "", 4},
                       {"dataEntregaNotaCliente", "", 4},
                       {"chaveNFe", "", 4},
                       {"cnpjCpfEmissor", "", 4}},
                      {"usuario", "canhoto", "numeroNota", "serieNota"}},
        OperationCase{&WSNFe::meta::INFe, "EnvioNFeColeta", &WSNFe::meta::RetornoOfboolean2,
                      {{"numeroOS", "", 4},
                       {"numeroContainer", "", 4},
                       {"listaLacres", nsItems(kArrays, "string"), 4},
                       {"listaChaves", nsItems(kArrays, "string"), 4}},
                      {"taraContainer"}},
        OperationCase{&WSNFe::meta::INFe, "EnviarStreamImagemCanhoto", &WSNFe::meta::RetornoOfstring2,
                      {{"imagem", nsAttr(kMessage), 0}}, {}},
        OperationCase{&WSNFe::meta::INFe, "EnviarXMLNotaFiscal", &WSNFe::meta::RetornoOfstring2,
                      {{"arquivo", nsAttr(kMessage), 0}}, {}},
        OperationCase{&WSNFe::meta::INFe, "IntegrarNotasFiscaisComAverbacaoeValePedagio", &WSNFe::meta::RetornoOfboolean2,
                      {{"protocolo", kCarga, 4},
                       {"TokensXMLNotasFiscais", nsItems(dc("Dominio.ObjetosDeValor.Embarcador.NFe"), "TokenNF"), 4},
                       {"Averbacao", nsAttr("Dominio.ObjetosDeValor.Embarcador.Carga"), 4},
                       {"ValePedagio", nsAttr("Dominio.ObjetosDeValor.MDFe"), 4}},
                      {}},
        OperationCase{&WSNFe::meta::INFe, "IntegrarNotaFiscalPorPedido", &WSNFe::meta::RetornoOfboolean2,
                      {{"Pedido", kCarga, 4}, {"TokenXMLNotaFiscal", kNFe, 4}}, {}},
        OperationCase{&WSNFe::meta::INFe, "BuscarCanhoto", &WSNFe::meta::RetornoOfCanhotoNotaFiscal6G1AQy_Sx2, {},
                      {"protocolo"}},
        OperationCase{&WSNFe::meta::INFe, "BuscarNotasPorNumeroCarga",
                      &WSNFe::meta::RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU2,
                      {{"numerosCarga", nsItems(kArrays, "string"), 4},
                       {"dataCriacaoCargaInicial", "", 4},
                       {"dataCriacaoCargaFinal", "", 4},
                       {"codigoIntegracaoFilial", "", 4},
                       {"destinatario", "", 4},
                       {"codigoTipoOperacao", "", 4}},
                      {}},
        OperationCase{&WSNFe::meta::INFe, "VincularNotaFiscal", &WSNFe::meta::RetornoOfboolean2,
                      {{"protocolo", kCarga, 4},
                       {"listaNotasFiscaisChaves",
                        nsItems(dc("Dominio.ObjetosDeValor.Embarcador.NFe"), "NotaFiscalChave"), 4}},
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The same test body runs for the transport-document port, and the prefix keeps its test names
// apart from those of the other ports. In QuitarTituloCTe the title code and both amounts are
// expected to be unregistered, while the date and the remark, which have no attribute text, are
// registered with flags 4.
INSTANTIATE_TEST_SUITE_P(
    CTe, FiscalOperationTest,
    ::testing::Values(
        OperationCase{&WSCTe::meta::ICTe, "BuscarCTes", &WSCTe::meta::RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2,
                      {{"protocolo", kCarga, 4}, {"tipoDocumentoRetorno", kEnumeradores, 0}},
                      {"inicio", "limite"}},
        OperationCase{&WSCTe::meta::ICTe, "BuscarCTesPorPeriodoTk", &WSCTe::meta::RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2,
                      {{"dataInicial", "", 4},
                       {"dataFinal", "", 4},
                       {"tipoDocumentoRetorno", kEnumeradores, 0},
                       {"codigoTipoOperacao", "", 4},
                       {"situacao", "", 4},
                       {"token", "", 4}},
                      {"inicio", "limite"}},
        OperationCase{&WSCTe::meta::ICTe, "QuitarTituloCTe", &WSCTe::meta::RetornoOfboolean2,
                      {{"dataPagamento", "", 4}, {"observacao", "", 4}},
                      {"codigoTitulo", "valorAcrescimo", "valorDesconto"}},
        OperationCase{&WSCTe::meta::ICTe, "VerificarSituacaoCTe", &WSCTe::meta::RetornoOfArrayOfSituacaoCTepIzbOyUQ2,
                      {{"chavesCTe", nsItems(kArrays, "string"), 4}}, {}},
        OperationCase{&WSCTe::meta::ICTe, "EnviarArquivoXMLCTe", &WSCTe::meta::RetornoOfstring2,
                      {{"arquivo", nsAttr(kMessage), 0}}, {}},
        OperationCase{&WSCTe::meta::ICTe, "AnularCTe", &WSCTe::meta::RetornoOfboolean2,
                      {{"dataEventoDesacordo", "", 4},
                       {"cnpjTomador", "", 4},
                       {"observacaoCTeAnulacao", "", 4},
                       {"observacaoCTeSustituicao", "", 4}},
                      {"protocoloCTe", "valorCTeSustituicao"}},
        OperationCase{&WSCTe::meta::ICTe, "IntegrarDadosCTesAnteriores", &WSCTe::meta::RetornoOfboolean2,
                      {{"protocolo", kCarga, 4},
                       {"Ctes", nsItems(dc("Dominio.ObjetosDeValor.Embarcador.CTe"), "CTe"), 4}},
                      {}},
        OperationCase{&WSCTe::meta::ICTe, "IntegrarCTesAnteriores", &WSCTe::meta::RetornoOfboolean2,
                      {{"protocolo", kCarga, 4},
                       {"TokensXMLCtes", nsItems(dc("Dominio.ObjetosDeValor.Embarcador.CTe"), "TokenCte"), 4}},
                      {}},
        OperationCase{&WSCTe::meta::ICTe, "IntegrarDadosCTeAnteriores", &WSCTe::meta::RetornoOfboolean2,
                      {{"dadosCtes", nsAttr("Dominio.ObjetosDeValor.WebService.CTe"), 4}}, {}},
        OperationCase{&WSCTe::meta::ICTe, "RetornarIntegracaoPagamento", &WSCTe::meta::RetornoOfboolean2,
                      {{"retornoIntegracaoPagamento", nsAttr("Dominio.ObjetosDeValor.Embarcador.Escrituracao"), 4}},
                      {}},
        OperationCase{&WSCTe::meta::ICTe, "BuscarCTePorChave", &WSCTe::meta::RetornoOfCTe_S2VakUsz2,
                      {{"chaveCTe", "", 4}}, {}},
        OperationCase{&WSCTe::meta::ICTe, "EnviarCTe", &WSCTe::meta::RetornoOfboolean2,
                      {{"cte", nsAttr("Dominio.ObjetosDeValor.Embarcador.CTe"), 4}}, {"protocoloCarga"}}),
    [](const auto& info) { return std::string(info.param.name); });

// In the manifest rows, tipoDocumentoRetorno, statusMDFe and arquivo are expected with flags 0 and
// the remaining registered parameters with 4. A new row has to take its number from the contract,
// since the check compares it literally.
INSTANTIATE_TEST_SUITE_P(
    MDFe, FiscalOperationTest,
    ::testing::Values(
        OperationCase{&WSMDFe::meta::IMDFe, "BuscarMDFes", &WSMDFe::meta::RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2,
                      {{"tipoDocumentoRetorno", kEnumeradores, 0}},
                      {"protocoloIntegracaoCarga", "inicio", "limite"}},
        OperationCase{&WSMDFe::meta::IMDFe, "BuscarMDFesPorPeriodo",
                      &WSMDFe::meta::RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2,
                      {{"dataInicial", "", 4}, {"dataFinal", "", 4}, {"tipoDocumentoRetorno", kEnumeradores, 0}},
                      {"inicio", "limite"}},
        OperationCase{&WSMDFe::meta::IMDFe, "EnviarArquivoXMLMDFe", &WSMDFe::meta::RetornoOfstring2,
                      {{"arquivo", nsAttr(kMessage), 0}}, {}},
        OperationCase{&WSMDFe::meta::IMDFe, "ConsultaStatusMDFePorChaveCTe", &WSMDFe::meta::RetornoOfStatusMDFeCgwIm_SdB2,
                      {{"chaveCTe", "", 4}}, {}},
        OperationCase{&WSMDFe::meta::IMDFe, "SolicitarEmissaoMDFe",
                      &WSMDFe::meta::RetornoOfProtocoloMDFeManualUBGeyIFJ2,
                      {{"mdfeManual", nsAttr("Dominio.ObjetosDeValor.WebService.MDFe"), 4}}, {}},
        OperationCase{&WSMDFe::meta::IMDFe, "AtualizarSituacaoMDFeAquaviario", &WSMDFe::meta::RetornoOfboolean2,
                      {{"chaveMDFe", "", 4},
                       {"statusMDFe", nsAttr("Dominio.Enumeradores"), 0},
                       {"protocolo", "", 4},
                       {"mensagemRetornoSefaz", "", 4},
                       {"motivo", "", 4}},
                      {"dataEvento"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the copies of the family's types --------------------------------------------------------

/// Namespace and XML name of a type's first registration: how an element or item of it is written.
QString uriOf(const soap::TypeInfo& type) {
    // A type is identified by text instead of by its descriptor's address, because each unit has
    // descriptors of its own for its copies. Two copies with the same namespace and XML name give
    // the same text and so compare equal inside shapeOf.
    const auto entries = soap::RemClassRegistry().EntriesOf(type);
    // A type without a registration is marked with "?" and its own name. It still takes part in
    // the comparison, and the mark keeps it from being mistaken for a registered one.
    return entries.isEmpty() ? QString("?") + type.name : entries[0].ns + "#" + entries[0].xmlName();
}

/// What the XML of a registered type is made of: for a class its base and its elements in order
/// (name, flags, type and item name), for an array its item type, for an enumeration its members.
QString shapeOf(const soap::RemotableEntry& entry) {
    const soap::TypeInfo& type = *entry.type;
    QStringList parts;
    switch (type.kind) {
    case soap::TypeKind::Class: {
        // Tells a type class from an element class: the first derives straight from TRemotable,
        // the second from its type class. The base is written by namespace and XML name, so the
        // element classes of two units match although their base descriptors differ.
        parts << (type.base == &soap::meta::TRemotable ? QString("TRemotable") : "element of " + uriOf(*type.base));
        // Item names are kept with the registry entry and not with the property, so they are put
        // into a map first and joined to the properties by name.
        QMap<QString, QString> items;
        for (const auto& pair : entry.propNames) items[pair.first] = pair.second;
        for (int i = 0; i < type.propCount; ++i) {
            const soap::PropInfo& prop = type.props[i];
            // One part per property: name, flags in hexadecimal, type and item name, so flags of
            // 16 would read "10". A property without an item name ends in a blank. The last two
            // values go through one arg call, which keeps a percent sign in the first from being
            // taken as the place for the second.
            parts << QString("%1 %2 %3 %4")
                         .arg(QLatin1String(prop.name))
                         .arg(prop.flags, 0, 16)
                         .arg(uriOf(*prop.type), items.value(QLatin1String(prop.name)));
        }
        break;
    }
    // For an array, base is the item type, whereas for a class it is the parent class. Code that
    // reads base must therefore look at the kind first.
    case soap::TypeKind::Array: parts << "array of " + uriOf(*type.base); break;
    case soap::TypeKind::Enumeration:
        // Members are listed in declaration order, so a copy with the same members in another
        // order counts as different.
        for (int i = 0; i < type.memberCount; ++i) parts << QString::fromUtf8(type.members[i]);
        break;
    // Types of other kinds all have the same shape, so for them the comparison only shows that
    // both sides are of such a kind.
    default: parts << "scalar"; break;
    }
    return parts.join("; ");
}

struct CopiesCase {
    const char* unit;
    // The order matters: the first unit in the list must be the one whose class the registry's
    // look-up finds, since the test expects the first namesake there.
    QStringList earlierUnits; ///< loaded before it, in order
    // Only XML names are listed, while the test tells types apart by namespace and name. "Pedido"
    // can therefore be the transport-document unit's own type although the earlier units have a
    // "Pedido" in another namespace.
    QStringList ownTypes;     ///< the XML names of the types that no earlier unit declares
};

void PrintTo(const CopiesCase& c, std::ostream* os) { *os << c.unit; }

class FiscalCopiesTest : public FiscalTest, public ::testing::WithParamInterface<CopiesCase> {};

// A copy has the XML name, namespace, elements, flags, item names and members of the type it
// copies, and is a class of its own unit; the look-up by namespace and XML name keeps finding the
// first unit's class. The types that only this unit declares are exactly those listed.
TEST_P(FiscalCopiesTest, EveryCopyIsWrittenLikeTheTypeItCopies) {
    const CopiesCase& c = GetParam();
    // Each key collects the registrations of all earlier units, for instance the type class and
    // element class of WSCargas followed by those of WSNFe. The units are read in list order, so
    // positions 0 and 1 belong to the first unit that has the type.
    QMap<QString, QList<soap::RemotableEntry>> earlier; // by namespace#XML name, in registration order
    for (const QString& unit : c.earlierUnits)
        for (const auto& entry : rem.EntriesOfUnit(unit)) earlier[entry.ns + "#" + entry.xmlName()] << entry;

    // Counts how often this unit has used a key so far. The count serves as the position among the
    // namesakes, which pairs a type class with a type class and an element class with an element
    // class; this relies on the units registering both in the same order.
    QMap<QString, int> seen;
    QStringList own;
    int copies = 0;
    for (const auto& entry : rem.EntriesOfUnit(c.unit)) {
        EXPECT_STREQ(entry.type->unitName, c.unit);
        const QString uri = entry.ns + "#" + entry.xmlName();
        const int index = seen[uri]++; // 0: the type class, 1: its element class
        const auto namesakes = earlier.value(uri);
        if (namesakes.isEmpty()) {
            // A type that no earlier unit has is noted at its first entry only. CanhotoAvulso2 and
            // CanhotoAvulso share one key in WSNFe, so the name enters the list once and not
            // twice.
            if (index == 0) own << entry.xmlName();
            continue;
        }
        // Stops before namesakes[index] would read past the end, which happens when this unit has
        // more entries for a key than all the earlier units together.
        ASSERT_GT(namesakes.size(), index) << uri.toStdString();
        // The texts are compared with the namesake in the same position. Since they hold base,
        // properties, flags and item names in order, a failure prints both versions in full and
        // shows where they part.
        EXPECT_EQ(shapeOf(entry), shapeOf(namesakes[index])) << uri.toStdString();
        // The expected class is the first namesake even when the current entry is an element
        // class, because the look-up has one answer for a namespace and XML name, and a later unit
        // must not take it over.
        EXPECT_EQ(rem.URIToInfo(entry.ns, entry.xmlName()), namesakes[0].type) << uri.toStdString();
        ++copies;
    }
    // Keeps the test from passing with nothing compared, for example when the name of an earlier
    // unit is misspelled and its list of entries comes back empty.
    EXPECT_GT(copies, 0);
    // Both lists are sorted because the rows group the names differently from the registration
    // order. Sorting keeps duplicates, so a name that is collected twice still has to be listed
    // twice.
    own.sort();
    QStringList expected = c.ownTypes;
    expected.sort();
    EXPECT_EQ(own, expected);
}

// Each row names all units loaded before its own, so the list grows from WSCargas alone to three
// units for WSMDFe. A type that moves into an earlier unit has to leave the later row, because it
// then counts as a copy there.
INSTANTIATE_TEST_SUITE_P(
    Fiscal, FiscalCopiesTest,
    ::testing::Values(
        CopiesCase{"WSNFe",
                   {"WSCargas"},
                   {"CanhotoAvulso", "CanhotoNotaFiscal", "NotaFiscalChave", "TokenNF", "ArrayOfCanhoto",
                    "ArrayOfCanhotoAvulso", "ArrayOfNotaFiscalChave", "ArrayOfTokenNF", "DadosNotaFiscal",
                    "ArrayOfDadosNotaFiscal", "ValePedagio", "PaginacaoOfCanhoto6G1AQy_Sx",
                    "PaginacaoOfCanhotoAvulso6G1AQy_Sx", "PaginacaoOfDadosNotaFiscalgj5B5PAD",
                    "PaginacaoOfNotaFiscal6G1AQy_Sx", "RetornoOfCanhotoNotaFiscal6G1AQy_Sx",
                    "RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU", "RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU",
                    "RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU",
                    "RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU", "TipoCompraValePedagio", "StatusNfe",
                    "TipoNotaFiscalIntegrada", "StreamBody"}},
        CopiesCase{
        "WSCTe",
        {"WSCargas", "WSNFe"},
        {"CampoCCe", "CamposCCe", "CCe", "CTeAverbacao", "CTeComplementar", "CTeFatura", "DadosCTes",
         "DadosDoMercante", "Faturas", "FaturasCTe", "RequestAnulacaoGerencial", "SituacaoCTe", "Titulo",
         "ArrayOfCampoCCe", "ArrayOfCTeAverbacao", "ArrayOfCTeComplementar", "ArrayOfCTeFatura", "ArrayOfFaturas",
         "ArrayOfSituacaoCTe", "ArrayOfTitulo", "ApoliceSeguro", "DadosAverbacao", "Seguradora", "TokenCte",
         "ArrayOfDadosAverbacao", "ArrayOfTokenCte", "Ocorrencia", "Pedido", "ArrayOfPedido",
         "RetornoIntegracaoPagamento", "PaginacaoOfCTeAverbacaopIzbOyUQ", "PaginacaoOfCTeComplementarpIzbOyUQ",
         "PaginacaoOfCTeFaturapIzbOyUQ", "PaginacaoOfCTepIzbOyUQ", "PaginacaoOfTitulopIzbOyUQ",
         "RetornoOfArrayOfDadosAverbacao_S2VakUsz", "RetornoOfArrayOfSituacaoCTepIzbOyUQ", "RetornoOfCTe_S2VakUsz",
         "RetornoOfCTepIzbOyUQ", "RetornoOfDocumentosCTepIzbOyUQ", "RetornoOfFaturasCTepIzbOyUQ",
         "RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU", "RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU",
         "RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU", "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU",
         "RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU", "IntegradoraAverbacao", "StatusCCe",
         "TipoCampoCCe", "ResponsavelSeguro", "SeguradoraAverbacao", "SituacaoAverbacaoFechamento",
         "SituacaoDocumento", "SituacaoFatura", "StatusTitulo", "TipoDocumentoRetorno"}},
        CopiesCase{"WSMDFe",
                   {"WSCargas", "WSNFe", "WSCTe"},
                   {"MDFe", "MDFeAquaviario", "MDFeManual", "ProtocoloMDFeManual", "ArrayOfMDFe", "CIOT", "ArrayOfCIOT",
                    "ArrayOfValePedagio", "PaginacaoOfMDFeUBGeyIFJ", "RetornoOfMDFeUBGeyIFJ",
                    "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU", "RetornoOfProtocoloMDFeManualUBGeyIFJ",
                    "RetornoOfStatusMDFeCgwIm_SdB", "ArrayOfTerminalPorto", "TipoModalMDFe"}}),
    [](const auto& info) { return std::string(info.param.unit); });

// ---- sampled types and names ------------------------------------------------------------------

class FiscalTypeTest : public FiscalTest, public ::testing::WithParamInterface<TypeCase> {};

// A class is registered under its own name, with the XML name as external name where they differ.
TEST_P(FiscalTypeTest, IsRegisteredUnderItsXmlNameWithItsPropertiesInOrder) {
    // The shared check receives the whole row: type class, element class, namespace, XML name, the
    // properties or members in order, and the item names. Everything is compared as text, so a row
    // has to spell each name exactly as it is registered.
    ExpectRegisteredAs(GetParam());
}

// The second value of a row is the element class; it is null for arrays and enumerations, which
// have none. ArrayOfNotaFiscal and ArrayOfNotaFiscal2 show why a row carries its namespace: both
// have the XML name "ArrayOfNotaFiscal" and differ in nothing else here.
INSTANTIATE_TEST_SUITE_P(
    NFe, FiscalTypeTest,
    ::testing::Values(
        TypeCase{&WSNFe::meta::ValePedagio2, &WSNFe::meta::ValePedagio, dc("Dominio.ObjetosDeValor.MDFe"),
                 "ValePedagio",
                 "CNPJFornecedor 5, CNPJResponsavel 5, CodigoAgendamentoPorto 5, NumeroComprovante 5, "
                 "QuantidadeEixos 1, TipoCompra 5, ValorValePedagio 1",
                 ""},
        TypeCase{&WSNFe::meta::NotaFiscalChave2, &WSNFe::meta::NotaFiscalChave,
                 dc("Dominio.ObjetosDeValor.Embarcador.NFe"), "NotaFiscalChave",
                 "ChaveNFe 5, NumeroFatura 5, Status 1, TipoNotaFiscalIntegrada 1", ""},
        TypeCase{&WSNFe::meta::TokenNF2, &WSNFe::meta::TokenNF, dc("Dominio.ObjetosDeValor.Embarcador.NFe"), "TokenNF",
                 "AverbacaoNF 5, TipoNotaFiscalIntegrada 1, Token 5", ""},
        TypeCase{&WSNFe::meta::CanhotoAvulso2, &WSNFe::meta::CanhotoAvulso,
                 dc("Dominio.ObjetosDeValor.Embarcador.NFe"), "CanhotoAvulso",
                 "DataEmissao 5, Destinatario 5, Numero 1, PDF 5, SituacaoCanhoto 1", ""},
        TypeCase{&WSNFe::meta::DadosNotaFiscal2, &WSNFe::meta::DadosNotaFiscal,
                 dc("Dominio.ObjetosDeValor.WebService.NFe"), "DadosNotaFiscal",
                 "Chave 5, CodigoIntegracaoDestinatario 5, CodigoIntegracaoEmitente 5, Numero 1, NumeroCarga 5, "
                 "Serie 5",
                 ""},
        TypeCase{&WSNFe::meta::PaginacaoOfCanhoto6G1AQy_Sx2, &WSNFe::meta::PaginacaoOfCanhoto6G1AQy_Sx,
                 dc("VUZ.WebService"), "PaginacaoOfCanhoto6G1AQy_Sx", "Itens 5, NumeroTotalDeRegistro 1",
                 "Itens=Canhoto"},
        TypeCase{&WSNFe::meta::RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU2,
                 &WSNFe::meta::RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU, dc("VUZ.WebService"),
                 "RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU",
                 "CodigoMensagem 1, DataRetorno 5, Mensagem 5, Objeto 5, Status 1", ""},
        TypeCase{&WSNFe::meta::ArrayOfCanhoto, nullptr, dc("Dominio.ObjetosDeValor.Embarcador.NFe"), "ArrayOfCanhoto",
                 "", ""},
        TypeCase{&WSNFe::meta::ArrayOfNotaFiscal, nullptr, dc("Dominio.ObjetosDeValor.Embarcador.NFe"),
                 "ArrayOfNotaFiscal", "", ""},
        TypeCase{&WSNFe::meta::ArrayOfNotaFiscal2, nullptr, dc("Dominio.ObjetosDeValor.WebService.Carga"),
                 "ArrayOfNotaFiscal", "", ""},
        TypeCase{&WSNFe::meta::UnidadeMedida, nullptr, dc("Dominio.Enumeradores"), "UnidadeMedida",
                 "M3, KG, TON, UN, LT, MMBTU, M3_ST", ""},
        TypeCase{&WSNFe::meta::TipoCompraValePedagio, nullptr, dc("Dominio.Enumeradores"), "TipoCompraValePedagio",
                 "Nenhum, Cartao, Tag, Cupom", ""},
        TypeCase{&WSNFe::meta::StatusNfe, nullptr, dc("Dominio.ObjetosDeValor.Embarcador.Enumeradores"), "StatusNfe",
                 "Autorizado, Cancelado", ""},
        TypeCase{&WSNFe::meta::TipoNotaFiscalIntegrada, nullptr, dc("Dominio.ObjetosDeValor.Embarcador.Enumeradores"),
                 "TipoNotaFiscalIntegrada", "Faturamento, RemessaPallet", ""}),
    [](const auto& info) { return std::string(info.param.type->name) + "_" + std::to_string(info.index); });

// The list properties of these rows have their item names in the last string, which covers plain
// items such as string and int as well as classes such as CIOT. In RetornoOfStatusMDFeCgwIm_SdB
// the property Objeto has 1, while the other envelope rows of this program have 5.
INSTANTIATE_TEST_SUITE_P(
    MDFe, FiscalTypeTest,
    ::testing::Values(
        TypeCase{&WSMDFe::meta::MDFe2, &WSMDFe::meta::MDFe, dc("Dominio.ObjetosDeValor.WebService.MDFe"), "MDFe",
                 "Chave 5, ChavesDeCTe 5, DataAutorizacao 1, DataEmissao 5, Numero 1, PDF 5, Protocolo 1, "
                 "ProtocoloAutorizacao 5, ProtocolosDeCTe 5, Serie 1, StatusMDFe 1, TransportadoraEmitente 5, "
                 "UFDestino 5, UFOrigem 5, XML 5, XMLAutorizacao 5",
                 "ChavesDeCTe=string ProtocolosDeCTe=int"},
        TypeCase{&WSMDFe::meta::MDFeAquaviario2, &WSMDFe::meta::MDFeAquaviario,
                 dc("Dominio.ObjetosDeValor.WebService.MDFe"), "MDFeAquaviario",
                 "Destino 5, MDFe 5, Origem 5, PortoDesembarque 5, PortoEmbarque 5, TerminaisDestino 5, "
                 "TerminaisOrigem 5, TipoModalMDFe 1, TransportadoraEmitente 5, UsarDadosCTe 1, UsarSeguroCTe 1, "
                 "Viagem 5",
                 "TerminaisDestino=TerminalPorto TerminaisOrigem=TerminalPorto"},
        TypeCase{&WSMDFe::meta::MDFeManual2, &WSMDFe::meta::MDFeManual, dc("Dominio.ObjetosDeValor.WebService.MDFe"),
                 "MDFeManual", "ListaCIOT 5, ListaValePedagio 5, Motoristas 5, ProtocolosDasCargas 5, Veiculo 5",
                 "ListaCIOT=CIOT ListaValePedagio=ValePedagio Motoristas=Motorista ProtocolosDasCargas=int"},
        TypeCase{&WSMDFe::meta::ProtocoloMDFeManual2, &WSMDFe::meta::ProtocoloMDFeManual,
                 dc("Dominio.ObjetosDeValor.WebService.MDFe"), "ProtocoloMDFeManual", "protocoloMDFeManual 1", ""},
        TypeCase{&WSMDFe::meta::CIOT2, &WSMDFe::meta::CIOT, dc("Dominio.ObjetosDeValor.MDFe"), "CIOT",
                 "CNPJCPFResponsavel 5, Numero 5", ""},
        TypeCase{&WSMDFe::meta::PaginacaoOfMDFeUBGeyIFJ2, &WSMDFe::meta::PaginacaoOfMDFeUBGeyIFJ, dc("VUZ.WebService"),
                 "PaginacaoOfMDFeUBGeyIFJ", "Itens 5, NumeroTotalDeRegistro 1", "Itens=MDFe"},
        TypeCase{&WSMDFe::meta::RetornoOfStatusMDFeCgwIm_SdB2, &WSMDFe::meta::RetornoOfStatusMDFeCgwIm_SdB,
                 dc("VUZ.WebService"), "RetornoOfStatusMDFeCgwIm_SdB",
                 "CodigoMensagem 1, DataRetorno 5, Mensagem 5, Objeto 1, Status 1", ""},
        TypeCase{&WSMDFe::meta::ArrayOfTerminalPorto, nullptr, dc("Dominio.ObjetosDeValor.Embarcador.Carga"),
                 "ArrayOfTerminalPorto", "", ""},
        TypeCase{&WSMDFe::meta::ArrayOfValePedagio, nullptr, dc("Dominio.ObjetosDeValor.MDFe"), "ArrayOfValePedagio",
                 "", ""},
        TypeCase{&WSMDFe::meta::TipoModalMDFe, nullptr, dc("Dominio.ObjetosDeValor.Embarcador.Enumeradores"),
                 "TipoModalMDFe", "Todos, Rodoviario, Aquaviario", ""}),
    [](const auto& info) { return std::string(info.param.type->name) + "_" + std::to_string(info.index); });

// CTeComplementar3 and CTeComplementar4 are two types with one XML name in two namespaces, each
// with its own element class, so a row must pair them correctly: 3 with CTeComplementar and 4 with
// CTeComplementar2. The row index in the test name keeps the names distinct even if a type were
// listed twice.
INSTANTIATE_TEST_SUITE_P(
    CTe, FiscalTypeTest,
    ::testing::Values(
        TypeCase{&WSCTe::meta::RetornoIntegracaoPagamento2, &WSCTe::meta::RetornoIntegracaoPagamento,
                 dc("Dominio.ObjetosDeValor.Embarcador.Escrituracao"), "RetornoIntegracaoPagamento",
                 "MensagemRetorno 5, ProcessadoSucesso 1, ProtolocoIntegracao 1", ""},
        TypeCase{&WSCTe::meta::DadosAverbacao2, &WSCTe::meta::DadosAverbacao,
                 dc("Dominio.ObjetosDeValor.Embarcador.CTe"), "DadosAverbacao",
                 "Adicional 1, ApoliceSeguroAverbacao 5, Averbacao 5, CTe 5, ChaveCTe 5, ChaveNFe 5, "
                 "CodigoIntegracao 1, CodigoRetorno 5, DataRetorno 5, Desconto 1, Forma 1, IOF 1, MensagemRetorno 5, "
                 "NumeroCarga 5, NumeroOS 5, NummeroBooking 5, Percentual 5, Protocolo 5, SeguradoraAverbacao 1, "
                 "SituacaoFechamento 1, Status 1, Tipo 1, tentativasIntegracao 1",
                 ""},
        TypeCase{&WSCTe::meta::CTeFatura2, &WSCTe::meta::CTeFatura, dc("Dominio.ObjetosDeValor.WebService.CTe"),
                 "CTeFatura",
                 "Banco 5, Chave 5, DataEmissao 5, DataEmissaoFatura 5, DataEmissaoFaturaFormatado 5, "
                 "DataEmissaoFormatado 5, DataVencimento 5, DataVencimentoFormatado 5, Desconto 1, Empresa 5, "
                 "Favorecido 5, Numero 1, NumeroBoleto 5, NumeroControle 5, NumeroFaturaAgrupado 1, "
                 "NumeroFaturaIndividual 1, PDFBoleto 5, PDFCTe 5, PDFFatura 5, Protocolo 1, SituacaoFatura 5, "
                 "ValorAgrupado 1, ValorIndividual 1, ValorTotal 1, Viagem 5",
                 ""},
        TypeCase{&WSCTe::meta::CTeComplementar3, &WSCTe::meta::CTeComplementar,
                 dc("Dominio.ObjetosDeValor.WebService.CTe"), "CTeComplementar",
                 "CTe 5, Ocorrencia 5, ProtocoloCTeComplementado 1", ""},
        TypeCase{&WSCTe::meta::CTeComplementar4, &WSCTe::meta::CTeComplementar2,
                 dc("Dominio.ObjetosDeValor.Embarcador.CTe"), "CTeComplementar", "ChaveCTeComplementado 5", ""},
        TypeCase{&WSCTe::meta::Ocorrencia2, &WSCTe::meta::Ocorrencia,
                 dc("Dominio.ObjetosDeValor.WebService.Ocorrencia"), "Ocorrencia",
                 "CPFResponsavel 5, CodigoIntegracao 5, Descricao 5, NomeResponsavel 5, NumeroCargaEmbarcador 5, "
                 "NumeroOcorrencia 1, Pedidos 5, Protocolo 1, ProtocoloCarga 1",
                 "Pedidos=Pedido"},
        TypeCase{&WSCTe::meta::RetornoOfArrayOfDadosAverbacao_S2VakUsz2,
                 &WSCTe::meta::RetornoOfArrayOfDadosAverbacao_S2VakUsz, dc("VUZ.WebService"),
                 "RetornoOfArrayOfDadosAverbacao_S2VakUsz",
                 "CodigoMensagem 1, DataRetorno 5, Mensagem 5, Objeto 5, Status 1", "Objeto=DadosAverbacao"},
        TypeCase{&WSCTe::meta::StreamBody, nullptr, kMessage, "StreamBody", "", ""},
        TypeCase{&WSCTe::meta::ArrayOfCTe, nullptr, dc("Dominio.ObjetosDeValor.WebService.CTe"), "ArrayOfCTe", "",
                 ""},
        TypeCase{&WSCTe::meta::ArrayOfCTe2, nullptr, dc("Dominio.ObjetosDeValor.Embarcador.CTe"), "ArrayOfCTe", "",
                 ""},
        TypeCase{&WSCTe::meta::SituacaoFatura, nullptr, dc("Dominio.ObjetosDeValor.Embarcador.Enumeradores"),
                 "SituacaoFatura",
                 "EmAntamento, Fechado, Cancelado, Liquidado, EmFechamento, EmCancelamento, SemRegraAprovacao, "
                 "AguardandoAprovacao, AprovacaoRejeitada",
                 ""},
        TypeCase{&WSCTe::meta::StatusTitulo, nullptr, dc("Dominio.ObjetosDeValor.Embarcador.Enumeradores"),
                 "StatusTitulo", "Todos, EmAberto, Atrazada, Quitada, Cancelado, EmNegociacao, Bloqueado", ""},
        TypeCase{&WSCTe::meta::IntegradoraAverbacao, nullptr, dc("Dominio.Enumeradores"), "IntegradoraAverbacao",
                 "NaoDefinido, ATM, Quorum, PortoSeguro, ELT, Senig", ""},
        TypeCase{&WSCTe::meta::SeguradoraAverbacao, nullptr, dc("Dominio.ObjetosDeValor.Embarcador.Enumeradores"),
                 "SeguradoraAverbacao", "NaoDefinido, ATM, Bradesco, PortoSeguro, ELT, Senig", ""}),
    [](const auto& info) { return std::string(info.param.type->name) + "_" + std::to_string(info.index); });

// The unit's own numbering of the family's types: each class name stands for the type the unit
// gives it, whichever number the freight-load model (or the unit that declares it first) gives that
// type.
TEST_F(FiscalTest, EachUnitNumbersTheFamilysTypesItsOwnWay) {
    struct Case {
        // The class under test, from one of the three fiscal units; its number has a meaning only
        // inside that unit.
        const soap::TypeInfo* type;
        const char* clr;
        const char* xmlName;
        // Not necessarily a freight-load class: ValePedagio2 of the manifest unit points to the
        // invoice unit, and TipoDocumentoRetorno to the transport-document unit. It may be a type
        // class, an element class, an array or an enumeration.
        const soap::TypeInfo* first; ///< the class of that type of the first unit that declares it
    };
    // Equal numbers do not mean equal types. WSNFe's NotaFiscal4 stands for WSCargas's
    // NotaFiscal5, while WSCargas's NotaFiscal4 is the type that WSNFe calls NotaFiscal3. Code
    // carried over from one unit to another has to be translated through pairs like these and not
    // by the class name.
    const Case cases[] = {
        {&WSNFe::meta::NotaFiscal3, "Dominio.ObjetosDeValor.WebService.Carga", "NotaFiscal", &WSCargas::meta::NotaFiscal4},
        {&WSNFe::meta::NotaFiscal4, "Dominio.ObjetosDeValor.Embarcador.NFe", "NotaFiscal", &WSCargas::meta::NotaFiscal5},
        {&WSNFe::meta::ArrayOfNotaFiscal, "Dominio.ObjetosDeValor.Embarcador.NFe", "ArrayOfNotaFiscal",
         &WSCargas::meta::ArrayOfNotaFiscal2},
        {&WSNFe::meta::ArrayOfNotaFiscal2, "Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfNotaFiscal",
         &WSCargas::meta::ArrayOfNotaFiscal},
        {&WSNFe::meta::Pedido2, "Dominio.ObjetosDeValor.WebService.Carga", "Pedido", &WSCargas::meta::Pedido7},
        {&WSNFe::meta::Pedido, "Dominio.ObjetosDeValor.WebService.Carga", "Pedido", &WSCargas::meta::Pedido3},
        {&WSNFe::meta::Protocolos4, "Dominio.ObjetosDeValor.WebService.Carga", "Protocolos", &WSCargas::meta::Protocolos4},
        {&WSNFe::meta::ArrayOfProtocolos, "Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfProtocolos",
         &WSCargas::meta::ArrayOfProtocolos2},
        {&WSNFe::meta::Motorista2, "Dominio.ObjetosDeValor.Embarcador.Carga", "Motorista", &WSCargas::meta::Motorista6},
        {&WSNFe::meta::CentroResultado2, "Dominio.ObjetosDeValor.Embarcador.Financeiro", "CentroResultado",
         &WSCargas::meta::CentroResultado3},
        {&WSNFe::meta::Produto2, "Dominio.ObjetosDeValor.Embarcador.Pedido", "Produto", &WSCargas::meta::Produto3},
        {&WSNFe::meta::Filial2, "Dominio.ObjetosDeValor.Embarcador.Filial", "Filial", &WSCargas::meta::Filial4},
        {&WSNFe::meta::Empresa3, "Dominio.ObjetosDeValor.Embarcador.Pessoas", "Empresa", &WSCargas::meta::Empresa3},
        {&WSNFe::meta::Empresa4, "Dominio.ObjetosDeValor", "Empresa", &WSCargas::meta::Empresa4},
        {&WSNFe::meta::Veiculo2, "Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo", &WSCargas::meta::Veiculo4},
        {&WSMDFe::meta::Empresa3, "Dominio.ObjetosDeValor", "Empresa", &WSCargas::meta::Empresa4},
        {&WSMDFe::meta::Empresa, "Dominio.ObjetosDeValor", "Empresa", &WSCargas::meta::Empresa2},
        {&WSMDFe::meta::Empresa4, "Dominio.ObjetosDeValor.Embarcador.Pessoas", "Empresa", &WSCargas::meta::Empresa3},
        {&WSMDFe::meta::Empresa2, "Dominio.ObjetosDeValor.Embarcador.Pessoas", "Empresa", &WSCargas::meta::Empresa},
        {&WSMDFe::meta::UnidadeMedida, "Dominio.Enumeradores", "UnidadeMedida", &WSCargas::meta::UnidadeMedida2},
        {&WSMDFe::meta::ArrayOfMotorista, "Dominio.ObjetosDeValor.Embarcador.Carga", "ArrayOfMotorista",
         &WSCargas::meta::ArrayOfMotorista2},
        {&WSMDFe::meta::ArrayOfVeiculo, "Dominio.ObjetosDeValor.Embarcador.Frota", "ArrayOfVeiculo",
         &WSCargas::meta::ArrayOfVeiculo2},
        {&WSMDFe::meta::ValePedagio2, "Dominio.ObjetosDeValor.MDFe", "ValePedagio", &WSNFe::meta::ValePedagio2},
        {&WSMDFe::meta::TipoDocumentoRetorno, "Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoDocumentoRetorno",
         &WSCTe::meta::TipoDocumentoRetorno},
        {&WSCTe::meta::Protocolos2, "Dominio.ObjetosDeValor.WebService.Carga", "Protocolos", &WSCargas::meta::Protocolos4},
        {&WSCTe::meta::CTe4, "Dominio.ObjetosDeValor.WebService.CTe", "CTe", &WSCargas::meta::CTe4},
        {&WSCTe::meta::CTe2, "Dominio.ObjetosDeValor.WebService.CTe", "CTe", &WSCargas::meta::CTe},
        {&WSCTe::meta::CTe3, "Dominio.ObjetosDeValor.Embarcador.CTe", "CTe", &WSCargas::meta::CTe3},
        {&WSCTe::meta::NotaFiscal2, "Dominio.ObjetosDeValor.Embarcador.CTe", "NotaFiscal", &WSCargas::meta::NotaFiscal6},
        {&WSCTe::meta::Observacao4, "Dominio.ObjetosDeValor.CTe", "Observacao", &WSCargas::meta::Observacao4},
        {&WSCTe::meta::Observacao2, "Dominio.ObjetosDeValor.CTe", "Observacao", &WSCargas::meta::Observacao},
        {&WSCTe::meta::Motorista4, "Dominio.ObjetosDeValor.Embarcador.Carga", "Motorista", &WSCargas::meta::Motorista6},
        {&WSCTe::meta::Motorista3, "Dominio.ObjetosDeValor", "Motorista", &WSCargas::meta::Motorista5},
        {&WSCTe::meta::ArrayOfMotorista, "Dominio.ObjetosDeValor.Embarcador.Carga", "ArrayOfMotorista",
         &WSCargas::meta::ArrayOfMotorista2},
        {&WSCTe::meta::CentroResultado3, "Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil", "CentroResultado",
         &WSCargas::meta::CentroResultado4},
        {&WSCTe::meta::CentroResultado4, "Dominio.ObjetosDeValor.Embarcador.Financeiro", "CentroResultado",
         &WSCargas::meta::CentroResultado3},
        {&WSCTe::meta::Empresa2, "Dominio.ObjetosDeValor.Embarcador.Pessoas", "Empresa", &WSCargas::meta::Empresa3},
        {&WSCTe::meta::Veiculo2, "Dominio.ObjetosDeValor.Embarcador.Frota", "Veiculo", &WSCargas::meta::Veiculo4},
        {&WSCTe::meta::ArrayOfVeiculo, "Dominio.ObjetosDeValor.Embarcador.Frota", "ArrayOfVeiculo",
         &WSCargas::meta::ArrayOfVeiculo2},
    };
    for (const Case& c : cases) {
        const auto entries = rem.EntriesOf(*c.type);
        // Leaves the test at the first class without exactly one registration, since entries[0] is
        // read next. The type name in the messages tells which row failed.
        ASSERT_EQ(entries.size(), 1) << c.type->name;
        EXPECT_EQ(entries[0].ns, dc(c.clr)) << c.type->name;
        EXPECT_EQ(entries[0].xmlName(), QLatin1String(c.xmlName)) << c.type->name;
        // A look-up by namespace and XML name finds the type class of the unit loaded first.
        const bool element = c.first->kind == soap::TypeKind::Class && c.first->base != &soap::meta::TRemotable;
        // For an element class the look-up gives its type class, which is its base. The rows for
        // Pedido show it: WSCargas's Pedido3 is an element class, so both that row and the one for
        // Pedido7 expect Pedido7. The kind is tested first because the base of an array is its
        // item type.
        EXPECT_EQ(rem.URIToInfo(dc(c.clr), c.xmlName), element ? c.first->base : c.first) << c.type->name;
        // The copy must be a descriptor of its own; if both names led to the same object, the
        // comparisons above would prove nothing about the unit.
        EXPECT_NE(c.type, c.first);
    }
}

/// The XML elements that a filled object writes: the properties of its class in declaration order
/// whose presence flag is set, under the namespace and XML name of the class's registration.
QStringList writtenElements(const soap::TypeInfo& type, const QMap<QString, bool>& present) {
    // The list is worked out from the class description and the presence flags, and no XML is
    // produced here. TypeToURI fills both strings from the registration, so the services must have
    // been loaded before.
    QString ns, xmlName;
    soap::RemClassRegistry().TypeToURI(type, ns, xmlName);
    QStringList elements;
    // The loop follows the descriptor, so the order comes from the declaration and not from the
    // map. A property that is missing from the map counts as absent, which means that a newly
    // filled property also needs a line in the matching present function.
    for (int i = 0; i < type.propCount; ++i)
        if (present.value(QLatin1String(type.props[i].name)))
            elements << ns + "#" + xmlName + "/" + QLatin1String(type.props[i].name);
    return elements;
}

// A template, because the order classes of the two units have no common base with these setters.
// Both objects thus receive the same values from one place.
template <class Order>
void fillOrder(Order& order) {
    // The calls do not follow the property order: Temperatura is set first and yet expected last
    // in the result. The order of the setters therefore has no influence on the elements.
    order.SetTemperatura("-18");
    order.SetNumeroPedido("PED-0001");
    order.SetProtocolo(4711);
    order.SetCNPJsDestinatariosNaoAutorizados({"01234567000189", "98765432000198"});
    order.SetExecaoCap(true);
    // Each unit has its own enumeration type, so the member is named through the return type of
    // the getter. This compiles only while the getter returns the enumeration by value, as a
    // reference type cannot be used before "::".
    order.SetFormaAverbacaoCTE(decltype(order.FormaAverbacaoCTE())::Provisoria);
}

template <class Order>
QMap<QString, bool> presentInOrder(const Order& order) {
    // Holds ten flags, of which fillOrder sets six. CodigoBooking, Observacao, TipoServicoCarga
    // and ViagemJaFoiFinalizada stay unset, so a flag that is true without its setter having been
    // called would add an element and fail the test.
    return {
        {"CNPJsDestinatariosNaoAutorizados", order.HasCNPJsDestinatariosNaoAutorizados()},
        {"CodigoBooking", order.HasCodigoBooking()},
        {"ExecaoCap", order.HasExecaoCap()},
        {"FormaAverbacaoCTE", order.HasFormaAverbacaoCTE()},
        {"NumeroPedido", order.HasNumeroPedido()},
        {"Observacao", order.HasObservacao()},
        {"Protocolo", order.HasProtocolo()},
        {"Temperatura", order.HasTemperatura()},
        {"TipoServicoCarga", order.HasTipoServicoCarga()},
        {"ViagemJaFoiFinalizada", order.HasViagemJaFoiFinalizada()},
    };
}

// An order of the invoice model filled like one of the freight-load model writes the same elements
// in the same order under the same namespace, and reads back the same values.
TEST_F(FiscalTest, AnInvoiceOrderFilledLikeAFreightLoadOrderWritesTheSameElements) {
    WSNFe::Pedido2 nfe;
    WSCargas::Pedido7 cargas;
    fillOrder(nfe);
    fillOrder(cargas);
    // Each object is paired with the descriptor of its own class, Pedido2 here and Pedido7 below.
    // The two lists can only match if both registrations give the same namespace and XML name and
    // both declare the properties in the same order.
    const QStringList elements = writtenElements(WSNFe::meta::Pedido2, presentInOrder(nfe));
    EXPECT_EQ(elements, writtenElements(WSCargas::meta::Pedido7, presentInOrder(cargas)));
    const QString order = dc("Dominio.ObjetosDeValor.WebService.Carga") + "#Pedido/";
    // The literal list is needed besides the comparison of the two units, which would also hold if
    // both were wrong in the same way or both lists were empty.
    EXPECT_EQ(elements, QStringList({order + "CNPJsDestinatariosNaoAutorizados", order + "ExecaoCap",
                                     order + "FormaAverbacaoCTE", order + "NumeroPedido", order + "Protocolo",
                                     order + "Temperatura"}));
    EXPECT_EQ(nfe.CNPJsDestinatariosNaoAutorizados(), cargas.CNPJsDestinatariosNaoAutorizados());
    // The two enumerations are different types and cannot be compared directly. As numbers they
    // also show that the member has the same position in both units.
    EXPECT_EQ(int(nfe.FormaAverbacaoCTE()), int(cargas.FormaAverbacaoCTE()));
    EXPECT_EQ(nfe.Protocolo(), cargas.Protocolo());
}

// The counterpart of fillOrder for transport documents. It sets six properties: two texts, a
// number, a flag and two enumeration members, so that each of these kinds is compared between the
// units.
template <class Document>
void fillDocument(Document& document) {
    document.SetXml("<CTe/>");
    document.SetChave("42261201234567000189570010000001231000001234");
    document.SetNumero(123);
    document.SetRetira(true);
    document.SetTipoCTE(decltype(document.TipoCTE())::Complemento);
    document.SetIndicadorIETomador(decltype(document.IndicadorIETomador())::NaoContribuinte);
}

template <class Document>
QMap<QString, bool> presentInDocument(const Document& document) {
    // Nine flags, with CFOP, Serie and TipoModal left unset by fillDocument. Their names fall
    // between those of the filled properties, so the result also shows that gaps do not disturb
    // the order.
    return {
        {"CFOP", document.HasCFOP()},
        {"Chave", document.HasChave()},
        {"IndicadorIETomador", document.HasIndicadorIETomador()},
        {"Numero", document.HasNumero()},
        {"Retira", document.HasRetira()},
        {"Serie", document.HasSerie()},
        {"TipoCTE", document.HasTipoCTE()},
        {"TipoModal", document.HasTipoModal()},
        {"Xml", document.HasXml()},
    };
}

// The same for the transport document of the shipper's CT-e namespace: the transport-document
// model's copy writes what the freight-load model's class writes.
TEST_F(FiscalTest, ATransportDocumentFilledLikeAFreightLoadOneWritesTheSameElements) {
    // Both units happen to use the name CTe3 for this type. That agreement cannot be relied on,
    // since CTe2 of WSCTe stands for the class that WSCargas calls CTe.
    WSCTe::CTe3 cte;
    WSCargas::CTe3 cargas;
    fillDocument(cte);
    fillDocument(cargas);
    const QStringList elements = writtenElements(WSCTe::meta::CTe3, presentInDocument(cte));
    EXPECT_EQ(elements, writtenElements(WSCargas::meta::CTe3, presentInDocument(cargas)));
    const QString document = dc("Dominio.ObjetosDeValor.Embarcador.CTe") + "#CTe/";
    // Xml was set first and is expected last, again because the declaration decides the order. The
    // "#CTe/" in the prefix is the XML name, which carries no number, unlike the class name.
    EXPECT_EQ(elements, QStringList({document + "Chave", document + "IndicadorIETomador", document + "Numero",
                                     document + "Retira", document + "TipoCTE", document + "Xml"}));
    EXPECT_EQ(int(cte.TipoCTE()), int(cargas.TipoCTE()));
    EXPECT_EQ(cte.Chave(), cargas.Chave());
}

} // namespace
