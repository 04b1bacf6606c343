/*
 * Builds the printed PIS/COFINS assessment as a flat list of ready-made text lines and feeds them
 * to a report with a single detail band. Each section function appends its titles, captions, rows
 * and totals to a shared Montagem, so the order of the calls is the order on paper. A small
 * dataset holding one index per line drives the report, and the band redraws itself from the line
 * with that index before it prints. The page header is read from the database while the report is
 * built; the user name and logo are filled in when printing starts.
 */
#include "assessment/fechamento/relatorio_apuracao.h"

#include "assessment/fechamento/resumo_fechamento.h"
#include "data/rotinas.h"
#include "platform/core/decimal.h"
#include "platform/db/query.h"

namespace apuracao {

using report::Element;
using report::Font;
using Celula = LinhaRelatorio::Celula;

namespace {

// 210 less two margins of 6.35 leaves 197.3. The margins set on the report in RelatorioApuracao
// must change together with this, and the column widths of a section have to fit within it.
constexpr double kLargura = 210 - 2 * 6.35; // printable width, millimetres
const Qt::Alignment kDireita = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment kEsquerda = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment kCentro = Qt::AlignHCenter | Qt::AlignVCenter;

QString valor(double v) { return decimal::format(decimal::round(v, 2), 2, QLatin1Char(','), QLatin1Char('.')); }

// A null pointer counts as closed, so a caller may leave a source out and its section prints
// without rows.
bool aberto(db::Dataset* d) { return d && d->active(); }

/// Value of a column at a row; 0 or empty when the dataset has no such column.
db::Value em(db::Dataset* d, int row, const char* coluna) {
    const int f = d->fieldIndex(QLatin1String(coluna));
    return f < 0 ? db::Value() : d->valueAt(row, f);
}

/// A column of a section: its place and how its cells read.
struct Coluna {
    double largura;
    const char* titulo;
    const char* campo;  // dataset column; nullptr for none
    // A column declared without a type is a Valor: two decimals, right-aligned and summed by
    // detalhes. Text and rate columns have to say so, or they would be treated as amounts.
    enum Tipo { Texto, Valor, Aliquota } tipo = Valor;
};

/// Lays a section's columns from the left margin: their x positions.
std::vector<double> posicoes(const std::vector<Coluna>& cols) {
    std::vector<double> x;
    double p = 0;
    for (const Coluna& c : cols) {
        x.push_back(p);
        p += c.largura;
    }
    return x;
}

// Collects the lines in print order. The methods that take columns must get the same list within a
// section, since captions, rows and totals line up solely through the positions worked out from
// it.
class Montagem {
public:
    std::vector<LinhaRelatorio> linhas;

