/*
 * Shows a finished report in a maximized modal window, moves through its pages, changes the zoom
 * and prints it. Execute hands the document to the viewer and then runs the window; from there
 * buttons, menu items and keys drive the viewer, whose signals bring the page number and status
 * text back to the window. The page field is the meeting point: it takes a typed page number,
 * shows the current page, and must hold the focus for the scrolling keys to work. Printing takes
 * the document held by the viewer, so the report is not generated again.
 */
#include "forms/base/preview_form.h"
#include "forms/base/esc_popup.h"

#include "forms/base/report_viewer.h"
#include "platform/report/renderer.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"

#include <QEvent>
#include <QIntValidator>
#include <QDir>
#include <QPrintDialog>
#include <QStandardPaths>
#include <QPrinter>

// Starts as null, and the constructor does not set it, so it must be assigned before use.
TF_Preview* F_Preview = nullptr;

TF_Preview::TF_Preview(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName("F_Preview");
    setWindowTitle(QStringLiteral("Visualização"));
    setSizeGripEnabled(true);
    resize(1000, 760);

    B_Sair = addToolButton("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    B_Imprime = addToolButton("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    SpeedButton3 = addToolButton("SpeedButton3", QStringLiteral("|◀"), QStringLiteral("Primeira página"));
    SpeedButton4 = addToolButton("SpeedButton4", QStringLiteral("◀"), QStringLiteral("Página anterior"));
    SpeedButton5 = addToolButton("SpeedButton5", QStringLiteral("▶"), QStringLiteral("Próxima página"));
    SpeedButton6 = addToolButton("SpeedButton6", QStringLiteral("▶|"), QStringLiteral("Última página"));
    for (QToolButton* b : {SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6}) b->setMinimumWidth(36);

    // The page field and the zoom list sit in the tool bar after the buttons.
    auto* bar = qobject_cast<QHBoxLayout*>(ToolBar1->layout());
    Label_Paginacao = new QLabel(QStringLiteral("Paginação"), ToolBar1);
    NumEdit1 = new QLineEdit(QStringLiteral("1"), ToolBar1);
    NumEdit1->setObjectName("NumEdit1");
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setValidator(new QIntValidator(0, 999999, NumEdit1));
    NumEdit1->setAlignment(Qt::AlignRight);
    NumEdit1->setFixedWidth(60);
    Label_Zoom = new QLabel(QStringLiteral("Zoom"), ToolBar1);
    AdrockComboBox1 = new QComboBox(ToolBar1);
    AdrockComboBox1->setObjectName("AdrockComboBox1");
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});
    // Each insertion pushes the stretch one place right, so the indexes must rise in this order.
    // With 7 items in the bar, at is 6: the new items take places 6 to 11 and the stretch ends at
    // 12.
    const int at = bar->count() - 1; // before the right-hand stretch
    bar->insertSpacing(at, 12);
    bar->insertWidget(at + 1, Label_Paginacao);
    bar->insertWidget(at + 2, NumEdit1);
    bar->insertSpacing(at + 3, 12);
    bar->insertWidget(at + 4, Label_Zoom);
    bar->insertWidget(at + 5, AdrockComboBox1);

    ppViewer1 = new ReportViewer(ClientArea());
    L_Status = new QLabel(ClientArea());
    L_Status->setObjectName("L_Status");
    ClientLayout()->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the viewer all the spare height, and the status line keeps its natural
    // height.
    ClientLayout()->addWidget(ppViewer1, 1);
    ClientLayout()->addWidget(L_Status);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Imprime1 = addMenuItem(PopupMenu1, "Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    Irparapagina1 = addMenuItem(PopupMenu1, "Irparapagina1", QStringLiteral("Ir para página ..."),
                                QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = addMenuItem(PopupMenu1, "Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    Sair1 = addMenuItem(PopupMenu1, "Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });

    ui::connectGuarded(B_Sair, &QToolButton::clicked, this, [this](auto&&...) { close(); });
    // Escape closes the window only when escClosedPopup reports false, so one key press does not
    // close both a popup and the preview.
    ui::connectGuarded(Sair1, &QAction::triggered, this, [this](auto&&...) {
        if (!escpopup::escClosedPopup()) close();
    });
    escpopup::watch();
    ui::connectGuarded(B_Imprime, &QToolButton::clicked, this, [this](auto&&...) { B_ImprimeClick(); });
    ui::connectGuarded(Imprime1, &QAction::triggered, this, [this](auto&&...) { B_ImprimeClick(); });
    // This item opens no prompt: it moves the focus to the page field, where FormKeyPress and the
    // focus-out filter act on the number typed.
    ui::connectGuarded(Irparapagina1, &QAction::triggered, this, [this](auto&&...) { NumEdit1->setFocus(); });
    ui::connectGuarded(Zoom1, &QAction::triggered, this, [this](auto&&...) { AdrockComboBox1->setFocus(); });
    ui::connectGuarded(SpeedButton3, &QToolButton::clicked, this, [this](auto&&...) { ppViewer1->firstPage(); });
    ui::connectGuarded(SpeedButton4, &QToolButton::clicked, this, [this](auto&&...) { ppViewer1->priorPage(); });
    ui::connectGuarded(SpeedButton5, &QToolButton::clicked, this, [this](auto&&...) { ppViewer1->nextPage(); });
    ui::connectGuarded(SpeedButton6, &QToolButton::clicked, this, [this](auto&&...) { ppViewer1->lastPage(); });
    // The activated signal comes only from a user's choice, even of the item already shown.
    // FormShow can therefore set the index without changing the viewer's zoom.
    ui::connectGuarded(AdrockComboBox1, &QComboBox::activated, this, [this](auto&&...) { AdrockComboBox1Change(); });
    ui::connectGuarded(ppViewer1, &ReportViewer::pageChanged, this, [this](auto&&...) { ppViewer1PageChange(); });
    ui::connectGuarded(ppViewer1, &ReportViewer::statusChanged, this, [this](auto&&...) { ppViewer1StatusChange(); });
    NumEdit1->installEventFilter(this);
}

