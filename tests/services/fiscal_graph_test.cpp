// Filled object graphs of the invoice, transport-document and cargo-manifest models, each inside
// the result envelope that carries it: built through the setters, read back through the getters
// and destroyed through the root class. This program runs under AddressSanitizer, so an object that
// the destruction leaks, frees twice or frees too early fails it.
#include "services/cargomanifest/WSMDFe.h"
#include "services/invoice/WSNFe.h"
#include "services/transportdocument/WSCTe.h"
#include "tests/services/graph_support.h"
#include "tests/support/owned_objects.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using services::testing::dateTime;
using services::testing::decimal;
using services::testing::nothingReplaced;
using testing_soap::own;

/// A party of any of the units, with its address, city and bank account.
template <class Pessoa, class Endereco, class Localidade, class DadosBancarios, class Banco>
Pessoa* party(const char* name) {
    // Objects are built from the inside out: city into address, then address and bank account into
    // the party. Each setter passes its object on to the parent, so the caller receives one
    // pointer that stands for the whole subtree and has to give it to an owner in turn.
    auto* cidade = new Localidade;
    cidade->SetDescricao("Itajai");
    auto* endereco = new Endereco;
    nothingReplaced(endereco->SetCidade(own(cidade)));
    auto* conta = new DadosBancarios;
    nothingReplaced(conta->SetBanco(own(new Banco)));
    auto* pessoa = new Pessoa;
    pessoa->SetRazaoSocial(name);
    nothingReplaced(pessoa->SetEndereco(own(endereco)));
    nothingReplaced(pessoa->SetDadosBancarios(own(conta)));
    return pessoa;
}

// ---- invoices ------------------------------------------------------------------------------

