#pragma once
// TF_Print_Form5: the base of the module's report windows. Its preview and print buttons are guarded: a second
// click while the first one still runs (or the second click of a double click) does nothing. It shows reports
// in the preview form and exports: a dataset to a spreadsheet, a report to PDF, both through the export dialog,
// and opens a file in the desktop's default program for it.
#include "forms/base/global_form5.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"

#include <functional>

namespace db {
class Query;
}

class TF_Print_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);

    // --- public fields kept for descendants ---
    db::Query* MainTable = nullptr;
    report::Report* ppRelatorio = nullptr;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

    // --- components ---
    QToolButton* B_Visualiza;
    QToolButton* B_Imprime;
    QToolButton* B_Exportar; // hidden
    QToolButton* B_Envia;    // hidden
    QToolButton* B_Sair;

    /// Shows the report in a preview form created for this use.
    void Preview(QObject* sender, report::Report& report);

    /// Writes the dataset to a spreadsheet laid out like the grid: a header of display names, then a row per
    /// record, each cell as a number when its text reads as one, else a date, else text. Asks before
    /// replacing an existing file. `numeroTotalColunas` 0 means every field.
    void exportar_excel(db::Dataset* Q_Registro, const QString& caminho, int NumeroTotalColunas);
    /// Writes the dataset to a spreadsheet with typed cells (sheet "Relatório") and offers to open it.
    void exportar_excel2(db::Dataset* Q_Registro, const QString& caminho);
    /// Writes the report to a PDF file; asks before replacing an existing file.
    void exportar_pdf(report::Report* ppRelatorio, const QString& caminho);
    /// Opens the export dialog for the dataset and the report.
    void exportar_relatorio(db::Dataset* Q_Registro, report::Report* ppRelatorio, int NumeroTotalColunas);

    /// Opens a file in the desktop's default program for it; false when none could be started.
    using FileOpener = std::function<bool(const QString& fileName)>;
    /// Replaces the opener (tests); an empty one restores the desktop's.
    static void setFileOpener(FileOpener opener);

    // --- handlers (descendants override the click handlers) ---
    virtual void FormShow() {}
    virtual void B_VisualizaClick() {}
    virtual void B_ImprimeClick() {}
    virtual void B_SairClick() { close(); }
    void VisualizaProtegido();
    void ImprimeProtegido();

protected:
    bool FormKeyPress(int key, Qt::KeyboardModifiers mods) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runGuarded(const std::function<void()>& handler);
    void AbrePlanilha(const QString& fileName);

    bool BotaoClicado = false;
    std::function<void()> EventoVisualizaFilho;
    std::function<void()> EventoImprimeFilho;
};

extern TF_Print_Form5* F_Print_Form5;
