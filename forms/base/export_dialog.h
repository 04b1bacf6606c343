#pragma once
// TF_RelatorioExportar ("Exportar"): exports a report's data to a spreadsheet or the report to a PDF file,
// through the print form it creates into F_Print_Form5 for its lifetime.
#include "forms/base/global_form5.h"
#include "platform/db/dataset.h"

#include <functional>

class QComboBox;
class QLineEdit;
class TF_Print_Form5;
namespace report {
class Report;
}

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    db::Dataset* Q_Registro = nullptr;      // data for the spreadsheet
    report::Report* ppRelatorio = nullptr;  // report for the PDF
    int NumeroTotalColunas = 0;             // kept for callers

    QLineEdit* caminho;
    QToolButton* b_arquivo;
    QComboBox* cxComboFormaExportar;  // "Excel", "PDF"

    /// The print form's exports, connected by the report layer: a report to PDF and a dataset to a workbook.
    static inline std::function<void(TF_Print_Form5& printForm, report::Report* report, const QString& caminho)>
        exportarPdf;
    static inline std::function<void(TF_Print_Form5& printForm, db::Dataset* dataset, const QString& caminho)>
        exportarExcel2;
    /// The save dialog (default extension "xlsx"); returns the chosen name or "" when cancelled. Tests replace it.
    static inline std::function<QString(QWidget* parent)> SaveDialog1;

    void FormShow() override;
    void b_arquivoClick();
    /// "&Salvar": exports in the chosen format.
    void B_LocalizaClick() override;

private:
    TF_Print_Form5* previousPrintForm_ = nullptr;
};

extern TF_RelatorioExportar* F_RelatorioExportar;