namespace nfe {
using namespace services::WSNFe;

// Fixes the template arguments to this unit's classes. The same short names exist in the
// transport-document unit too, and for that reason each group of tests sits in a namespace of its
// own with its own using-directive; in one shared scope Pessoa2 would be ambiguous.
Pessoa2* pessoa(const char* name) { return party<Pessoa2, Endereco2, Localidade2, DadosBancarios2, Banco2>(name); }

// Ownership runs envelope, page, receipts, addressee, address, city. Deleting the envelope has to
// reach the end of that chain once for each receipt.
TEST(FiscalGraph, AnInvoiceReceiptPageIsFreedWithItsReceiptsAndTheirAddressees) {
    auto* pagina = new PaginacaoOfCanhotoAvulso6G1AQy_Sx2;
    std::vector<CanhotoAvulso2*> itens;
    for (const char* nome : {"Destinatario A", "Destinatario B"}) {
        auto* canhoto = new CanhotoAvulso2;
        nothingReplaced(canhoto->SetDestinatario(own(pessoa(nome))));
        canhoto->SetSituacaoCanhoto(SituacaoCanhoto::RecebidoCliente);
        itens.push_back(canhoto);
    }
    // The gap goes between the two receipts, giving the order A, null, B. A null in the middle
    // shows that destruction skips it and still frees what comes after; at the end it could not
    // show that.
    itens.insert(itens.begin() + 1, nullptr);
    nothingReplaced(pagina->SetItens(own(itens)));
    // A plain number that is set by hand and not derived from the array: it says 2 while the array
    // has three slots, one of them null.
    pagina->SetNumeroTotalDeRegistro(2);
    auto* envelope = new RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU2;
    nothingReplaced(envelope->SetObjeto(own(pagina)));

    // The root takes over before the first ASSERT, because a failed ASSERT returns from the test
    // at once and would leave the graph unowned. The raw envelope pointer stays usable for the
    // reads below, since the root is destroyed at the end of the scope.
    std::unique_ptr<soap::TRemotable> root(envelope);
    ASSERT_EQ(envelope->Objeto()->Itens().size(), 3u);
    EXPECT_EQ(envelope->Objeto()->Itens()[1], nullptr);
    EXPECT_EQ(envelope->Objeto()->Itens()[2]->Destinatario()->RazaoSocial(), "Destinatario B");
    EXPECT_EQ(envelope->Objeto()->Itens()[0]->SituacaoCanhoto(), SituacaoCanhoto::RecebidoCliente);
}

// Three unrelated graphs with a root each. Locals are destroyed in reverse order, so the order
// goes first, then the toll voucher, then the token; none of them may hold an object of another.
TEST(FiscalGraph, InvoiceTokensTollVouchersAndOrdersFreeWhatTheyOwn) {
    auto* token = new TokenNF2;
    token->SetToken("token-xml");
    nothingReplaced(token->SetAverbacaoNF(own(new Averbacao2)));
    std::unique_ptr<soap::TRemotable> tokenRoot(token);
    EXPECT_TRUE(token->HasAverbacaoNF());

    auto* vale = new ValePedagio;
    nothingReplaced(vale->SetValorValePedagio(own(decimal("154.30"))));
    vale->SetTipoCompra(TipoCompraValePedagio::Tag);
    std::unique_ptr<soap::TRemotable> valeRoot(vale);
    // Compares the text and not the numeric value: the trailing zero of 154.30 has to survive the
    // parsing.
    EXPECT_EQ(vale->ValorValePedagio()->DecimalString(), "154.30");

    auto* nota = new NotaFiscal3;
    nothingReplaced(nota->SetEmitente(own(pessoa("Emitente"))));
    nothingReplaced(nota->SetDataEmissao(own(dateTime("2026-12-17T08:00:00-03:00"))));
    auto* pedido = new Pedido2;
    // The invoice already carries its issuer and date when it enters the array, so freeing the
    // order has to go through the array into the invoice and from there into the party. The null
    // beside it must be passed over.
    nothingReplaced(pedido->SetNotasFiscais(own({nota, nullptr})));
    nothingReplaced(pedido->SetEmpresaResponsavel(own(new Empresa4)));
    nothingReplaced(pedido->SetTransportadoraEmitentePedido(own(new Empresa3)));
    nothingReplaced(pedido->SetProdutosPedido(own({new Produto2})));
    nothingReplaced(pedido->SetPesoBruto(own(decimal("980.5"))));
    std::unique_ptr<soap::TRemotable> pedidoRoot(pedido);
    // Reads the deepest object of the graph, five steps below the order, which shows that the
    // whole party came along when the invoice was handed over.
    EXPECT_EQ(pedido->NotasFiscais()[0]->Emitente()->Endereco()->Cidade()->Descricao(), "Itajai");
}
} // namespace nfe

// ---- transport documents -------------------------------------------------------------------

