/*
 * Implements the base window that descendants use to preview, print and export reports. A click on
 * the preview or print button passes through one shared flag, then reaches the descendant's
 * virtual handler, so a nested click is stopped while the first one runs. Spreadsheet exports hold
 * the header row in memory and make the record rows on demand while the writer works, with the
 * dataset's cursor moved along and put back afterwards. The export dialog and the preview form are
 * created for each use, and a global pointer refers to them only while they are shown.
 */
#include "forms/base/print_form.h"

#include "forms/base/export_dialog.h"
#include "forms/base/preview_form.h"
#include "platform/core/errors.h"
#include "platform/core/safe_file.h"
#include "platform/db/query.h"
#include "platform/report/layout.h"
#include "platform/report/renderer.h"
#include "platform/report/value_format.h"
#include "platform/report/workbook.h"
#include "platform/ui/guard.h"
#include "platform/ui/language.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMouseEvent>
#include <QUrl>
#include <memory>

TF_Print_Form5* F_Print_Form5 = nullptr;

namespace {

// One opener shared by all windows of this class. It starts as an empty function, which
// AbrePlanilha takes as a request for the desktop's own program.
TF_Print_Form5::FileOpener& fileOpener() {
    static TF_Print_Form5::FileOpener opener;
    return opener;
}

/// Writes the workbook in the format the file name's extension asks for (.xls the legacy format, anything
/// else the current one).
void writeWorkbook(const report::Workbook& book, const QString& fileName) {
    // Only the last suffix counts and its case is ignored: "a.XLS" gets the legacy format, while
    // "a.xls.bak" has the suffix "bak" and gets the current one.
    if (QFileInfo(fileName).suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
        report::writeXls(book, fileName);
    else
        report::writeXlsx(book, fileName);
}

QString displayName(const db::Dataset& ds, int field) {
    const db::FieldDef& d = ds.fieldDef(field);
    return d.displayLabel.isEmpty() ? d.name : d.displayLabel;
}

/// Runs fn with the dataset's controls quiet and puts the cursor back where it was.
void keepingCursor(db::Dataset& ds, const std::function<void()>& fn) {
    // Read before fn moves the cursor. A negative position is not restored, because there is no
    // record to go back to.
    const int keep = ds.recNo();
    ds.disableControls();
    try {
        fn();
    } catch (...) {
        // The same restoration as on the normal path, so a failed export leaves neither a moved
        // cursor nor disabled controls behind. The cursor moves back first, while the controls are
        // still quiet.
        if (keep >= 0) ds.moveTo(keep);
        ds.enableControls();
        throw;
    }
    if (keep >= 0) ds.moveTo(keep);
    ds.enableControls();
}

/// Visits every record from the first and puts the cursor back where it was.
void forEachRecord(db::Dataset& ds, const std::function<void(int row)>& fn) {
    if (!ds.active()) return;
    keepingCursor(ds, [&] {
        // The count is taken once, so fn must not add or delete records during the visit.
        const int n = ds.recordCount();
        for (int r = 0; r < n; ++r) {
            ds.moveTo(r);
            fn(r);
        }
    });
}

/// Writes the workbook with the dataset's records after the held rows of its first sheet, each made by `cells`
/// on the record (the cursor on it) as the writer reaches it; the cursor goes back where it was.
void writeRecords(db::Dataset& ds, report::Workbook& book,
                  const std::function<void(std::vector<db::Value>& cells)>& cells, const QString& fileName) {
    keepingCursor(ds, [&] {
        report::Sheet& sheet = book.sheets.front();
        // An inactive dataset makes no rows, and the file then holds only the rows already in the
        // sheet.
        sheet.madeRows = ds.active() ? ds.recordCount() : 0;
        // The lambda refers to the dataset and to the caller's `cells`, which live only as long as
        // this call. The workbook therefore has to be written inside it and must not be written
        // again after writeRecords returns.
        sheet.makeRow = [&](int r, std::vector<db::Value>& row) {
            ds.moveTo(r);
            cells(row);
        };
        writeWorkbook(book, fileName);
    });
}

const QString kNoData = QStringLiteral("Não há dados para exportar: a consulta do relatório não foi informada.");
const QString kNoReport = QStringLiteral("Não há relatório para exportar: o relatório não foi informado.");

/// The cell of a value in the spreadsheet of exportar_excel: numbers and dates of numeric and date columns as
/// such, anything else as its text (a code such as "006" or a CNPJ keeps its zeros).
db::Value sheetCell(const db::Value& v, db::FieldType columnType) {
    if (v.isNull()) return v;
    // The declared column type decides, and the value's own type is used only when the column's is
    // Unknown. A text column holding "006" stays "006", while an Integer column holding 6 gives
    // the number 6.
    switch (columnType == db::FieldType::Unknown ? v.type() : columnType) {
    case db::FieldType::Integer:
    case db::FieldType::Float: return v.toDouble();
    case db::FieldType::Date:
    case db::FieldType::DateTime: return v.toDateTime();
    default: return v.toString();
    }
}

const QString kOverwrite = QStringLiteral("O Arquivo informado já existe.\nDeseja sobrescrever o arquivo existente?");
const QString kExported = QStringLiteral("Relatório exportado com sucesso");

// Qt stacks override cursors, so each one set needs exactly one restore. The destructor does it on
// a normal exit and on an exception alike.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName("F_Print_Form5");
    EscFecha = false;
    B_Visualiza = addToolButton("B_Visualiza", QStringLiteral("&Visualiza"), QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = addToolButton("B_Imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"));
    B_Exportar = addToolButton("B_Exportar", QStringLiteral("E&xportar"), QString());
    B_Envia = addToolButton("B_Envia", QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"));
    B_Sair = addToolButton("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));
    // Both buttons start hidden and this constructor connects no click to them. A descendant that
    // shows one also has to connect it.
    B_Exportar->hide();
    B_Envia->hide();
    resize(480, 300);
    // Freezes the size just set, so a descendant with a different layout has to fix its own size
    // again.
    setFixedSize(size());

    // The click handlers of the moment (the descendant's, through the virtual calls) run inside the guard.
    EventoVisualizaFilho = [this] { B_VisualizaClick(); };
    EventoImprimeFilho = [this] { B_ImprimeClick(); };
    ui::connectGuarded(B_Visualiza, &QToolButton::clicked, this, [this](auto&&...) { VisualizaProtegido(); });
    ui::connectGuarded(B_Imprime, &QToolButton::clicked, this, [this](auto&&...) { ImprimeProtegido(); });
    // The exit button does not go through runGuarded, so it neither tests nor sets BotaoClicado.
    ui::connectGuarded(B_Sair, &QToolButton::clicked, this, [this](auto&&...) { B_SairClick(); });
    // The second click of a double click never reaches the guarded buttons.
    B_Visualiza->installEventFilter(this);
    B_Imprime->installEventFilter(this);
    BotaoClicado = false;

    ui::followLanguage(this, [this] {
        setWindowTitle(ui::tr3("Relatorio", "Reporte", "Report"));
        B_Visualiza->setText(ui::tr3("&Visualiza", "&Ver", "&View"));
        B_Visualiza->setToolTip(ui::tr3("Exibir o relatório em vídeo", "Vea el informe en video", "View the report on video"));
        B_Imprime->setText(ui::tr3("&Imprime", "&Imprime", "&Print"));
        B_Imprime->setToolTip(ui::tr3("Imprimir o relatório", "Imprimir el informe", "Print the report"));
        B_Envia->setText(ui::tr3("&Envia", "&Envia", "&Send"));
        B_Envia->setToolTip(ui::tr3("Enviar E-mail", "Enviar correo", "Send E-mail"));
        B_Sair->setText(ui::tr3("&Sair", "&Salir", "E&xit"));
        B_Sair->setToolTip(ui::tr3("Fechar a janela", "Cierre la ventana", "Close the window"));
    });
}

void TF_Print_Form5::setFileOpener(FileOpener opener) { fileOpener() = std::move(opener); }

// Qt sends a show event each time the window is shown, so a descendant's FormShow must tolerate
// running more than once.
void TF_Print_Form5::showEvent(QShowEvent* e) {
    TF_Global_Form5::showEvent(e);
    ui::guarded([this] { FormShow(); });
}

bool TF_Print_Form5::FormKeyPress(int key, Qt::KeyboardModifiers) {
    return EnterAsTab(key, EnterExceptions{true, true});
}

bool TF_Print_Form5::eventFilter(QObject* watched, QEvent* event) {
    // Qt delivers the second press of a double click as this event. Consuming it keeps the button
    // from going down again, so the release that follows produces no second click.
    if ((watched == B_Visualiza || watched == B_Imprime) && event->type() == QEvent::MouseButtonDblClick) return true;
    return TF_Global_Form5::eventFilter(watched, event);
}

void TF_Print_Form5::runGuarded(const std::function<void()>& handler) {
    // Taking the focus away makes the field being edited finish its focus-out handling before the
    // handler reads the form's values.
    if (QWidget* f = focusWidget()) f->clearFocus();
    // A modal preview runs its own event loop, so a second call can arrive before the first has
    // ended. The test stands outside the try block, so a refused call does not clear the flag that
    // belongs to the running one.
    if (BotaoClicado) core::abort();
    BotaoClicado = true;
    try {
        handler();
    } catch (...) {
        // Without this reset, one failed report would leave both buttons refusing every later
        // click.
        BotaoClicado = false;
        throw;
    }
    BotaoClicado = false;
}

void TF_Print_Form5::VisualizaProtegido() { runGuarded(EventoVisualizaFilho); }
void TF_Print_Form5::ImprimeProtegido() { runGuarded(EventoImprimeFilho); }

void TF_Print_Form5::Preview(QObject*, report::Report& report) {
    std::unique_ptr<TF_Preview> preview(new TF_Preview());
    // The global is set only while Execute runs. It is cleared on both exits before the unique_ptr
    // destroys the form, so it does not outlive it.
    F_Preview = preview.get();
    try {
        preview->Execute(report);
    } catch (...) {
        F_Preview = nullptr;
        throw;
    }
    F_Preview = nullptr;
}

void TF_Print_Form5::AbrePlanilha(const QString& fileName) {
    const FileOpener& custom = fileOpener();
    const bool opened = custom ? custom(fileName) : QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    if (!opened)
        ui::showMessage(ui::MsgKind::Warning,
                        QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                       "Verifique se algum destes softwares estão instalado!"),
                        QStringLiteral(".:: Advertência ::."));
}

// Handles its own failures: they end in a message here, whereas exportar_excel and exportar_pdf
// let theirs reach the caller. An existing file is replaced without a question.
void TF_Print_Form5::exportar_excel2(db::Dataset* Q_Registro, const QString& caminho) {
    try {
        if (!Q_Registro) throw core::Error(kNoData);
        report::Sheet sheet;
        sheet.name = QStringLiteral("Relatório");
        sheet.headerRows = 1;
        db::Dataset& ds = *Q_Registro;
        std::vector<db::Value> header;
        for (int f = 0; f < ds.fieldCount(); ++f) header.push_back(displayName(ds, f));
        // The header is the only held row; the records are appended after it by writeRecords.
        sheet.rows.push_back(std::move(header));
        report::Workbook book;
        book.sheets.push_back(std::move(sheet));
        // Adding a sheet can move the vector's elements in memory, so both sheets must be in place
        // before writeRecords takes its reference to the first.
        book.sheets.emplace_back().name = QStringLiteral("Sheet2");
        writeRecords(ds, book, [&](std::vector<db::Value>& row) {
            for (int f = 0; f < ds.fieldCount(); ++f) {
                const db::Value v = ds.value(f);
                // Each field pushes exactly one cell, null included, so that later columns stay
                // under their headers. Types without a case of their own become text in the
                // field's display format.
                switch (ds.fieldDef(f).type) {
                case db::FieldType::Float: row.push_back(v.isNull() ? v : db::Value(v.toDouble())); break;
                case db::FieldType::Integer: row.push_back(v.isNull() ? v : db::Value(v.toInt())); break;
                case db::FieldType::Date:
                case db::FieldType::DateTime: row.push_back(v.isNull() ? v : db::Value(v.toDateTime())); break;
                default: row.push_back(report::formatValue(v, ds.fieldDef(f).displayFormat));
                }
            }
        }, caminho);
    } catch (const core::Abort&) {
        // An abort is a silent cancellation and passes on without the error message below.
        throw;
    } catch (const std::exception& e) {
        // What failed and where (the file, the folder, the disk), not a guess about installed programs.
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Erro ao Gerar Arquivo!\n") + core::userMessageOf(e));
        return;
    }
    if (ui::showMessage(ui::MsgKind::YesNo, QStringLiteral("Exportação concluída!\nDeseja visualizar a planilha?"),
                        QStringLiteral(".:: Processo Concluído ::.")) == ui::MsgResult::Yes)
        AbrePlanilha(caminho);
}

// Works in two passes over the records: the first measures the column widths and builds the
// header, the second makes the cells while the file is written. Errors pass on to the caller.
void TF_Print_Form5::exportar_excel(db::Dataset* Q_Registro, const QString& caminho, int NumeroTotalColunas) {
    if (!Q_Registro) throw core::Error(kNoData);
    core::SafeFile::checkTarget(caminho); // a folder, device or read-only file is refused before any question
    if (QFileInfo::exists(caminho) && ui::showMessage(ui::MsgKind::WarningYesNo, kOverwrite) != ui::MsgResult::Yes) return;
    db::Dataset& ds = *Q_Registro;
    if (NumeroTotalColunas == 0) NumeroTotalColunas = ds.fieldCount();
    // Limits the request to the existing fields: 8 columns asked of a dataset with 5 give 5. A
    // negative number makes the loops below run zero times, and the max() in the resize keeps it
    // from turning into a huge size.
    const int cols = std::min(NumeroTotalColunas, ds.fieldCount());

    WaitCursor wait;
    report::Sheet sheet;
    sheet.headerRows = 1;
    sheet.columns.resize(size_t(std::max(cols, 0)));
    auto widen = [&](int c, double chars) {
        if (sheet.columns[size_t(c)].width < chars) sheet.columns[size_t(c)].width = chars;
    };
    forEachRecord(ds, [&](int r) {
        // The header is built on the first record, so a dataset without records gives a sheet
        // without a header.
        if (r == 0) {
            std::vector<db::Value> header;
            for (int c = 0; c < cols; ++c) {
                const QString name = displayName(ds, c);
                if (sheet.columns[size_t(c)].width < name.size()) widen(c, name.size() + 3);
                header.push_back(name);
            }
            sheet.rows.push_back(std::move(header));
        }
        for (int c = 0; c < cols; ++c) {
            const db::Value& v = ds.value(c);
            if (v.isNull()) continue;
            const QString text = v.toString();
            // Widths only grow. A 10-character header in a narrower column sets 13; a 12-character
            // text then changes nothing, and a 20-character one raises the width to 30.
            if (sheet.columns[size_t(c)].width < text.size()) widen(c, text.size() + 10);
        }
    });
    // The widths known, the rows are made again as the file is written.
    report::Workbook book;
    book.sheets.push_back(std::move(sheet));
    writeRecords(ds, book, [&](std::vector<db::Value>& row) {
        for (int c = 0; c < cols; ++c) row.push_back(sheetCell(ds.value(c), ds.fieldDef(c).type));
    }, caminho);
    ui::showMessage(ui::MsgKind::Information, kExported);
}

void TF_Print_Form5::exportar_pdf(report::Report* relatorio, const QString& caminho) {
    if (!relatorio) throw core::Error(kNoReport);
    core::SafeFile::checkTarget(caminho);
    if (QFileInfo::exists(caminho) && ui::showMessage(ui::MsgKind::WarningYesNo, kOverwrite) != ui::MsgResult::Yes) return;
    // The report is laid out only after the target is accepted and the user has agreed to replace
    // it, so a refusal costs no layout work.
    report::writePdf(report::generate(*relatorio), caminho);
    ui::showMessage(ui::MsgKind::Information, kExported);
}

void TF_Print_Form5::exportar_relatorio(db::Dataset* Q_Registro, report::Report* relatorio, int NumeroTotalColunas) {
    std::unique_ptr<TF_RelatorioExportar> dialog(new TF_RelatorioExportar());
    F_RelatorioExportar = dialog.get();
    dialog->Q_Registro = Q_Registro;
    dialog->ppRelatorio = relatorio;
    dialog->NumeroTotalColunas = NumeroTotalColunas;
    // Locals are destroyed in reverse order, so the global is cleared while the dialog still
    // exists, also when execModal throws.
    struct Reset {
        ~Reset() { F_RelatorioExportar = nullptr; }
    } reset;
    ui::execModal(*dialog);
}
