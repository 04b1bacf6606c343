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

    /// Adds the statements of a text made of sections, each opened by a line "--@ Q_RegistroXXXX". A line
    /// "--@ Q_RegistroYYYY = Q_RegistroXXXX" makes YYYY use XXXX's statement, as the layout in use has it.
    /// The sections after a line "--@ POR TRIBUTO" are written once for PIS and COFINS and load once per tax:
    /// {TRIBUTO} becomes PIS or COFINS, {TIPO_IMPOSTO} 3 or 4, and {M1} to {M4} the record group (M1 to M4
    /// for PIS, M5 to M8 for COFINS). A section "--@ #NOME" is a piece of statement: a statement that writes
    /// {#NOME} takes it in when asked, from the layout asked (or the nearest earlier one that has it), so a
    /// later layout that changes the piece changes every statement that uses it.
    void carrega(const QString& texto);
    /// Makes one query use another's statement (looked up when asked, so a later layout's change reaches both).
    void defineIgual(const QString& nome, const QString& origem);
    /// Adds or replaces one statement.
    void define(const QString& nome, const QString& sql);

    /// The statement of the query (e.g. "Q_RegistroC100"); fails with a clear message when no layout has it.
    QString sql(const QString& nome) const;
    bool contem(const QString& nome) const;
    /// The layout whose text the query uses ("base", "002" ...); empty when none has it.
    QString origem(const QString& nome) const;
    QString versao() const { return versao_; }
    /// The statements this layout defines itself (pieces left out).
    QStringList proprios() const;

private:
    void carregaSecoes(const QString& texto);
    /// The text of a statement or piece as written, pieces not taken in.
    QString texto(const QString& nome) const;

    QString versao_;
    const CatalogoRegistros* anterior_;
    QHash<QString, QString> sql_;     // by upper-case name
    QHash<QString, QString> iguais_;  // by upper-case name: the query whose statement it uses
};

/// Statements shared by every layout (the writer base's record queries).
const CatalogoRegistros& catalogoBase();
/// Layout 002: the base with its own participants query.
const CatalogoRegistros& catalogo002();
/// Layout 003: accounts and cost centres, consumer invoices, SAT coupons, contribution per revenue code, and
/// the active-establishment rule of the company scope; the rest as 002.
const CatalogoRegistros& catalogo003();

} // namespace efd
