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
    bool leCarimbos = true;    // the query reads the stored stamps (a change or deletion then meets them)
    QString consulta;
};

SqlLista sqlAjustesContribuicao();
SqlLista sqlAjustesBC();
SqlLista sqlAjustesCreditos();
SqlLista sqlOutrosCreditos();
SqlLista sqlOutrasContribuicoes();
SqlLista sqlAquisicao();
SqlLista sqlDepreciacao();

/// Gives the list's query its statement and the update object its three statements.
void instala(const SqlLista& sql, db::Query& lista, db::UpdateSQL& gravacao);

} // namespace lancamentos
