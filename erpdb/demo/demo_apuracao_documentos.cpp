// Documents of the head office's assessments of September to November 2026 and of the associated company's
// October 2026 (cumulative regime), for the contribution and credits pages and the assessment run.
//
// October 2026 (the month to run): sales to the taxed domestic market (10.000,00), untaxed (2.500,00, rice at
// rate zero) and export (5.000,00); returns of 1.000,00 (domestic) and 500,00 (CFOP 1503, export), so the gross
// revenue splits 56,25 % MI, 15,625 % NT, 28,125 % EX (rice stays out of the presumed credit: 66,666667 % MI and
// 33,333333 % EX); purchases with credit situations 50 and 53 to 56, an import, a presumed credit (66), a purchase
// without credit (70) and a purchase of the branch. November 2026 has a contingency emission as its only
// inconsistency.
#include "erpdb/demo/demo_data.h"

namespace erpdb::demo {
namespace {

struct Item {
    int material;
    const char* produto;
    double cfop;
    double total;
    const char* cst;  // PIS and COFINS
    double aliquotaPis, aliquotaCofins;
    const char* rateio;      // destination of the revenue (outgoing) or null
    const char* baseCredito; // credit base (incoming) or null
    int tipoTributacao;
    int metodoA = 0;
};

struct Nota {
    int empresa;
    int tipo;  // 1 outgoing, 0 incoming
    const char* entidade;
    const char* numero;
    const char* data;
    std::vector<Item> itens;
    int devolucao = 0;
    const char* forma = "Normal";
    int emitente = 0;
};

void insereNota(db::Connection& c, const Nota& n, const QHash<QString, db::Value>& entidades) {
    double total = 0;
    for (const Item& i : n.itens) total += i.total;
    c.exec("INSERT INTO NOTA_FISCAL (CODIGO_EMPRESA, TIPO_DOCUMENTO, EMITENTE, ID_ENTIDADE, MODELO, SERIE, "
           "NUMERO_DOCUMENTO, SITUACAO, DATA_EMISSAO, DATA_SAIDA_ENTRADA, VALOR_TOTAL, TOTAL_PRODUTOS, "
           "NOTA_DEVOLUCAO, FORMA_EMISSAO) VALUES (:E, :T, :EMIT, :ENT, '55', '1', :NUM, '00', :D, :D, :TOTAL, :TOTAL, "
           ":DEV, :FORMA)",
           {{"E", n.empresa},
            {"T", n.tipo},
            {"EMIT", n.emitente},
            {"ENT", entidades.value(QString::fromUtf8(n.entidade))},
            {"NUM", n.numero},
            {"D", n.data},
            {"TOTAL", total},
            {"DEV", n.devolucao},
            {"FORMA", n.forma}});
    const db::Value nota = c.scalar("SELECT last_insert_rowid()");
    c.exec("UPDATE NOTA_FISCAL SET SEQUENCIAL_NOTA = ID_NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N", {{"N", nota}});
    for (const Item& i : n.itens) {
        const double pis = double(qRound64(i.total * i.aliquotaPis)) / 100;
        const double cofins = double(qRound64(i.total * i.aliquotaCofins)) / 100;
        c.exec("INSERT INTO ITEM_NOTA (ID_NOTA_FISCAL, CODIGO_MATERIAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, CFOP, "
               "QUANTIDADE, TOTAL_ITEM, VALOR_DESCONTO, CST_PIS, BASE_CALCULO_PIS, ALIQUOTA_PIS, VALOR_PIS, CST_COFINS, "
               "BASE_CALCULO_COFINS, ALIQUOTA_COFINS, VALOR_COFINS, CODIGO_BASE_CREDITO, CODIGO_TIPO_TRIBUTACAO, "
               "RATEIO_CREDITO, TOTAL_RATEIO, UTILIZA_METODO_PRESUMIDO_A, COD_CTA_ITEM) "
               "SELECT :N, :M, :P, M.NOME, M.CODIGO_UNIDADE_MEDIDA, :CFOP, 1, :TOTAL, 0, :CST, :BASE, :AP, :VP, :CST, "
               ":BASE, :AC, :VC, :BC, :TT, :RATEIO, :TOTAL, :A, :CTA FROM MATERIAL M WHERE M.CODIGO_MATERIAL = :M",
               {{"N", nota},
                {"M", i.material},
                {"P", i.produto},
                {"CFOP", i.cfop},
                {"TOTAL", i.total},
                {"CST", i.cst},
                {"BASE", i.aliquotaPis > 0 ? db::Value(i.total) : db::Value(0)},
                {"AP", i.aliquotaPis},
                {"VP", pis},
                {"AC", i.aliquotaCofins},
                {"VC", cofins},
                {"BC", i.baseCredito ? db::Value(i.baseCredito) : db::Value()},
                {"TT", i.tipoTributacao},
                {"RATEIO", i.rateio ? db::Value(i.rateio) : db::Value()},
                {"A", i.metodoA},
                {"CTA", n.tipo == 1 ? "4.1.01.001" : "1.1.04.001"}});
    }
}

} // namespace

void demoApuracaoDocumentos(db::Connection& c) {
    // Lookups of the credit situations 50 to 56 and 60 to 66, the credit types and bases of the EFD tables.
    c.exec("INSERT OR IGNORE INTO SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, "
           "CODIGO_TIPO_TRIBUTACAO, VINCULAR_RECEITA_TR, VINCULAR_RECEITA_NT, VINCULAR_RECEITA_EX) VALUES "
           "('51', 'Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Não Tributada no Mercado Interno', 'E', 1, 0, 1, 0), "
           "('52', 'Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação', 'E', 1, 0, 0, 1), "
           "('54', 'Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de Exportação', 'E', 1, 1, 0, 1), "
           "('55', 'Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação', 'E', 1, 0, 1, 1), "
           "('56', 'Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação', 'E', 1, 1, 1, 1), "
           "('60', 'Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no Mercado Interno', 'E', 1, 1, 0, 0), "
           "('61', 'Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Não-Tributada no Mercado Interno', 'E', 1, 0, 1, 0), "
           "('62', 'Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de Exportação', 'E', 1, 0, 0, 1), "
           "('63', 'Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno', 'E', 1, 1, 1, 0), "
           "('64', 'Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado Interno e de Exportação', 'E', 1, 1, 0, 1), "
           "('65', 'Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado Interno e de Exportação', 'E', 1, 0, 1, 1), "
           "('66', 'Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e Não-Tributadas no Mercado Interno, e de Exportação', 'E', 1, 1, 1, 1), "
           "('67', 'Crédito Presumido - Outras Operações', 'E', 1, 1, 1, 1)");
    c.exec("INSERT OR IGNORE INTO TIPO_CREDITO_PIS_COFINS (CODIGO_CREDITO, DESCRICAO) VALUES "
           "(2, 'Alíquotas diferenciadas'), (6, 'Presumido da agroindústria'), (8, 'Importação')");
    c.exec("INSERT OR IGNORE INTO BASE_CREDITO_PIS_COFINS (CODIGO_CREDITO, DESCRICAO) VALUES "
           "(2, 'Aquisição de bens utilizados como insumo'), (12, 'Devolução de vendas sujeitas à incidência não-cumulativa')");
    // Rice stays out of the presumed-credit apportionment.
    c.exec("UPDATE CLASSIFICACAO_FISCAL SET NAO_PART_CRED_PRESUMIDO_EX = 1 WHERE ID_CLASSIFICACAO_FISCAL = 2");

    // The operation natures of the months' items that the shared tables lack (0400 describes each).
    c.exec("INSERT OR IGNORE INTO NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES "
           "(1101, 'Compra para industrialização'), "
           "(1252, 'Compra de energia elétrica por estabelecimento industrial'), "
           "(1503, 'Entrada decorrente de devolução de produto remetido com fim específico de exportação'), "
           "(7101, 'Venda de produção do estabelecimento')");

    QHash<QString, db::Value> entidades;
    const std::tuple<const char*, const char*, const char*, const char*, int> partes[] = {
        {"cliente", "Mercado Central Paulista Ltda", "J", "SP", 0},
        {"exterior", "Andes Food Import S.A.", "E", "EX", 0},
        {"fornecedor", "Moinho Serra Azul Ltda", "J", "PR", 1},
        {"produtor", "Sítio Boa Colheita", "F", "SP", 0},
        {"energia", "Companhia Paulista de Energia", "J", "SP", 0},
        {"importador", "Rice Trading Co.", "E", "EX", 0}};
    for (const auto& [chave, nome, tipo, uf, simples] : partes) {
        c.exec("INSERT INTO ENTIDADE (NOME, TIPO_ENTIDADE, CPF_CNPJ, UF, SIMPLES_NACIONAL) VALUES (:N, :T, :D, :UF, :S)",
               {{"N", nome},
                {"T", tipo},
                {"D", QString::fromLatin1(tipo) == "J" ? db::Value("04252011000110") : db::Value()},
                {"UF", uf},
                {"S", simples}});
        entidades.insert(QString::fromUtf8(chave), c.scalar("SELECT last_insert_rowid()"));
    }

    const std::vector<Nota> notas = {
        // October 2026: outgoing.
        {1, 1, "cliente", "5001", "2026-10-05", {{1, "P001", 5102, 10000, "01", 1.65, 7.6, "MI", nullptr, 1, 1}}},
        {2, 1, "cliente", "5002", "2026-10-12", {{2, "P002", 5102, 2500, "06", 0, 0, "NT", nullptr, 2}}},
        {1, 1, "exterior", "5003", "2026-10-20", {{1, "P001", 7101, 5000, "08", 0, 0, "EX", nullptr, 2, 1}}},
        // October 2026: returns of sales.
        {1, 0, "cliente", "9001", "2026-10-15", {{1, "P001", 1202, 1000, "50", 1.65, 7.6, nullptr, "12", 1}}, 1},
        {1, 0, "exterior", "9002", "2026-10-25", {{1, "P001", 1503, 500, "99", 0, 0, nullptr, nullptr, 2}}, 1},
        // October 2026: purchases.
        {1, 0, "fornecedor", "71001", "2026-10-03", {{1, "P001", 1102, 4000, "50", 1.65, 7.6, nullptr, "01", 1}}, 0, "Normal", 1},
        {1, 0, "fornecedor", "71002", "2026-10-06", {{2, "P002", 1101, 2000, "56", 1.65, 7.6, nullptr, "02", 1}}, 0, "Normal", 1},
        {1, 0, "energia", "71003", "2026-10-08", {{5, "ENE01", 1252, 1000, "53", 1.65, 7.6, nullptr, "04", 1}}, 0, "Normal", 1},
        {1, 0, "fornecedor", "71004", "2026-10-09", {{3, "S001", 1933, 800, "54", 1.65, 7.6, nullptr, "03", 1}}, 0, "Normal", 1},
        {1, 0, "fornecedor", "71005", "2026-10-14", {{2, "P002", 1101, 1400, "55", 1.65, 7.6, nullptr, "02", 1}}, 0, "Normal", 1},
        {1, 0, "importador", "71006", "2026-10-16", {{2, "P002", 3102, 3000, "50", 2.1, 9.65, nullptr, "01", 1}}, 0, "Normal", 1},
        {1, 0, "produtor", "71007", "2026-10-18", {{2, "P002", 1101, 3000, "66", 0.99, 4.56, nullptr, "02", 1}}, 0, "Normal", 1},
        {1, 0, "fornecedor", "71008", "2026-10-21", {{6, "COM01", 1303, 300, "70", 0, 0, nullptr, nullptr, 2}}, 0, "Normal", 1},
        {2, 0, "fornecedor", "71009", "2026-10-22", {{1, "P001", 1102, 600, "50", 1.65, 7.6, nullptr, "01", 1}}, 0, "Normal", 1},
        // September 2026 (closed).
        {1, 1, "cliente", "4901", "2026-09-10", {{1, "P001", 5102, 8000, "01", 1.65, 7.6, "MI", nullptr, 1}}},
        {1, 0, "fornecedor", "70901", "2026-09-11", {{1, "P001", 1102, 3000, "50", 1.65, 7.6, nullptr, "01", 1}}, 0, "Normal", 1},
        // November 2026: a sale in contingency (its only inconsistency), a regular sale and a purchase.
        {1, 1, "cliente", "5101", "2026-11-04", {{1, "P001", 5102, 6000, "01", 1.65, 7.6, "MI", nullptr, 1}}, 0, "SCAN"},
        {1, 1, "exterior", "5102", "2026-11-10", {{1, "P001", 7101, 3000, "08", 0, 0, "EX", nullptr, 2}}},
        {1, 0, "fornecedor", "72001", "2026-11-05", {{1, "P001", 1102, 2500, "50", 1.65, 7.6, nullptr, "01", 1}}, 0, "Normal", 1},
        // The associated company, cumulative regime: sales at 0,65 % and 3 % (one of three items of 123,45, whose
        // PIS and COFINS each round on their own) and two returns, the first naming the sale it returns.
        {3, 1, "cliente", "301", "2026-10-07", {{1, "P001", 5102, 7000, "01", 0.65, 3, "MI", nullptr, 1}}},
        {3, 1, "cliente", "302", "2026-10-19", {{2, "P002", 5102, 1500, "01", 0.65, 3, "MI", nullptr, 1}}},
        {3, 1, "cliente", "303", "2026-10-26",
         {{1, "P001", 5102, 123.45, "01", 0.65, 3, "MI", nullptr, 1},
          {1, "P001", 5102, 123.45, "01", 0.65, 3, "MI", nullptr, 1},
          {1, "P001", 5102, 123.45, "01", 0.65, 3, "MI", nullptr, 1}}},
        {3, 0, "cliente", "801", "2026-10-23", {{1, "P001", 1202, 700, "01", 0.65, 3, nullptr, nullptr, 1}}, 1},
        {3, 0, "cliente", "802", "2026-10-29", {{2, "P002", 1202, 350.35, "01", 0.65, 3, nullptr, nullptr, 1}}, 1},
    };
    for (const Nota& n : notas) insereNota(c, n, entidades);

    // The associated company's October, under the cumulative regime, closed: the run, the closing and its file
    // carry the returns as reductions of the documents' line with the company's adjustment code. Beside the
    // documents, two entries of other contributions: a rent at the basic rates and a resale at specific rates.
    c.exec("INSERT INTO NOTA_FISCAL_DEVOLUCAO (ID_NOTA_FISCAL_DEVOLUCAO, ID_NOTA_FISCAL_REFERENCIADA) "
           "SELECT D.ID_NOTA_FISCAL, R.ID_NOTA_FISCAL FROM NOTA_FISCAL D, NOTA_FISCAL R WHERE D.CODIGO_EMPRESA = 3 "
           "AND D.NUMERO_DOCUMENTO = '801' AND R.CODIGO_EMPRESA = 3 AND R.NUMERO_DOCUMENTO = '301'");
    c.exec("UPDATE EMPRESA SET CODIGO_AJUSTE_PIS_COFINS = 6 WHERE CODIGO_EMPRESA = 3");
    // Its chart of the accounts its documents' items are booked to (0500 describes them).
    c.exec("INSERT INTO CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CLASSIFICACAO, DESCRICAO, "
           "GRUPO_CONTAS, ATIVA, POSSUI_CENTRO_CUSTO, DATA_CRIACAO) VALUES "
           "(3001, 3, '11041', '1.1.04.001', 'Mercadorias para revenda', 1, 1, 0, '2019-03-01'), "
           "(3002, 3, '41011', '4.1.01.001', 'Receita de vendas de mercadorias', 4, 1, 0, '2019-03-01')");
    c.exec("INSERT INTO APURACAO_PIS_COFINS (ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, DESCRICAO, DATA_INICIAL, DATA_FINAL, "
           "TIPO_ESCRITURACAO, INDICADOR_SITUACAO_ESPECIAL, NATUREZA_PESSOA_JURIDICA, ATIVIDADE_PREPONDERANTE, "
           "NOME_CONTADOR, CPF_CONTADOR, CRC_CONTADOR, ID_ENTIDADE_ESCRITORIO, "
           "CODIGO_INCIDENCIA_TRIBUTARIA, METODO_APROPRIACAO_CREDITOS, TIPO_CONTRIBUICAO, DEDUZIR_DEVOLUCAO_VENDAS, "
           "UTILIZA_METODO_AJUS_PRESUMIDO, ID_CODIGO_RECEITA_PIS, ID_CODIGO_RECEITA_COFINS, USUARIO_APURACAO, "
           "DATA_APURACAO, USUARIO_FECHAMENTO, DATA_FECHAMENTO) SELECT NEXTVAL('SQ_APURACAO_PIS_COFINS'), 3, "
           "'Apuração Outubro/2026', '2026-10-01', '2026-10-31', 0, 0, 0, 2, 'Maria Aparecida Souza', 11144477735, "
           "'1SP123456O8', (SELECT ID_ENTIDADE FROM ENTIDADE WHERE CPF_CNPJ = '45997418000153'), 2, 1, 1, 0, 0, "
           "(SELECT ID_CODIGO_RECEITA_PIS_COFINS FROM CODIGO_RECEITA_PIS_COFINS WHERE CODIGO_RECEITA = '810902'), "
           "(SELECT ID_CODIGO_RECEITA_PIS_COFINS FROM CODIGO_RECEITA_PIS_COFINS WHERE CODIGO_RECEITA = '217201'), "
           "'DEMO', '2026-11-09 15:30:00', 'DEMO', '2026-11-11 08:40:00'");
    c.exec("INSERT INTO PC_OUTRAS_CONTRIBUICOES (ID_PC_OUTRAS_CONTRIBUICOES, ID_APURACAO_PIS_COFINS, "
           "ID_OPERACAO_PIS_COFINS, ID_ENTIDADE, DATA, VALOR_OPERACAO, CST_PIS, CST_COFINS, BASE_CALCULO_PIS, "
           "BASE_CALCULO_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, VALOR_PIS, VALOR_COFINS, DESCRICAO, CODIGO_EMPRESA, "
           "TIPO_CONTRIBUICAO, USUARIO_CRIACAO, DATA_CRIACAO) "
           "SELECT NEXTVAL('SQ_PC_OUTRAS_CONTRIBUICOES'), A.ID_APURACAO_PIS_COFINS, 12, :ENTIDADE, O.DATA, O.VALOR, "
           "O.CST, O.CST, O.VALOR, O.VALOR, O.PIS, O.COFINS, O.VALOR * O.PIS / 100, O.VALOR * O.COFINS / 100, "
           "O.DESCRICAO, 3, O.TIPO, 'DEMO', O.CRIACAO FROM APURACAO_PIS_COFINS A, "
           "(SELECT '2026-10-30' AS DATA, 1000.37 AS VALOR, '01' AS CST, 0.65 AS PIS, 3 AS COFINS, "
           "'ALUGUEL DO DEPÓSITO DE CONTAGEM' AS DESCRICAO, 1 AS TIPO, '2026-11-05 14:10:00' AS CRIACAO "
           "UNION ALL SELECT '2026-10-22', 480.33, '02', 2.1, 9.9, 'REVENDA DE MEDICAMENTOS AO AMBULATÓRIO DA FROTA', 2, "
           "'2026-11-05 14:20:00') O WHERE A.CODIGO_EMPRESA = 3 AND A.DATA_INICIAL = '2026-10-01'",
           {{"ENTIDADE", entidades.value(QStringLiteral("cliente"))}});
}

} // namespace erpdb::demo