namespace cte {
using namespace services::WSCTe;

Pessoa2* pessoa(const char* name) { return party<Pessoa2, Endereco2, Localidade2, DadosBancarios2, Banco2>(name); }

TEST(FiscalGraph, ADocumentsBillIsFreedWithItsInvoicesCompanyPartyAndVoyage) {
    auto* faturas = new FaturasCTe2;
    nothingReplaced(faturas->SetEmpresa(own(new Empresa2)));
    nothingReplaced(faturas->SetFavorecido(own(pessoa("Favorecido"))));
    nothingReplaced(faturas->SetViagem(own(new Viagem2)));
    nothingReplaced(faturas->SetDesconto(own(decimal("10.00"))));
    std::vector<Faturas2*> lista;
    // Each round creates a new date and a new amount. One object shared by the three invoices
    // would be freed three times.
    for (int i = 0; i < 3; ++i) {
        auto* fatura = new Faturas2;
        nothingReplaced(fatura->SetDataEmissaoFatura(own(dateTime("2026-12-01T00:00:00"))));
        nothingReplaced(fatura->SetValorAgrupado(own(decimal("1000.01"))));
        fatura->SetSituacaoFatura(SituacaoFatura::EmAntamento);
        lista.push_back(fatura);
    }
    nothingReplaced(faturas->SetFaturas(own(lista)));
    auto* envelope = new RetornoOfFaturasCTepIzbOyUQ2;
    nothingReplaced(envelope->SetObjeto(own(faturas)));

    std::unique_ptr<soap::TRemotable> root(envelope);
    // Index 2 is the last of the three invoices, so the array kept its full length and the amount
    // of its last element.
    EXPECT_EQ(envelope->Objeto()->Faturas()[2]->ValorAgrupado()->DecimalString(), "1000.01");
    EXPECT_EQ(envelope->Objeto()->Favorecido()->RazaoSocial(), "Favorecido");
}

TEST(FiscalGraph, EndorsementDataAndComplementaryDocumentsFreeTheirDocumentsAndPolicies) {
    // Built from the innermost owner outwards: client into insurer, insurer into policy, policy
    // into endorsement data. The document is a second branch that joins the policy under the same
    // endorsement data.
    auto* seguradora = new Seguradora2;
    nothingReplaced(seguradora->SetClienteSeguradora(own(pessoa("Cliente"))));
    auto* apolice = new ApoliceSeguro2;
    nothingReplaced(apolice->SetSeguradora(own(seguradora)));
    nothingReplaced(apolice->SetDataUltimoAlerta(own(dateTime("2026-11-30T12:00:00"))));
    nothingReplaced(apolice->SetFimVigencia(own(dateTime("2027-11-30T12:00:00"))));
    nothingReplaced(apolice->SetValorLimiteApolice(own(decimal("250000"))));
    nothingReplaced(apolice->SetGrupoPessoa(own(new GrupoPessoa2)));
    auto* documento = new CTe3;
    nothingReplaced(documento->SetEmitente(own(new Empresa2)));
    nothingReplaced(documento->SetNotasFiscais(own({new NotaFiscal2, new NotaFiscal2})));
    nothingReplaced(documento->SetCTeComplementar(own(new CTeComplementar4)));
    auto* dados = new DadosAverbacao2;
    nothingReplaced(dados->SetApoliceSeguroAverbacao(own(apolice)));
    nothingReplaced(dados->SetCTe(own(documento)));
    nothingReplaced(dados->SetPercentual(own(decimal("0.35"))));
    dados->SetSeguradoraAverbacao(IntegradoraAverbacao::Quorum);
    auto* envelope = new RetornoOfArrayOfDadosAverbacao_S2VakUsz2;
    // Here the envelope holds an array directly, with no page between. Its three elements cover
    // three cases of the destruction: a filled object, a null, and an object whose properties were
    // never set.
    nothingReplaced(envelope->SetObjeto(own({dados, nullptr, new DadosAverbacao2})));
    std::unique_ptr<soap::TRemotable> root(envelope);
    EXPECT_EQ(envelope->Objeto()[0]->ApoliceSeguroAverbacao()->Seguradora()->ClienteSeguradora()->RazaoSocial(),
              "Cliente");

    // A second graph in the same test, independent of the envelope above. The orders hang below
    // the occurrence, while vehicle and driver hang below the document, so both branches of the
    // complementary document get freed.
    auto* ocorrencia = new Ocorrencia2;
    nothingReplaced(ocorrencia->SetPedidos(own({new Pedido2, new Pedido2})));
    auto* complementar = new CTeComplementar3;
    nothingReplaced(complementar->SetOcorrencia(own(ocorrencia)));
    auto* exchange = new CTe4;
    nothingReplaced(exchange->SetVeiculo(own(new Veiculo2)));
    nothingReplaced(exchange->SetMotoristas(own({new Motorista4})));
    nothingReplaced(complementar->SetCTe(own(exchange)));
    std::unique_ptr<soap::TRemotable> complementarRoot(complementar);
    EXPECT_EQ(complementar->Ocorrencia()->Pedidos().size(), 2u);
}
} // namespace cte

// ---- cargo manifests -----------------------------------------------------------------------

