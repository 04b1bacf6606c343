// PIS/COFINS assessments of the demo ERP: the head office's assessment parameters, an accounting office, the
// revenue codes and four months of assessments (the oldest two closed, the third assessed, the last open).
#include "erpdb/demo/demo_data.h"

namespace erpdb::demo {

// Expects the EMPRESA rows to exist already, since they are only updated here. It must run before
// demoApuracaoDocumentos, which finds the accounting office by its CPF_CNPJ and the revenue codes
// 810902 and 217201 by subquery; run the other way round, those references would be null. The
// inserts do not check for rows already present, so a second call would try to add everything
// again.
void demoApuracao(db::Connection& c) {
    // Head office: non-cumulative regime, presumed-credit method on with its rates; the associated company is
    // under the cumulative regime.
    c.exec("UPDATE EMPRESA SET INCIDENCIA_TRIB_PIS_COFINS = 1, CODIGO_AJUSTE_PIS_COFINS = 1, "
           "UTILIZA_METODO_AJUS_PRESUMIDO = 1, METODO_AJUS_ALIQUOTA_PIS_A = 0.99, METODO_AJUS_ALIQUOTA_COFINS_A = 4.56, "
           "METODO_AJUS_ALIQUOTA_PIS_B = 0.5775, METODO_AJUS_ALIQUOTA_COFINS_B = 2.66, "
           "METODO_AJUS_ALIQUOTA_PIS_C = 0.33, METODO_AJUS_ALIQUOTA_COFINS_C = 1.52 WHERE CODIGO_EMPRESA IN (1, 2)");
    // Only the regime and the method flag change here; the six method rates of these companies are
    // left as they were.
    c.exec("UPDATE EMPRESA SET INCIDENCIA_TRIB_PIS_COFINS = 2, UTILIZA_METODO_AJUS_PRESUMIDO = 0 "
           "WHERE CODIGO_EMPRESA IN (3, 4)");

    // The accounting office (a legal person and an active supplier) and a natural person who is also a supplier.
    c.exec("INSERT INTO ENTIDADE (NOME, TIPO_ENTIDADE, CPF_CNPJ, E_MAIL) VALUES "
           "('Contábil Paulista Assessoria Ltda', 'J', '45997418000153', 'contato@contabilpaulista.com.br')");
    // Read before the next insert, which would replace the last row id with that of the FORNECEDOR
    // row. The value is kept because the supplier row and the four assessments below all refer to
    // this entity.
    const db::Value office = c.scalar("SELECT last_insert_rowid()");
    c.exec("INSERT INTO FORNECEDOR (ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTASIA, SITUACAO) "
           "VALUES (:E, 'Contábil Paulista Assessoria Ltda', 'Contábil Paulista', 'A')",
           {{"E", office}});
    c.exec("INSERT INTO ENTIDADE (NOME, TIPO_ENTIDADE, CPF_CNPJ) VALUES ('José Carlos Ferreira', 'F', '52998224725')");
    // The entity's id is needed just once, so it is taken inside the statement; no other insert
    // may come between this one and the ENTIDADE insert above.
    c.exec("INSERT INTO FORNECEDOR (ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTASIA, SITUACAO) "
           "VALUES (last_insert_rowid(), 'José Carlos Ferreira', 'José Ferreira', 'A')");

    // Type 3 marks the PIS codes and type 4 the COFINS ones. The assessments below use the first
    // code of each type, and demoApuracaoDocumentos uses the second.
    c.exec("INSERT INTO CODIGO_RECEITA_PIS_COFINS (CODIGO_TIPO_IMPOSTO, CODIGO_RECEITA, DESCRICAO) VALUES "
           "(3, '691201', 'PIS - Não Cumulativo'), (3, '810902', 'PIS - Faturamento'), "
           "(4, '585601', 'COFINS - Não Cumulativa'), (4, '217201', 'COFINS - Faturamento')");
    // Looked up by code, so the loop does not depend on which keys the table handed out.
    const db::Value pis = c.scalar("SELECT ID_CODIGO_RECEITA_PIS_COFINS FROM CODIGO_RECEITA_PIS_COFINS "
                                   "WHERE CODIGO_RECEITA = '691201'");
    const db::Value cofins = c.scalar("SELECT ID_CODIGO_RECEITA_PIS_COFINS FROM CODIGO_RECEITA_PIS_COFINS "
                                      "WHERE CODIGO_RECEITA = '585601'");

    struct Month {
        const char* descricao;
        const char* inicio;
        const char* fim;
        const char* apuracao;   // time of the last assessment run, null when never run
        const char* fechamento; // closing time, null while open
    };
    // Oldest first, so the ids are drawn from the sequence in the order of the months. The two
    // times together give the state: both set is closed, only the run set is assessed, neither is
    // open. A closing time without a run would make a closed month that was never assessed.
    const Month months[] = {
        {"Apuração Agosto/2026", "2026-08-01", "2026-08-31", "2026-09-10 14:20:00", "2026-09-12 09:05:00"},
        {"Apuração Setembro/2026", "2026-09-01", "2026-09-30", "2026-10-09 16:45:00", "2026-10-13 10:30:00"},
        {"Apuração Outubro/2026", "2026-10-01", "2026-10-31", "2026-11-10 11:00:00", nullptr},
        {"Apuração Novembro/2026", "2026-11-01", "2026-11-30", nullptr, nullptr},
    };
    for (const Month& m : months) {
        // A null pointer becomes an empty db::Value, which the CASE tests in the statement take as
        // NULL. The user and the time thus go together: August gets 'DEMO' for both the run and
        // the closing, October only for the run, and November for neither.
        auto stamp = [](const char* t) { return t ? db::Value(t) : db::Value(); };
        // Selecting from EMPRESA copies the six method rates of company 1 into each assessment, so
        // the update at the top has to come first, and a later change of the company's rates
        // leaves these rows alone. If company 1 were absent, the SELECT would return no row and
        // nothing would be inserted, without an error. Values match columns by position alone: the
        // run 1, 2, 1, 1 after :ESCRITORIO is the regime, the appropriation method (2 is
        // calculo::Metodo::RateioProporcional), the contribution type and the deduction of
        // returns.
        c.exec("INSERT INTO APURACAO_PIS_COFINS (ID_APURACAO_PIS_COFINS, CODIGO_EMPRESA, DESCRICAO, DATA_INICIAL, "
               "DATA_FINAL, USUARIO_FECHAMENTO, DATA_FECHAMENTO, TIPO_ESCRITURACAO, INDICADOR_SITUACAO_ESPECIAL, "
               "NATUREZA_PESSOA_JURIDICA, ATIVIDADE_PREPONDERANTE, NOME_CONTADOR, CPF_CONTADOR, CRC_CONTADOR, "
               "ID_ENTIDADE_ESCRITORIO, CODIGO_INCIDENCIA_TRIBUTARIA, METODO_APROPRIACAO_CREDITOS, TIPO_CONTRIBUICAO, "
               "DEDUZIR_DEVOLUCAO_VENDAS, USUARIO_APURACAO, DATA_APURACAO, UTILIZA_METODO_AJUS_PRESUMIDO, "
               "METODO_AJUS_ALIQUOTA_PIS_A, METODO_AJUS_ALIQUOTA_COFINS_A, METODO_AJUS_ALIQUOTA_PIS_B, "
               "METODO_AJUS_ALIQUOTA_COFINS_B, METODO_AJUS_ALIQUOTA_PIS_C, METODO_AJUS_ALIQUOTA_COFINS_C, "
               "ID_CODIGO_RECEITA_PIS, ID_CODIGO_RECEITA_COFINS) "
               "SELECT NEXTVAL('SQ_APURACAO_PIS_COFINS'), 1, :DESCRICAO, :INICIO, :FIM, "
               "CASE WHEN :FECHAMENTO IS NULL THEN NULL ELSE 'DEMO' END, :FECHAMENTO, 0, 0, 0, 2, "
               "'Maria Aparecida Souza', 11144477735, '1SP123456O8', :ESCRITORIO, 1, 2, 1, 1, "
               "CASE WHEN :APURACAO IS NULL THEN NULL ELSE 'DEMO' END, :APURACAO, 1, "
               "METODO_AJUS_ALIQUOTA_PIS_A, METODO_AJUS_ALIQUOTA_COFINS_A, METODO_AJUS_ALIQUOTA_PIS_B, "
               "METODO_AJUS_ALIQUOTA_COFINS_B, METODO_AJUS_ALIQUOTA_PIS_C, METODO_AJUS_ALIQUOTA_COFINS_C, :PIS, :COFINS "
               "FROM EMPRESA WHERE CODIGO_EMPRESA = 1",
               {{"DESCRICAO", m.descricao},
                {"INICIO", m.inicio},
                {"FIM", m.fim},
                {"FECHAMENTO", stamp(m.fechamento)},
                {"APURACAO", stamp(m.apuracao)},
                {"ESCRITORIO", office},
                {"PIS", pis},
                {"COFINS", cofins}});
    }
}

} // namespace erpdb::demo
