// The bank-slip field maps: built by the module's load in full, freed by its unload.
#include "services/bankslip/UDeDadosParaJSON.h"
#include "services/registration.h"

#include <gtest/gtest.h>

#include <set>

using namespace services::UDeDadosParaJSON;

namespace {

// One load for every check of the built maps; the unload test runs last in this process.
class BankSlipMapsTest : public ::testing::Test {
protected:
    // The test framework calls this once before the suite's first test, so the tests read the same
    // five global maps and the same count of live items. The load stays open until the last test
    // balances it; a test placed after that one would find null maps.
    static void SetUpTestSuite() { services::InicializaServicos(); }
};

TEST_F(BankSlipMapsTest, HaveTheirSizes) {
    struct {
        TListaCampos* map;
        int size;
    } const maps[] = {{ListaTitulo, 59}, {ListaTipoImpressao, 1}, {ListaCedente, 11}, {ListaConta, 10}, {ListaConvenio, 15}};
    for (const auto& m : maps) {
        // Stops before the size is read through a null pointer.
        ASSERT_NE(m.map, nullptr);
        EXPECT_EQ(m.map->size(), m.size);
    }
    // The live items are exactly those of the five maps, 96 in all, so the load leaves no item
    // outside them.
    EXPECT_EQ(TDeDadosParaJSON::Vivos(), 59 + 1 + 11 + 10 + 15);
}

TEST_F(BankSlipMapsTest, TheSlipKeepsItsTwentySixEmptyKeysInPlace) {
    std::vector<int> empty;
    // Positions are reported from 1, as in the expected list, while the map is indexed from 0:
    // index 25 is position 26.
    for (int i = 0; i < ListaTitulo->size(); ++i) {
        const auto& [key, item] = (*ListaTitulo)[i];
        EXPECT_EQ(key, item->NomeColunaDataSet()) << i + 1; // keyed by dataset column
        EXPECT_FALSE(item->NomeColunaAPI().isEmpty()) << i + 1;
        if (key.isEmpty()) empty.push_back(i + 1);
    }
    // Many entries share the empty key, so the map has to keep duplicates and their order. These
    // entries can be told apart by position or by field name, not by key.
    const std::vector<int> expected = {26, 29, 30, 31, 32, 33, 34, 40, 41, 42, 43, 44, 45, 46,
                                       47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58};
    EXPECT_EQ(empty, expected);
    // An entry without a dataset column still has its field name: index 25 is position 26 and
    // index 57 is position 58, both in the list above.
    EXPECT_EQ((*ListaTitulo)[25].second->NomeColunaAPI(), "TituloCodDesconto");
    EXPECT_EQ((*ListaTitulo)[57].second->NomeColunaAPI(), "TituloTipoCobranca");
}

TEST_F(BankSlipMapsTest, ItemsCarryColumnFieldAndKind) {
    struct Case {
        int position;
        const char* column;
        const char* field;
        TJSONTipoCampo kind;
    };
    // Positions count from 1 and lose 1 when indexing, so VALOR at 23 is read from index 22.
    const Case cases[] = {
        {1, "LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
        {23, "VALOR", "TituloValor", tpMoney},
        {38, "CODIGO_PROTESTO", "titulocodprotesto", tpString}, // the one lower-case field name
        {19, "DATA_EMISSAO", "TituloDataEmissao", tpString},
        {59, "hibrido", "hibrido", tpBoolean},
    };
    for (const Case& c : cases) {
        const auto& [key, item] = (*ListaTitulo)[c.position - 1];
        EXPECT_EQ(key, c.column) << c.position;
        EXPECT_EQ(item->NomeColunaAPI(), c.field) << c.position;
        EXPECT_EQ(item->TipoDoCampoJSON(), c.kind) << c.position;
    }
    const auto& [key, item] = ListaTipoImpressao->first();
    EXPECT_EQ(key, "TIPO_IMPRESSAO_PLUGBOLETO");
    EXPECT_EQ(item->NomeColunaAPI(), "TipoImpressao");
    EXPECT_EQ(item->TipoDoCampoJSON(), tpInteger);
}

TEST_F(BankSlipMapsTest, SevenSlipItemsBearOneTextAsColumnKeyAndField) {
    // The set makes the comparison independent of the order of the entries. VALOR is left out
    // because its field is TituloValor, while hibrido has the same text on both sides.
    std::set<QString> same;
    for (const auto& [key, item] : *ListaTitulo)
        if (!key.isEmpty() && key == item->NomeColunaAPI()) same.insert(key);
    EXPECT_EQ(same, (std::set<QString>{"SacadoEnderecoPais", "SacadoTelefone", "SacadoCelular", "TituloDocEspecie",
                                       "TituloCodigoMulta", "TituloDataMulta", "hibrido"}));
}

TEST_F(BankSlipMapsTest, KindsOnlyMoneyAndBooleanStandOutInTheSlipAndSomeKindsNeverOccur) {
    int money = 0, boolean = 0;
    for (const auto& [key, item] : *ListaTitulo) {
        // Each comparison adds 1 or 0. The single money item is VALOR and the single boolean one
        // is hibrido.
        money += item->TipoDoCampoJSON() == tpMoney;
        boolean += item->TipoDoCampoJSON() == tpBoolean;
    }
    EXPECT_EQ(money, 1);
    EXPECT_EQ(boolean, 1);
    for (TListaCampos* map : {ListaTitulo, ListaTipoImpressao, ListaCedente, ListaConta, ListaConvenio})
        for (const auto& [key, item] : *map)
            EXPECT_TRUE(item->TipoDoCampoJSON() != tpNumeric && item->TipoDoCampoJSON() != tpDate &&
                        item->TipoDoCampoJSON() != tpDateTime)
                << key.toStdString();
}

TEST_F(BankSlipMapsTest, RecordListsAreKeyedByFieldNameWithItemsThatCarryOnlyTheKind) {
    struct Case {
        TListaCampos* map;
        int position;
        const char* key;
        TJSONTipoCampo kind;
    };
    const Case cases[] = {
        {ListaCedente, 1, "CedenteRazaoSocial", tpString}, {ListaCedente, 11, "CedenteEmail", tpString},
        {ListaConta, 9, "ContaValidacaoAtiva", tpBoolean}, {ListaConvenio, 9, "Conta", tpInteger},
        {ListaConvenio, 10, "ConvenioDensidaDeRemessa", tpInteger},
        {ListaConvenio, 15, "ConvenioNossoNumeroBanco", tpBoolean},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((*c.map)[c.position - 1].first, c.key);
        EXPECT_EQ((*c.map)[c.position - 1].second->TipoDoCampoJSON(), c.kind) << c.key;
    }
    for (TListaCampos* map : {ListaCedente, ListaConta, ListaConvenio})
        for (const auto& [key, item] : *map) {
            // In these three maps the key is the only place that holds the field name. Code that
            // asks the item for its column or field gets an empty text, unlike with the slip's
            // items.
            EXPECT_TRUE(item->NomeColunaDataSet().isEmpty()) << key.toStdString();
            EXPECT_TRUE(item->NomeColunaAPI().isEmpty()) << key.toStdString();
        }
}

TEST_F(BankSlipMapsTest, ASecondLoadRebuildsNothingAndUnloadFreesEverything) {
    // The address is kept because a rebuilt map could have the same size; an equal pointer and an
    // unchanged live count together show that the second load built nothing.
    TListaCampos* const titulo = ListaTitulo;
    services::InicializaServicos();
    EXPECT_EQ(ListaTitulo, titulo);
    EXPECT_EQ(ListaTitulo->size(), 59);
    EXPECT_EQ(TDeDadosParaJSON::Vivos(), 96);

    services::FinalizaServicos(); // balances the second load
    EXPECT_EQ(ListaTitulo, titulo);
    services::FinalizaServicos(); // balances the first: the module's unload
    // The list copies the global pointers when the loop starts, so it has to come after the unload
    // to see them null.
    for (TListaCampos* map : {ListaTitulo, ListaTipoImpressao, ListaCedente, ListaConta, ListaConvenio})
        EXPECT_EQ(map, nullptr);
    // Null pointers alone would not show that the items were freed; the live count does.
    EXPECT_EQ(TDeDadosParaJSON::Vivos(), 0);
}

} // namespace
