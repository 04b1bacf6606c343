// The writer of layout 003 on the demo assessment of April 2014: the reviewed file, the shape of every line, the
// records it shares with layout 002, and the edge cases of the layout (a change to the demo data or to the
// inputs, and the lines that the file then has).
#include "efd/escritores_efd.h"
#include "tests/efd/efd_fixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <functional>

namespace testing_efd {
namespace {

using Layout003 = EfdFixture;

// The directory is a macro that must expand to a string literal, since it is joined to the file
// name at compile time.
QString caminhoGolden() { return QStringLiteral(EFD_GOLDEN_DIR "/demo_2014_04_layout003.txt"); }

// Besides the file's text, the run's messages are checked: the closing message must be the single
// one, so a warning or an error shown on the way fails the test even when the file is right.
TEST_F(Layout003, DemoAssessmentMatchesReviewedFile) {
    auto w = escritor003();
    gera(*w);
    confereComRevisado(w->fCaminhoEfd, caminhoGolden());
    EXPECT_EQ(mensagens.texts(), QStringList{"Processamento Concluído!"});
}

// The demo file has every record type of the layout, and its counts (X990, 9900, 9990, 9999) hold the lines
// written from the line buffers like any other.
TEST_F(Layout003, DemoFileHasEveryRecordTypeAndItsCounts) {
    auto w = escritor003();
    const QStringList arquivo = gera(*w);
    // A line begins with a bar, so section 0 is empty and section 1 is the record type. The lines
    // are counted here from the file itself, independently of the writer's own counters.
    QHash<QString, int> porRegistro;
    for (const QString& l : arquivo) ++porRegistro[l.section('|', 1, 1)];
    QHash<QString, int> declarados;
    // In a 9900 line section 2 names a record type and section 3 gives its number of lines.
    for (const QString& l : linhas(arquivo, "9900")) declarados.insert(l.section('|', 2, 2), l.section('|', 3, 3).toInt());
    // Checks that each type found in the file is declared with the right count. A type without a
    // 9900 line gives 0 from value() and fails as well.
    for (auto it = porRegistro.constBegin(); it != porRegistro.constEnd(); ++it)
        EXPECT_EQ(declarados.value(it.key()), it.value()) << it.key().toStdString();
    // Closes the other direction: with equal sizes, no 9900 line can declare a type that the file
    // does not have.
    EXPECT_EQ(declarados.size(), porRegistro.size());
    // Written out by hand so that a record type that vanishes from both the file and its 9900
    // lines is noticed; the two checks above would still agree with each other.
    QStringList todos = {"0000", "0001", "0100", "0110", "0111", "0140", "0150", "0190", "0200", "0400", "0450",
                         "0500", "0600", "0990", "A001", "A010", "A100", "A110", "A170", "A990", "C001", "C010",
                         "C100", "C110", "C120", "C170", "C175", "C400", "C405", "C481", "C485", "C500", "C501",
                         "C505", "C860", "C870", "C990", "D001", "D010", "D100", "D101", "D105", "D200", "D201",
                         "D205", "D500", "D501", "D505", "D990", "F001", "F010", "F100", "F111", "F120", "F129",
                         "F130", "F139", "F990", "M001", "M100", "M105", "M110", "M200", "M205", "M210", "M220",
                         "M400", "M410", "M500", "M505", "M510", "M600", "M605", "M610", "M620", "M800", "M810",
                         "M990", "1001", "1100", "1500", "1990", "9001", "9900", "9990", "9999"};
    for (const QString& reg : todos) EXPECT_TRUE(porRegistro.contains(reg)) << reg.toStdString();
    // Each block's closing line counts the block's lines, buffered ones included.
    QHash<QChar, int> porBloco;
    // The second character of a line is its block: "|C170|..." counts for C.
    for (const QString& l : arquivo) ++porBloco[l.at(1)];
    // Picks the closing lines by the three characters after the block, so "|C990|" and "|9990|"
    // match and "|9900|" and "|9999|" do not. For block 9 the count takes in the 9999 line, which
    // is written after 9990.
    for (const QString& l : arquivo)
        if (l.mid(2, 3) == QLatin1String("990"))
            EXPECT_EQ(l.section('|', 2, 2).toInt(), porBloco.value(l.at(1))) << l.toStdString();
    // There is exactly one 9999 line, and its total includes the line itself.
    EXPECT_EQ(linhas(arquivo, "9999"), QStringList{QStringLiteral("|9999|%1|").arg(arquivo.size())});
    // The writer's own counters must agree with the demo data: two C175 lines for the two CFOPs of
    // the consumer invoice, and two C870 lines for the two products of the coupon.
    EXPECT_EQ(w->v_RegistroC175, 2);
    EXPECT_EQ(w->contagem("C870"), 2);
}

// Every line has the field count of its record in the published layout, as layout 003 has it.
TEST_F(Layout003, EveryLineHasTheFieldsOfItsRecord) {
    QHash<QString, int> campos;
    const auto leiaute = camposDoLeiaute();
    // An unread layout would give an empty table, so the test ends here with a clear cause instead
    // of failing at the first line of the file.
    ASSERT_FALSE(leiaute.isEmpty());
    // The published counts go in first and the exceptions of this layout after them. The other way
    // round, the loop would put the published numbers back.
    for (auto it = leiaute.constBegin(); it != leiaute.constEnd(); ++it) campos.insert(it.key(), int(it->size()));
    // Before the later additions: C500 without CHV_DOCe, M210/M610 without the base adjustments.
    campos["C500"] = 14;
    campos["M210"] = 13;
    campos["M610"] = 13;
    auto w = escritor003();
    for (const QString& l : gera(*w)) {
        const QString reg = l.section('|', 1, 1);
        // Stops at an unknown record, because the campos[reg] below would otherwise add it with a
        // count of 0 and report a misleading number.
        ASSERT_TRUE(campos.contains(reg)) << l.toStdString();
        // A line has a bar at each end, so it has one bar more than fields. "|0110|1|2|1||" has
        // six bars and five fields, the record type and the empty last one included.
        EXPECT_EQ(l.count('|') - 1, campos[reg]) << l.toStdString();
    }
}

// On a period both layouts can write (May 2012), a record whose statement layout 003 takes unchanged from layout
// 002 has the same lines in both files.
TEST_F(Layout003, UnchangedRecordsWriteTheSameLinesAsLayout002) {
    // The two runs write to different file names, so neither overwrites the other's file.
    const QStringList de002 = gera(*escritor("efd002.txt"));
    // This writer is made directly and filled for May 2012, because both layouts have to describe
    // the same period for their lines to be comparable.
    TF_ExportacaoEFDContribuicoes003 w;
    preencheDoFechamento(w, QDate(2012, 5, 1), QStringLiteral("efd003.txt"));
    const QStringList de003 = gera(w);
    int comparados = 0;
    // The records to compare come from the 9900 lines of the 002 file, so a record that 002 did
    // not write in this period is not looked at.
    for (const QString& l : linhas(de002, "9900")) {
        const QString reg = l.section('|', 2, 2);
        const QString consulta = QStringLiteral("Q_Registro") + reg;
        // Leaves out block 9 and the closing lines, whose counts depend on records that may differ
        // between the layouts, and the records for which layout 002 has no statement of this name.
        if (reg.startsWith('9') || reg.endsWith(QLatin1String("990")) || !efd::catalogo002().contem(consulta)) continue;
        // The statement's text decides. A record whose text differs may rightly have other lines,
        // so it is passed over and not treated as a failure.
        if (efd::catalogo002().sql(consulta) != efd::catalogo003().sql(consulta)) continue;
        EXPECT_EQ(linhas(de003, reg), linhas(de002, reg)) << reg.toStdString();
        ++comparados;
    }
    // If a renamed statement or a changed catalogue made the two skips above take nearly
    // everything, the test would still pass without this lower limit.
    EXPECT_GT(comparados, 20);
}

// Every account and cost centre a line names has its 0500 or 0600 line.
TEST_F(Layout003, EveryAccountAndCostCentreIsDescribedInBlock0) {
    // Gives the field names of each record in order, from which the position of an account or cost
    // centre is found for any record without a list of positions here.
    const QHash<QString, QStringList> nomes = camposDoLeiaute();
    const QStringList arquivo = gera(*escritor003());
    QSet<QString> contas, centros;
    for (const QString& l : linhas(arquivo, "0500")) contas.insert(l.section('|', 6, 6));
    for (const QString& l : linhas(arquivo, "0600")) centros.insert(l.section('|', 3, 3));
    int nomeados = 0;
    for (const QString& l : arquivo) {
        const QString reg = l.section('|', 1, 1);
        // Block 0 holds the descriptions themselves; checking them against their own set would
        // prove nothing and would raise the count.
        if (reg.startsWith('0')) continue;
        const QStringList campos = nomes.value(reg);
        // Each field name goes with the set that must describe it, so accounts are looked up among
        // the 0500 lines and cost centres among the 0600 lines.
        for (const auto& [campo, descritos] : {std::pair{QStringLiteral("COD_CTA"), &contas},
                                               std::pair{QStringLiteral("COD_CCUS"), &centros}}) {
            // The list starts at 0 with the record type, while a line's section 0 is the empty
            // text before its first bar, hence the 1 added. COD_CTA is at index 3 of M410 and so
            // in section 4. An unknown record gives an empty list and -1.
            const int i = campos.indexOf(campo);
            // An account or cost centre left empty needs no description.
            if (i < 0 || l.section('|', i + 1, i + 1).isEmpty()) continue;
            EXPECT_TRUE(descritos->contains(l.section('|', i + 1, i + 1))) << l.toStdString();
            ++nomeados;
        }
    }
    // Shows that the lookup by name did find fields. If the names changed in the layout's table,
    // nothing would be checked and the loop would pass.
    EXPECT_GT(nomeados, 30);
}

// Every access key of the demo file has its check digit (modulo 11 over the first 43 digits).
TEST_F(Layout003, AccessKeysHaveTheirCheckDigit) {
    int chaves = 0;
    for (const QString& l : gera(*escritor003())) {
        const QString reg = l.section('|', 1, 1);
        // The key's place depends on the record: section 9 in C100 and section 10 in D100, which
        // has one more field before the document's number. Other records give an empty text and
        // are skipped.
        const QString chave = reg == "C100" ? l.section('|', 9, 9) : reg == "D100" ? l.section('|', 10, 10) : QString();
        // A document without an electronic form has no key, such as the demo's transport document
        // of model 08, and is not an error.
        if (chave.isEmpty()) continue;
        // The length is checked before the digits are read, because the indexes 42 and 43 below
        // need all 44 characters.
        ASSERT_EQ(chave.size(), 44) << l.toStdString();
        int soma = 0, peso = 2;
        // Goes from the digit before the check digit to the left, with weights 2 to 9 that then
        // start again: index 42 has weight 2, index 35 weight 9 and index 34 weight 2 again.
        for (int i = 42; i >= 0; --i) {
            soma += chave.at(i).digitValue() * peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        const int resto = soma % 11;
        // Remainders 0 and 1 give the digit 0, since 11 less the remainder would have two digits.
        // For the consumer invoice 7001 the sum is 546, the remainder of 546 by 11 is 7, and 11 -
        // 7 = 4 is the last digit of its key.
        EXPECT_EQ(chave.at(43).digitValue(), resto < 2 ? 0 : 11 - resto) << l.toStdString();
        ++chaves;
    }
    // At least six keys must have been checked, so a shift in the field positions that left the
    // key texts empty does not pass unnoticed.
    EXPECT_GT(chaves, 5);
}

TEST(Layout003Escritores, WriterByLayoutVersion) {
    // The temporary pointer lives until the end of the full expression, so the cast looks at a
    // writer that still exists.
    EXPECT_NE(dynamic_cast<TF_ExportacaoEFDContribuicoes003*>(efd::criaEscritor("003").get()), nullptr);
    auto de002 = efd::criaEscritor("002");
    EXPECT_NE(dynamic_cast<TF_ExportacaoEFDContribuicoes002*>(de002.get()), nullptr);
    // The cast above would also succeed for a class derived from the 002 writer; this one excludes
    // that the 003 writer is given for version 002.
    EXPECT_EQ(dynamic_cast<TF_ExportacaoEFDContribuicoes003*>(de002.get()), nullptr);
    // Only the first two versions are compared, in order, so layouts that come after them do not
    // affect this test.
    EXPECT_EQ(efd::versoesComEscritor().mid(0, 2), (QStringList{"002", "003"}));
}

// --- edge cases ------------------------------------------------------------------------------------------------

struct Caso {
    // Becomes part of the test's name, so it must be unique in the suite and made of letters and
    // digits alone.
    const char* nome;
    // Run in the order given, before the writer is made. Later statements may rely on earlier
    // ones, as when a cost centre is first used and then given another creation date.
    std::vector<const char*> sql;                                       // changes to the demo data
    // Called on the writer once it is filled and before it writes, so a value set here replaces
    // the one it came with. Left empty, the inputs stay as they are.
    std::function<void(TF_ExportacaoEFDContribuicoes003&)> ajuste = {};  // changes to the inputs
    // A regular expression that may match anywhere in a line, which is why the patterns start with
    // ^ and escape the bars; an unescaped bar would mean an alternative.
    const char* padrao;      // the lines looked at: those that match it
    // Compared in full and in order. Left empty without a count, it demands that no line match the
    // pattern.
    QStringList esperado;    // those lines, in file order
    // A value of 0 or more replaces the comparison of the lines; -1 means that the lines
    // themselves are compared.
    int quantidade = -1;     // or only how many there are
};

// GoogleTest finds this function through the namespace of Caso and uses it to show the parameter
// by name. Without it the parameter would be printed as raw bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// Joins the demo database and writer of the fixture with a parameter, so that each case is a test
// of its own, with its own fixture object.
class Casos003 : public EfdFixture, public ::testing::WithParamInterface<Caso> {};

TEST_P(Casos003, Linhas) {
    const Caso& c = GetParam();
    // The data is changed before the writer is made, so whatever the writer takes from the
    // database when it is filled already has the change. The inputs are adjusted after that, or
    // filling the writer would overwrite them.
    for (const char* s : c.sql) exec(QString::fromUtf8(s));
    auto w = escritor003();
    if (c.ajuste) c.ajuste(*w);
    const QRegularExpression padrao(QString::fromUtf8(c.padrao));
    QStringList obtido;
    // The writer writes a complete file for each case and the pattern picks the lines of interest,
    // so a case shows the effect of its change on the finished file and not on a single query.
    for (const QString& l : gera(*w))
        if (padrao.match(l).hasMatch()) obtido << l;
    // On a wrong count the matching lines are printed, because the number alone would not tell
    // which one is too many or absent.
    if (c.quantidade >= 0) EXPECT_EQ(obtido.size(), c.quantidade) << obtido.join('\n').toStdString();
    else EXPECT_EQ(obtido, c.esperado);
}

// Documents moved out of the period.
const char* kSemOutrosDocumentos = "UPDATE NOTA_FISCAL SET DATA_EMISSAO = '2013-01-10', DATA_SAIDA_ENTRADA = '2013-01-10' "
                                   "WHERE ID_NOTA_FISCAL BETWEEN 101000 AND 105999";
// Takes away the cash register reductions from April 2014 on. The coupon cases use it together
// with the statement above, so that block C is left with the SAT coupons.
const char* kSemReducaoZ = "DELETE FROM REDUCAO_Z WHERE DATA >= '2014-04-01'";
// Two statements that are also used apart: the first moves the documents of branch 12 out of the
// period, the second deletes its other contributions. A case that needs the branch's documents
// takes the second alone, as the one with a document issued in March and received in April does.
const char* kFilialSemAtividade[] = {"UPDATE NOTA_FISCAL SET DATA_EMISSAO = '2013-01-10', DATA_SAIDA_ENTRADA = '2013-01-10' "
                                     "WHERE CODIGO_EMPRESA = 12 AND DATA_EMISSAO >= '2014-01-01'",
                                     "DELETE FROM PC_OUTRAS_CONTRIBUICOES WHERE CODIGO_EMPRESA = 12 AND DATA >= '2014-01-01'"};

// Each case changes as little as its rule needs, and many come in pairs on both sides of a limit,
// such as an account created on 30 April and on 1 May. Expected amounts cannot be carried from one
// record to another: 1,65% of 50,00 is 0,825, which is 0,83 in C175 and 0,82 in C870. Expected
// lines hold the demo data as it stands, so a change to that data can touch many cases. The
// function at the end takes each test's name from the case.
INSTANTIATE_TEST_SUITE_P(Casos, Casos003, ::testing::Values(
    // Block 0.
    Caso{"IndMovSempreZero", {"DELETE FROM PC_OUTRAS_CONTRIBUICOES", "DELETE FROM PC_OUTROS_CREDITOS"},
         [](auto& w) { w.fNotasSaida = w.fNotasEntrada = false; }, "^\\|0001\\|", {"|0001|0|"}},
    Caso{"EscritorioPessoaFisicaSemCnpj", {}, {}, "^\\|0100\\|",
         {"|0100|Maria Aparecida Souza|11144477735|1SP123456O8||04538133|Rua Augusta|1508|Sala 21|Consolação|1132557788||"
          "maria.souza@bandeirante.com.br|3550308|"}},
    Caso{"EscritorioPessoaJuridicaComCnpj", {"UPDATE APURACAO_PIS_COFINS SET ID_ENTIDADE_ESCRITORIO = 109"}, {},
         "^\\|0100\\|.*\\|45997418000153\\|", {}, 1},
    Caso{"Registro0110ComCincoCampos", {}, {}, "^\\|0110\\|", {"|0110|1|2|1||"}},
    Caso{"FilialInativaComDocumentoEmitidoNoPeriodo", {}, {}, "^\\|0140\\|", {}, 2},
    Caso{"FilialInativaSemAtividadeFora", {kFilialSemAtividade[0], kFilialSemAtividade[1]}, {}, "^\\|(0140|C010|F010)\\|",
         {"|0140|11|Zolva Atacado de Alimentos Ltda|12345678000195|SP|110042490114|3550308|4.567.890-1||",
          "|C010|12345678000195|2|", "|F010|12345678000195|"}},
    Caso{"FilialInativaComDocumentoSoEntradoNoPeriodoFora",
         {kFilialSemAtividade[1],
          "UPDATE NOTA_FISCAL SET DATA_EMISSAO = '2014-03-25', DATA_SAIDA_ENTRADA = '2014-04-02' "
          "WHERE CODIGO_EMPRESA = 12 AND DATA_EMISSAO >= '2014-04-01'"},
         {}, "^\\|0140\\|", {}, 1},
    // An inactive branch whose only activity of the month is a fixed-asset acquisition is an establishment, with
    // the acquisition under its own F010 and in the credit of M105; one acquired in the month before is not.
    Caso{"FilialInativaSoComAquisicaoNoPeriodoEntra",
         {kFilialSemAtividade[0], kFilialSemAtividade[1],
          "UPDATE PC_AQUISICAO_BEM SET CODIGO_EMPRESA = 12 WHERE ID_APURACAO_PIS_COFINS = 201404"},
         {}, "^\\|(0140|F010|F130|M105\\|10)\\|",
         {"|0140|11|Zolva Atacado de Alimentos Ltda|12345678000195|SP|110042490114|3550308|4.567.890-1||",
          "|0140|12|Zolva Atacado de Alimentos Ltda - Filial Campinas|12345678000276|SP|244123456110|3509502|||",
          "|F010|12345678000195|", "|F010|12345678000276|",
          "|F130|10|04|0|1|042014|12000,00|0,00|12000,00|3|50|1000,00|1,6500|16,50|50|1000,00|7,6000|76,00|1.2.03.001|920|"
          "EMPILHADEIRA ELÉTRICA|",
          "|M105|10|50|1000,00|0,00|1000,00|1000,00||0,00|Aquisição de bens incorporados ao ativo imobilizado (com bas|"}},
    Caso{"FilialInativaComAquisicaoDoMesAnteriorFora",
         {kFilialSemAtividade[0], kFilialSemAtividade[1],
          "UPDATE PC_AQUISICAO_BEM SET CODIGO_EMPRESA = 12, ID_APURACAO_PIS_COFINS = 201403, "
          "DATA_OPERACAO = '2014-03-08' WHERE ID_APURACAO_PIS_COFINS = 201404"},
         {}, "^\\|(0140|F010|F130)\\|",
         {"|0140|11|Zolva Atacado de Alimentos Ltda|12345678000195|SP|110042490114|3550308|4.567.890-1||",
          "|F010|12345678000195|"}},
    // Each other kind of activity of the month makes an inactive branch an establishment.
    Caso{"FilialInativaSoComNotaDeEntradaNoPeriodoEntra",
         {kFilialSemAtividade[0], kFilialSemAtividade[1], "UPDATE NOTA_FISCAL SET CODIGO_EMPRESA = 12 WHERE ID_NOTA_FISCAL = 102004"},
         {}, "^\\|0140\\|", {}, 2},
    Caso{"FilialInativaSoComOutroCreditoNoPeriodoEntra",
         {kFilialSemAtividade[0], kFilialSemAtividade[1],
          "UPDATE PC_OUTROS_CREDITOS SET CODIGO_EMPRESA = 12 WHERE ID_APURACAO_PIS_COFINS = 201404"},
         {}, "^\\|0140\\|", {}, 2},
    Caso{"FilialInativaComOutroCreditoDoMesAnteriorFora",
         {kFilialSemAtividade[0], kFilialSemAtividade[1],
          "UPDATE PC_OUTROS_CREDITOS SET CODIGO_EMPRESA = 12 WHERE ID_APURACAO_PIS_COFINS = 201403"},
         {}, "^\\|0140\\|", {}, 1},
    Caso{"FilialInativaSoComDepreciacaoDaApuracaoEntra",
         {kFilialSemAtividade[0], kFilialSemAtividade[1],
          "UPDATE PC_DEPRECIACAO SET CODIGO_EMPRESA = 12 WHERE ID_APURACAO_PIS_COFINS = 201404"},
         {}, "^\\|0140\\|", {}, 2},
    Caso{"FilialAtivaSemAtividadeEntra",
         {kFilialSemAtividade[0], kFilialSemAtividade[1], "UPDATE FILIAL SET ATIVO = 1 WHERE CODIGO_EMPRESA_FILIAL = 12"},
         {}, "^\\|0140\\|", {}, 2},
    // The return of a product that is on three items of the sale reduces its class once.
    Caso{"DevolucaoDeProdutoEmTresItensDaVendaUmaVez",
         {"INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO, CFOP, QUANTIDADE, "
          "TOTAL_ITEM, CST_PIS, CST_COFINS, CODIGO_TIPO_TRIBUTACAO, RATEIO_CREDITO, TOTAL_RATEIO) VALUES "
          "(101001, 1, 'P001', 'Biscoito Integral 200g', 5102, 1, 50, '01', '01', 1, 'MI', 50), "
          "(101001, 1, 'P001', 'Biscoito Integral 200g', 5102, 1, 50, '01', '01', 1, 'MI', 50)",
          "UPDATE ITEM_NOTA SET ALIQUOTA_PIS = 1.65, ALIQUOTA_COFINS = 7.6 WHERE ID_NOTA_FISCAL = 101001 AND "
          "ALIQUOTA_PIS IS NULL"},
         {}, "^\\|0111\\|", {"|0111|3273,50|446,00|500,00|0,00|4219,50|"}},
    Caso{"CnpjPeloNumeroDeDigitos", {"UPDATE ENTIDADE SET TIPO_ENTIDADE = 'F' WHERE ID_ENTIDADE = 102"}, {},
         "^\\|0150\\|102\\|", {"|0150|102|Cerealista Paraná S.A.|01058|76535764000143|||4106902||Rua XV de Novembro|300||Centro|"}},
    Caso{"CpfDePessoaFisica", {}, {}, "^\\|0150\\|103\\|", {}, 2},
    Caso{"EstrangeiroDeDocumentoSemMunicipio", {}, {}, "^\\|0150\\|104\\|",
         {"|0150|104|Global Foods Inc.|02496||||||500 Fifth Avenue|500||Manhattan|"}},
    Caso{"EstrangeiroSoDeOutrasOperacoes9999999",
         {"UPDATE PC_OUTRAS_CONTRIBUICOES SET ID_ENTIDADE = 104 WHERE CODIGO_EMPRESA = 12 AND ID_APURACAO_PIS_COFINS = 201404"},
         {}, "^\\|0150\\|104\\|",
         {"|0150|104|Global Foods Inc.|02496||||||500 Fifth Avenue|500||Manhattan|",
          "|0150|104|Global Foods Inc.|02496||||9999999||500 Fifth Avenue|500||Manhattan|"}},
    Caso{"ContaUsadaMuitasVezesUmaLinha", {}, {}, "^\\|0500\\|.*\\|4\\.1\\.01\\.001\\|",
         {"|0500|02012008|04|A|4|4.1.01.001|Receita de vendas de mercadorias|3.01.01.01.01.01|12345678000195|"}},
    // DT_ALT: the creation date up to the period's last day, the period's first day after it.
    Caso{"ContaCriadaNoUltimoDiaDoPeriodo",
         {"UPDATE CONTA_CONTABIL SET DATA_CRIACAO = '2014-04-30 18:00:00' WHERE CODIGO_CONTA_CONTABIL = 6"}, {},
         "^\\|0500\\|.*\\|4\\.1\\.01\\.001\\|",
         {"|0500|30042014|04|A|4|4.1.01.001|Receita de vendas de mercadorias|3.01.01.01.01.01|12345678000195|"}},
    Caso{"ContaCriadaDepoisDoPeriodo",
         {"UPDATE CONTA_CONTABIL SET DATA_CRIACAO = '2014-05-01' WHERE CODIGO_CONTA_CONTABIL = 6"}, {},
         "^\\|0500\\|.*\\|4\\.1\\.01\\.001\\|",
         {"|0500|01042014|04|A|4|4.1.01.001|Receita de vendas de mercadorias|3.01.01.01.01.01|12345678000195|"}},
    Caso{"ReferencialSinteticoFora",
         {"UPDATE PLANO_CONTAS_REFERENCIAL SET TIPO = 'S' WHERE CODIGO = '3.01.01.01.01.01'"}, {},
         "^\\|0500\\|.*\\|4\\.1\\.01\\.001\\|",
         {"|0500|02012008|04|A|4|4.1.01.001|Receita de vendas de mercadorias||12345678000195|"}},
    Caso{"ContaInativaOuDeOutraEmpresaFora",
         {"UPDATE PC_OUTRAS_CONTRIBUICOES SET CODIGO_CONTA_CONTABIL = 17 WHERE CODIGO_EMPRESA = 11",
          "UPDATE PC_OUTRAS_CONTRIBUICOES SET CODIGO_CONTA_CONTABIL = 15 WHERE CODIGO_EMPRESA = 12",
          "UPDATE ITEM_NOTA SET COD_CTA_ITEM = '4.2.01.009' WHERE CODIGO_MATERIAL = 3 AND ID_NOTA_FISCAL > 100000",
          "UPDATE CONTA_CONTABIL SET ATIVA = 0 WHERE CODIGO_CONTA_CONTABIL = 13"},
         {}, "^\\|0500\\|.*\\|4\\.2\\.01\\.00[49]\\|", {}},
    Caso{"ContaSinteticaComReferencialForaDeValidade",
         {"UPDATE ITEM_NOTA SET COD_CTA_ITEM = '4.1.01.002' WHERE ID_NOTA_FISCAL = 101003",
          "UPDATE PC_OUTROS_CREDITOS SET CODIGO_CONTA_CONTABIL = 3"},
         {}, "^\\|0500\\|.*\\|(1\\.1\\.04|4\\.1\\.01\\.002)\\|",
         {"|0500|02012008|01|S|3|1.1.04|ESTOQUES||12345678000195|",
          "|0500|02012008|04|A|4|4.1.01.002|Receita de exportação||12345678000195|"}},
    Caso{"CentroDeCustoCriadoEm1DeJaneiroFora",
         {"UPDATE PC_DEPRECIACAO SET CODIGO_OBJETO_CUSTO = 930 WHERE ID_APURACAO_PIS_COFINS = 201404"}, {},
         "^\\|0600\\|", {"|0600|10052013|910|Administração|", "|0600|31122014|920|Logística|"}},
    Caso{"CentroDeCustoSemDataDeCriacaoNoInicioDoPeriodo",
         {"UPDATE PC_DEPRECIACAO SET CODIGO_OBJETO_CUSTO = 930 WHERE ID_APURACAO_PIS_COFINS = 201404",
          "UPDATE OBJETO_CUSTO SET DATA_CRIACAO = NULL WHERE CODIGO_OBJETO_CUSTO = 930"},
         {}, "^\\|0600\\|\\d+\\|930\\|", {"|0600|01042014|930|Comercial|"}},
    Caso{"NumeroDaImportacaoSemBarraNemHifen",
         {"UPDATE ITEM_NOTA SET NUMERO_DI = '12/0456789-0' WHERE ID_NOTA_FISCAL = 102003 AND NUMERO_DI = '1204567890'"}, {}, "^\\|C120\\|",
         {"|C120|0|1204567890|29,70|136,80|1|"}},
    Caso{"CentroDeCustoCriadoEm31DeDezembroEntra",
         {"UPDATE PC_DEPRECIACAO SET CODIGO_OBJETO_CUSTO = 930 WHERE ID_APURACAO_PIS_COFINS = 201404",
          "UPDATE OBJETO_CUSTO SET DATA_CRIACAO = '2014-12-31 23:59:00' WHERE CODIGO_OBJETO_CUSTO = 930"},
         {}, "^\\|0600\\|\\d+\\|930\\|", {}, 1},
    // Block A: a service taken that was issued before the period has the period's end as its day of service.
    Caso{"DiaDoServicoPelaEmissao", {}, {}, "^\\|A100\\|", {}, 2},
    Caso{"ServicoEmitidoAntesDoPeriodoNoFimDoPeriodo", {}, {}, "^\\|A100\\|0\\|1\\|108\\|00\\|E\\|\\|3021\\|\\|16042014\\|30042014\\|", {}, 1},
    Caso{"ServicoEmitidoNoPeriodoNoDiaDaEmissao",
         {"UPDATE NOTA_FISCAL SET DATA_EMISSAO = '2014-04-15' WHERE ID_NOTA_FISCAL = 102006"}, {},
         "^\\|A100\\|0\\|1\\|108\\|00\\|E\\|\\|3021\\|\\|16042014\\|15042014\\|", {}, 1},
    // Block C.
    Caso{"Modelo65SoComC175",
         {}, {}, "^\\|C1[0-9][0-9]\\|(1\\|0\\|\\|65|5102|5405)\\|",
         {"|C100|1|0||65|00|1|7001|35140412345678000195650010000070011000070014|16042014|16042014|95,00|0|0|0|95,00|9|0|0|0|0,00|0,00||||1,57|7,22|||",
          "|C175|5102|45,00|0,00|01|45,00|1,6500|||0,74|01|45,00|7,6000|||3,42|4.1.01.001||",
          "|C175|5405|50,00|0,00|01|50,00|1,6500|||0,83|01|50,00|7,6000|||3,80|4.1.01.001||"}},
    Caso{"Modelo65CanceladoSemC175", {"UPDATE NOTA_FISCAL SET SITUACAO = '02' WHERE ID_NOTA_FISCAL = 105001"}, {},
         "^\\|C175\\|", {}},
    Caso{"OutroModeloSemC175ComC170", {"UPDATE NOTA_FISCAL SET MODELO = '55', ID_ENTIDADE = 101 WHERE ID_NOTA_FISCAL = 105001"}, {},
         "^\\|C1(70|75)\\|", {}, 11},
    Caso{"EstabelecimentoSoComCuponsSat", {kSemOutrosDocumentos, kSemReducaoZ, kFilialSemAtividade[1]}, {}, "^\\|C",
         {"|C001|0|", "|C010|12345678000195|2|", "|C860|59|900004321|11042014|151|152|",
          "|C870|P001|5102|18,00|0,00|01|18,00|1,6500|0,29|01|18,00|7,6000|1,36|4.1.01.001|",
          "|C870|P002|5102|50,00|0,00|01|50,00|1,6500|0,82|01|50,00|7,6000|3,80|4.1.01.001|", "|C990|6|"}},
    // A coupon item's amount is its total plus its freight, cut to cents: 18,00 + 2,357 gives 20,35, and its
    // discount of 1,239 gives 1,23; the item without freight and discount keeps its total.
    Caso{"ItemDeCupomSatComFreteEDesconto",
         {kSemOutrosDocumentos, kSemReducaoZ, kFilialSemAtividade[1],
          "UPDATE ITEM_NOTA SET VALOR_FRETE = 2.357, VALOR_DESCONTO = 1.239 WHERE ID_NOTA_FISCAL = 106004 "
          "AND CODIGO_PRODUTO = 'P001'"},
         {}, "^\\|C870\\|",
         {"|C870|P001|5102|20,35|1,23|01|18,00|1,6500|0,29|01|18,00|7,6000|1,36|4.1.01.001|",
          "|C870|P002|5102|50,00|0,00|01|50,00|1,6500|0,82|01|50,00|7,6000|3,80|4.1.01.001|"}},
    // Under a situation of tax type 3 a coupon item has a PIS base only when its PIS, cut to cents, is above zero.
    Caso{"ItemDeCupomSatDeTipo3BaseSoComPis",
         {kSemOutrosDocumentos, kSemReducaoZ, kFilialSemAtividade[1],
          "UPDATE SITUACAO_TRIBUTARIA_PIS_COFINS SET CODIGO_TIPO_TRIBUTACAO = 3 WHERE CODIGO_SITUACAO_PIS_COFINS = '05'",
          "UPDATE ITEM_NOTA SET CST_PIS = '05' WHERE ID_NOTA_FISCAL = 106004",
          "UPDATE ITEM_NOTA SET VALOR_PIS = 0.004 WHERE ID_NOTA_FISCAL = 106004 AND CODIGO_PRODUTO = 'P001'"},
         {}, "^\\|C870\\|",
         {"|C870|P001|5102|18,00|0,00|05|0,00|1,6500|0,00|01|18,00|7,6000|1,36|4.1.01.001|",
          "|C870|P002|5102|50,00|0,00|05|50,00|1,6500|0,82|01|50,00|7,6000|3,80|4.1.01.001|"}},
    // The items, units and CFOPs of SAT coupons are listed in block 0 even when no other document has them.
    Caso{"ItensSoDeCuponsSatNoBloco0",
         {kSemOutrosDocumentos, kSemReducaoZ, "UPDATE ITEM_NOTA SET CFOP = 5405 WHERE ID_NOTA_FISCAL = 106004"},
         {}, "^\\|0(190|200|400)\\|(P00|UN|KG|5405|5102)",
         {"|0190|KG|Quilograma|", "|0190|UN|Unidade|",
          "|0200|P001|Biscoito Integral 200g|7891234567895||UN|00|19059090||19||18,00|",
          "|0200|P002|Arroz Tipo 1 5kg|7891234567918||KG|00|10063021||10||7,00|",
          "|0400|5405|Venda de mercadoria com substituição tributária|"}},
    // A coupon with a line of a situation outside the list: that line's unit is not listed, the coupon's items are.
    Caso{"CupomSatComLinhaForaDaListaNoBloco0",
         {kSemOutrosDocumentos, kSemReducaoZ,
          "UPDATE ITEM_NOTA SET CST_PIS = '70' WHERE ID_NOTA_FISCAL = 106004 AND CODIGO_PRODUTO = 'P002'"},
         {}, "^\\|0(190|200|400)\\|(P00|UN|KG|5405|5102)",
         {"|0190|UN|Unidade|",
          "|0200|P001|Biscoito Integral 200g|7891234567895||UN|00|19059090||19||18,00|",
          "|0200|P002|Arroz Tipo 1 5kg|7891234567918||KG|00|10063021||10||7,00|",
          "|0400|5102|Venda de mercadoria adquirida|"}},
    Caso{"MercadoriasPeloTotalDosItensComDesoneracao",
         {"UPDATE ITEM_NOTA SET VALOR_DESONERACAO_ICMS = 5 WHERE ID_NOTA_FISCAL = 101001 AND CODIGO_PRODUTO = 'P002'"}, {},
         "^\\|C100\\|1\\|0\\|101\\|55\\|00\\|1\\|1001\\|",
         {"|C100|1|0|101|55|00|1|1001|35140412345678000195550010000010011000010011|03042014|04042014|1150,29|1|0|0|"
          "1150,00|0|0,29|0|0|1000,00|180,00|0,00|0,00|0,00|16,50|76,00|0|0|"}},
    Caso{"ValorDoCupomPeloValorContabil",
         {"UPDATE ITEM_NOTA SET VALOR_DESCONTO = 10 WHERE ID_NOTA_FISCAL IN (101009, 101010) AND CODIGO_PRODUTO = 'P001'"},
         {}, "^\\|C48[15]\\|01\\|",
         {"|C481|01|50,00|70,00|1,6500|||1,15|P001||", "|C485|01|50,00|70,00|7,6000|||5,32|P001||"}},
    Caso{"EcfComTodosOsCuponsCanceladosSemC400",
         {"UPDATE NOTA_FISCAL SET SITUACAO = '02' WHERE ID_NOTA_FISCAL IN (101009, 101010)"}, {}, "^\\|C4", {}},
    Caso{"DescricaoEUnidadeDoProprioItem",
         {"UPDATE ITEM_NOTA SET UNIDADE_MEDIDA = 'SV', DESCRICAO = 'Biscoito (caixa)' WHERE ID_NOTA_FISCAL = 106004 "
          "AND CODIGO_PRODUTO = 'P001'", kSemOutrosDocumentos, kSemReducaoZ},
         {}, "^\\|0(190|200)\\|(P001|SV|UN)\\|",
         {"|0190|SV|Serviço|", "|0200|P001|Biscoito (caixa)|7891234567895||SV|00|19059090||19||18,00|"}},
    Caso{"InformacaoDeCupomSatNo0450",
         {"UPDATE NOTA_FISCAL SET INF_COMPLEMENTARES = 'Cupom cancelado a pedido' WHERE ID_NOTA_FISCAL = 106001"}, {},
         "^\\|0450\\|106001\\|", {"|0450|106001|Cupom cancelado a pedido|"}},
    Caso{"DiaComTodosOsCuponsCanceladosSemC860", {"UPDATE NOTA_FISCAL SET SITUACAO = '02' WHERE ID_NOTA_FISCAL = 106004"},
         {}, "^\\|C8", {}},
    Caso{"IndFrtPelaModalidade", {}, {}, "^\\|C100\\|", {}, 8},
    // Block 1: a credit of the period partly deducted keeps its line with what is left, its deduction the one
    // before this use of the balance (M100's); one deducted whole has none. The run makes April's PIS credit of the
    // untaxed market (15, 1,63) and none of April's credits is deducted.
    Caso{"CreditoDoPeriodoParcialmenteDescontadoComLinha",
         {"INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
          "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (15, 201404, 'DESC', 1, '2014-04-30')"}, {},
         "^\\|1100\\|042014\\|01\\|\\|201\\|", {"|1100|042014|01||201|1,63|0,00|1,63|1,00|0,00||0,63|0,00|0,00|0,00|0|0|0,63|"}},
    Caso{"CreditoDoPeriodoTodoDescontadoSemLinha",
         {"INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
          "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (15, 201404, 'DESC', 1.63, '2014-04-30')"}, {},
         "^\\|1100\\|042014\\|01\\|\\|201\\|", {}},
    // Block D: a document with items of two accounts has one D100 line per account, each with its own items.
    Caso{"DocumentoDeTransporteComDuasContas",
         {"INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CODIGO_MATERIAL, CODIGO_PRODUTO, CFOP, QUANTIDADE, TOTAL_ITEM, CST_PIS, "
          "CST_COFINS, BASE_PIS_MI, VALOR_PIS_MI, BASE_COFINS_MI, VALOR_COFINS_MI, ALIQUOTA_PIS, ALIQUOTA_COFINS, "
          "CODIGO_BASE_CREDITO, CODIGO_TIPO_TRIBUTACAO, COD_CTA_ITEM) VALUES "
          "(102007, 1, 'P001', 1353, 1, 50, '50', '50', 50, 0.83, 50, 3.8, 1.65, 7.6, '14', 1, '1.1.04.001')"},
         {}, "^\\|D10[015]\\|",
         {"|D100|0|1|105|57|00|1||45001|35140433000167000101570010000450011000450010|17042014|18042014|||200,00|0,00|0|"
          "200,00|0,00|0,00|0,00||1.1.04.001|",
          "|D101|0|50,00|50|14|50,00|1,65|0,83|1.1.04.001|", "|D105|0|50,00|50|14|50,00|7,6|3,80|1.1.04.001|",
          "|D100|0|1|105|57|00|1||45001|35140433000167000101570010000450011000450010|17042014|18042014|||200,00|0,00|0|"
          "200,00|200,00|24,00|0,00||4.2.01.003|",
          "|D101|0|200,00|50|14|200,00|1,65|3,30|4.2.01.003|", "|D105|0|200,00|50|14|200,00|7,6|15,20|4.2.01.003|",
          "|D100|0|1|105|08|00|1||45002||17042014|18042014|||150,00|0,00|1|150,00|150,00|18,00|25,00||4.2.01.003|",
          "|D101|1|150,00|50|14|150,00|1,65|2,47|4.2.01.003|", "|D105|1|150,00|50|14|150,00|7,6|11,40|4.2.01.003|"}},
    // Block M.
    Caso{"NaturezaDaReceitaDoProprioItem", {}, {}, "^\\|M410\\|\\d",
         {"|M410|101|6,00|4.1.01.001||", "|M410|121|150,00|4.1.01.001||", "|M410|999|300,00|4.1.02.001||",
          "|M410|101|500,00|4.1.01.001||"}},
    Caso{"NaturezaDaReceitaDaClassificacaoSemADoItem", {"UPDATE ITEM_NOTA SET ID_NATUREZA_RECEITA_PIS_COFINS = NULL"}, {},
         "^\\|M410\\|\\d", {"|M410|101|156,00|4.1.01.001||", "|M410|999|300,00|4.1.02.001||",
                                  "|M410|101|500,00|4.1.01.001||"}},
    Caso{"M205EmPeriodoDesde1DeAbrilDe2014", {}, {}, "^\\|M[26]05\\|", {"|M205|08|691201|2,11|", "|M605|08|585601|31,52|"}},
    Caso{"SemM205EmPeriodoDesde31DeMarco", {}, [](auto& w) { w.fDataInicial = QDate(2014, 3, 31); }, "^\\|M[26]05\\|", {}},
    Caso{"M205DoRegimeCumulativo",
         {"UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = 2 WHERE ID_APURACAO_PIS_COFINS = 201404"}, {},
         "^\\|M[26]05\\|", {"|M205|12|691201|120,46|", "|M605|12|585601|523,92|"}},
    Caso{"M205SemCodigoDeReceita",
         {"UPDATE APURACAO_PIS_COFINS SET ID_CODIGO_RECEITA_PIS = NULL WHERE ID_APURACAO_PIS_COFINS = 201404"}, {},
         "^\\|M205\\|", {"|M205|08|0|2,11|"}},
    Caso{"M205SemContribuicaoAPagar", {}, [](auto& w) { w.fTotalPisDevido = 0; }, "^\\|M205\\|", {}}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

// The freight indicator of C100 by the freight mode: 2 (third parties) "1"; 0, 1 and 9 as they are; model 65 "9".
TEST_F(Layout003, IndFrtDoC100PelaModalidade) {
    // Section 8 of a C100 line is the document's number and section 17 its freight indicator. A
    // second line with the same number would replace the first in the map, so this relies on the
    // demo numbers being distinct.
    QHash<QString, QString> porDocumento;
    for (const QString& l : linhas(gera(*escritor003()), "C100")) porDocumento.insert(l.section('|', 8, 8), l.section('|', 17, 17));
    // The whole map is compared, so an extra or absent document fails too. Document 1002 is
    // expected with an empty indicator, which is not the same as having no line.
    const QHash<QString, QString> esperado{{"78901", "1"}, {"1100", "1"}, {"88012", "9"}, {"1001", "0"},
                                           {"1003", "1"}, {"7001", "9"}, {"501", "0"}, {"1002", ""}};
    EXPECT_EQ(porDocumento, esperado);
}

// Each M410/M810 line carries the account of its M400/M800 line.
TEST_F(Layout003, DetalheDaReceitaComAContaDoGrupo) {
    // Keeps the account of the last group line seen. This works because the file has each detail
    // line after the line of its group, so the order of the lines is checked along with the
    // account.
    QString conta;
    int detalhes = 0;
    for (const QString& l : gera(*escritor003())) {
        const QString reg = l.section('|', 1, 1);
        if (reg == "M400" || reg == "M800") conta = l.section('|', 4, 4);
        if (reg == "M410" || reg == "M810") {
            EXPECT_EQ(l.section('|', 4, 4), conta) << l.toStdString();
            ++detalhes;
        }
    }
    // Without a detail line in the file the loop would have compared nothing.
    EXPECT_GT(detalhes, 0);
}

} // namespace
} // namespace testing_efd
