/*
 * Asks for a path and a format and hands the export to one of two static callbacks, so the dialog
 * writes no file itself. Q_Registro or ppRelatorio has to be set before the user saves, because
 * B_LocalizaClick passes them on together with F_Print_Form5. The constructor replaces that global
 * and the destructor puts the earlier value back, so nested dialogs must be destroyed in the
 * reverse order of their creation.
 */
#include "forms/base/export_dialog.h"

#include "forms/base/print_form.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TF_RelatorioExportar* F_RelatorioExportar = nullptr;

namespace {
QString saveDialog(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setObjectName("SaveDialog1");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The suffix is added only to a name typed without one: "vendas" becomes "vendas.xlsx".
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (ui::execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
}
} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent) : TF_Consult_Form5(parent) {
    setObjectName("F_RelatorioExportar");
    setWindowTitle(QStringLiteral("Exportar"));
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->hide();
    b_imprime->hide();

    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel(QStringLiteral("Caminho"), ClientArea()), 0, 0);
    caminho = new QLineEdit(ClientArea());
    caminho->setObjectName("caminho");
    grid->addWidget(caminho, 0, 1);
    b_arquivo = new QToolButton(ClientArea());
    b_arquivo->setObjectName("b_arquivo");
    b_arquivo->setText(QStringLiteral("..."));
    grid->addWidget(b_arquivo, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Formato"), ClientArea()), 1, 0);
    cxComboFormaExportar = new QComboBox(ClientArea());
    cxComboFormaExportar->setObjectName("cxComboFormaExportar");
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    grid->addWidget(cxComboFormaExportar, 1, 1);
    ClientLayout()->addLayout(grid);
    ClientLayout()->addStretch(1);
    ui::connectGuarded(b_arquivo, &QToolButton::clicked, this, [this](auto&&...) { b_arquivoClick(); });

    // FormCreate: the print form whose exports this dialog runs.
    previousPrintForm_ = F_Print_Form5;
    // The earlier pointer has been saved above; creating the form first would lose it.
    F_Print_Form5 = new TF_Print_Form5();
    resize(480, 160);
}

TF_RelatorioExportar::~TF_RelatorioExportar() {
    // FormDestroy: releases the print form it created; the global goes back to the one it held before.
    delete F_Print_Form5;
    F_Print_Form5 = previousPrintForm_;
}

void TF_RelatorioExportar::FormShow() {
    TF_Consult_Form5::FormShow();
    // Each showing starts from Excel again, whatever was chosen the last time.
    cxComboFormaExportar->setCurrentText(QStringLiteral("Excel"));
}

void TF_RelatorioExportar::b_arquivoClick() {
    // A SaveDialog1 that has been set replaces the real dialog. An empty name means cancelled and
    // leaves the path already typed as it is.
    const QString name = SaveDialog1 ? SaveDialog1(this) : saveDialog(this);
    if (!name.isEmpty()) caminho->setText(name);
}

void TF_RelatorioExportar::B_LocalizaClick() {
    TF_Consult_Form5::B_LocalizaClick();
    if (caminho->text().isEmpty()) {
        ui::showMessage(ui::MsgKind::Information,
                        QStringLiteral("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        caminho->setFocus();
        return;
    }
    // The choice is made on the visible text, so the items added in the constructor must keep this
    // spelling. Any other text takes the spreadsheet branch.
    if (cxComboFormaExportar->currentText() == QStringLiteral("PDF")) {
        if (exportarPdf) exportarPdf(*F_Print_Form5, ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    } else {
        // Calling an empty std::function throws, hence the test before the call.
        if (exportarExcel2) exportarExcel2(*F_Print_Form5, Q_Registro, caminho->text());
    }
}
