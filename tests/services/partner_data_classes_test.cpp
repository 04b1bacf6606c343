// The data classes of the trip-monitoring and risk-management contracts: presence flags and what
// a data object frees when it is destroyed (whole trees, so that a leak shows under a sanitizer).
#include "services/riskmanagement/ApisulLog.h"
#include "services/riskmanagement/ApisulLogProd.h"
#include "services/tripmonitoring/WSIntegracaoRavex.h"
#include "tests/support/owned_objects.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace trip = services::WSIntegracaoRavex;
namespace risk = services::ApisulLog;
using testing_soap::own;

namespace {

// Log shared by the Counted classes below: each destructor appends its object's name, so the list
// shows both which objects were destroyed and in what order. It outlives a single test, so a test
// that reads it clears it first.
QStringList freed;

// Stands in a list of plain Item objects; since the base destructor is virtual, deleting through
// an Item pointer still reaches this one and logs the name.
struct CountedItem : trip::Item {
    explicit CountedItem(QString name) : name_(std::move(name)) {}
    ~CountedItem() override { freed << name_; }
    QString name_;
};

struct CountedNota : trip::NotaFiscal {
    explicit CountedNota(QString name) : name_(std::move(name)) {}
    ~CountedNota() override { freed << name_; }
    QString name_;
};

struct CountedDocumento : risk::SMPPontoDocumentoSMPModeloIntegracao2 {
    explicit CountedDocumento(QString name) : name_(std::move(name)) {}
    ~CountedDocumento() override { freed << name_; }
    QString name_;
};

// The caller owns the returned object and has to pass it on, here through own(). EXPECT_TRUE is
// used because ASSERT_TRUE returns without a value and would not compile in a function that
// returns one.
soap::TXSDecimal* decimal(const char* text) {
    auto* value = new soap::TXSDecimal;
    EXPECT_TRUE(value->XSToNative(QLatin1String(text)));
    return value;
}

soap::TXSDateTime* dateTime() {
    auto* value = new soap::TXSDateTime;
    value->SetAsDateTime(QDateTime(QDate(2026, 12, 17), QTime(8, 30)));
    return value;
}

// Smallest schema document that can be created; its fixed text lets a test recognise it when read
// back through a dataset.
class Document : public soap::IXMLDocument {
public:
    QString XML() const override { return "<xs:schema/>"; }
};

TEST(TripMonitoringData, ATripFreesItsDeliveriesInvoicesItemsAndValues) {
    freed.clear();
    {
        // Lives in an inner block so that its destructor, and with it the whole tree's, has run
        // before the log is compared.
        trip::Viagem viagem;
        (void)viagem.SetEstimativaInicio(own(dateTime())); // required: no presence flag
        (void)viagem.SetPeso(own(decimal("1250.500")));
        auto* entrega = new trip::Entrega;
        (void)entrega->SetLatitude(own(decimal("-23.55")));
        (void)entrega->SetEstimativaFim(own(dateTime()));
        // The raw pointer is kept so that the invoice can be filled in before own() hands it to
        // the delivery's list.
        auto* nota = new CountedNota("nota");
        (void)nota->SetPeso(own(decimal("10")));
        (void)nota->SetItens(own({new CountedItem("item 1"), nullptr, new CountedItem("item 2")}));
        (void)entrega->SetNotasFiscais(own({nota}));
        (void)viagem.SetEntregas(own({entrega, nullptr}));
        EXPECT_TRUE(viagem.HasEntregas());
        EXPECT_FALSE(viagem.HasIdentificador());
    }
    // The invoice's destructor body logs first, then its base destroys the items in list order;
    // the null entries between and after them are skipped and add nothing.
    EXPECT_EQ(freed, (QStringList{"nota", "item 1", "item 2"})); // each logs before its base frees
}

// The setter call raises the flag, not the value passed: a null string or an empty list counts as
// set, while the untouched Codigo stays unmarked.
TEST(TripMonitoringData, OptionalPropertiesAreMarkedAlsoWhenSetToTheirZeroValue) {
    trip::Pessoa pessoa;
    EXPECT_FALSE(pessoa.HasNome());
    pessoa.SetNome(QString());
    EXPECT_TRUE(pessoa.HasNome());
    EXPECT_FALSE(pessoa.HasCodigo());

    trip::RoteiroViagem roteiro;
    (void)roteiro.SetCoordenadas({});
    EXPECT_TRUE(roteiro.HasCoordenadas());
}

// Owners of the document in turn: the local pointer, then both datasets, then the local pointer
// and the first dataset once the inner block ends, then the first dataset alone after the reset,
// and none when its result is destroyed.
TEST(TripMonitoringData, TheTwoDatasetClassesShareTheirSchemaDocumentUntilTheLastGoes) {
    auto schema = std::make_shared<Document>();
    // A weak pointer observes the document without being an owner, so it cannot itself keep the
    // document alive.
    const std::weak_ptr<Document> watch = schema;
    {
        trip::sgrAdicionarProgramacaoResult added;
        auto* dataset = new trip::ReturnDataset;
        dataset->Setschema(schema);
        (void)added.SetReturnDataset(own(dataset));
        {
            trip::sgrEditarProgramacaoResult edited;
            auto* dataset2 = new trip::ReturnDataset2;
            dataset2->Setschema(schema);
            (void)edited.SetReturnDataset(own(dataset2));
        }
        // Without this reset the local pointer would keep the document alive and the next check
        // would prove nothing about the dataset.
        schema.reset();
        EXPECT_FALSE(watch.expired()); // the first dataset still holds it
        EXPECT_EQ(added.ReturnDataset()->schema()->XML(), "<xs:schema/>");
    }
    EXPECT_TRUE(watch.expired());
}

// Nothing here counts destructions: a row that is not freed shows only under a sanitizer. The
// second row has no date set, so destroying unset values is exercised too.
TEST(TripMonitoringData, ReservationsFreeTheirRows) {
    trip::sgrRetornaReservasClienteResult result;
    auto* reservas = new trip::sgrRetornaReservasCliente;
    auto* row = new trip::Table1;
    (void)row->SetDTINCL(own(dateTime()));
    (void)reservas->SetTable(own({row, new trip::Table1}));
    (void)result.SetsgrRetornaReservasCliente(own(reservas));
    EXPECT_TRUE(result.HassgrRetornaReservasCliente());
}

TEST(RiskManagementData, ADocumentFreesItsNestedDocumentsLevelByLevel) {
    freed.clear();
    {
        auto* inner = new CountedDocumento("level 2");
        (void)inner->SetListDocumentoSMP(own({new CountedDocumento("level 3")}));
        CountedDocumento outer("level 1");
        (void)outer.SetValor(own(decimal("99.90")));
        (void)outer.SetListDocumentoSMP(own({inner, nullptr, new CountedDocumento("level 2b")}));
    }
    // Destruction goes depth first: "level 2" brings down its own "level 3" before the outer list
    // moves past the null entry to "level 2b".
    EXPECT_EQ(freed, (QStringList{"level 1", "level 2", "level 3", "level 2b"})); // each logs before its base frees
}

TEST(RiskManagementData, AnSmpFreesItsWholeTree) {
    risk::RetornoBuscaSMP retorno; // element class: frees through its type class
    // The pointer stays usable after the handover to retorno below, because retorno is destroyed
    // only when the test ends; the last check relies on that.
    auto* smp = new risk::SMPModeloIntegracao2;
    (void)smp->SetDataInicioViagem(own(dateTime()));
    auto* ponto = new risk::SMPPontoReprogramacaoModeloIntegracao2;
    ponto->SetStatusPonto(2);
    (void)ponto->SetPrevisaoChegada(own(dateTime()));
    (void)ponto->SetCoordenadas(own({new risk::Coordenada2, new risk::Coordenada}));
    auto* carga = new risk::SMPPontoCargaModeloIntegracao2;
    (void)carga->SetValorCarga(own(decimal("15000.00")));
    (void)ponto->SetCargas(own({carga}));
    (void)smp->SetPontos(own({ponto}));
    auto* veiculo = new risk::VeiculoModeloIntegracao2;
    (void)veiculo->SetRastreadores(own({new risk::RastreadorModeloIntegracao2}));
    (void)smp->SetVeiculos(own({veiculo}));
    (void)smp->SetMotoristas(own({new risk::MotoristaModeloIntegracao}));
    (void)retorno.SetSMP(own(smp));
    (void)retorno.SetMensagensErro(own({new risk::RetornoMensagem2}));
    // False is also the kind of value a default might hold, yet the call alone must mark the
    // property.
    retorno.SetTransacaoOk(false);
    EXPECT_TRUE(retorno.HasTransacaoOk());
    EXPECT_TRUE(retorno.HasMensagensErro());
    EXPECT_FALSE(smp->HasIdSMP());
}

TEST(RiskManagementData, TheTwinUnitsShareNoClass) {
    services::ApisulLogProd::SMPModeloIntegracao2 prod;
    risk::SMPModeloIntegracao2 log;
    // Going through the common base TRemotable leaves the answer to the run-time type. If one
    // unit's class were an alias of the other's or derived from it, one of these casts would give
    // a non-null pointer.
    EXPECT_EQ(dynamic_cast<risk::SMPModeloIntegracao2*>(static_cast<soap::TRemotable*>(&prod)), nullptr);
    EXPECT_EQ(dynamic_cast<services::ApisulLogProd::SMPModeloIntegracao2*>(static_cast<soap::TRemotable*>(&log)),
              nullptr);
}

} // namespace