    void titulo(const QString& texto, double tamanho = 9) {
        LinhaRelatorio l;
        l.celulas.push_back({0, kLargura, texto, kEsquerda});
        l.tamanho = tamanho;
        l.negrito = true;
        // The height grows with the letter size: size 10 gives 5.5, size 8 gives 4.4.
        l.altura = tamanho * 0.55;
        linhas.push_back(l);
    }
    void espaco() {
        LinhaRelatorio l;
        l.altura = 2.5;
        linhas.push_back(l);
    }
    /// Band captions over groups of columns: {first column, last column, caption}.
    void bandas(const std::vector<Coluna>& cols, const std::vector<std::tuple<int, int, QString>>& b) {
        const auto x = posicoes(cols);
        LinhaRelatorio l;
        l.negrito = true;
        // A caption runs from the left edge of its first column to the right edge of its last. In
        // the contribution section, columns 3 to 7 start at 51 and end at 123, so the PIS/PASEP
        // caption is 72 wide.
        for (const auto& [de, ate, texto] : b)
            l.celulas.push_back({x[de], x[ate] + cols[ate].largura - x[de], texto, kCentro});
        linhas.push_back(l);
    }
    // Uses the alignment rule of detalhes, text to the left and numbers to the right, so each
    // heading stands over its figures. The titles are UTF-8 literals with accents, which a Latin-1
    // conversion would garble.
    void cabecalho(const std::vector<Coluna>& cols) {
        const auto x = posicoes(cols);
        LinhaRelatorio l;
        l.negrito = true;
        l.tamanho = 5.8;
        for (std::size_t i = 0; i < cols.size(); ++i)
            l.celulas.push_back({x[i], cols[i].largura, QString::fromUtf8(cols[i].titulo),
                                 cols[i].tipo == Coluna::Texto ? kEsquerda : kDireita});
        linhas.push_back(l);
    }
    /// The dataset's rows under the columns; returns the sums of the value columns.
    std::vector<double> detalhes(const std::vector<Coluna>& cols, db::Dataset* d,
                                 const std::function<bool(int row)>& filtro = {}) {
        // One sum per column, text columns included, so callers can index the result by column
        // number. A closed dataset returns all zeros, and the section's total line then prints
        // 0,00.
        std::vector<double> somas(cols.size(), 0.0);
        if (!aberto(d)) return somas;
        const auto x = posicoes(cols);
        for (int row = 0; row < d->recordCount(); ++row) {
            // A filtered row is left out of the sums as well as off the paper, which is what makes
            // the subtotals in secaoCreditos right.
            if (filtro && !filtro(row)) continue;
            LinhaRelatorio l;
            for (std::size_t i = 0; i < cols.size(); ++i) {
                const db::Value v = cols[i].campo ? em(d, row, cols[i].campo) : db::Value();
                QString t;
                if (cols[i].tipo == Coluna::Texto) t = v.toString();
                else if (!v.isNull()) {
                    // A null prints as a blank cell, not as 0,00, and adds nothing. Rates show
                    // four decimals and are not summed, as a total of rates would mean nothing.
                    t = cols[i].tipo == Coluna::Aliquota ? decimal::format(v.toDouble(), 4) : valor(v.toDouble());
                    // Adds the unrounded value, so a total can differ by a cent from the rows as
                    // printed: two rows of 0.004 each read 0,00, while their total of 0.008 reads
                    // 0,01.
                    if (cols[i].tipo == Coluna::Valor) somas[i] += v.toDouble();
                }
                l.celulas.push_back({x[i], cols[i].largura, t, cols[i].tipo == Coluna::Texto ? kEsquerda : kDireita});
            }
            linhas.push_back(l);
        }
        return somas;
    }
    /// A total line: the caption over the first `ocupa` columns, then the sums of the columns listed.
    void total(const std::vector<Coluna>& cols, const QString& texto, int ocupa, const std::vector<double>& somas,
               const std::vector<int>& quais) {
        const auto x = posicoes(cols);
        LinhaRelatorio l;
        l.negrito = true;
        l.traco = true;
        // The caption gets the space up to column ocupa, so that must be a valid column index. In
        // the credits section ocupa 2 gives 8 + 53 = 61.
        l.celulas.push_back({0, x[ocupa], texto, kEsquerda});
        for (int i : quais) l.celulas.push_back({x[i], cols[i].largura, valor(somas[i]), kDireita});
        linhas.push_back(l);
    }
};

// The numbers in the bands and in the total are positions in this list, so adding or moving a
// column means renumbering them. The widths add up to 195 of the 197.3 available. The CST comes
// from the PIS side and stands for both taxes.
void secaoContribuicao(Montagem& m, db::Dataset* d) {
    const std::vector<Coluna> c = {
        {7, "CST", "CST_PIS", Coluna::Texto},     {26, "Descrição", "DESCRICAO", Coluna::Texto},
        {18, "Receita", "RECEITA"},               {17, "Base Cálculo", "BASE_PIS"},
        {13, "Ajustes", "BASE_AJUSTES_PIS"},      {16, "Ajustada", "BASE_AJUSTADA_PIS"},
        {9, "Alíq.", "ALIQUOTA_PIS", Coluna::Aliquota}, {17, "Contribuição", "VALOR_PIS"},
        {17, "Base Cálculo", "BASE_COFINS"},      {13, "Ajustes", "BASE_AJUSTES_COFINS"},
        {16, "Ajustada", "BASE_AJUSTADA_COFINS"}, {9, "Alíq.", "ALIQUOTA_COFINS", Coluna::Aliquota},
        {17, "Contribuição", "VALOR_COFINS"}};
    m.titulo(QStringLiteral("CÁLCULO DA CONTRIBUIÇÃO"), 10);
    m.titulo(QStringLiteral("Apuração da Contribuição"), 8);
    m.bandas(c, {{3, 7, QStringLiteral("PIS/PASEP")}, {8, 12, QStringLiteral("COFINS")}});
    m.cabecalho(c);
    const auto s = m.detalhes(c, d);
    // Totals the revenue and the two contributions. The bases are summed by detalhes too, but are
    // not listed here and so do not print.
    m.total(c, QStringLiteral("TOTAL DA CONTRIBUIÇÃO "), 2, s, {2, 7, 12});
}

void secaoOutrasReceitas(Montagem& m, db::Dataset* d) {
    const std::vector<Coluna> c = {{10, "CST", "CST_PIS", Coluna::Texto},
                                   {120, "Descrição", "DESCRICAO", Coluna::Texto},
                                   {30, "Receita", "RECEITA"}};
    m.titulo(QStringLiteral("Outras Receitas Auferidas"), 8);
    m.cabecalho(c);
    const auto s = m.detalhes(c, d);
    m.total(c, QStringLiteral("Total"), 2, s, {2});
}

void secaoReceitaBruta(Montagem& m, db::Dataset* d) {
    const std::vector<Coluna> c = {{14, "Destino", "RATEIO_CREDITO", Coluna::Texto},
                                   {70, "Descrição", "DESCRICAO", Coluna::Texto},
                                   {30, "Receita", "RECEITA"},
                                   {30, "Rateio", "RATEIO"},
                                   {20, "%", "PERCENTUAL"}};
    m.titulo(QStringLiteral("Receita Bruta para Fins de Rateio de Créditos Comuns"), 8);
    m.cabecalho(c);
    const auto s = m.detalhes(c, d);
    // PERCENTUAL is also summed, being a value column, but its total is left off; revenue and
    // apportionment are the two printed.
    m.total(c, QStringLiteral("Total"), 2, s, {2, 3});
}

// The headings repeat for the two taxes, and just the bands above them tell PIS (columns 2 to 5)
// from COFINS (6 to 9). Widths add up to 196, so there is no room for another column without
// narrowing these.
void secaoPresumido(Montagem& m, db::Dataset* d) {
    const std::vector<Coluna> c = {{14, "Método", "METODO", Coluna::Texto},
                                   {22, "Venda", "PRESUMIDO_VENDA_MI"},
                                   {20, "Base Cálc. MI", "PRESUMIDO_BASE_PIS_MI"},
                                   {20, "Tributação MI", "PRESUMIDO_VALOR_PIS_MI"},
                                   {20, "Base Cálc. EX", "PRESUMIDO_BASE_PIS_EX"},
                                   {20, "Tributação EX", "PRESUMIDO_VALOR_PIS_EX"},
                                   {20, "Base Cálc. MI", "PRESUMIDO_BASE_COFINS_MI"},
                                   {20, "Tributação MI", "PRESUMIDO_VALOR_COFINS_MI"},
                                   {20, "Base Cálc. EX", "PRESUMIDO_BASE_COFINS_EX"},
                                   {20, "Tributação EX", "PRESUMIDO_VALOR_COFINS_EX"}};
    m.titulo(QStringLiteral("CÁLCULO PRESUMIDO A-B-C"), 10);
    m.bandas(c, {{2, 5, QStringLiteral("PIS")}, {6, 9, QStringLiteral("COFINS")}});
    m.cabecalho(c);
    const auto s = m.detalhes(c, d);
    m.total(c, QStringLiteral("Total"), 1, s, {1, 2, 3, 4, 5, 6, 7, 8, 9});
}

// Prints one block per credit type, each with its own captions and subtotal, then a grand total
// over the blocks. The first two headings are blank on purpose of layout: code and description
// stand under them without a caption.
void secaoCreditos(Montagem& m, db::Dataset* d) {
    const std::vector<Coluna> c = {{8, "", "CODIGO_BASE_CREDITO", Coluna::Texto},
                                   {53, "", "DESCRICAO_BASE_CREDITO", Coluna::Texto},
                                   {17, "Tributado", "VALOR_PIS_TR"},
                                   {17, "Não Tributado", "VALOR_PIS_NT"},
                                   {17, "Exportação", "VALOR_PIS_EX"},
                                   {17, "Total", "VALOR_PIS_TOTAL"},
                                   {17, "Tributado", "VALOR_COFINS_TR"},
                                   {17, "Não Tributado", "VALOR_COFINS_NT"},
                                   {17, "Exportação", "VALOR_COFINS_EX"},
                                   {17, "Total", "VALOR_COFINS_TOTAL"}};
    const std::vector<int> valores = {2, 3, 4, 5, 6, 7, 8, 9};
    m.titulo(QStringLiteral("CÁLCULO DOS CRÉDITOS"), 10);
    std::vector<double> geral(c.size(), 0.0);
    if (aberto(d)) {
        QStringList tipos;
        for (int row = 0; row < d->recordCount(); ++row) {
            const QString t = em(d, row, "TIPO_CREDITO").toString();
            // Types are kept in the order they first appear, so the query's order decides the
            // order of the blocks, and rows of one type need not be next to each other.
            if (!tipos.contains(t)) tipos << t;
        }
        for (const QString& tipo : tipos) {
            m.titulo(tipo, 7.5);
            m.bandas(c, {{2, 5, QStringLiteral("PIS/PASEP")}, {6, 9, QStringLiteral("COFINS")}});
            m.cabecalho(c);
            // The dataset is scanned once per type, the filter letting through the rows of this
            // block.
            const auto s = m.detalhes(c, d, [&](int row) { return em(d, row, "TIPO_CREDITO").toString() == tipo; });
            m.total(c, QStringLiteral("Total dos Créditos"), 2, s, valores);
            // Adds the unrounded subtotals, so the grand total does not build up rounding
            // differences from block to block.
            for (int i : valores) geral[i] += s[i];
        }
    }
    // Stands outside the test for an open dataset: with no credits the section still shows its
    // title and a total line of 0,00.
    m.total(c, QStringLiteral("TOTAL DOS CRÉDITOS"), 2, geral, valores);
}

void secaoConsolidacao(Montagem& m, db::Dataset* d) {
    const bool temResumo = aberto(d) && !d->isEmpty();
    auto par = [&](const char* pis, const char* cofins) -> std::pair<QString, QString> {
        // Without a result the amounts stay blank, which sets a missing assessment apart from one
        // whose figures are zero.
        if (!temResumo) return {};
        return {valor(em(d, 0, pis).toDouble()), valor(em(d, 0, cofins).toDouble())};
    };
    // The withheld tax and other deductions are fixed at 0,00, so the amount payable in the last
    // line reads the same columns as the contribution due. Should either line ever carry a figure,
    // the last one has to subtract it.
    const std::vector<std::pair<QString, std::pair<QString, QString>>> linhas = {
        {QStringLiteral("Total da Contribuição Não Cumulativa do Periodo"), par("VALOR_CONTRIBUICAO_PIS", "VALOR_CONTRIBUICAO_COFINS")},
        {QStringLiteral("Total da Contribuição Cumulativa do Periodo"), par("VALOR_CONT_PIS_CUMULATIVO", "VALOR_CONT_COFINS_CUMULATIVO")},
        {QStringLiteral("Crédito Descontado Apurado no Periodo"), par("CREDITO_ATUAL_PIS", "CREDITO_ATUAL_COFINS")},
        {QStringLiteral("Crédito Descontado Apurado em Periodo Anterior"), par("CREDITO_ANTERIOR_PIS", "CREDITO_ANTERIOR_COFINS")},
        {QStringLiteral("Total da Contribuição Devida"), par("TOTAL_PIS_DEVIDO", "TOTAL_COFINS_DEVIDO")},
        {QStringLiteral("Retido na Fonte"), {valor(0), valor(0)}},
        {QStringLiteral("Outras Deduções "), {valor(0), valor(0)}},
        {QStringLiteral("Contribuição a Recolher/Pagar"), par("TOTAL_PIS_DEVIDO", "TOTAL_COFINS_DEVIDO")}};
    m.titulo(QStringLiteral("CONSOLIDAÇÃO DA CONTRIBUIÇÃO"), 10);
    LinhaRelatorio cab;
    cab.negrito = true;
    // The amounts sit at 100 to 140 and 145 to 185; the rows below repeat these positions and must
    // move with them.
    cab.celulas = {{100, 40, QStringLiteral("PIS/PASEP"), kDireita}, {145, 40, QStringLiteral("COFINS"), kDireita}};
    m.linhas.push_back(cab);
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        LinhaRelatorio l;
        l.tamanho = 7.5;
        l.altura = 4.2;
        // Bold type and the rule above go to whichever line is last in the list, so a line added
        // at the end would take them from the amount payable.
        l.negrito = i == linhas.size() - 1;
        l.traco = i == linhas.size() - 1;
        l.celulas = {{0, 100, linhas[i].first, kEsquerda},
                     {100, 40, linhas[i].second.first, kDireita},
                     {145, 40, linhas[i].second.second, kDireita}};
        m.linhas.push_back(l);
    }
}

/// Q_Apuracao: the four values of the page header.
struct Cabecalho {
    QString empresa, periodo, apuracao, fechamento;
};

Cabecalho leCabecalho(db::Dataset* registro) {
    db::Query q;
    q.name = QStringLiteral("Q_Apuracao");
    // Formats the header in SQL, so company 7 reads 07 followed by its name. A missing user yields
    // Não Processado, the exact text that RelatorioApuracao compares to choose the colour; the two
    // must stay the same.
    q.setSql(QStringList{
        QStringLiteral("SELECT /*8790*/ PRINTF('%02d', A.CODIGO_EMPRESA) || ' - ' || E.RAZAO_SOCIAL AS P_EMPRESA,"),
        QStringLiteral("       STRFTIME('%d/%m/%Y', A.DATA_INICIAL) || ' à ' || STRFTIME('%d/%m/%Y', A.DATA_FINAL) AS P_PERIODO,"),
        QStringLiteral("       CASE WHEN A.USUARIO_APURACAO IS NULL THEN 'Não Processado'"),
        QStringLiteral("            ELSE A.USUARIO_APURACAO || ' - ' || STRFTIME('%d/%m/%Y %H:%M', A.DATA_APURACAO) END AS P_USUARIO_APURACAO,"),
        QStringLiteral("       CASE WHEN A.USUARIO_FECHAMENTO IS NULL THEN 'Não Processado'"),
        QStringLiteral("            ELSE A.USUARIO_FECHAMENTO || ' - ' || STRFTIME('%d/%m/%Y %H:%M', A.DATA_FECHAMENTO) END AS P_USUARIO_FECHAMENTO"),
        QStringLiteral("  FROM APURACAO_PIS_COFINS A"),
        QStringLiteral("  JOIN EMPRESA E ON E.CODIGO_EMPRESA = A.CODIGO_EMPRESA"),
        QStringLiteral(" WHERE A.ID_APURACAO_PIS_COFINS = :ID_APURACAO_PIS_COFINS")});
    // Without a record the id is bound as null, which equals no row in SQL, so the query comes
    // back empty and the fallback below applies.
    q.bind("ID_APURACAO_PIS_COFINS", registro ? (*registro)["ID_APURACAO_PIS_COFINS"].value() : db::Value());
    q.open();
    if (q.isEmpty()) return {QString(), QString(), QStringLiteral("Não Processado"), QStringLiteral("Não Processado")};
    return {q["P_EMPRESA"].asString(), q["P_PERIODO"].asString(), q["P_USUARIO_APURACAO"].asString(),
            q["P_USUARIO_FECHAMENTO"].asString()};
}

} // namespace

