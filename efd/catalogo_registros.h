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
    /// In the statements `nomes` (and their existence statements), as this layout (or a later one) takes them, every
    /// company filter "<alias>.CODIGO_EMPRESA = :CODIGO_EMPRESA" (any letter case) becomes `por`, %1 standing for
    /// the alias.
    void trocaFiltroEmpresa(const QStringList& nomes, const QString& por);

    /// The name of the existence statement of a record query ("Q_RegistroC100" gives "Q_RegistroC100_EXISTE"): a
    /// layout may give one to a record whose statement is dear to open. It has a row exactly when the record query
    /// has one (built from the same pieces), and stops at the first document that shows it.
    static QString existencia(const QString& nome);

    /// The statement of the query (e.g. "Q_RegistroC100"); fails with a clear message when no layout has it.
    QString sql(const QString& nome) const;
    /// Whether the layout gives the query another company filter (trocaFiltroEmpresa).
    bool trocaFiltro(const QString& nome) const;
    /// The statement with its company filters as written ("<alias>.CODIGO_EMPRESA = :CODIGO_EMPRESA"), without the
    /// replacement trocaFiltroEmpresa gives them.
    QString sqlComFiltroOriginal(const QString& nome) const;
    bool contem(const QString& nome) const;
    /// The layout whose text the query uses ("base", "002" ...); empty when none has it.
    QString origem(const QString& nome) const;
    QString versao() const { return versao_; }
    /// The statements this layout defines itself (pieces left out).
    QStringList proprios() const;

private:
    void carregaSecoes(const QString& texto);
    /// The statement, pieces taken in; its company filters replaced when `troca`.
    QString monta(const QString& nome, bool troca) const;
    /// The text of a statement or piece as written, pieces not taken in.
    QString texto(const QString& nome) const;

    QString versao_;
    const CatalogoRegistros* anterior_;
    QHash<QString, QString> sql_;     // by upper-case name
    QHash<QString, QString> iguais_;  // by upper-case name: the query whose statement it uses
    QHash<QString, QString> filtrosEmpresa_;  // by upper-case name: the company filter's replacement
};

/// Statements shared by every layout (the writer base's record queries).
const CatalogoRegistros& catalogoBase();
/// Layout 002: the base with its own participants query.
const CatalogoRegistros& catalogo002();
/// Layout 003: accounts and cost centres, consumer invoices, SAT coupons, contribution per revenue code, and
/// the active-establishment rule of the company scope; the rest as 002.
const CatalogoRegistros& catalogo003();
/// Layout 004: credit adjustments summed with their detail lines, transport documents of models 63 and 67.
const CatalogoRegistros& catalogo004();
/// Layout 005: the calculation-base adjustments (M210/M610 with 16 fields, M215, M615, 1050).
const CatalogoRegistros& catalogo005();
/// Layout 006 (and every later version): 0900, the document keys of C500 and D500, the recomputed contribution.
const CatalogoRegistros& catalogo006();

} // namespace efd
