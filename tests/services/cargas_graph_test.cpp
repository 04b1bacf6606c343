// A filled freight-load object graph: a load with its orders, their products, invoices and parties,
// its vehicle with trailers, drivers and equipment, inside its result envelope. It is built through
// the setters, read back through the getters and destroyed through the root class. This program
// runs under AddressSanitizer, so an object that the destruction leaks, frees twice or frees too
// early fails it.
#include "services/cargo/WSCargas.h"
#include "tests/services/graph_support.h"
#include "tests/support/owned_objects.h"

#include <gtest/gtest.h>

#include <memory>

using namespace services::WSCargas;
using testing_soap::own;

namespace {

using services::testing::dateTime;
using services::testing::decimal;
using services::testing::nothingReplaced;

/// A party with its address, city and country, and a bank account whose holder is again a party,
/// `holders` deep (the mutual reference of party and bank account).
Pessoa2* party(const QString& name, int holders) {
    // The parts are built from the leaves up: each child is allocated, filled and then handed to
    // its parent through own(), so a parent receives a finished subtree. Every call allocates a
    // fresh set, because one object placed under two owners would be freed twice.
    auto* cidade = new Localidade2;
    cidade->SetDescricao("Curitiba");
    auto* pais = new Pais2;
    pais->SetNomePais("Brasil");
    nothingReplaced(cidade->SetPais(own(pais)));
    nothingReplaced(cidade->SetRegiao(own(new Regiao2)));
    auto* endereco = new Endereco2;
    endereco->SetLogradouro("Rua XV");
    nothingReplaced(endereco->SetCidade(own(cidade)));
    nothingReplaced(endereco->SetDadosComplementares(own(new EnderecoDadosComplementares2)));

    auto* conta = new DadosBancarios2;
    conta->SetAgencia("0001");
    nothingReplaced(conta->SetBanco(own(new Banco2)));
    conta->SetTipoContaBanco(TipoContaBanco::Poupanca);
    // The recursion ends at holders 0, whose account gets no holder. party("Remetente", 2)
    // therefore builds three parties, named "Remetente", "Remetente (titular)" and "Remetente
    // (titular) (titular)".
    if (holders > 0) nothingReplaced(conta->SetPortadorConta(own(party(name + " (titular)", holders - 1))));

    auto* grupo = new GrupoPessoa2;
    // The null entry puts an empty slot into an owned array, so the destruction has to pass over
    // it as well as free the real entry beside it.
    nothingReplaced(grupo->SetModelosVeiculares(own({new ModeloVeicular2, nullptr})));

    auto* pessoa = new Pessoa2;
    pessoa->SetRazaoSocial(name);
    nothingReplaced(pessoa->SetEndereco(own(endereco)));
    nothingReplaced(pessoa->SetDadosBancarios(own(conta)));
    nothingReplaced(pessoa->SetGrupoPessoa(own(grupo)));
    nothingReplaced(pessoa->SetMesoRegiao(own(new MesoRegiao2)));
    return pessoa;
}

// Returns a new company on each call. The load, each vehicle and each vehicle's owner record get
// their own one, so no two branches of the tree share a carrier.
Empresa3* carrier() {
    auto* certificado = new Certificado2;
    nothingReplaced(certificado->SetDataFim(own(dateTime("2027-12-31T23:59:59"))));
    auto* empresa = new Empresa3;
    empresa->SetRazaoSocial("Transportes Zolva");
    nothingReplaced(empresa->SetCertificado(own(certificado)));
    nothingReplaced(empresa->SetEndereco(own(new Endereco2)));
    return empresa;
}

Motorista6* driver(const char* name) {
    auto* motorista = new Motorista6;
    motorista->SetNome(name);
    nothingReplaced(motorista->SetDadosBancarios(own(new DadosBancarios2)));
    return motorista;
}

/// A vehicle with `trailers` trailers, each with trailers of its own one level less deep.
Veiculo4* vehicle(const QString& plate, int trailers) {
    auto* modelo = new Modelo2;
    nothingReplaced(modelo->SetMarca(own(new Marca2)));
    auto* equipamento = new Equipamento2;
    nothingReplaced(equipamento->SetCapacidadeTanque(own(decimal("500.00"))));
    nothingReplaced(equipamento->SetHodometro(own(decimal("123456.7"))));
    auto* proprietario = new Proprietario2;
    nothingReplaced(proprietario->SetTransportadorTerceiro(own(carrier())));
    nothingReplaced(proprietario->SetValorValePedagio(own(decimal("87.40"))));

    auto* veiculo = new Veiculo4;
    veiculo->SetPlaca(plate);
    std::vector<Veiculo4*> reboques;
    // Each level passes on trailers - 1 and stops at 0, where the loop does not run.
    // vehicle("ABC1D23", 2) gives trailers "ABC1D23-R1" and "ABC1D23-R2", each with one trailer
    // such as "ABC1D23-R1-R1": 1 + 2 * 2 = 5 vehicles. The number grows fast, as 3 would already
    // give 1 + 3 * 5 = 16.
    for (int i = 0; i < trailers; ++i) reboques.push_back(vehicle(plate + "-R" + QString::number(i + 1), trailers - 1));
    nothingReplaced(veiculo->SetReboques(own(reboques)));
    // The null stands between the two drivers, so "Bruno" is found at index 2. The load test reads
    // that index, which makes the position of the gap part of what is checked.
    nothingReplaced(veiculo->SetMotoristas(own({driver("Ana"), nullptr, driver("Bruno")})));
    nothingReplaced(veiculo->SetEquipamentos(own({equipamento})));
    nothingReplaced(veiculo->SetAnexos(own({new Anexo2})));
    nothingReplaced(veiculo->SetModelo(own(modelo)));
    nothingReplaced(veiculo->SetProprietario(own(proprietario)));
    nothingReplaced(veiculo->SetCapacidadeMaximaTanque(own(decimal("1000"))));
    nothingReplaced(veiculo->SetTransportador(own(carrier())));
    return veiculo;
}

Pedido7* order(const char* number) {
    auto* produto = new Produto3;
    produto->SetCodigo(42);
    auto* item = new CargaPedidoProduto2;
    nothingReplaced(item->SetQuantidade(own(decimal("12.5"))));
    nothingReplaced(item->SetValorUnitario(own(decimal("3.99"))));
    auto* nota = new NotaFiscal4;
    nota->SetChave("41261201234567000189550010000012341000012345");
    nothingReplaced(nota->SetDataEmissao(own(dateTime("2026-12-17T10:30:00-03:00"))));
    nothingReplaced(nota->SetEmitente(own(party("Emitente", 0))));
    nothingReplaced(nota->SetProdutos(own({new Produto3})));

    auto* pedido = new Pedido7;
    pedido->SetNumeroPedido(number);
    pedido->SetCNPJsDestinatariosNaoAutorizados({"01234567000189"});
    nothingReplaced(pedido->SetRemetente(own(party("Remetente", 2))));
    nothingReplaced(pedido->SetDestinatario(own(party("Destinatario", 1))));
    // ProdutosPedido and Produtos are separate lists with different item classes, Produto3 here
    // and CargaPedidoProduto2 in the next call. The load test reads one value from each, so mixing
    // them up would show.
    nothingReplaced(pedido->SetProdutosPedido(own({produto, nullptr})));
    nothingReplaced(pedido->SetProdutos(own({item})));
    nothingReplaced(pedido->SetNotasFiscais(own({nota})));
    nothingReplaced(pedido->SetPesoBruto(own(decimal("1520.75"))));
    nothingReplaced(pedido->SetOrigem(own(new Endereco2)));
    return pedido;
}

// Joins the subtrees of the other helpers under one root, which the caller must delete. Mensagem
// is left unset so that the test can see a presence flag that is false next to Objeto and Status,
// which are set.
RetornoOfCargaVQbIXuKl2* filledEnvelope() {
    auto* carga = new Carga4;
    carga->SetNumeroCarga("CARGA-0001");
    nothingReplaced(carga->SetPedidos(own({order("P-1"), nullptr, order("P-2")})));
    nothingReplaced(carga->SetMotoristas(own({driver("Carla")})));
    nothingReplaced(carga->SetVeiculo(own(vehicle("ABC1D23", 2))));
    nothingReplaced(carga->SetTransportador(own(carrier())));
    nothingReplaced(carga->SetTipoCarga(own(new TipoCargaEmbarcador2)));

    auto* envelope = new RetornoOfCargaVQbIXuKl2;
    envelope->SetStatus(true);
    nothingReplaced(envelope->SetObjeto(own(carga)));
    return envelope;
}

TEST(CargasGraph, AFilledLoadReadsBackAsItWasBuiltAndIsFreedWhole) {
    // The owner is typed as the root class, so leaving the test deletes the whole graph through
    // TRemotable's destructor. The pointers read below are views into that graph and hold only
    // while root lives.
    std::unique_ptr<soap::TRemotable> root(filledEnvelope());
    const auto* envelope = static_cast<const RetornoOfCargaVQbIXuKl2*>(root.get());
    ASSERT_TRUE(envelope->HasObjeto());
    EXPECT_TRUE(envelope->Status());
    EXPECT_FALSE(envelope->HasMensagem());

    const Carga4* carga = envelope->Objeto();
    ASSERT_NE(carga, nullptr);
    EXPECT_EQ(carga->NumeroCarga(), "CARGA-0001");
    ASSERT_EQ(carga->Pedidos().size(), 3u);
    EXPECT_EQ(carga->Pedidos()[1], nullptr);

    const Pedido7* pedido = carga->Pedidos()[2];
    EXPECT_EQ(pedido->NumeroPedido(), "P-2");
    // Decimals are compared as text, which also catches a lost digit or trailing zero: further
    // down the toll value must come back as "87.40", not "87.4".
    EXPECT_EQ(pedido->PesoBruto()->DecimalString(), "1520.75");
    EXPECT_EQ(pedido->CNPJsDestinatariosNaoAutorizados(), std::vector<QString>{"01234567000189"});
    EXPECT_EQ(pedido->ProdutosPedido()[0]->Codigo(), 42);
    EXPECT_EQ(pedido->Produtos()[0]->Quantidade()->DecimalString(), "12.5");
    EXPECT_EQ(pedido->NotasFiscais()[0]->Emitente()->RazaoSocial(), "Emitente");

    const Pessoa2* remetente = pedido->Remetente();
    EXPECT_EQ(remetente->Endereco()->Cidade()->Pais()->NomePais(), "Brasil");
    const Pessoa2* titular = remetente->DadosBancarios()->PortadorConta();
    ASSERT_NE(titular, nullptr);
    // The sender was built two holders deep, so two steps along PortadorConta reach the last
    // party, whose name has collected the suffix twice.
    EXPECT_EQ(titular->DadosBancarios()->PortadorConta()->RazaoSocial(), "Remetente (titular) (titular)");
    EXPECT_EQ(titular->DadosBancarios()->TipoContaBanco(), TipoContaBanco::Poupanca);

    const Veiculo4* veiculo = carga->Veiculo();
    EXPECT_EQ(veiculo->Placa(), "ABC1D23");
    ASSERT_EQ(veiculo->Reboques().size(), 2u);
    EXPECT_EQ(veiculo->Reboques()[0]->Reboques()[0]->Placa(), "ABC1D23-R1-R1");
    EXPECT_EQ(veiculo->Motoristas()[2]->Nome(), "Bruno");
    EXPECT_EQ(veiculo->Proprietario()->ValorValePedagio()->DecimalString(), "87.40");
    // Only the first ten characters, the date, are compared; the time of day that carrier() also
    // sets is left out of the check.
    EXPECT_EQ(veiculo->Proprietario()->TransportadorTerceiro()->Certificado()->DataFim()->NativeToXS().left(10),
              "2027-12-31");
}

// The element class stands for the global element and frees the same graph through the type
// class's destructor.
TEST(CargasGraph, AnElementObjectFreesWhatItsTypeClassOwns) {
    std::unique_ptr<soap::TRemotable> root(new Veiculo2);
    auto* veiculo = static_cast<Veiculo2*>(root.get());
    // The vehicle built here has exactly one trailer, "XYZ9A87-R1", which is the size checked
    // below. The list also holds a null entry, so the element class's destruction meets an empty
    // slot too.
    nothingReplaced(veiculo->SetReboques(own({vehicle("XYZ9A87", 1), nullptr})));
    nothingReplaced(veiculo->SetGrupoPessoaSegmento(own(new GrupoPessoa2)));
    EXPECT_EQ(veiculo->Reboques()[0]->Reboques().size(), 1u);
}

// Types that hold their own kind: a border holds the border on the other side, a vehicle of the
// transport document its trailers.
TEST(CargasGraph, ChainsOfTheSameTypeAreFreedLinkByLink) {
    auto* fronteira = new Fronteira2;
    Fronteira2* link = fronteira;
    // Builds a chain of six borders: the head, which has no description, and five more described
    // "0" to "4". Two steps from the head therefore reach "1". The last border gets neither a
    // locality nor a further neighbour, which ends the chain.
    for (int i = 0; i < 5; ++i) {
        auto* next = new Fronteira2;
        next->SetDescricao(QString::number(i));
        nothingReplaced(link->SetFronteiraOutroLado(own(next)));
        nothingReplaced(link->SetLocalidade(own(new Localidade2)));
        // link only walks along the chain and owns nothing. The new border already belongs to the
        // one before it, so the single delete of the head must free all six.
        link = next;
    }
    EXPECT_EQ(fronteira->FronteiraOutroLado()->FronteiraOutroLado()->Descricao(), "1");
    delete static_cast<soap::TRemotable*>(fronteira);

    auto* rest = new Veiculo3;
    auto* trailer = new Veiculo3;
    nothingReplaced(trailer->SetReboques(own({new Veiculo3, new Veiculo3})));
    nothingReplaced(rest->SetReboques(own({trailer})));
    EXPECT_EQ(rest->Reboques()[0]->Reboques().size(), 2u);
    // One delete through the root class has to free four vehicles: rest, its trailer and the two
    // trailers of that one.
    delete static_cast<soap::TRemotable*>(rest);
}

} // namespace