// The report is generated in full before the window appears.
int TF_Preview::Execute(report::Report& report) { return Execute(report::generate(report)); }

int TF_Preview::Execute(report::Document document) {
    ppViewer1->setDocument(std::move(document));
    // Adding the flag to the current state keeps the other window state flags.
    setWindowState(windowState() | Qt::WindowMaximized);
    return ui::execModal(*this);
}

void TF_Preview::showEvent(QShowEvent* e) {
    TF_Global_Form5::showEvent(e);
    // Runs after the base class has handled the event, and again on every later show event, so the
    // zoom list returns to its first item each time.
    ui::guarded([this] { FormShow(); });
}

void TF_Preview::FormShow() {
    // The list shows its first item; the viewer keeps its own zoom until the user picks one.
    AdrockComboBox1->setCurrentIndex(0);
}

// Items are matched by their text, so a label changed in the constructor must change here too. Any
// other item is read as a percentage: "75%" loses its sign and gives 75.
void TF_Preview::AdrockComboBox1Change() {
    const QString item = AdrockComboBox1->currentText();
    if (item == QStringLiteral("Largura da Página")) ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::PageWidth);
    else if (item == QStringLiteral("Página Inteira")) ppViewer1->setZoomSetting(ReportViewer::ZoomSetting::WholePage);
    else if (item == QStringLiteral("Tamanho Normal")) ppViewer1->setZoomPercentage(100);
    else ppViewer1->setZoomPercentage(QString(item).remove('%').toInt());
    // Returns the focus to the page field, because FormKeyPress ignores keys while another widget
    // has it.
    NumEdit1->setFocus();
}

// Empty text converts to 0, and the number goes to gotoPage without being limited to the page
// count here.
void TF_Preview::NumEdit1Exit() { ppViewer1->gotoPage(NumEdit1->text().toInt()); }

// Setting the text does not move the focus, so it does not trigger NumEdit1Exit and cannot loop
// back into gotoPage.
void TF_Preview::ppViewer1PageChange() { NumEdit1->setText(QString::number(ppViewer1->absolutePageNo())); }

void TF_Preview::ppViewer1StatusChange() { L_Status->setText(ppViewer1->status()); }

void TF_Preview::B_ImprimeClick() { ImprimeDocumento(ppViewer1->document(), this); }

// Returns false when the dialog is not accepted, and nothing is printed then. True means only that
// report::print was called and returned.
bool ImprimeDocumento(const report::Document& doc, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.title.isEmpty() ? QStringLiteral("Relatorio") : doc.title);
    // A PDF file by default: "Report.pdf" in the user's documents (the title may hold a "/", no file name).
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("Report.pdf")));
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName("PrintDialog");
    // A document without pages still gets the valid range 1 to 1.
    dialog.setMinMax(1, std::max(1, doc.pageCount()));
    if (ui::execModal(dialog) != QDialog::Accepted) return false;
    report::print(doc, printer);
    return true;
}

// Returns true for the keys handled here, including those that find nothing left to scroll, and
// false for the rest. Left and Right scroll the page sideways instead of being left to the field's
// cursor.
bool TF_Preview::FormKeyPress(int key, Qt::KeyboardModifiers mods) {
    if (focusWidget() != NumEdit1) return false;
    // The keypad flag is masked out so that Ctrl+Home on the numeric keypad also counts.
    // Ctrl+Shift+Home does not, and scrolls to the top of the current page.
    const bool onlyCtrl = (mods & ~Qt::KeypadModifier) == Qt::ControlModifier;
    ReportViewer* v = ppViewer1;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: NumEdit1Exit(); return true;
    case Qt::Key_PageUp:
        if (!v->atTop()) v->scrollVertical(-10);
        else if (v->absolutePageNo() > 1) {
            // The page must change before the scroll, so that the scroll applies to the new page.
            // From the top of page 3 this lands at the bottom of page 2, and reading continues
            // upwards; at the top of page 1 nothing moves.
            v->priorPage();
            v->scrollToBottom();
        }
        return true;
    case Qt::Key_PageDown:
        if (!v->atBottom()) v->scrollVertical(10);
        else if (v->absolutePageNo() < v->pageCount()) {
            v->nextPage();
            v->scrollToTop();
        }
        return true;
    case Qt::Key_Home:
        if (onlyCtrl) v->firstPage();
        else v->scrollToTop();
        return true;
    case Qt::Key_End:
        if (onlyCtrl) v->lastPage();
        else v->scrollToBottom();
        return true;
    case Qt::Key_Up: v->scrollVertical(-1); return true;
    case Qt::Key_Down: v->scrollVertical(1); return true;
    case Qt::Key_Left: v->scrollHorizontal(-1); return true;
    case Qt::Key_Right: v->scrollHorizontal(1); return true;
    default: return false;
    }
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field applies its number just as Enter does. The event is then passed on to the
    // base class, not consumed here.
    if (watched == NumEdit1 && event->type() == QEvent::FocusOut) ui::guarded([this] { NumEdit1Exit(); });
    return TF_Global_Form5::eventFilter(watched, event);
}
