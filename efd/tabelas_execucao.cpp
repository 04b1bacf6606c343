#include "efd/tabelas_execucao.h"

#include "platform/core/errors.h"
#include "platform/db/query.h"

#include <QRegularExpression>

namespace efd {

namespace {

// Binds each parameter of the statement to the input of its name; `exige` fails for one without a value,
// otherwise it is null.
void vincula(db::Query& q, const QHash<QString, db::Value>& entrada, bool exige) {
    for (db::Param& p : q.params()) {
        const auto v = entrada.constFind(p.name.toUpper());
        if (v == entrada.constEnd() && exige)
            throw core::Error(QStringLiteral("%1: o parâmetro %2 não tem valor.").arg(q.name, p.name));
        p.set(v == entrada.constEnd() ? db::Value() : *v);
    }
}

} // namespace

void TabelasDaExecucao::cria(const QString& tabela) const {
    // The columns of the table's statement (with their affinities), without reading a row.
    db::Query cria;
    cria.name = tabela;
    cria.setSql(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS %1 AS SELECT * FROM (\n%2\n) WHERE 0")
                    .arg(tabela, catalogo_.sql(tabela)));
    vincula(cria, {}, false);
    cria.execSQL();
}

void TabelasDaExecucao::registra(const QString& consulta, const QString& sql) {
    static const QRegularExpression nome(QStringLiteral("\\bT_[A-Za-z0-9_]+\\b"));
    QStringList tabelas;
    for (auto it = nome.globalMatch(sql); it.hasNext();) {
        const QString t = it.next().captured(0).toUpper();
        if (!tabelas.contains(t) && catalogo_.contem(t)) tabelas << t;
    }
    daConsulta_.insert(consulta, tabelas);
    for (const QString& t : tabelas) cria(t);
}

void TabelasDaExecucao::preenche(const QString& consulta, const QHash<QString, db::Value>& entrada) {
    const auto tabelas = daConsulta_.constFind(consulta);
    if (tabelas == daConsulta_.constEnd()) return;
    for (const QString& t : *tabelas) {
        if (preenchidas_.contains(t)) continue;
        // Created again when a transaction of the caller that created it was rolled back.
        cria(t);
        db::Query apaga;
        apaga.setSql(QStringLiteral("DELETE FROM temp.%1").arg(t));
        apaga.execSQL();
        db::Query insere;
        insere.name = t;
        insere.setSql(QStringLiteral("INSERT INTO temp.%1\n%2").arg(t, catalogo_.sql(t)));
        vincula(insere, entrada, true);
        insere.execSQL();
        preenchidas_.insert(t);
    }
}

} // namespace efd
