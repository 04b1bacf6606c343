#pragma once
// The SQL statements of the record queries of one EFD layout. A layout defines only the statements that
// differ from its predecessor; any other is taken from the nearest earlier layout that has it.
#include <QHash>
#include <QString>
#include <QStringList>

namespace efd {

class CatalogoRegistros {
public:
    explicit CatalogoRegistros(const QString& versao, const CatalogoRegistros* anterior = nullptr);

    /// Adds the statements of a text made of sections, each opened by a line "--@ Q_RegistroXXXX".
    void carrega(const QString& texto);
    /// Adds or replaces one statement.
    void define(const QString& nome, const QString& sql);

    /// The statement of the query (e.g. "Q_RegistroC100"); fails with a clear message when no layout has it.
    QString sql(const QString& nome) const;
    bool contem(const QString& nome) const;
    /// The layout whose text the query uses ("base", "002" ...); empty when none has it.
    QString origem(const QString& nome) const;
    QString versao() const { return versao_; }
    /// The names this layout defines itself.
    QStringList proprios() const { return sql_.keys(); }

private:
    QString versao_;
    const CatalogoRegistros* anterior_;
    QHash<QString, QString> sql_;  // by upper-case name
};

/// Statements shared by every layout (the writer base's record queries).
const CatalogoRegistros& catalogoBase();
/// Layout 002: the base with its own participants query.
const CatalogoRegistros& catalogo002();

} // namespace efd
