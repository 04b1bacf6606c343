// The writer framework: the shape of every file (closing lines, block 9), an assessment without movement, the
// storing of the file and the failure path, the encoding, the private scratch list, the per-layout statements
// and the number formats of the statements.
#include "tests/efd/efd_fixture.h"

#include "erpdb/erpdb.h"
#include "platform/core/errors.h"
#include "platform/core/safe_file.h"
#include "platform/db/query.h"
#include "tests/support/damaged_database.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/odd_targets.h"

#include <QDir>
#include "platform/core/decimal.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace testing_efd {
namespace {

using EscritorTest = EfdFixture;

QByteArray conteudo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every X990 counts the lines of its block (X001 and X990 included), 9900 counts each record type that has
// lines, 9990 the lines of block 9 and 9999 every line of the file.
void confereContagens(const QStringList& arquivo) {
    QMap<QChar, int> porBloco;
    QMap<QString, int> porRegistro;
    for (const QString& l : arquivo) {
        porBloco[l[1]]++;
        porRegistro[l.mid(1, 4)]++;
    }
    for (QChar b : {QChar('0'), QChar('A'), QChar('C'), QChar('D'), QChar('F'), QChar('M'), QChar('1')}) {
        const QStringList fecho = EfdFixture::linhas(arquivo, QString(b) + "990");
        ASSERT_EQ(fecho.size(), 1) << b.toLatin1();
        EXPECT_EQ(fecho[0], "|" + QString(b) + "990|" + QString::number(porBloco[b]) + "|") << b.toLatin1();
    }
    const QStringList n9900 = EfdFixture::linhas(arquivo, "9900");
    for (const QString& l : n9900) {
        const QString reg = l.section('|', 2, 2);
        EXPECT_EQ(l.section('|', 3, 3).toInt(), porRegistro[reg]) << l.toStdString();
        EXPECT_GT(porRegistro[reg], 0);
    }
    EXPECT_EQ(n9900.size(), porRegistro.size() - 0);  // one 9900 line per record type present, none for the others
    ASSERT_GE(n9900.size(), 3);
    EXPECT_EQ(n9900.mid(n9900.size() - 3),
              (QStringList{QStringLiteral("|9900|9900|%1|").arg(n9900.size()), "|9900|9990|1|", "|9900|9999|1|"}));
    EXPECT_EQ(arquivo.at(arquivo.size() - 2), QStringLiteral("|9990|%1|").arg(porBloco['9']));
    EXPECT_EQ(arquivo.last(), QStringLiteral("|9999|%1|").arg(arquivo.size()));
}

TEST_F(EscritorTest, ClosingLinesAndBlock9CountTheDemoFile) { confereContagens(gera()); }

TEST_F(EscritorTest, AssessmentWithoutMovement) {
    exec("INSERT INTO APURACAO_PIS_COFINS (ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, DATA_INICIAL, DATA_FINAL, "
         "TIPO_ESCRITURACAO, NATUREZA_PESSOA_JURIDICA, ATIVIDADE_PREPONDERANTE, CODIGO_INCIDENCIA_TRIBUTARIA, "
         "METODO_APROPRIACAO_CREDITOS, TIPO_CONTRIBUICAO, NOME_CONTADOR, CPF_CONTADOR, CRC_CONTADOR) "
         "VALUES (201203, 11, '2012-03-01', '2012-03-31', 0, 0, 2, 2, 2, 1, 'Maria Aparecida Souza', 11144477735, "
         "'1SP123456O8')");
    auto w = escritor();
    w->fIdApuracao = 201203;
    w->fDataInicial = QDate(2012, 3, 1);
    w->fDataFinal = QDate(2012, 3, 31);
    w->fNotasSaida = w->fNotasEntrada = false;
    w->fValorContribuicaoPis = w->fCreditoAtualPis = w->fCreditoAnteriorPis = w->fTotalPisDevido = 0;
    w->fValorContribuicaoCofins = w->fCreditoAtualCofins = w->fCreditoAnteriorCofins = w->fTotalCofinsDevido = 0;
    const QStringList arquivo = gera(*w);
    QStringList semBloco9;
    for (const QString& l : arquivo)
        if (!l.startsWith("|9")) semBloco9 << l;
    const QString zeros12 = QStringLiteral("|0,00").repeated(12) + "|";
    EXPECT_EQ(semBloco9,
              (QStringList{
                  "|0000|002|0|||01032012|31032012|Zolva Atacado de Alimentos Ltda|12345678000195|SP|3550308||00|2|",
                  "|0001|0|", "|0100|Maria Aparecida Souza|11144477735|1SP123456O8|||||||||maria.souza@bandeirante.com.br||",
                  "|0110|2|2|1|",
                  "|0140|11|Zolva Atacado de Alimentos Ltda|12345678000195|SP|110042490114|3550308|4.567.890-1||",
                  "|0140|12|Zolva Atacado de Alimentos Ltda - Filial Campinas|12345678000276|SP|244123456110|3509502|||",
                  "|0990|7|", "|A001|1|", "|A990|2|", "|C001|1|", "|C990|2|", "|D001|1|", "|D990|2|", "|F001|1|",
                  "|F990|2|", "|M001|0|", "|M200" + zeros12, "|M600" + zeros12, "|M990|4|", "|1001|1|", "|1990|2|"}));
    confereContagens(arquivo);
}

// 0100, 0110 and 0140 follow 0001 in every file: block 0 always has data, whatever the caller says and whether
// or not the period has other operations.
TEST_F(EscritorTest, Block0IndicatorIsAlwaysZero) {
    struct Caso {
        bool saida, entrada, semOperacoes;
        const char* esperado;
    };
    // The other operations are deleted from the second case on.
    for (const Caso& c : {Caso{false, false, false, "|0001|0|"}, Caso{true, false, true, "|0001|0|"},
                          Caso{false, true, true, "|0001|0|"}, Caso{false, false, true, "|0001|0|"}}) {
        if (c.semOperacoes) {
            exec("DELETE FROM PC_OUTRAS_CONTRIBUICOES");
            exec("DELETE FROM PC_OUTROS_CREDITOS");
        }
        auto w = escritor();
        w->fNotasSaida = c.saida;
        w->fNotasEntrada = c.entrada;
        EXPECT_EQ(linhas(gera(*w), "0001"), QStringList{c.esperado}) << c.saida << c.entrada << c.semOperacoes;
    }
}

TEST_F(EscritorTest, FileIsStoredInTheAssessment) {
    auto w = escritor();
    gera(*w);
    const QByteArray guardado =
        erp.conn->scalar("SELECT ARQUIVO_EFD FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = 201205").toBlob();
    EXPECT_FALSE(guardado.isEmpty());
    EXPECT_EQ(guardado, conteudo(w->fCaminhoEfd));
    EXPECT_TRUE(guardado.endsWith("\r\n"));
    EXPECT_FALSE(guardado.startsWith("\xEF\xBB\xBF"));
}

TEST_F(EscritorTest, SecondGenerationOverwritesFileAndStoredCopy) {
    gera();
    exec("UPDATE EMPRESA SET RAZAO_SOCIAL = 'Zolva Atacado Novo Nome Ltda' WHERE CODIGO_EMPRESA = 11");
    auto w = escritor();
    const QStringList arquivo = gera(*w);
    EXPECT_TRUE(arquivo[0].contains("Zolva Atacado Novo Nome Ltda"));
    EXPECT_EQ(erp.conn->scalar("SELECT ARQUIVO_EFD FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = 201205")
                  .toBlob(),
              conteudo(w->fCaminhoEfd));
}

// The revenue without contribution is read once per run for M400 to M810: the same writer run again after an
// item changed writes the new figures, and a writer of another layout on the same connection its own.
TEST_F(EscritorTest, RevenueWithoutContributionIsReadAgainAtEachRun) {
    auto w = escritor();
    const QStringList antes = gera(*w);
    EXPECT_EQ(linhas(antes, "M400"), (QStringList{"|M400|06|456,00|||", "|M400|08|500,00|||"}));
    exec("UPDATE ITEM_NOTA SET TOTAL_ITEM = TOTAL_ITEM + 100 WHERE ID_ITEM_NOTA = "
         "(SELECT MIN(I.ID_ITEM_NOTA) FROM ITEM_NOTA I JOIN NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL "
         " WHERE N.TIPO_DOCUMENTO = 1 AND I.CST_PIS = '08' AND N.DATA_EMISSAO BETWEEN '2012-05-01' AND '2012-05-31')");
    const QStringList depois = gera(*w);
    for (const char* reg : {"M400", "M800"})
        EXPECT_EQ(linhas(depois, reg), (QStringList{QStringLiteral("|%1|06|456,00|||").arg(reg),
                                                     QStringLiteral("|%1|08|600,00|||").arg(reg)}));
    for (const char* reg : {"M410", "M810"})
        EXPECT_EQ(linhas(depois, reg).last(), QStringLiteral("|%1|101|600,00|||").arg(reg));
    // Layout 003 on its own month (April 2014), with the accounts of the items.
    const QStringList leiaute003 = gera(*escritor003());
    EXPECT_EQ(linhas(leiaute003, "M400"),
              (QStringList{"|M400|06|156,00|4.1.01.001||", "|M400|06|300,00|4.1.02.001||",
                           "|M400|08|500,00|4.1.01.001||"}));
}

// A run inside a transaction of the caller that is then rolled back takes the month's revenue table with it: the
// same writer's next run makes it again.
TEST_F(EscritorTest, RunAfterTheCallersTransactionWasRolledBack) {
    auto w = escritor();
    erp.conn->startTransaction();
    const QStringList dentro = gera(*w);
    erp.conn->rollback();
    const QStringList depois = gera(*w);
    EXPECT_EQ(linhas(depois, "M400"), (QStringList{"|M400|06|456,00|||", "|M400|08|500,00|||"}));
    EXPECT_EQ(linhas(depois, "M810"), linhas(dentro, "M810"));
}

TEST_F(EscritorTest, FolderThatDoesNotExistFailsAndStoresNothing) {
    auto w = escritor(QStringLiteral("nao/existe/efd.txt"));
    EXPECT_THROW(w->GerarArquivo(), core::Error);
    EXPECT_EQ(mensagens.texts(), QStringList{"Erro ao tentar gerar o arquivo!"});
    EXPECT_TRUE(erp.conn->scalar("SELECT ARQUIVO_EFD FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = 201205")
                    .isNull());
}

// A run that fails half-way (here D200 meets a document number that is not a number) leaves the file and the
// stored copy of the run before it as they were.
TEST_F(EscritorTest, FailedRunKeepsThePreviousFileAndStoredCopy) {
    auto primeiro = escritor();
    gera(*primeiro);
    const QByteArray antes = conteudo(primeiro->fCaminhoEfd);
    exec("UPDATE NOTA_FISCAL SET NUMERO_DOCUMENTO = 'A15' WHERE ID_NOTA_FISCAL = 1005");
    mensagens.shown.clear();
    auto w = escritor();
    EXPECT_ANY_THROW(w->GerarArquivo());
    EXPECT_EQ(mensagens.texts(), QStringList{"Erro ao tentar gerar o arquivo!"});
    EXPECT_EQ(conteudo(w->fCaminhoEfd), antes);
    EXPECT_EQ(erp.conn->scalar("SELECT ARQUIVO_EFD FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = 201205")
                  .toBlob(),
              antes);
    // The writer can run again once the data is mended.
    exec("UPDATE NOTA_FISCAL SET NUMERO_DOCUMENTO = '15' WHERE ID_NOTA_FISCAL = 1005");
    EXPECT_NO_THROW(w->GerarArquivo());
}

// A database the run cannot read stops it with the record it was writing and the Portuguese explanation of the
// failure, the engine's text kept as the technical detail; the file of the run before stays as it was.
struct FalhaDoBanco {
    const char* nome;
    std::function<void(db::Connection&)> provoca;
    const char* textoDoBanco;
    const char* explicacao;
};

void PrintTo(const FalhaDoBanco& f, std::ostream* os) { *os << f.nome; }

class FalhasDoBancoNoEscritor : public EfdFixture, public ::testing::WithParamInterface<FalhaDoBanco> {};

TEST_P(FalhasDoBancoNoEscritor, KeepTheRecordAndTheExplanation) {
    auto primeiro = escritor();
    gera(*primeiro);
    const QByteArray antes = conteudo(primeiro->fCaminhoEfd);
    auto w = escritor();  // filled from the month's closing summary while the database still reads
    GetParam().provoca(*erp.conn);
    QString mensagem, explicacao;
    try {
        w->GerarArquivo();
    } catch (const core::Error& e) {
        mensagem = e.message();
        explicacao = e.explanation();
    }
    // Where the record is named, the explanation names it too.
    static const QRegularExpression registro(QStringLiteral("^Registro [0-9A-Z]{4}[^:]*: "));
    const QString onde = registro.match(mensagem).captured(0);
    EXPECT_EQ(mensagem.toStdString(), (onde + QString::fromUtf8(GetParam().textoDoBanco)).toStdString());
    EXPECT_EQ(explicacao.toStdString(), (onde + QString::fromUtf8(GetParam().explicacao)).toStdString());
    EXPECT_EQ(conteudo(w->fCaminhoEfd), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FalhasDoBancoNoEscritor,
    ::testing::Values(
        FalhaDoBanco{"DamagedTable", [](db::Connection& c) { testing_db::damageTable(c, "NOTA_FISCAL"); },
                     "database disk image is malformed",
                     "O arquivo do banco de dados está danificado ou não é um banco de dados. Chame o administrador "
                     "do sistema para restaurar uma cópia de segurança."},
        FalhaDoBanco{"DroppedTable",
                     [](db::Connection& c) {
                         c.exec("PRAGMA foreign_keys = OFF");
                         c.exec("DROP TABLE NOTA_FISCAL");
                     },
                     "no such table: main.NOTA_FISCAL",
                     "O banco de dados não tem um objeto que o sistema usa (NOTA_FISCAL). Verifique com o "
                     "administrador do sistema a versão do banco de dados."}),
    [](const auto& info) { return std::string(info.param.nome); });

// A run that cannot give a file the validator accepts is refused before anything is written, and a stored value
// the statements cannot read stops the run: either way the message says what to correct, and the file and stored
// copy of the run before stay as they were.
TEST_F(EscritorTest, RefusedRunsSayWhatToCorrect) {
    struct Caso {
        const char* nome;
        std::vector<const char*> sql;
        std::function<void(TF_ExportacaoEFDContribuicoes002&)> ajuste;
        QStringList mensagem;  // fragments the message holds
    };
    const std::vector<Caso> casos = {
        {"empresa sem cidade", {"UPDATE CEP SET CODIGO_CIDADE = NULL WHERE CEP = '01310100'"}, {},
         {"Registros 0000 e 0140: a empresa 11 (Zolva Atacado de Alimentos Ltda) não tem cidade", "CEP 01310100"}},
        {"filial sem CEP", {"UPDATE EMPRESA SET CEP = NULL WHERE CODIGO_EMPRESA = 12"}, {},
         {"Registro 0140: a empresa 12", "sem CEP"}},
        {"empresa que não existe", {}, [](auto& w) { w.fCodigoEmpresa = 999; },
         {"Registro 0140: a empresa 999 não está cadastrada."}},
        {"apuração que não existe", {}, [](auto& w) { w.fIdApuracao = 999; },
         {"Registro 0000: a apuração 999 não existe."}},
        {"sem contador",
         {"UPDATE APURACAO_PIS_COFINS SET NOME_CONTADOR = ' ', CPF_CONTADOR = NULL WHERE ID_APURACAO_PIS_COFINS = 201205"},
         {}, {"Registro 0100: falta o nome e o CPF do contador na apuração."}},
        {"sem incidência",
         {"UPDATE APURACAO_PIS_COFINS SET CODIGO_INCIDENCIA_TRIBUTARIA = NULL WHERE ID_APURACAO_PIS_COFINS = 201205"},
         {}, {"Registro 0110: a apuração não tem o código de incidência tributária."}},
        {"número de documento que não é número",
         {"UPDATE NOTA_FISCAL SET NUMERO_DOCUMENTO = 'A15' WHERE ID_NOTA_FISCAL = 1005"}, {},
         {"Registro D200 (D010 estabelecimento 11)", "o valor 'A15' do documento 1005 (número A15) não é um número"}},
        {"valor desmedido", {"UPDATE ITEM_NOTA SET VALOR_DESCONTO = 1e300 WHERE ID_NOTA_FISCAL = 1003"}, {},
         {"Registro C100 (C010 estabelecimento 11; documento (ID_NOTA_FISCAL) 1003, participante 104, número 1003)",
          "o campo 14 (VL_DESC) tem 301 caracteres, mais que os 255 que o leiaute admite"}},
        // Every field is held to its published size: a participant's name to 100 characters, an information code
        // to 6, a field without a size of its own to 255.
        {"nome de participante longo", {"UPDATE ENTIDADE SET NOME = 'Global Foods ' || printf('%.140c', 'x') WHERE ID_ENTIDADE = 104"}, {},
         {"Registro 0150 (0140 estabelecimento 11; participante 104)",
          "o campo 3 (NOME) tem 153 caracteres, mais que os 100 que o leiaute admite"}},
        {"inscrição estadual longa",
         {"UPDATE EMPRESA SET INSCRICAO_ESTADUAL = '244.123.456.110.999' WHERE CODIGO_EMPRESA = 12"}, {},
         {"Registro 0140 (estabelecimento 12)", "o campo 6 (IE) tem 15 caracteres, mais que os 14 que o leiaute admite"}},
        {"CEP do escritório com nove algarismos",
         {"UPDATE ENTIDADE SET CEP = '013101-000' WHERE ID_ENTIDADE = (SELECT ID_ENTIDADE_ESCRITORIO "
          "FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = 201205)"}, {},
         {"Registro 0100", "o campo 6 (CEP) tem 9 algarismos, mais que os 8 que o leiaute admite"}},
        // Deductions entered after the period was run pass the credit: a negative balance is refused, by tax. The
        // run makes May's PIS credit of the untaxed market (7, 1,70) and its COFINS credit of the basic rate
        // (8, 781,40).
        {"saldo de crédito de PIS negativo",
         {"INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
          "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (7, 201205, 'DESC', 3.5, '2012-05-31')"},
         {}, {"Registro M100: o crédito 201 tem saldo negativo (SLD_CRED -1,80)", "apure o período novamente"}},
        {"saldo de crédito de COFINS negativo",
         {"INSERT INTO PC_UTILIZACAO_CREDITO (ID_PC_APURACAO_CREDITO, ID_APURACAO_PIS_COFINS, TIPO_UTILIZACAO, "
          "VALOR_CREDITO_UTILIZADO, PERIODO_UTILIZACAO) VALUES (8, 201205, 'DESC', 781.41, '2012-05-31')"},
         {}, {"Registro M500: o crédito 101 tem saldo negativo (SLD_CRED -0,01)"}},
        // A field the guide makes obligatory left empty: the record, the field and the line are named.
        {"receita sem natureza",
         {"UPDATE CLASSIFICACAO_FISCAL SET ID_NATUREZA_RECEITA_PIS_COFINS = NULL", "DELETE FROM CLASSIFICACAO_FISCAL_PC"},
         {}, {"Registro M410: o campo 2 (NAT_REC) é obrigatório e está vazio na linha |M410||"}},
        {"operação de crédito sem indicador de operação",
         {"UPDATE PC_OUTRAS_CONTRIBUICOES SET CST_PIS = '50' WHERE CODIGO_EMPRESA = 11"}, {},
         {"Registro F100 (F010 estabelecimento 11): o campo 2 (IND_OPER) é obrigatório e está vazio na linha |F100||101|"}},
        {"CNPJ com algarismos de largura dupla",
         {"UPDATE ENTIDADE SET CPF_CNPJ = '\uFF11\uFF12' WHERE ID_ENTIDADE = 104"}, {},
         {"Registro 0100:", "do participante 104 (Global Foods Inc.) não é um número"}},
    };
    auto primeiro = escritor();
    gera(*primeiro);
    const QByteArray antes = conteudo(primeiro->fCaminhoEfd);
    for (const Caso& c : casos) {
        erp.conn->exec("SAVEPOINT caso");
        for (const char* sql : c.sql) exec(QString::fromUtf8(sql));
        mensagens.shown.clear();
        auto w = escritor();
        if (c.ajuste) c.ajuste(*w);
        QString erro;
        try {
            w->GerarArquivo();
        } catch (const core::Error& e) {
            erro = e.message();
        }
        for (const QString& parte : c.mensagem) EXPECT_TRUE(erro.contains(parte)) << c.nome << ": " << erro.toStdString();
        EXPECT_FALSE(erro.contains("ORA-")) << c.nome;
        EXPECT_EQ(mensagens.texts(), QStringList{"Erro ao tentar gerar o arquivo!"}) << c.nome;
        EXPECT_EQ(conteudo(w->fCaminhoEfd), antes) << c.nome;
        EXPECT_EQ(erp.conn->scalar("SELECT ARQUIVO_EFD FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = 201205")
                      .toBlob(),
                  antes)
            << c.nome;
        erp.conn->exec("ROLLBACK TO caso");
        erp.conn->exec("RELEASE caso");
    }
}

// A disk that fills up before the end of the file, and targets a regular file may not replace: the run fails
// with the writer's message and an error naming the file, and the earlier file and stored copy stay.
TEST_F(EscritorTest, FullDiskOrAnOddTargetKeepsThePreviousFileAndStoredCopy) {
    auto primeiro = escritor();
    gera(*primeiro);
    const QByteArray antes = conteudo(primeiro->fCaminhoEfd);
    QDir(pasta.path()).mkdir("pasta");
    const QString canal = testing_files::makePipe(QDir(pasta.path()));
    struct Caso {
        QString alvo;
        rlim_t limite;
        QString motivo;
    };
    for (const Caso& c : {Caso{primeiro->fCaminhoEfd, rlim_t(antes.size() - 10),
                               "o arquivo excede o tamanho máximo permitido"},
                          Caso{pasta.filePath("pasta"), RLIM_INFINITY, "o caminho é uma pasta, não um arquivo"},
                          Caso{canal, RLIM_INFINITY, "o caminho é um canal (pipe), não um arquivo comum"}}) {
        mensagens.shown.clear();
        auto w = escritor();
        w->fCaminhoEfd = c.alvo;
        QString erro;
        {
            testing_files::FileSizeLimit limite(c.limite);
            try {
                w->GerarArquivo();
            } catch (const core::Error& e) {
                erro = e.message();
            }
        }
        EXPECT_EQ(erro, core::fileWriteError(c.alvo, c.motivo));
        EXPECT_EQ(mensagens.texts(), QStringList{"Erro ao tentar gerar o arquivo!"});
        EXPECT_EQ(conteudo(primeiro->fCaminhoEfd), antes);
        EXPECT_EQ(erp.conn->scalar("SELECT ARQUIVO_EFD FROM APURACAO_PIS_COFINS WHERE ID_APURACAO_PIS_COFINS = 201205")
                      .toBlob(),
                  antes);
    }
    EXPECT_TRUE(QFileInfo(pasta.filePath("pasta")).isDir());
    EXPECT_FALSE(QFileInfo(canal).isFile());
}

TEST_F(EscritorTest, FileIsLatin1WhateverTheText) {
    exec("UPDATE ENTIDADE SET NOME = 'Global Foods Őrség ∑ Inc.' WHERE ID_ENTIDADE = 104");
    auto w = escritor();
    gera(*w);
    const QByteArray bytes = conteudo(w->fCaminhoEfd);
    EXPECT_TRUE(bytes.contains("|Supermercados Bom Pre\xE7o Ltda|"));
    EXPECT_TRUE(bytes.contains("|Global Foods Ors\xE9g   Inc.|"));
}

TEST_F(EscritorTest, BlankAndNullFieldsAreEmpty) {
    // SUFRAMA is a blank, NUM_REC_ANTERIOR a null: both empty fields.
    exec("UPDATE APURACAO_PIS_COFINS SET NUMERO_RECIBO_ANTERIOR = NULL WHERE ID_APURACAO_PIS_COFINS = 201205");
    EXPECT_TRUE(gera()[0].startsWith("|0000|002|0|||01052012|"));
}

// Two sessions on one database each see only their own scratch rows.
TEST(EfdListaTemporaria, EachConnectionHasItsOwnScratchRows) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("erp.db");
    auto a = erpdb::open(arquivo, "DEMO");
    auto b = erpdb::open(arquivo, "DEMO");
    a->exec("INSERT INTO CLAUSULA_IN (CHAVE, CARACTER, NUMERO) VALUES (1, '0000', 1)");
    EXPECT_EQ(b->scalar("SELECT COUNT(*) FROM CLAUSULA_IN WHERE CHAVE = 1").toInt(), 0);
    b->exec("DELETE FROM CLAUSULA_IN WHERE CHAVE = 1");
    EXPECT_EQ(a->scalar("SELECT COUNT(*) FROM CLAUSULA_IN WHERE CHAVE = 1").toInt(), 1);
}

// A later layout names only the statements that change; the others come from the layouts before it.
TEST(EfdCatalogo, LayoutFallsBackToTheOneBefore) {
    efd::CatalogoRegistros proximo(QStringLiteral("003"), &efd::catalogo002());
    proximo.carrega(QStringLiteral("-- changed\n--@ Q_Registro0110\nSELECT '0110' AS REG, 9 AS X, '#FIM#' AS delimitador_fim;\n"));
    EXPECT_EQ(proximo.origem("Q_Registro0110"), "003");
    EXPECT_EQ(proximo.origem("q_registro0150"), "002");
    EXPECT_EQ(proximo.origem("Q_RegistroC100"), "base");
    EXPECT_EQ(proximo.sql("Q_Registro0110"), "SELECT '0110' AS REG, 9 AS X, '#FIM#' AS delimitador_fim");
    EXPECT_THROW(proximo.sql("Q_RegistroC860"), core::Error);
    // Every record query of layout 002 carries the tag of the record queries and its end column (the statements
    // that fill the scratch tables and the run tables, "T_...", return no rows).
    for (const QString& nome : efd::catalogoBase().proprios()) {
        if (!nome.startsWith(QStringLiteral("Q_REGISTRO"))) continue;
        EXPECT_TRUE(efd::catalogoBase().sql(nome).contains("/*PRG# 8794*/")) << nome.toStdString();
        EXPECT_TRUE(efd::catalogoBase().sql(nome).contains("delimitador_fim")) << nome.toStdString();
    }
}

// A text written once for both taxes loads as the PIS and the COFINS statement of its record pair, so a later
// layout that changes the pair changes both.
TEST(EfdCatalogo, TextForBothTaxesLoadsOncePerTax) {
    efd::CatalogoRegistros proximo(QStringLiteral("003"), &efd::catalogo002());
    proximo.carrega(QStringLiteral("--@ Q_Registro0110\nSELECT 1\n--@ POR TRIBUTO\n--@ Q_Registro{M2}10\n"
                                   "SELECT '{M2}10' AS REG, X.VALOR_{TRIBUTO} FROM X WHERE T = {TIPO_IMPOSTO}\n"));
    EXPECT_EQ(proximo.sql("Q_Registro0110"), "SELECT 1");
    EXPECT_EQ(proximo.sql("Q_RegistroM210"), "SELECT 'M210' AS REG, X.VALOR_PIS FROM X WHERE T = 3");
    EXPECT_EQ(proximo.sql("Q_RegistroM610"), "SELECT 'M610' AS REG, X.VALOR_COFINS FROM X WHERE T = 4");
    EXPECT_EQ(proximo.origem("Q_RegistroM620"), "base");
    // The shipped pairs: each statement names its own record and keeps no placeholder.
    for (const char* reg : {"M100", "M105", "M110", "M200", "M210", "M220", "M400", "M410"}) {
        const QString pis = QString::fromLatin1(reg);
        const QString cofins = QLatin1Char('M') + QString::number(pis.mid(1, 1).toInt() + 4) + pis.mid(2);
        for (const QString& r : {pis, cofins}) {
            const QString sql = efd::catalogo002().sql("Q_Registro" + r);
            EXPECT_TRUE(sql.contains("'" + r + "' AS REG")) << r.toStdString();
            EXPECT_FALSE(sql.contains('{')) << r.toStdString();
        }
    }
}

// A piece of statement changed by a later layout reaches every earlier statement that uses it.
TEST(EfdCatalogo, PieceOfALaterLayoutReachesTheStatementsThatUseIt) {
    efd::CatalogoRegistros proximo(QStringLiteral("003"), &efd::catalogo002());
    proximo.carrega(QStringLiteral("--@ #FILIAIS\nSELECT 99\n"));
    for (const char* nome : {"Q_Registro0140", "Q_RegistroA010", "Q_RegistroM210", "Q_RegistroM620", "Q_Registro1100"}) {
        EXPECT_TRUE(proximo.sql(nome).contains("SELECT 99")) << nome;
        EXPECT_FALSE(proximo.sql(nome).contains("COLIGADA")) << nome;
        EXPECT_TRUE(efd::catalogo002().sql(nome).contains("COLIGADA = 0")) << nome;
        EXPECT_FALSE(efd::catalogo002().sql(nome).contains("{#")) << nome;
    }
    EXPECT_FALSE(proximo.proprios().contains("#FILIAIS"));
}

class EscritorDerivado : public TF_ExportacaoEFDContribuicoes002 {
public:
    explicit EscritorDerivado(const efd::CatalogoRegistros& c) : TF_ExportacaoEFDContribuicoes002(c) {}
};

TEST_F(EscritorTest, DerivedWriterUsesItsOwnStatementAndKeepsTheRest) {
    efd::CatalogoRegistros proximo(QStringLiteral("teste"), &efd::catalogo002());
    proximo.define("Q_Registro0110",
                   "SELECT '0110' AS REG, A.CODIGO_INCIDENCIA_TRIBUTARIA AS COD_INC_TRIB, 'X' AS NOVO, "
                   "'#FIM#' AS delimitador_fim FROM APURACAO_PIS_COFINS A "
                   "WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS");
    EscritorDerivado w(proximo);
    auto base = escritor();
    w.fCodigoEmpresa = base->fCodigoEmpresa;
    w.fIdApuracao = base->fIdApuracao;
    w.fDataInicial = base->fDataInicial;
    w.fDataFinal = base->fDataFinal;
    w.fCaminhoEfd = base->fCaminhoEfd;
    const QStringList arquivo = gera(w);
    EXPECT_EQ(linhas(arquivo, "0110"), QStringList{"|0110|1|X|"});
    EXPECT_EQ(linhas(arquivo, "0111").size(), 1);
    EXPECT_EQ(w.v_Registro0110, 1);
    EXPECT_EQ(w.v_RegistroC170, 9);
}

// The number formats of the statements, whatever the value's binary form.
TEST_F(EscritorTest, NumberFormatsOfTheStatements) {
    struct Caso {
        const char* expressao;
        const char* esperado;
    };
    const Caso casos[] = {
        {"FORMATA_VALOR_TRUNC(0.29, 2)", "0,29"},       {"FORMATA_VALOR_TRUNC(1.15, 2)", "1,15"},
        {"FORMATA_VALOR_TRUNC(1234.567, 2)", "1234,56"}, {"FORMATA_VALOR_TRUNC(0, 2)", "0,00"},
        {"FORMATA_VALOR_TRUNC(0.7 + 0.1, 2)", "0,80"},   {"FORMATA_VALOR_TRUNC(0.66 + 0.49, 2)", "1,15"},
        {"FORMATA_VALOR_TRUNC(-2.479, 2)", "-2,47"},     {"FORMATA_VALOR(2.675, 2)", "2,68"},
        {"FORMATA_VALOR(1.005, 2)", "1,01"},             {"FORMATA_VALOR(-0.125, 2)", "-0,13"},
        {"FORMATA_VALOR(1.65, 4)", "1,6500"},            {"FORMATA_VALOR_TRUNC(1.65, 4)", "1,6500"},
        {"FORMATA_VALOR_TRUNC(TRUNC(12.5, 3), 5)", "12,50000"},
        {"FORMATA_VALOR_TRUNC(TRUNC(40.123456, 3), 5)", "40,12300"},
        {"ROUND(0.285, 2)", "0,29"},                     {"TRUNC(1.15, 2)", "1,15"},
        {"TRUNC(5102.01)", "5102"},                      {"ROUND(0.1 + 0.2, 6)", "0,3"},
        // Arguments held as text or as a fraction of places, and a null.
        {"FORMATA_VALOR_TRUNC('1234,567', 2)", "1234,56"}, {"TRUNC(-1.999, 2.4)", "-1,99"},
        {"ROUND(2.5)", "3"},                             {"COALESCE(FORMATA_VALOR(NULL, 2), 'nulo')", "nulo"},
    };
    for (const Caso& c : casos) {
        db::Query q;
        q.setSql(QStringLiteral("SELECT %1 AS V").arg(c.expressao));
        q.open();
        EXPECT_EQ(q.field(0).asString(), c.esperado) << c.expressao;
    }
}

// Over values of every size and sign, short decimals and sums that carry binary noise, the number functions say
// what the decimal routines say of the value read from its first 15 significant digits.
TEST_F(EscritorTest, NumberFunctionsAgreeWithTheDecimalRoutines) {
    std::vector<double> valores{0.0, -0.0, 0.005, -0.005, 999999999.995, 1e9, 123456.7891234, 0.1 + 0.2, 0.7 + 0.1,
                                1e-7, 2.675, 1.005, -1.005, 4503599627370497.0};
    std::uint64_t x = 88172645463325252ULL;
    for (int i = 0; i < 3000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const double v = static_cast<double>(x % 100000000) / std::pow(10.0, static_cast<int>((x >> 40) % 9));
        valores.push_back((x >> 60) & 1 ? -v : v);
        valores.push_back(valores.back() * 0.0165 + 0.1);
    }
    auto limpo = [](double v) {
        char buf[64];
        const auto fim = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15).ptr;
        double r = 0;
        std::from_chars(buf, fim, r);
        return r;
    };
    db::Query q;
    q.setSql(QStringLiteral("SELECT FORMATA_VALOR(:V, :N), FORMATA_VALOR_TRUNC(:V, :N), ROUND(:V, :N), TRUNC(:V, :N)"));
    for (double v : valores)
        for (int casas : {0, 2, 4, 5, 6, 8}) {
            q.close();
            q.bind(QStringLiteral("V"), v).bind(QStringLiteral("N"), casas).open();
            const double c = limpo(v);
            const QString onde = QStringLiteral("%1 %2").arg(v, 0, 'g', 17).arg(casas);
            EXPECT_EQ(q.field(0).asString().toStdString(), decimal::formatAscii(c, casas, false)) << onde.toStdString();
            EXPECT_EQ(q.field(1).asString().toStdString(), decimal::formatAscii(c, casas, true)) << onde.toStdString();
            EXPECT_EQ(q.field(2).asFloat(), decimal::round(c, casas)) << onde.toStdString();
            EXPECT_EQ(q.field(3).asFloat(), decimal::truncate(c, casas)) << onde.toStdString();
        }
}

