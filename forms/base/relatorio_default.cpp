/*
 * Builds the standard page header and footer in the constructor and adjusts them each time the
 * report is laid out. Gera runs the layout, whose hooks first fit the elements to the current page
 * width and then load the logo. Preview passes the finished document to the preview form, so the
 * layout is not repeated there.
 */
#include "forms/base/relatorio_default.h"

#include "data/rotinas.h"
#include "forms/base/preview_form.h"
#include "forms/base/report_viewer.h"
#include "platform/ui/guard.h"

using report::Element;
using report::Font;
using report::pixelsToMm;

TF_Relatorio_Default5::TF_Relatorio_Default5() {
    QuickRep.title = QStringLiteral("Visualização");
    QuickRep.printIfEmpty = true;
    const double w = QuickRep.printableWidth();

    report::Band& header = QuickRep.pageHeader;
    header.name = QStringLiteral("QRBand2");
    header.height = 17;
    header.add(Element::picture("QRImage1", QRectF(0, 0, pixelsToMm(145), pixelsToMm(47))));
    header.add(Element::label("QRLabel1", QRectF(0, 2, w, 8), QStringLiteral("Título do Relatório"), Font{14, true},
                              Qt::AlignRight | Qt::AlignVCenter));
    header.add(Element::hline("QRShape2", 0, 14.5, w, 0.4));
    header.beforePrint = [this](report::Band&) { QRBand2BeforePrint(); };

    report::Band& footer = QuickRep.pageFooter;
    footer.name = QStringLiteral("QRBand4");
    footer.height = 7;
    footer.add(Element::hline("ShapeRodape", 0, 1, w, 0.3));
    footer.add(Element::label("QRLabel4", QRectF(0, 2, 70, 4.5), QStringLiteral(" ZOLVA - Sistemas Corporativos")));
    footer.add(Element::label("QRLabel5", QRectF(92, 2, 14, 4.5), QStringLiteral("Emissão:")));
    footer.add(Element::sys("QRSysData1", QRectF(106, 2, 36, 4.5), report::SystemValue::DateTime));
    // Positions are counted back from the right edge: with w = 190 this label covers 158 to 178
    // and the page number 179 to 190.
    footer.add(Element::label("QRLabel6", QRectF(w - 32, 2, 20, 4.5), QStringLiteral("Página:"), Font{},
                              Qt::AlignRight | Qt::AlignVCenter));
    footer.add(Element::sys("QRSysData2", QRectF(w - 11, 2, 11, 4.5), report::SystemValue::PageNumber, QString(), Font{},
                            Qt::AlignRight | Qt::AlignVCenter));

    QuickRep.beforePrint = [this](report::Report&) {
        // Fitting happens here because the orientation may have changed since the constructor
        // measured the page.
        fitToWidth();
        QuickRepBeforePrint();
    };
}

void TF_Relatorio_Default5::SetTitulo(const QString& titulo) { QuickRep.find("QRLabel1")->text = titulo; }
QString TF_Relatorio_Default5::Titulo() { return QuickRep.find("QRLabel1")->text; }

void TF_Relatorio_Default5::PaisagemComRodapeMovido() {
    // Makes a second call harmless; otherwise the footer elements would be shifted twice.
    if (QuickRep.orientation == report::Orientation::Landscape) return;
    QuickRep.orientation = report::Orientation::Landscape;
    for (const char* name : {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"})
        QuickRep.find(name)->rect.translate(pixelsToMm(kDeslocamentoRodape), 0);
}

// Elements that span the band follow its width (title, lines); the page number stays at the right edge.
void TF_Relatorio_Default5::fitToWidth() {
    const double w = QuickRep.printableWidth();
    QuickRep.find("QRLabel1")->rect.setWidth(w);
    QuickRep.find("QRShape2")->rect.setWidth(w);
    QuickRep.find("ShapeRodape")->rect.setWidth(w);
    QuickRep.find("QRImage1")->visible = QRImage1Enabled;
}

void TF_Relatorio_Default5::CarregaLogotipo() {
    if (!QRImage1Enabled || QRImage1Tag != 0) return;
    // Marked before the attempt, so a failed load is not repeated. Both the report hook and the
    // header band's hook come here, and the band's runs again for later headers.
    QRImage1Tag = 1;
    try {
        std::unique_ptr<QImage> logo = LogotipoEmpresa();
        if (logo) QuickRep.find("QRImage1")->image = *logo;
    } catch (...) {
        // A missing logo never stops the report.
    }
}

report::Document TF_Relatorio_Default5::Gera() { return report::generate(QuickRep); }

int TF_Relatorio_Default5::Preview() {
    report::Document doc = Gera();
    TF_Preview preview;
    // Set before Execute, so the first page already appears at this zoom.
    preview.ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::WholePage);
    return preview.Execute(std::move(doc));
}