namespace mdfe {
using namespace services::WSMDFe;

TEST(FiscalGraph, AManifestPageIsFreedWithEachManifestAndItsTransportCompany) {
    auto* pagina = new PaginacaoOfMDFeUBGeyIFJ2;
    std::vector<MDFe2*> itens;
    for (int i = 0; i < 3; ++i) {
        auto* manifesto = new MDFe2;
        // Keys and protocol numbers are lists of plain values, not of owned objects, so they are
        // passed without own and their setters are not checked for a replaced object.
        manifesto->SetChavesDeCTe({"CTe-1", "CTe-2"});
        manifesto->SetProtocolosDeCTe({1, 2, 3});
        nothingReplaced(manifesto->SetDataAutorizacao(own(dateTime("2026-12-17T09:15:00-03:00"))));
        auto* empresa = new Empresa4;
        nothingReplaced(empresa->SetEndereco(own(new Endereco2)));
        nothingReplaced(manifesto->SetTransportadoraEmitente(own(empresa)));
        itens.push_back(manifesto);
    }
    nothingReplaced(pagina->SetItens(own(itens)));
    auto* envelope = new RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU2;
    nothingReplaced(envelope->SetObjeto(own(pagina)));
    std::unique_ptr<soap::TRemotable> root(envelope);
    // Reads the middle manifest, whose numbers must be its own copy of the list and not depend on
    // its neighbours.
    EXPECT_EQ(envelope->Objeto()->Itens()[1]->ProtocolosDeCTe(), std::vector<int>({1, 2, 3}));
}

TEST(FiscalGraph, WaterwayAndManualManifestsFreeTheirTerminalsVouchersDriversAndVehicle) {
    // Origin and destination have the same class, as do the two ports, yet each property gets a
    // new object. Setting one object in two properties would free it twice.
    auto* aquaviario = new MDFeAquaviario2;
    nothingReplaced(aquaviario->SetTerminaisDestino(own({new TerminalPorto2, nullptr})));
    nothingReplaced(aquaviario->SetTerminaisOrigem(own({new TerminalPorto2})));
    nothingReplaced(aquaviario->SetDestino(own(new Localidade2)));
    nothingReplaced(aquaviario->SetMDFe(own(new MDFe2)));
    nothingReplaced(aquaviario->SetOrigem(own(new Localidade2)));
    nothingReplaced(aquaviario->SetPortoDesembarque(own(new Porto2)));
    nothingReplaced(aquaviario->SetPortoEmbarque(own(new Porto2)));
    nothingReplaced(aquaviario->SetTransportadoraEmitente(own(new Empresa3)));
    nothingReplaced(aquaviario->SetViagem(own(new Viagem2)));
    std::unique_ptr<soap::TRemotable> aquaviarioRoot(aquaviario);
    EXPECT_EQ(aquaviario->TerminaisDestino().size(), 2u);

    auto* vale = new ValePedagio2;
    nothingReplaced(vale->SetValorValePedagio(own(decimal("47.90"))));
    auto* motorista = new Motorista2;
    nothingReplaced(motorista->SetListaContatos(own({new MotoristaContato2})));
    nothingReplaced(motorista->SetTransportador(own(new Empresa4)));
    auto* veiculo = new Veiculo2;
    // The trailer is a vehicle as well, so freeing the outer vehicle enters the destruction of the
    // same class a second time, one level down.
    nothingReplaced(veiculo->SetReboques(own({new Veiculo2})));
    nothingReplaced(veiculo->SetEquipamentos(own({new Equipamento2})));
    auto* manual = new MDFeManual2;
    nothingReplaced(manual->SetListaCIOT(own({new CIOT2, new CIOT2})));
    nothingReplaced(manual->SetListaValePedagio(own({vale})));
    nothingReplaced(manual->SetMotoristas(own({motorista, nullptr})));
    manual->SetProtocolosDasCargas({10, 20});
    nothingReplaced(manual->SetVeiculo(own(veiculo)));
    // An object with nothing set must be destructible too. It is declared before the filled one
    // and therefore destroyed after it.
    std::unique_ptr<soap::TRemotable> manualRoot(new MDFeManual);
    std::unique_ptr<soap::TRemotable> filledRoot(manual);
    EXPECT_EQ(manual->ListaValePedagio()[0]->ValorValePedagio()->DecimalString(), "47.90");
    EXPECT_EQ(manual->Veiculo()->Reboques().size(), 1u);
}
} // namespace mdfe

} // namespace
