/*
 * Lays out the inconsistency list as a report and sends it to the print preview. One pass over the
 * column table creates both the headings in the page header and the fields in the detail band,
 * which keeps the two aligned. The company and period labels start empty and are filled by a
 * callback when printing begins, through pointers that the caller keeps alive.
 */
#include "forms/base/inconsistencia_contabil_report.h"

#include "forms/base/inconsistencia_contabil_form.h"
#include "forms/base/preview_form.h"
#include "platform/report/layout.h"

using report::Element;
using report::Font;

namespace {

struct Coluna {
    const char* campo;
    const char* titulo;
    double largura; // millimetres
    Qt::Alignment alinhamento;
};

// The order here is the order on paper. A width of 0 takes what is left of the line, so that entry
// has to come last.
const Coluna kColunas[] = {
    {"CODIGO_EMPRESA", "Empresa", 16, Qt::AlignRight},
    {"DATA", "Data", 20, Qt::AlignLeft},
    {"CHAVE", "Chave", 26, Qt::AlignLeft},
    {"ESPECIE", "Espécie", 18, Qt::AlignLeft},
    {"DOCUMENTO", "Documento", 24, Qt::AlignLeft},
    {"DESCRICAO_ERRO", "Descrição", 0, Qt::AlignLeft}, // the rest of the line
};

constexpr double kGap = 2;

} // namespace

// The report stores the two pointers and not the texts, so the strings, like the dataset, must
// outlive it. Changing a string before printing changes what is printed.
std::unique_ptr<report::Report> RelatorioInconsistenciaContabil(db::Dataset* q, const QString* empresa,
                                                                const QString* periodo) {
    auto r = std::make_unique<report::Report>();
    r->title = QStringLiteral("Relação Inconsistências Contabilização");
    r->dataset = q;
    const double w = r->printableWidth();

    report::Band& h = r->pageHeader;
    h.height = 27;
    h.add(Element::label("pplbTitulo", QRectF(0, 0, w, 8), QStringLiteral("Relação Inconsistências Contabilização"),
                         Font{13, true}, Qt::AlignHCenter | Qt::AlignVCenter));
    h.add(Element::hline("ppLine1", 0, 9, w, 0.4));
    h.add(Element::label("ppLabel1", QRectF(0, 11, 18, 4.5), QStringLiteral("Empresa:"), Font{8, true}));
    h.add(Element::label("pplbEmpresa", QRectF(18, 11, w - 18, 4.5), QString()));
    h.add(Element::label("ppLabel2", QRectF(0, 15.5, 18, 4.5), QStringLiteral("Período:"), Font{8, true}));
    h.add(Element::label("pplbPeriodo", QRectF(18, 15.5, w - 18, 4.5), QString()));
    double x = 0;
    for (const Coluna& c : kColunas) {
        // The five fixed columns take 104 mm and their gaps 10, so the last column starts at x =
        // 114; with 190 mm printable it gets 76.
        const double cw = c.largura > 0 ? c.largura : w - x;
        h.add(Element::label(QStringLiteral("ppLabel_%1").arg(c.campo), QRectF(x, 21, cw, 4.5), QString::fromUtf8(c.titulo),
                             Font{8, true}, c.alinhamento | Qt::AlignVCenter));
        Element e = Element::field(QStringLiteral("ppDBText_%1").arg(c.campo), QRectF(x, 0.5, cw, 4), c.campo, Font{},
                                   c.alinhamento | Qt::AlignTop);
        e.wordWrap = c.largura <= 0; // the description wraps and the line grows
        r->detail.add(e);
        x += cw + kGap;
    }
    h.add(Element::hline("ppLine2", 0, 26, w, 0.3));
    r->detail.height = 5;

    report::Band& f = r->pageFooter;
    f.height = 6;
    f.add(Element::hline("ppLine3", 0, 0.5, w, 0.3));
    f.add(Element::sys("ppSystemVariable1", QRectF(w - 40, 1.5, 40, 4.5), report::SystemValue::PageNumber,
                       QStringLiteral("Pag.: "), Font{}, Qt::AlignRight | Qt::AlignVCenter));

    // RelatorioBeforePrint: the company and the period of the list.
    r->beforePrint = [empresa, periodo](report::Report& rep) {
        // The labels are looked up by the names given above, so a rename must be made in both
        // places. A null pointer prints an empty text.
        rep.find("pplbEmpresa")->text = empresa ? *empresa : QString();
        rep.find("pplbPeriodo")->text = periodo ? *periodo : QString();
    };
    return r;
}

void ImprimeInconsistenciasContabeis(TF_ProcessarContabilizacaoInconsistencia& form) {
    // The report points into the form's own strings and query, which is why it is generated here
    // while the form is alive.
    auto relatorio = RelatorioInconsistenciaContabil(form.Q_Inconsistencia.get(), &form.sEmpresaContabil,
                                                     &form.sPeriodoContabil);
    ImprimeDocumento(report::generate(*relatorio), &form);
}
