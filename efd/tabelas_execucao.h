#pragma once
// The run tables of an EFD writer: rows that several record queries read, taken from the database once per run.
// A catalogue section "--@ T_<NAME>" holds the statement of table T_<NAME>; a record query that names the table
// reads the rows the run filled it with (a session table of the connection, emptied and filled again by each run
// at the first query that reads it). Its parameters take the writer's inputs. Every layout's text of a table gives
// the same columns.
#include "efd/catalogo_registros.h"
#include "platform/db/value.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace efd {

class TabelasDaExecucao {
public:
    explicit TabelasDaExecucao(const CatalogoRegistros& catalogo) : catalogo_(catalogo) {}

    /// Notes the run tables that the statement of query `consulta` reads and creates those that do not exist
    /// yet (empty), so that the statement can be prepared.
    void registra(const QString& consulta, const QString& sql);
    /// Fills the run tables that query `consulta` reads, those not yet filled in this run; `entrada` gives the
    /// parameters by upper-case name.
    void preenche(const QString& consulta, const QHash<QString, db::Value>& entrada);
    /// A new run: every table is filled again at its first use.
    void novaExecucao() { preenchidas_.clear(); }

private:
    /// Creates the table, empty, when it does not exist.
    void cria(const QString& tabela) const;

    const CatalogoRegistros& catalogo_;
    QHash<QString, QStringList> daConsulta_;  // by query: the run tables its statement reads
    QSet<QString> preenchidas_;               // filled in this run
};

} // namespace efd
