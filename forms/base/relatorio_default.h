#pragma once
// TF_Relatorio_Default5: the module's standard page frame for listings: A4 portrait, 10 mm margins, the title
// at the right of the page header with the company logo at the left, and a footer with the system's name,
// the date and time of printing and the page number. The logo is loaded once per report object.
#include "platform/report/layout.h"
#include "platform/report/report.h"

class TF_Relatorio_Default5 {
public:
    TF_Relatorio_Default5();
    virtual ~TF_Relatorio_Default5() = default;
    TF_Relatorio_Default5(const TF_Relatorio_Default5&) = delete;
    TF_Relatorio_Default5& operator=(const TF_Relatorio_Default5&) = delete;

    report::Report QuickRep;

    /// The logo picture prints and is loaded only while enabled; the tag records that it was loaded.
    bool QRImage1Enabled = true;
    int QRImage1Tag = 0;

    /// The title in the page header (QRLabel1).
    void SetTitulo(const QString& titulo);
    QString Titulo();

    /// Turns the page to landscape and moves the footer's date and page number to the new right side.
    void PaisagemComRodapeMovido();

    /// Lays the report out (running the hooks below).
    report::Document Gera();
    /// Shows the report in the preview form, zoomed to the whole page.
    int Preview();

    // --- hooks ---
    void QuickRepBeforePrint() { CarregaLogotipo(); }
    void QRBand2BeforePrint() { CarregaLogotipo(); }
    /// Loads the company logo into QRImage1 the first time; any failure leaves the header without a logo.
    void CarregaLogotipo();

    /// Horizontal offset of the footer's date and page number on a landscape page (designer units).
    static constexpr double kDeslocamentoRodape = 328;

private:
    void fitToWidth();
};