// The line dataset is owned here, although the report holds the same pointer in its dataset field.
RelatorioApuracaoPisCofins::~RelatorioApuracaoPisCofins() { delete linhas; }

std::unique_ptr<RelatorioApuracaoPisCofins> RelatorioApuracao(const FontesRelatorio& f, LogotipoCache* logotipo) {
    auto rel = std::make_unique<RelatorioApuracaoPisCofins>();
    report::Report& r = rel->ppRelApuracaoPisCofins;
    r.title = QStringLiteral("Apuração de PIS/COFINS");
    r.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);

    Montagem m;
    secaoContribuicao(m, f.contribuicao);
    m.espaco();
    secaoOutrasReceitas(m, f.outrasReceitas);
    m.espaco();
    secaoReceitaBruta(m, f.receitaBruta);
    m.espaco();
    secaoPresumido(m, f.presumido);
    m.espaco();
    secaoCreditos(m, f.creditos);
    m.espaco();
    secaoConsolidacao(m, f.resumo);
    // The lines move into the report object because the print callback reads them after this
    // function has returned. From here on m is not to be used.
    rel->conteudo = std::move(m.linhas);

    rel->linhas = new db::Dataset();
    rel->linhas->addField(QStringLiteral("LINHA"), db::FieldType::Integer);
    rel->linhas->createDataset();
    // Stores just the index of each line: three lines give rows 0, 1 and 2. Row count and contents
    // must stay in step, since the callback uses the stored number as a subscript without a range
    // check.
    for (std::size_t i = 0; i < rel->conteudo.size(); ++i) {
        rel->linhas->append();
        rel->linhas->setValue(0, db::Value(static_cast<std::int64_t>(i)));
        rel->linhas->post();
    }
    r.dataset = rel->linhas;

    // The detail band takes the shape of its line.
    r.detail.height = 3.6;
    // A plain pointer to the heap object, whose address does not change when the unique_ptr is
    // returned. The callback is valid for as long as that object lives.
    RelatorioApuracaoPisCofins* dono = rel.get();
    r.detail.beforePrint = [dono](report::Band& b) {
        const LinhaRelatorio& l = dono->conteudo[std::size_t(dono->linhas->value(0).toInt())];
        // The band is reused for every line, so the cells of the line before have to go or they
        // would print over the new ones.
        b.elements.clear();
        b.height = l.altura;
        // The rule runs along the top edge, and the cells below start 0.2 lower to leave room for
        // it.
        if (l.traco) b.add(Element::hline(QStringLiteral("traco"), 0, 0, kLargura, 0.2));
        for (const Celula& c : l.celulas) {
            // Each label is 0.8 narrower than its column, so right-aligned figures do not touch
            // the next column: a width of 17 leaves 16.2 for the text.
            Font fonte{l.tamanho, l.negrito};
            b.add(Element::label(QString(), QRectF(c.x, 0.2, c.largura - 0.8, l.altura - 0.2), c.texto, fonte,
                                 c.alinhamento));
        }
    };

    // Page header.
    const Cabecalho cab = leCabecalho(f.registro);
    report::Band& h = r.pageHeader;
    h.height = 27;
    h.add(Element::picture(QStringLiteral("ppLogoTipo"), QRectF(0, 0, 30, 15)));
    h.add(Element::label(QStringLiteral("ppLabelTitulo"), QRectF(35, 0, kLargura - 35, 8),
                         QStringLiteral("Apuração de PIS/COFINS"), Font{13, true}, kCentro));
    const std::pair<const char*, QString> campos[] = {{"Empresa:", cab.empresa},
                                                      {"Período:", cab.periodo},
                                                      {"Apuração:", cab.apuracao},
                                                      {"Fechamento:", cab.fechamento}};
    // Runs parallel to campos: entry i names the element that shows value i, so the two lists must
    // keep the same order and length.
    const char* nomes[] = {"P_EMPRESA", "P_PERIODO", "P_USUARIO_APURACAO", "P_USUARIO_FECHAMENTO"};
    for (int i = 0; i < 4; ++i) {
        // Rows start at 9, 13.2, 17.4 and 21.6; the last ends at 25.6, just above the rule at 26.
        // A fifth row would need a taller header.
        const double y = 9 + i * 4.2;
        h.add(Element::label(QStringLiteral("ppLabel%1").arg(i + 1), QRectF(35, y, 20, 4), QString::fromUtf8(campos[i].first),
                             Font{8, true}));
        // Colour is set for the last two values, the assessment and closing stamps; company and
        // period keep the default.
        Element v = Element::label(QLatin1String(nomes[i]), QRectF(56, y, kLargura - 56, 4), campos[i].second, Font{8});
        // ppHeaderBand1BeforePrint: a stamp not yet given prints red.
        if (i >= 2) v.color = campos[i].second == QStringLiteral("Não Processado") ? QColor(Qt::red) : QColor(Qt::black);
        h.add(v);
    }
    h.add(Element::hline(QStringLiteral("ppLine1"), 0, 26, kLargura, 0.4));

    // Page footer.
    report::Band& p = r.pageFooter;
    p.height = 6;
    p.add(Element::hline(QStringLiteral("ppLine2"), 0, 0.5, kLargura, 0.3));
    p.add(Element::label(QStringLiteral("ppLblMarca"), QRectF(0, 1.5, 45, 4), QStringLiteral("Zolva ERP - PIS/COFINS"), Font{7}));
    p.add(Element::sys(QStringLiteral("ppSystemVariable1"), QRectF(47, 1.5, 55, 4), report::SystemValue::DateTime,
                       QStringLiteral("Emissão: "), Font{7}));
    // Left empty here and filled by name when printing starts, so the name must match the one
    // looked up in beforePrint.
    p.add(Element::label(QStringLiteral("ppLblUser"), QRectF(104, 1.5, 60, 4), QString(), Font{7}));
    p.add(Element::sys(QStringLiteral("ppSystemVariable2"), QRectF(kLargura - 30, 1.5, 30, 4), report::SystemValue::PageNumber,
                       QStringLiteral("Página: "), Font{7}, kDireita));

    // ppRelApuracaoPisCofinsBeforePrint: the user, and the company logo once per form (a failure leaves it out).
    r.beforePrint = [logotipo](report::Report& rep) {
        rep.find(QStringLiteral("ppLblUser"))->text = QStringLiteral("Usuário: ") + UsuarioBanco();
        report::Element* logo = rep.find(QStringLiteral("ppLogoTipo"));
        if (!logo || !logo->visible || !logotipo) return;
        if (!logotipo->carregado) {
            // Marked as loaded before the attempt, so a failed or empty load is not tried again at
            // the next print. The exception ends here because a report without a logo is still
            // worth printing.
            logotipo->carregado = true;
            try {
                if (auto imagem = LogotipoEmpresa()) logotipo->imagem = *imagem;
            } catch (...) {
            }
        }
        // Assigned on each print from the cache, as every report is built with a new, empty
        // picture element.
        logo->image = logotipo->imagem;
    };
    return rel;
}

} // namespace apuracao
