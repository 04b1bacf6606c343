// Edge cases of the record queries, block by block: a change to the demo data or to the writer's inputs, and the
// lines of one record type that the file then has (none when the list is empty).
#include "tests/efd/efd_fixture.h"

#include "efd/registros_obrigatorios.h"
#include "platform/core/errors.h"
#include "platform/db/errors.h"

#include <QFile>

#include <functional>

namespace testing_efd {
namespace {

struct Caso {
    const char* nome;
    std::vector<std::string> sql;  // changes to the demo data
    std::function<void(TF_ExportacaoEFDContribuicoes002&)> ajuste = {};  // changes to the inputs
    QString prefixo;        // the lines looked at: those that begin with it
    QStringList esperado;   // those lines, in file order
    int quantidade = -1;    // or only how many there are
    bool apura = false;     // the month run again after the changes, before the file
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class BlocoTest : public EfdFixture, public ::testing::WithParamInterface<Caso> {
protected:
    void confere() {
        const Caso& c = GetParam();
        for (const std::string& s : c.sql) exec(QString::fromStdString(s));
        if (c.apura) apura();
        auto w = escritor();
        if (c.ajuste) c.ajuste(*w);
        QStringList obtido;
        for (const QString& l : gera(*w))
            if (l.startsWith(c.prefixo)) obtido << l;
        if (c.quantidade >= 0) EXPECT_EQ(obtido.size(), c.quantidade) << obtido.join('\n').toStdString();
        else EXPECT_EQ(obtido, c.esperado);
    }
};

std::string nomeDoCaso(const ::testing::TestParamInfo<Caso>& info) { return info.param.nome; }

auto periodoDesdeMarco = [](TF_ExportacaoEFDContribuicoes002& w) { w.fDataInicial = QDate(2012, 3, 1); };

// --- block 0 ---------------------------------------------------------------------------------------------------
using Bloco0 = BlocoTest;
TEST_P(Bloco0, Linhas) { confere(); }
INSTANTIATE_TEST_SUITE_P(Casos, Bloco0, ::testing::Values(
    Caso{"SemEscritorioUma0100ComCamposVazios",
         {"UPDATE APURACAO_PIS_COFINS SET ID_ENTIDADE_ESCRITORIO = NULL WHERE ID_APURACAO_PIS_COFINS = 201205"}, {},
         "|0100|", {"|0100|Maria Aparecida Souza|11144477735|1SP123456O8|||||||||maria.souza@bandeirante.com.br||"}},
    Caso{"RegimeCumulativoSem0111",
         {"UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = 2 WHERE ID_APURACAO_PIS_COFINS = 201205"}, {},
         "|0111|", {}},
    // The cancelled documents 1002 and 1008 bring no revenue.
    Caso{"DevolucaoDeduzida", {}, {}, "|0111|", {"|0111|3010,50|446,00|500,00|0,00|3956,50|"}},
    Caso{"DevolucaoNaoDeduzida", {}, [](auto& w) { w.fDeduzirDevolucaoVendas = 0; }, "|0111|",
         {"|0111|3110,50|446,00|500,00|0,00|4056,50|"}},
    Caso{"DevolucaoDeOutroProdutoNaoReduz",
         {"UPDATE ITEM_NOTA SET CODIGO_PRODUTO = 'P002' WHERE ID_NOTA_FISCAL = 2001"}, {}, "|0111|",
         {"|0111|3110,50|346,00|500,00|0,00|3956,50|"}},
    // The sale has the returned product on two items: the return counts once.
    Caso{"DevolucaoDeProdutoEmDoisItensDaVendaUmaVez",
         {"INSERT INTO ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO, CFOP, "
          "QUANTIDADE, TOTAL_ITEM, CST_PIS, CST_COFINS, CODIGO_TIPO_TRIBUTACAO, RATEIO_CREDITO, TOTAL_RATEIO) "
          "VALUES (9001, 1001, 1, 'P001', 'Biscoito Integral 200g', 5102, 1, 50, '01', '01', 1, 'MI', 50)",
          "UPDATE ITEM_NOTA SET ALIQUOTA_PIS = 1.65, ALIQUOTA_COFINS = 7.6 WHERE ID_ITEM_NOTA = 9001"},
         {}, "|0111|", {"|0111|3060,50|446,00|500,00|0,00|4006,50|"}},
    Caso{"DocumentoCanceladoSemReceita", {"UPDATE NOTA_FISCAL SET SITUACAO = '02' WHERE ID_NOTA_FISCAL = 1003"}, {},
         "|0111|", {"|0111|3010,50|446,00|0,00|0,00|3456,50|"}},
    Caso{"ColigadaFicaDeFora", {}, {}, "|0140|", {}, 2},
    Caso{"FilialPropriaEntra",
         {"UPDATE FILIAL SET COLIGADA = 0 WHERE CODIGO_EMPRESA = 11 AND CODIGO_EMPRESA_FILIAL = 13"}, {}, "|0140|13|",
         {"|0140|13|Coligada Distribuição Mineira S.A.|98765432000198|MG|0621234560051|3106200|||"}},
    Caso{"ClienteEFornecedorUmaVezPorEstabelecimento", {}, {}, "|0150|101|", {}, 1},
    Caso{"Estrangeiro", {}, {}, "|0150|104|", {"|0150|104|Global Foods Inc.|02496||||9999999||500 Fifth Avenue|500||Manhattan|"}},
    Caso{"PessoaFisicaSemCnpjNemIe", {}, {}, "|0150|103|",
         {"|0150|103|Ana Paula Ribeiro|01058||52998224725||3509502||Rua Barão de Jaguara|900|Apto 12|Centro|",
          "|0150|103|Ana Paula Ribeiro|01058||52998224725||3509502||Rua Barão de Jaguara|900|Apto 12|Centro|"}},
    Caso{"IsentoSemIe", {}, {}, "|0150|102|",
         {"|0150|102|Cerealista Paraná S.A.|01058|76535764000143|||4106902||Rua XV de Novembro|300||Centro|"}},
    Caso{"OutraOperacaoComoItem", {}, {}, "|0200|O12|", {"|0200|O12|Receita de aluguel de imoveis||||99|||||0,00|"}, 2},
    Caso{"ProdutoComDuasDescricoesUmaLinha",
         {"UPDATE ITEM_NOTA SET CODIGO_MATERIAL = 2 WHERE ID_NOTA_FISCAL = 2004"}, {}, "|0200|P001|", {}, 2},
    Caso{"NaturezaForaDaTabela", {"DELETE FROM NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = 1303"}, {},
         "|0400|1303|", {}},
    Caso{"TextoComBarraEQuebraDeLinha", {}, {}, "|0450|001001|",
         {"|0450|001001|Pedido 4521   entrega urgente  Obrigado pela preferencia|"}},
    Caso{"TextoSoDeBrancosEQuebras", {}, {}, "|0450|002002|", {}},
    // An incoming document's text counts with a taxed line or with PIS and COFINS; an outgoing one's with its record.
    Caso{"EntradaSoComContribuicaoCom0450",
         {"UPDATE ITEM_NOTA SET CODIGO_TIPO_TRIBUTACAO = 2 WHERE ID_NOTA_FISCAL = 2006"}, {}, "|0450|002006|",
         {"|0450|002006|Servico de manutencao preventiva|"}},
    Caso{"EntradaSemTributacaoNemContribuicaoSem0450",
         {"UPDATE ITEM_NOTA SET CODIGO_TIPO_TRIBUTACAO = 2, VALOR_PIS_MI = 0, VALOR_COFINS_MI = 0 "
          "WHERE ID_NOTA_FISCAL = 2006"},
         {}, "|0450|002006|", {}},
    Caso{"SaidaDeRegistroNaoListadoSem0450", {"UPDATE NOTA_FISCAL SET MODELO = '06' WHERE ID_NOTA_FISCAL = 1004"}, {},
         "|0450|001004|", {}}),
    nomeDoCaso);

// --- block A ---------------------------------------------------------------------------------------------------
using BlocoA = BlocoTest;
TEST_P(BlocoA, Linhas) { confere(); }
INSTANTIATE_TEST_SUITE_P(Casos, BlocoA, ::testing::Values(
    Caso{"A010MesmoSemDocumentos", {}, {}, "|A010|", {"|A010|12345678000195|", "|A010|12345678000276|"}},
    Caso{"ValorDoDocumentoNaFormaMaisCurta", {}, {}, "|A100|1|",
         {"|A100|1|0|101|00|A||55||09052012||1500,5|0|0,00|1500,50|24,76|1500,50|114,04|||75,03|"}},
    Caso{"EntradaSemCreditoNaoEscrita",
         {"UPDATE ITEM_NOTA SET CODIGO_TIPO_TRIBUTACAO = 2, VALOR_PIS = 0, VALOR_COFINS = 0 WHERE ID_NOTA_FISCAL = 2006"},
         {}, "|A100|0|", {}},
    Caso{"SaidaSemCreditoEscrita",
         {"UPDATE ITEM_NOTA SET CODIGO_TIPO_TRIBUTACAO = 2, VALOR_PIS = 0, VALOR_COFINS = 0 WHERE ID_NOTA_FISCAL = 1004"},
         {}, "|A100|1|", {}, 1},
    Caso{"InformacaoSoDeBrancosSemA110",
         {"UPDATE NOTA_FISCAL SET INF_COMPLEMENTARES = ' ' || CHAR(13) || CHAR(10) || ' ' WHERE ID_NOTA_FISCAL = 2006"},
         {}, "|A110|002006|", {}},
    Caso{"ItemDeEntradaComOrigemEstrangeira", {"UPDATE ENTIDADE SET UF = 'EX' WHERE ID_ENTIDADE = 108"}, {},
         "|A170|001|S001|Manutenção preventiva|",
         {"|A170|001|S001|Manutenção preventiva|500,00|0,00|03|1|50|500,00|1,65|8,25|50|500,00|7,60|38,00|||"}}),
    nomeDoCaso);

// --- block C ---------------------------------------------------------------------------------------------------
using BlocoC = BlocoTest;
TEST_P(BlocoC, Linhas) { confere(); }
INSTANTIATE_TEST_SUITE_P(Casos, BlocoC, ::testing::Values(
    Caso{"C010DeCadaEstabelecimento", {}, {}, "|C010|", {}, 2},
    Caso{"EntradaSemCreditoNaoEscrita", {}, {}, "|C100|0|1|102|55|00|2|78950|", {}},
    Caso{"CanceladaSoComOsPrimeirosCampos", {}, {}, "|C100|1|0||55|02|",
         {"|C100|1|0||55|02|1|1002|35120512345678000195550010000010021000010027|||||||||||||||||||||"}},
    Caso{"Modelo65ComoNFe", {"UPDATE NOTA_FISCAL SET MODELO = '65' WHERE ID_NOTA_FISCAL = 3001"}, {},
         "|C100|1|0|103|", {}, 1},
    Caso{"ChaveDeTerceiroAntesDeAbril2012", {}, periodoDesdeMarco, "|C100|0|1|102|55|00|2|78901|",
         {"|C100|0|1|102|55|00|2|78901||02052012|04052012|2000,00|1|0|0|2000,00|9|0|0|0|2000,00|240,00|0,00|0,00|0,00|"
          "33,00|152,00|0|0|"}},
    Caso{"ChavePropriaAntesDeAbril2012", {}, periodoDesdeMarco,
         "|C100|0|0|104|55|00|1|1100|35120512345678000195550010000011001000011008|", {}, 1},
    Caso{"PagamentoOutrosEFreteDoDestinatario", {}, {}, "|C100|1|0|104|",
         {"|C100|1|0|104|55|00|1|1003|35120512345678000195550010000010031000010032|07052012|08052012|500,00|9|0|0|"
          "500,00|9|0|0|0|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0|0|"}},
    // Amounts keep the two decimals of their fields, however many the sums carry.
    Caso{"DescontoFreteEDespesasComDuasCasas",
         {"UPDATE ITEM_NOTA SET VALOR_DESCONTO = 5.555555, VALOR_FRETE = 0.004, DESPESAS_ACESSORIAS = 1.23456 "
          "WHERE ID_NOTA_FISCAL = 1003"}, {}, "|C100|1|0|104|",
         {"|C100|1|0|104|55|00|1|1003|35120512345678000195550010000010031000010032|07052012|08052012|500,00|9|5,56|0|"
          "500,00|9|0|0|1,23|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0|0|"}},
    Caso{"ItemSemQuantidadeFora",
         {"UPDATE ITEM_NOTA SET QUANTIDADE = 0 WHERE ID_NOTA_FISCAL = 1001 AND CODIGO_PRODUTO = 'P002'"}, {}, "|C170|",
         {}, 8},
    Caso{"DuasDeclaracoesUmaC120", {}, {}, "|C120|", {"|C120|0|1204567890|29,70|136,80|1|"}},
    Caso{"SomaDeCentavosSemErroBinario", {}, {}, "|C481|01|", {"|C481|01|70,00|70,00|1,6500|||1,15|P001||"}},
    Caso{"CupomCanceladoForaDoC481EC485", {"UPDATE NOTA_FISCAL SET SITUACAO = '02' WHERE ID_NOTA_FISCAL = 1010"}, {},
         "|C48", {"|C481|01|40,00|40,00|1,6500|||0,66|P001||", "|C481|06|6,00|6,00|0,0000|||0,00|P002||",
                  "|C485|01|40,00|40,00|7,6000|||3,04|P001||", "|C485|06|6,00|6,00|0,0000|||0,00|P002||"}},
    Caso{"ContaDeEnergiaSemTextoSemCodInf",
         {"UPDATE NOTA_FISCAL SET INF_COMPLEMENTARES = '  ' || CHAR(10) WHERE ID_NOTA_FISCAL = 2005"}, {}, "|C500|",
         {"|C500|107|06|00|U||4455667|25052012|28052012|300,00|54,00||4,95|22,80|"}},
    Caso{"ContaCanceladaSemIcms", {"UPDATE NOTA_FISCAL SET SITUACAO = '02' WHERE ID_NOTA_FISCAL = 2005"}, {},
         "|C500|", {"|C500|107|06|02|U||4455667|25052012|28052012|300,00|0,00|002005|4,95|22,80|"}}),
    nomeDoCaso);

// --- block D ---------------------------------------------------------------------------------------------------
using BlocoD = BlocoTest;
TEST_P(BlocoD, Linhas) { confere(); }
INSTANTIATE_TEST_SUITE_P(Casos, BlocoD, ::testing::Values(
    Caso{"Modelo67ComoModelo08", {}, {}, "|D100|0|1|105|08|", {}, 1},
    Caso{"Modelo57Mantido", {}, {}, "|D100|0|1|105|57|", {}, 1},
    Caso{"ChaveCteAntesDeAbril2012", {}, periodoDesdeMarco, "|D100|0|1|105|57|",
         {"|D100|0|1|105|57|00|1||45001||17052012|18052012|||200,00|0,00|0|200,00|200,00|24,00|0,00|||"}},
    Caso{"FaixaDeNumerosComparadosComoNumeros", {}, {}, "|D200|",
         {"|D200|57|00|1||9|120|5353|20052012|600,00|10,00|"}},
    Caso{"DocumentoDeDoisItensContaSeuTotalUmaVez",
         {"INSERT INTO ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, CFOP, TOTAL_ITEM, "
          "VALOR_DESCONTO, CST_PIS, CST_COFINS) SELECT 9001, ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, CFOP, 0, 0, "
          "CST_PIS, CST_COFINS FROM ITEM_NOTA WHERE ID_ITEM_NOTA = 8"},
         {}, "|D200|", {"|D200|57|00|1||9|120|5353|20052012|600,00|10,00|"}},
    Caso{"DuasAliquotasDuasD201EmOrdem", {}, {}, "|D201|",
         {"|D201|01|300,00|300,00|1,65|4,95||", "|D201|06|290,00|290,00|0|0,00||"}},
    Caso{"GrupoSemSerieComSeusItens", {"UPDATE NOTA_FISCAL SET SERIE = NULL WHERE ID_NOTA_FISCAL IN (1005, 1006, 1007)"},
         {}, "|D20",
         {"|D200|57|00|||9|120|5353|20052012|600,00|10,00|", "|D201|01|300,00|300,00|1,65|4,95||",
          "|D201|06|290,00|290,00|0|0,00||", "|D205|01|300,00|300,00|7,6|22,80||", "|D205|06|290,00|290,00|0|0,00||"}},
    Caso{"EntradaSemCreditoNaoEscrita",
         {"UPDATE ITEM_NOTA SET CODIGO_TIPO_TRIBUTACAO = 2, VALOR_PIS_MI = 0, VALOR_COFINS_MI = 0 "
          "WHERE ID_NOTA_FISCAL = 2009"}, {}, "|D500|", {}}),
    nomeDoCaso);

// --- block F ---------------------------------------------------------------------------------------------------
using BlocoF = BlocoTest;
TEST_P(BlocoF, Linhas) { confere(); }
INSTANTIATE_TEST_SUITE_P(Casos, BlocoF, ::testing::Values(
    Caso{"ProcessoSoQuandoInformado", {}, {}, "|F111|", {"|F111|0001234-56.2012.4.03|1|"}},
    Caso{"SoAFilialTemOperacoes",
         {"DELETE FROM PC_OUTRAS_CONTRIBUICOES WHERE CODIGO_EMPRESA = 11",
          "DELETE FROM PC_OUTROS_CREDITOS WHERE CODIGO_EMPRESA = 11",
          "DELETE FROM PC_DEPRECIACAO WHERE CODIGO_EMPRESA = 11", "DELETE FROM PC_AQUISICAO_BEM WHERE CODIGO_EMPRESA = 11"},
         {}, "|F0", {"|F001|0|", "|F010|12345678000195|", "|F010|12345678000276|"}},
    Caso{"SemOperacoesSoAberturaEFechamento",
         {"DELETE FROM PC_OUTRAS_CONTRIBUICOES", "DELETE FROM PC_OUTROS_CREDITOS", "DELETE FROM PC_DEPRECIACAO",
          "DELETE FROM PC_AQUISICAO_BEM"},
         {}, "|F", {"|F001|1|", "|F990|2|"}}),
    nomeDoCaso);

// --- block M ---------------------------------------------------------------------------------------------------
// The credits the run makes of May 2012: 3 and 4 are April's (PIS and COFINS, all deducted in May), 5 to 7 May's PIS
// credits (5 MI of the basic rate, 6 MI of imports, 7 NT) and 8 to 10 its COFINS ones; the month deducts none.
const std::string kUso = "INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, "
                         "TIPO_UTILIZACAO, VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES ";
const char* kCumulativo = "UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = 2 WHERE ID_APURACAO_PIS_COFINS = 201205";
// Under the cumulative regime the month's adjustments are entered under its codes (51, 52), and it has no credits.
const char* kAjustesCumulativos = "UPDATE PC_AJUSTE_CONTRIBUICAO SET CODIGO_CONTRIBUICAO = CODIGO_CONTRIBUICAO + 50 "
                                  "WHERE ID_APURACAO_PIS_COFINS = 201205";
const char* kSemAjustesDeCredito = "DELETE FROM PC_AJUSTE_CREDITO WHERE ID_APURACAO_PIS_COFINS = 201205";
const char* kAjustesBcCumulativos = "UPDATE PC_AJUSTE_CONTRIBUICAO_BC SET CODIGO_CONTRIBUICAO = CODIGO_CONTRIBUICAO + 50 "
                                    "WHERE ID_APURACAO_PIS_COFINS = 201205";

using BlocoM = BlocoTest;
TEST_P(BlocoM, Linhas) { confere(); }
INSTANTIATE_TEST_SUITE_P(Casos, BlocoM, ::testing::Values(
    Caso{"CumulativoM200", {kCumulativo, kAjustesCumulativos, kAjustesBcCumulativos, kSemAjustesDeCredito}, {},
         "|M200|", {"|M200|0,00|0,00|0,00|0,00|0,00|0,00|0,00|130,83|0,00|0,00|130,83|130,83|"}, -1, true},
    // Run under the cumulative regime: the documents and the rent make line 51 at 1,65 %, which owes its adjusted
    // base times its rate (6.901,82 x 1,65 % = 113,88) and takes the return of that rate (1,65) beside its own
    // adjustment; the financial revenue's line 52 at 0,65 % takes only its own.
    Caso{"CumulativoDevolucaoSoNaLinhaDosDocumentosDaSuaAliquota",
         {kCumulativo, kAjustesCumulativos, kAjustesBcCumulativos, kSemAjustesDeCredito}, {}, "|M2",
         {"|M200|0,00|0,00|0,00|0,00|0,00|0,00|0,00|130,83|0,00|0,00|130,83|130,83|",
          "|M210|51|6110,79|6901,82|1,6500|||113,88|10,00|1,65|0,00|0,00|122,23|",
          "|M220|1|10,00|01|0009876-12.2011.4.03.6100|Acréscimo por decisão judicial|31052012|",
          "|M220|0|1,65|01|88012|Devolução Ref. NFe 1001 = NFe 88012|22052012|",
          "|M210|52|1500,50|1500,50|0,6500|||9,75|0,00|1,15|0,00|0,00|8,60|",
          "|M220|0|1,15|06|ATO 15/2012|Redução de arredondamento|31052012|"},
         -1, true},
    Caso{"NaoCumulativoSemDevolucao", {}, {}, "|M220|", {}, 2},
    // A code with an adjustment and no contribution gets its M210 with zero base, parent of that M220.
    Caso{"CodigoSoComAjusteGanhaM210ComBaseZero",
         {"INSERT INTO PC_AJUSTE_CONTRIBUICAO (ID_PC_AJUSTE_CONTRIBUICAO, ID_APURACAO_PIS_COFINS, CODIGO_CONTRIBUICAO, "
          "CODIGO_TIPO_IMPOSTO, TIPO_AJUSTE, CODIGO_AJUSTE, NUMERO_DOCUMENTO, DATA, VALOR, DESCRICAO_AJUSTE) VALUES "
          "(90, 201205, 3, 3, 1, 6, 'X', '2012-05-31', 2.5, 'Sem linha')"},
         {}, "|M2",
         {"|M200|134,98|0,00|120,00|14,98|0,00|0,00|14,98|0,00|0,00|0,00|0,00|14,98|",
          "|M210|01|6110,79|6901,82|1,6500|||113,88|10,00|0,00|0,00|0,00|123,88|",
          "|M220|1|10,00|01|0009876-12.2011.4.03.6100|Acréscimo por decisão judicial|31052012|",
          "|M210|02|1500,50|1500,50|0,6500|||9,75|0,00|1,15|0,00|0,00|8,60|",
          "|M220|0|1,15|06|ATO 15/2012|Redução de arredondamento|31052012|",
          "|M210|03|0,00|0,00|0,0000|||0,00|2,50|0,00|0,00|0,00|2,50|",
          "|M220|1|2,50|06|X|Sem linha|31052012|"}},
    Caso{"CreditoTotalmenteDescontado", {kUso + std::string("(5, 201205, 'DESC', 170.19, '2012-05-31')")}, {},
         "|M100|101|", {"|M100|101|0|10296,77|1,6500|||169,90|0,29|0,00|0|170,19|0|170,19|0,00|"}},
    Caso{"CreditoParcialmenteDescontado", {kUso + std::string("(7, 201205, 'DESC', 1, '2012-05-31')")}, {},
         "|M100|201|", {"|M100|201|0|103,23|1,6500|||1,70|0,00|0,00|0|1,70|1|1,00|0,70|"}},
    // A credit counts once however many deductions it has; a later period's use does not change this file.
    Caso{"CreditoComDuasDeducoesContaUmaVez",
         {"INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
          "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (7, 201205, 'DESC', 0.5, '2012-05-31'), "
          "(7, 201205, 'DESC', 0.3, '2012-05-31')"},
         {}, "|M100|201|", {"|M100|201|0|103,23|1,6500|||1,70|0,00|0,00|0|1,70|1|0,80|0,90|"}},
    Caso{"DeducaoDePeriodoPosteriorNaoConta",
         {"INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
          "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (7, 201206, 'DESC', 1.7, '2012-06-30'), "
          "(6, 201206, 'DESC', 49.5, '2012-06-30')"},
         {}, "|M100|", {"|M100|101|0|10296,77|1,6500|||169,90|0,29|0,00|0|170,19|1|0,00|170,19|",
          "|M100|201|0|103,23|1,6500|||1,70|0,00|0,00|0|1,70|1|0,00|1,70|",
          "|M100|108|0|3000,00|1,6500|||49,50|0,00|0,00|0|49,50|1|0,00|49,50|"}},
    Caso{"CreditoSemAliquotaFora", {"UPDATE PC_APURACAO_CREDITO SET ALIQUOTA = NULL WHERE ID_PC_APURACAO_CREDITO = 6"},
         {}, "|M100|108|", {}},
    Caso{"CreditoSoComOutrosUsosFora",
         {"INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
          "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (6, 201205, 'PER', 10, '2012-05-31')"},
         {}, "|M100|108|", {}},
    Caso{"Cst49ForaDoM400", {"UPDATE ITEM_NOTA SET CST_PIS = '49' WHERE ID_NOTA_FISCAL = 1003"}, {}, "|M400|",
         {"|M400|06|456,00|||"}},
    Caso{"AliquotaAcimaDeZeroForaDoM400", {"UPDATE ITEM_NOTA SET ALIQUOTA_PIS = 0.65 WHERE ID_NOTA_FISCAL = 1003"}, {},
         "|M400|08|", {}},
    Caso{"DocumentoCanceladoSemReceita",
         {"UPDATE ITEM_NOTA SET CST_PIS = '06', ALIQUOTA_PIS = 0, VALOR_PIS = 0, CST_COFINS = '06', "
          "ALIQUOTA_COFINS = 0, VALOR_COFINS = 0 WHERE ID_NOTA_FISCAL = 1002"},
         {}, "|M4", {"|M400|06|456,00|||", "|M410|121|156,00|||", "|M410|999|300,00|||", "|M400|08|500,00|||",
                     "|M410|101|500,00|||"}},
    // Each M400 line is the sum of its M410 lines: the revenue of a product that is not its material's main one
    // counts in both, under its own nature (that of its classification).
    Caso{"ProdutoNaoPrincipalNoM410",
         {"UPDATE ITEM_NOTA SET CODIGO_PRODUTO = 'P001B' WHERE ID_NOTA_FISCAL = 1003"}, {}, "|M4",
         {"|M400|06|456,00|||", "|M410|121|156,00|||", "|M410|999|300,00|||", "|M400|08|500,00|||",
          "|M410|999|500,00|||"}},
    // An item with a rate but no contribution is no revenue without contribution: in neither record.
    Caso{"AliquotaSemValorForaDoM400EDoM410",
         {"UPDATE ITEM_NOTA SET ALIQUOTA_PIS = 0.65, VALOR_PIS = 0 WHERE ID_NOTA_FISCAL = 1003"}, {}, "|M4",
         {"|M400|06|456,00|||", "|M410|121|156,00|||", "|M410|999|300,00|||"}},
    Caso{"CofinsPeloSeuProprioCst", {"UPDATE ITEM_NOTA SET CST_COFINS = '04' WHERE ID_NOTA_FISCAL = 1003"}, {}, "|M8",
         {"|M800|04|500,00|||", "|M810|101|500,00|||", "|M800|06|456,00|||", "|M810|121|156,00|||",
          "|M810|999|300,00|||"}}),
    nomeDoCaso);

// Under the cumulative regime a return has to find the documents' line of its rate, and the file the company's
// adjustment code to detail it: a return at a rate the documents have no line of refuses the run (the line of
// other contributions at that rate does not take it), and a company whose code is not in the adjustment table
// refuses the file, naming it, before anything is written.
TEST_F(BlocoTest, CumulativoSemLinhaOuSemCodigoParaADevolucaoRecusa) {
    for (const char* s : {kCumulativo, kAjustesCumulativos, kAjustesBcCumulativos, kSemAjustesDeCredito}) exec(s);
    exec("UPDATE ITEM_NOTA SET ALIQUOTA_PIS = 0.65 WHERE ID_NOTA_FISCAL = 2001");
    try {
        apura();
        ADD_FAILURE() << "the run took the return at 0,65 %";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), "ORA-20002: As devoluções de vendas de PIS de 1,65 à alíquota de 0,6500 % são maiores que a "
                               "contribuição da sua linha no período, de 0,00. Corrija as devoluções antes de apurar o "
                               "período.");
    }
    exec("UPDATE ITEM_NOTA SET ALIQUOTA_PIS = 1.65 WHERE ID_NOTA_FISCAL = 2001");
    apura();
    exec("DELETE FROM AJUSTE_PIS_COFINS WHERE CODIGO_AJUSTE = 1");
    auto w = escritor();
    EXPECT_THROW(gera(*w), core::Error);
    EXPECT_FALSE(QFile::exists(w->fCaminhoEfd));
    EXPECT_EQ(efd::faltaAjusteDasDevolucoes(apuracao(), 11),
              "Registros M220 e M620: o código de ajuste de PIS/COFINS 1 da empresa 11 (Zolva Atacado de Alimentos Ltda) "
              "não está na tabela de ajustes; é o código com que o arquivo detalha a redução de cada devolução de venda "
              "do período (1 nota).");
}

// --- block 1 ---------------------------------------------------------------------------------------------------
using Bloco1 = BlocoTest;
TEST_P(Bloco1, Linhas) { confere(); }
INSTANTIATE_TEST_SUITE_P(Casos, Bloco1, ::testing::Values(
    Caso{"CreditoAnteriorUsadoNoPeriodo", {}, {}, "|1100|042012|", {"|1100|042012|01||101|120,00|0,00|120,00|0,00|||120,00|120,00|0,00|0,00|0|0|0,00|"}},
    Caso{"CreditoDoPeriodoSemUsoTodoSaldo", {}, {}, "|1100|052012|01||108|", {"|1100|052012|01||108|49,50|0,00|49,50|0,00|||49,50|0,00|0,00|0,00|0|0|49,50|"}},
    // Uses of a later period leave the line of the credit as the period closed it.
    Caso{"UsosDePeriodoPosteriorNaoContam",
         {"INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
          "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (6, 201206, 'DESC', 20, '2012-06-30'), "
          "(6, 201206, 'PER', 13, '2012-06-30')"},
         {}, "|1100|052012|01||108|", {"|1100|052012|01||108|49,50|0,00|49,50|0,00|||49,50|0,00|0,00|0,00|0|0|49,50|"}},
    // A credit of the period deducted in part keeps its balance for later periods: its deduction is M100's, the one
    // before this use of the balance (VL_CRED_DESC_PA_ANT); VL_CRED_DESC_EFD holds earlier periods' credits only.
    // The run makes May's PIS credit of the untaxed market (7, 1,70), and the month's closing deducts none of May's.
    Caso{"CreditoDoPeriodoParcialmenteDescontadoComLinha", {kUso + std::string("(7, 201205, 'DESC', 1, '2012-05-31')")},
         {}, "|1100|052012|01||201|", {"|1100|052012|01||201|1,70|0,00|1,70|1,00|0,00||0,70|0,00|0,00|0,00|0|0|0,70|"}},
    Caso{"CreditoDoPeriodoDescontadoPorInteiroSemLinha",
         {kUso + std::string("(7, 201205, 'DESC', 1.7, '2012-05-31')")}, {}, "|1100|052012|01||201|", {}},
    Caso{"UsosAntesDoPeriodoECamposEmBranco",
         {"UPDATE PC_UTILIZACAO_CREDITO SET VALOR_CREDITO_UTILIZADO = 400 WHERE ID_PC_APURACAO_CREDITO = 4",
          kUso + std::string("(4, 201204, 'DESC', 100, '2012-04-30')")},
         {}, "|1500|042012|", {"|1500|042012|01||101|500,00|0,00|500,00|100,00|||400,00|400,00|0,00|0,00|0|0|0,00|"}},
    Caso{"CreditoEsgotadoAntesDoPeriodo",
         {"UPDATE PC_UTILIZACAO_CREDITO SET PERIODO_UTILIZACAO = '2012-04-30' WHERE ID_PC_APURACAO_CREDITO = 4"}, {},
         "|1500|042012|", {}},
    Caso{"OrigemDoisMantida", {"UPDATE PC_APURACAO_CREDITO SET ORIGEM_CREDITO = 2 WHERE ID_PC_APURACAO_CREDITO = 3"},
         {}, "|1100|042012|02|", {}, 1},
    Caso{"OrigemTresComoUm", {"UPDATE PC_APURACAO_CREDITO SET ORIGEM_CREDITO = 3 WHERE ID_PC_APURACAO_CREDITO = 3"},
         {}, "|1100|042012|01|", {}, 1},
    Caso{"SemCreditos", {"DELETE FROM PC_APURACAO_CREDITO"}, {}, "|1", {"|1001|1|", "|1990|2|"}},
    // A credit counts once however many uses it has.
    Caso{"CreditoAnteriorComDoisUsosContaUmaVez",
         {"INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
          "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (3, 201204, 'DESC', 10, '2012-04-30')",
          "UPDATE PC_UTILIZACAO_CREDITO SET VALOR_CREDITO_UTILIZADO = 100 WHERE ID_PC_APURACAO_CREDITO = 3 "
          "AND PERIODO_UTILIZACAO = '2012-05-31'"},
         {}, "|1100|042012|", {"|1100|042012|01||101|120,00|0,00|120,00|10,00|||110,00|100,00|0,00|0,00|0|0|10,00|"}},
    Caso{"CreditoDoPeriodoComDoisUsosContaUmaVez",
         {"INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
          "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (6, 201205, 'PER', 10, '2012-05-31'), "
          "(6, 201205, 'DCOMP', 5, '2012-05-31')"},
         {}, "|1100|052012|01||108|", {"|1100|052012|01||108|49,50|0,00|49,50|0,00|||49,50|0,00|10,00|5,00|0|0|34,50|"}}),
    nomeDoCaso);

} // namespace
} // namespace testing_efd