// A whole number held as an integer gives the text of the same number held as a fraction.
TEST_F(EscritorTest, NumberFunctionsReadIntegersAsTheirFractions) {
    std::vector<std::int64_t> inteiros{0, 1, -1, 7, -42, 999999999, -999999999, 1000000000, -1000000000, 123456789012LL};
    std::uint64_t x = 2685821657736338717ULL;
    for (int i = 0; i < 500; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const auto v = static_cast<std::int64_t>(x % 3000000000ULL) - 1500000000LL;
        inteiros.push_back(v);
    }
    db::Query q;
    q.setSql(QStringLiteral("SELECT FORMATA_VALOR(:I, :N), FORMATA_VALOR_TRUNC(:I, :N), typeof(:I), "
                            "FORMATA_VALOR(:V, :N), FORMATA_VALOR_TRUNC(:V, :N)"));
    for (std::int64_t n : inteiros)
        for (int casas : {0, 2, 5, 6, 8}) {
            q.close();
            q.bind(QStringLiteral("I"), n).bind(QStringLiteral("V"), static_cast<double>(n)).bind(QStringLiteral("N"), casas).open();
            ASSERT_EQ(q.field(2).asString(), QStringLiteral("integer"));
            EXPECT_EQ(q.field(0).asString(), q.field(3).asString()) << n << " " << casas;
            EXPECT_EQ(q.field(1).asString(), q.field(4).asString()) << n << " " << casas;
            EXPECT_EQ(q.field(0).asString().toStdString(), decimal::formatAscii(static_cast<double>(n), casas, false));
        }
}

} // namespace
} // namespace testing_efd
