/*
 * Splits sectioned SQL text into named statements, one catalogue per layout, and builds a
 * statement when it is asked for. A request looks in its own layout, then back through anterior_
 * to the base, following names that stand for another; pieces are taken in next, and company
 * filters are replaced last. The layout catalogues are static objects, each building its
 * predecessor first, so the pointers between them stay valid.
 */
#include "efd/catalogo_registros.h"

#include "platform/core/errors.h"

#include <QRegularExpression>
#include <string_view>
#include <utility>
#include <vector>

using EmbeddedFiles = std::vector<std::pair<std::string_view, std::string_view>>;
const EmbeddedFiles& efdSqlBase();
const EmbeddedFiles& efdSql002();
const EmbeddedFiles& efdSql003();
const EmbeddedFiles& efdSql004();
const EmbeddedFiles& efdSql005();
const EmbeddedFiles& efdSql006();

namespace efd {

// anterior is not owned and must outlive this catalogue; null ends the search.
CatalogoRegistros::CatalogoRegistros(const QString& versao, const CatalogoRegistros* anterior)
    : versao_(versao), anterior_(anterior) {}

namespace {

// The two taxes of a text written once for both: its name, its tax type and how far its record group is
// from the PIS one (M100 -> M500).
struct Tributo {
    const char* nome;
    int tipoImposto;
    int grupo;
};
constexpr Tributo kTributos[] = {{"PIS", 3, 0}, {"COFINS", 4, 4}};

QString expandeTributo(QString texto, const Tributo& t) {
    static const QRegularExpression grupo(QStringLiteral("\\{M([1-4])\\}"));
    texto.replace(QStringLiteral("{TRIBUTO}"), QLatin1String(t.nome));
    texto.replace(QStringLiteral("{TIPO_IMPOSTO}"), QString::number(t.tipoImposto));
    QString saida;
    qsizetype desde = 0;
    // With COFINS, {M1}05 becomes M505 (1 + 4 = 5); with PIS, M105. The result is built apart
    // because the match positions refer to texto, which must not change meanwhile.
    for (auto it = grupo.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        saida += QStringView(texto).mid(desde, m.capturedStart() - desde);
        saida += QLatin1Char('M') + QString::number(m.captured(1).toInt() + t.grupo);
        desde = m.capturedEnd();
    }
    saida += QStringView(texto).mid(desde);
    return saida;
}

} // namespace

void CatalogoRegistros::carrega(const QString& texto) {
    static const QRegularExpression porTributo(QStringLiteral("^--@\\s*POR TRIBUTO\\s*$"),
                                               QRegularExpression::MultilineOption);
    const auto m = porTributo.match(texto);
    if (!m.hasMatch()) {
        carregaSecoes(texto);
        return;
    }
    carregaSecoes(texto.left(m.capturedStart()));
    const QString modelo = texto.mid(m.capturedEnd());
    // A section name here needs a tax placeholder: without one, both passes define the same name
    // and the COFINS text, loaded last, replaces the PIS one.
    for (const Tributo& t : kTributos) carregaSecoes(expandeTributo(modelo, t));
}

void CatalogoRegistros::carregaSecoes(const QString& texto) {
    static const QRegularExpression marca(QStringLiteral("^--@\\s*(\\S+)\\s*$"));
    static const QRegularExpression igual(QStringLiteral("^--@\\s*(\\S+)\\s*=\\s*(\\S+)\\s*$"));
    QString nome;
    QStringList linhas;
    auto fecha = [&] {
        if (nome.isEmpty()) return;
        // Trimming comes first, so that a semicolon followed by line breaks is still the last
        // character and gets removed.
        QString sql = linhas.join('\n').trimmed();
        if (sql.endsWith(';')) sql.chop(1);
        define(nome, sql);
    };
    for (const QString& linha : texto.split('\n')) {
        // This test comes before the plain mark, which would take "--@ A=B", written without
        // blanks, for a section named "A=B".
        const auto mi = igual.match(linha);
        if (mi.hasMatch()) {
            fecha();
            // With no open name, lines up to the next mark are dropped; otherwise they would join
            // the section just closed.
            nome.clear();
            defineIgual(mi.captured(1), mi.captured(2));
            continue;
        }
        const auto m = marca.match(linha);
        if (m.hasMatch()) {
            fecha();
            nome = m.captured(1);
            linhas.clear();
        } else if (!nome.isEmpty()) {
            linhas << linha;
        }
    }
    // The last section has no mark after it to close it.
    fecha();
}

void CatalogoRegistros::define(const QString& nome, const QString& sql) {
    // A name stays in one of the two maps only; proprios() joins their keys and would otherwise
    // list it twice.
    iguais_.remove(nome.toUpper());
    sql_.insert(nome.toUpper(), sql);
}

void CatalogoRegistros::defineIgual(const QString& nome, const QString& origem) {
    // Lookups try sql_ first, so a statement left there would hide the new link.
    sql_.remove(nome.toUpper());
    iguais_.insert(nome.toUpper(), origem.toUpper());
}

bool CatalogoRegistros::contem(const QString& nome) const { return !origem(nome).isEmpty(); }

// Gives the layout that holds the text, not the one that holds the link: a name linked in 005 to a
// statement found only in the base gives "base".
QString CatalogoRegistros::origem(const QString& nome) const {
    for (const CatalogoRegistros* c = this; c; c = c->anterior_) {
        if (c->sql_.contains(nome.toUpper())) return c->versao_;
        auto it = c->iguais_.constFind(nome.toUpper());
        if (it != c->iguais_.constEnd()) return origem(*it);
    }
    return QString();
}

QString CatalogoRegistros::texto(const QString& nome) const {
    for (const CatalogoRegistros* c = this; c; c = c->anterior_) {
        auto it = c->sql_.constFind(nome.toUpper());
        if (it != c->sql_.constEnd()) return *it;
        auto igual = c->iguais_.constFind(nome.toUpper());
        // The linked name is looked up again from the layout asked, not from c, so a link made in
        // 003 takes the text 005 gives its target when 005 is asked. A name linked to itself is
        // passed over, and the search goes on to the earlier layout.
        if (igual != c->iguais_.constEnd() && *igual != nome.toUpper()) return texto(*igual);
    }
    throw core::Error(QStringLiteral("O leiaute %1 não tem a consulta %2.").arg(versao_, nome));
}

QString CatalogoRegistros::sql(const QString& nome) const { return monta(nome, true); }

QString CatalogoRegistros::sqlComFiltroOriginal(const QString& nome) const { return monta(nome, false); }

bool CatalogoRegistros::trocaFiltro(const QString& nome) const {
    for (const CatalogoRegistros* c = this; c; c = c->anterior_)
        if (c->filtrosEmpresa_.contains(nome.toUpper())) return true;
    return false;
}

QString CatalogoRegistros::monta(const QString& nome, bool troca) const {
    // Each {#TRECHO} takes the text of this layout's section "--@ #TRECHO" (or the nearest earlier layout's).
    static const QRegularExpression trecho(QStringLiteral("\\{(#[A-Za-z0-9_]+)\\}"));
    QString sql = texto(nome);
    // Each round takes in one level of pieces: if #A holds {#B}, the first brings in #A, the
    // second #B, and the third finds nothing and stops. The limit of eight ends a piece that
    // contains itself.
    for (int voltas = 0; voltas < 8; ++voltas) {
        QString saida;
        qsizetype desde = 0;
        for (auto it = trecho.globalMatch(sql); it.hasNext();) {
            const auto m = it.next();
            saida += QStringView(sql).mid(desde, m.capturedStart() - desde);
            saida += texto(m.captured(1));
            desde = m.capturedEnd();
        }
        if (desde == 0) break;
        saida += QStringView(sql).mid(desde);
        sql = saida;
    }
    static const QRegularExpression filtro(QStringLiteral("\\b([A-Za-z][A-Za-z0-9_]*)\\.CODIGO_EMPRESA\\s*=\\s*:CODIGO_EMPRESA\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The replacement is looked up by the name asked, after the pieces are in, so filters inside
    // pieces change too. A linked name must be listed itself; listing its target is not enough.
    for (const CatalogoRegistros* c = this; c && troca; c = c->anterior_) {
        const auto por = c->filtrosEmpresa_.constFind(nome.toUpper());
        if (por == c->filtrosEmpresa_.constEnd()) continue;
        QString saida;
        qsizetype desde = 0;
        // Text put in is not scanned again in this pass, which matters because the replacement of
        // 006 itself contains "G.CODIGO_EMPRESA = :CODIGO_EMPRESA".
        for (auto it = filtro.globalMatch(sql); it.hasNext();) {
            const auto m = it.next();
            saida += QStringView(sql).mid(desde, m.capturedStart() - desde);
            saida += por->arg(m.captured(1));
            desde = m.capturedEnd();
        }
        saida += QStringView(sql).mid(desde);
        sql = saida;
    }
    return sql;
}

void CatalogoRegistros::trocaFiltroEmpresa(const QStringList& nomes, const QString& por) {
    for (const QString& n : nomes) {
        filtrosEmpresa_.insert(n.toUpper(), por);
        // The existence statement must see the same companies as its query, or it could report no
        // rows where the query has some.
        filtrosEmpresa_.insert(existencia(n).toUpper(), por);
    }
}

QString CatalogoRegistros::existencia(const QString& nome) { return nome + QStringLiteral("_EXISTE"); }

QStringList CatalogoRegistros::proprios() const {
    QStringList nomes;
    for (const QString& n : sql_.keys() + iguais_.keys())
        if (!n.startsWith('#')) nomes << n;
    return nomes;
}

namespace {

void carregaArquivos(CatalogoRegistros& c, const EmbeddedFiles& arquivos) {
    // A later file's section replaces an earlier one of the same name.
    for (const auto& [nome, texto] : arquivos) c.carrega(QString::fromUtf8(texto.data(), qsizetype(texto.size())));
}

} // namespace

const CatalogoRegistros& catalogoBase() {
    static const CatalogoRegistros c = [] {
        CatalogoRegistros b(QStringLiteral("base"));
        carregaArquivos(b, efdSqlBase());
        return b;
    }();
    return c;
}

namespace {

// A layout's catalogue: its own statements over the previous layout's.
CatalogoRegistros leiaute(const char* versao, const CatalogoRegistros& anterior, const EmbeddedFiles& arquivos) {
    // The new catalogue keeps the address of anterior, so callers must pass an object that lasts,
    // not a temporary.
    CatalogoRegistros l(QString::fromLatin1(versao), &anterior);
    carregaArquivos(l, arquivos);
    return l;
}

} // namespace

const CatalogoRegistros& catalogo002() {
    static const CatalogoRegistros c = leiaute("002", catalogoBase(), efdSql002());
    return c;
}

const CatalogoRegistros& catalogo003() {
    static const CatalogoRegistros c = leiaute("003", catalogo002(), efdSql003());
    return c;
}

const CatalogoRegistros& catalogo004() {
    static const CatalogoRegistros c = leiaute("004", catalogo003(), efdSql004());
    return c;
}

const CatalogoRegistros& catalogo005() {
    static const CatalogoRegistros c = leiaute("005", catalogo004(), efdSql005());
    return c;
}

const CatalogoRegistros& catalogo006() {
    static const CatalogoRegistros c = [] {
        // The replacement is held in 006 alone: a statement inherited from an earlier layout
        // changes when asked through 006 and keeps its own filter when asked through 005.
        CatalogoRegistros l = leiaute("006", catalogo005(), efdSql006());
        // Beneath an establishment (one per CNPJ) the documents of its whole group: the companies of the same
        // CNPJ and state registration.
        QStringList doEstabelecimento;
        doEstabelecimento << QStringLiteral("Q_Bloco0Documentos") << QStringLiteral("Q_Bloco0Itens");
        for (const char* r : {"0150", "0190", "0200", "0400", "0450", "A100", "C100", "C110", "C120", "C170",
                              "C170_CONTAS", "C175", "C400", "C405", "C500", "C860", "C870", "D100", "D200", "D201",
                              "D205", "D500", "F100", "F120", "F130"})
            doEstabelecimento << QStringLiteral("Q_Registro") + QLatin1String(r);
        // The parameter keeps its name, so callers bind the same value as before. The company's
        // own documents come only if GRUPO_ESTABELECIMENTO pairs it with itself.
        l.trocaFiltroEmpresa(doEstabelecimento,
                             QStringLiteral("%1.CODIGO_EMPRESA IN (SELECT G.CODIGO_EMPRESA_GRUPO FROM GRUPO_ESTABELECIMENTO G "
                                            "WHERE G.CODIGO_EMPRESA = :CODIGO_EMPRESA)"));
        return l;
    }();
    return c;
}

} // namespace efd
