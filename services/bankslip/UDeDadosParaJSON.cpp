/*
 * Turns constant tables into five global lists that pair a key with a heap-allocated item
 * describing one JSON field. Initialization() uses two builders: one keys by dataset column and
 * fills the item's names, the other keys by field name and leaves them empty. The lists are null
 * before the first Initialization() and again after the Finalization() that balances it, so
 * readers must stay between the two. One counter pairs these calls and another follows the items
 * alive.
 */
#include "services/bankslip/UDeDadosParaJSON.h"

namespace services::UDeDadosParaJSON {

TListaCampos* ListaTitulo = nullptr;
TListaCampos* ListaTipoImpressao = nullptr;
TListaCampos* ListaCedente = nullptr;
TListaCampos* ListaConta = nullptr;
TListaCampos* ListaConvenio = nullptr;

namespace {

// Zero means not built. Each Initialization() takes it one lower, so three calls leave -3 and the
// third Finalization() brings it back to zero.
int InitializationCount = 0;
int ItemsAlive = 0;

/// An item keyed by its dataset column ("" where none feeds the field).
struct Coluna {
    const char* coluna;
    const char* campo;
    TJSONTipoCampo tipo;
};

/// An item keyed by its JSON field name, carrying only the kind.
struct Campo {
    const char* campo;
    TJSONTipoCampo tipo;
};

// Row order becomes list order. The kind is set row by row and does not follow from the name:
// TituloDataVencimento and TituloValorJuros are tpString while TituloValor is tpMoney. Rows with
// no column share one key, so those fields are told apart by NomeColunaAPI().
constexpr Coluna kTitulo[] = {
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", tpString},
    {"CONTA_CORRENTE_DEFAULT", "CedenteContaNumero", tpString},
    {"DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV", tpString},
    {"ID_ESPECIE_COBRANCA", "CedenteConvenioNumero", tpString},
    {"CODIGO_BANCO", "CedenteContaCodigoBanco", tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", tpString},
    {"EMAIL_FINANCEIRO", "SacadoEmail", tpString},
    {"ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero", tpString},
    {"BAIRRO", "SacadoEnderecoBairro", tpString},
    {"CEP", "SacadoEnderecoCep", tpString},
    {"CIDADE", "SacadoEnderecoCidade", tpString},
    {"COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento", tpString},
    {"ENDERECO", "SacadoEnderecoLogradouro", tpString},
    {"SacadoEnderecoPais", "SacadoEnderecoPais", tpString},
    {"UF", "SacadoEnderecoUf", tpString},
    {"NOME_CLIENTE", "SacadoNome", tpString},
    {"SacadoTelefone", "SacadoTelefone", tpString},
    {"SacadoCelular", "SacadoCelular", tpString},
    {"DATA_EMISSAO", "TituloDataEmissao", tpString},
    {"DATA_VENCIMENTO", "TituloDataVencimento", tpString},
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", tpString},
    {"VALOR", "TituloValor", tpMoney},
    {"ACEITE_COBRANCA", "TituloAceite", tpString},
    {"TituloDocEspecie", "TituloDocEspecie", tpString},
    {"", "TituloCodDesconto", tpString},
    {"DATA_DESCONTO", "TituloDataDesconto", tpString},
    {"DESCONTO", "TituloValorDescontoTaxa", tpString},
    {"", "TituloCodDesconto2", tpString},
    {"", "TituloDataDesconto2", tpString},
    {"", "TituloValorDescontoTaxa2", tpString},
    {"", "TituloCodigoJuros", tpString},
    {"", "TituloDataJuros", tpString},
    {"", "TituloValorJuros", tpString},
    {"TituloCodigoMulta", "TituloCodigoMulta", tpString},
    {"TituloDataMulta", "TituloDataMulta", tpString},
    {"MULTA", "TituloValorMultaTaxa", tpString},
    {"CODIGO_PROTESTO", "titulocodprotesto", tpString},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", tpString},
    {"", "TituloCodBaixaDevolucao", tpString},
    {"", "TituloPrazoBaixa", tpString},
    {"", "TituloSacadorAvalista", tpString},
    {"", "TituloSacadorAvalistaEndereco", tpString},
    {"", "TituloSacadorAvalistaCidade", tpString},
    {"", "TituloSacadorAvalistaCEP", tpString},
    {"", "TituloSacadorAvalistaUF", tpString},
    {"", "TituloInscricaoSacadorAvalista", tpString},
    {"", "TituloEmissaoBoleto", tpString},
    {"", "TituloCategoria", tpString},
    {"", "TituloPostagemBoleto", tpString},
    {"", "TituloCodEmissaoBloqueto", tpString},
    {"", "TituloOutrosAcrescimos", tpString},
    {"", "TituloInformacoesAdicionais", tpString},
    {"", "TituloInstrucoes", tpString},
    {"", "TituloParcela", tpString},
    {"", "TituloVariacaoCarteira", tpString},
    {"", "TituloCodigoReferencia", tpString},
    {"", "TituloTipoCobranca", tpString},
    {"hibrido", "hibrido", tpBoolean},
};

constexpr Coluna kTipoImpressao[] = {
    {"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger},
};

constexpr Campo kCedente[] = {
    {"CedenteRazaoSocial", tpString},        {"CedenteNomeFantasia", tpString},
    {"CedenteCPFCNPJ", tpString},            {"CedenteEnderecoLogradouro", tpString},
    {"CedenteEnderecoNumero", tpString},     {"CedenteEnderecoComplemento", tpString},
    {"CedenteEnderecoBairro", tpString},     {"CedenteEnderecoCEP", tpString},
    {"CedenteEnderecoCidadeIBGE", tpString}, {"CedenteTelefone", tpString},
    {"CedenteEmail", tpString},
};

constexpr Campo kConta[] = {
    {"ContaCodigoBanco", tpString},         {"ContaAgencia", tpString},
    {"ContaAgenciaDV", tpString},           {"ContaNumero", tpString},
    {"ContaNumeroDV", tpString},            {"ContaTipo", tpString},
    {"ContaCodigoBeneficiario", tpString},  {"ContaCodigoEmpresa", tpString},
    {"ContaValidacaoAtiva", tpBoolean},     {"ContaImpressaoAtualizada", tpBoolean},
};

constexpr Campo kConvenio[] = {
    {"ConvenioNumero", tpString},           {"ConvenioDescricao", tpString},
    {"ConvenioCarteira", tpString},         {"ConvenioEspecie", tpString},
    {"ConvenioPadraoCNAB", tpString},       {"ConvenioReiniciarDiariamente", tpBoolean},
    {"ConvenioNumeroRemessa", tpString},    {"ConvenioUtilizaVan", tpBoolean},
    {"Conta", tpInteger},                   {"ConvenioDensidaDeRemessa", tpInteger},
    {"ConvenioApiId", tpString},            {"ConvenioApiKey", tpString},
    {"ConvenioApiSecret", tpString},        {"ConvenioEstacao", tpString},
    {"ConvenioNossoNumeroBanco", tpBoolean},
};

// N is deduced from the table, so a new row needs no count changed. The column goes into both the
// pair and the item; a later SetNomeColunaDataSet() changes the item but not the key.
template <size_t N>
TListaCampos* porColuna(const Coluna (&itens)[N]) {
    auto* lista = new TListaCampos;
    for (const Coluna& i : itens) {
        const QString coluna = QString::fromLatin1(i.coluna);
        lista->append({coluna, new TDeDadosParaJSON(coluna, QString::fromLatin1(i.campo), i.tipo)});
    }
    return lista;
}

// Both names in the item stay empty: the JSON field name is only in the pair's first member, and
// NomeColunaAPI() returns an empty text.
template <size_t N>
TListaCampos* porCampo(const Campo (&itens)[N]) {
    auto* lista = new TListaCampos;
    for (const Campo& i : itens)
        lista->append({QString::fromLatin1(i.campo), new TDeDadosParaJSON(QString(), QString(), i.tipo)});
    return lista;
}

/// Frees a map's items in list order, then empties its variable and frees the map. A map that
/// was never built is skipped. (Freeing an item cannot fail here, so every item is reached.)
void libera(TListaCampos*& lista) {
    if (!lista) return;
    // Taken by reference, so that clearing item.second changes the list itself. A copy of the list
    // made elsewhere would keep the old addresses, which are invalid from here on.
    for (auto& item : *lista) {
        delete item.second;
        item.second = nullptr;
    }
    TListaCampos* map = lista;
    lista = nullptr;
    delete map;
}

} // namespace

TDeDadosParaJSON::TDeDadosParaJSON(const QString& ANomeColunaDataSet, const QString& ANomeColunaAPI,
                                   TJSONTipoCampo ATipoDoCampoJSon)
    : FNomeColunaDataSet(ANomeColunaDataSet), FNomeColunaAPI(ANomeColunaAPI), FTipoDoCampoJSON(ATipoDoCampoJSon) {
    ++ItemsAlive;
}

TDeDadosParaJSON::~TDeDadosParaJSON() { --ItemsAlive; }

// The tables give 59 + 1 + 11 + 10 + 15 = 96 items after the first Initialization(); the balancing
// Finalization() takes the same 96 off.
int TDeDadosParaJSON::Vivos() { return ItemsAlive; }

bool Initialization() {
    // Tests the old value and steps down in either case: 0 passes and leaves -1, then -1 fails and
    // leaves -2. The step on failure must stay, since Finalization() counts it back.
    if (InitializationCount-- != 0) return false;
    ListaTitulo = porColuna(kTitulo);
    ListaTipoImpressao = porColuna(kTipoImpressao);
    ListaCedente = porCampo(kCedente);
    ListaConta = porCampo(kConta);
    ListaConvenio = porCampo(kConvenio);
    return true;
}

void Finalization() {
    // Steps first, then tests: from -2 it reaches -1 and keeps the lists, from -1 it reaches 0 and
    // frees them, after which Initialization() can build again. Each call needs its own earlier
    // Initialization(): from 0 it would step to 1, and the next Initialization() would build
    // nothing.
    if (++InitializationCount != 0) return;
    libera(ListaTitulo);
    libera(ListaTipoImpressao);
    libera(ListaCedente);
    libera(ListaConta);
    libera(ListaConvenio);
}

} // namespace services::UDeDadosParaJSON
