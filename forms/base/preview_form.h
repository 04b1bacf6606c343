#pragma once
// TF_Preview: the report preview. Execute lays the report out and shows it page by page, with navigation,
// a page-number field, zoom and printing (the print dialog also prints to a PDF file).
#include "forms/base/global_form5.h"
#include "platform/report/layout.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

class ReportViewer;

class TF_Preview : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);

    /// Lays the report out, binds it to the viewer and shows the form modally.
    int Execute(report::Report& report);
    /// Shows an already laid-out document.
    int Execute(report::Document document);

    ReportViewer* ppViewer1;
    QLabel* L_Status;
    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QToolButton* SpeedButton3; // first page
    QToolButton* SpeedButton4; // previous page
    QToolButton* SpeedButton5; // next page
    QToolButton* SpeedButton6; // last page
    QLabel* Label_Paginacao;
    QLineEdit* NumEdit1;       // page number
    QLabel* Label_Zoom;
    QComboBox* AdrockComboBox1; // zoom list
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* Irparapagina1;
    QAction* Zoom1;
    QAction* Sair1;

    // --- handlers ---
    void FormShow();
    void AdrockComboBox1Change();
    void NumEdit1Exit();
    void B_ImprimeClick();
    void ppViewer1PageChange();
    void ppViewer1StatusChange();

protected:
    /// Keys of the page-number field (key preview of the form).
    bool FormKeyPress(int key, Qt::KeyboardModifiers mods) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TF_Preview* F_Preview;

/// Prints a laid-out report through the print dialog (whose printers include a PDF file); false when the
/// user cancelled.
bool ImprimeDocumento(const report::Document& document, QWidget* parent = nullptr);
