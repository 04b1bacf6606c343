#pragma once
// The statements of the seven entry lists of the assessment detail form: the query of each list (bound to the
// assessment key, and the list's other parameters) and the insert, modify and delete statements that write one
// row of its table by its key.
#include <QString>
#include <QStringList>

namespace db {
class Query;
class UpdateSQL;
}

namespace lancamentos {

struct SqlLista {
    QString tabela;
    QString chave;
    QStringList colunas;  // stored columns, the key first
    QStringList soNaInclusao;  // columns the insert writes and the modify leaves as they are
    /// Stored columns the query computes instead of reading them (a change or deletion does not meet them).
    QStringList calculadas;
    QString consulta;
};

SqlLista sqlAjustesContribuicao();
SqlLista sqlAjustesBC();
SqlLista sqlAjustesCreditos();
SqlLista sqlOutrosCreditos();
SqlLista sqlOutrasContribuicoes();
SqlLista sqlAquisicao();
SqlLista sqlDepreciacao();

/// Gives the list's query its statement and the update object its three statements and the fetch statement,
/// which reads one row as the list's query reads it: a change or deletion meets every stored column the query
/// reads as it was read, and a row read again shows what a new read of the list shows.
void instala(const SqlLista& sql, db::Query& lista, db::UpdateSQL& gravacao);

} // namespace lancamentos
