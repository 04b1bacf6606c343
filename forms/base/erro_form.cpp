/*
 * Turns an exception that reaches the application into what the user sees. Translate drops aborts,
 * then picks one of two routes by the message text: traduz finds a readable wording, fills the
 * memo and runs this dialog, while inconsistenciasContabeis calls stored procedures and may open a
 * separate list form. Either window is modal, so Translate returns only once the user has closed
 * it. The raw message is stored in sMensagemTecnica before this dialog opens, and the copy action
 * reads it from there together with the memo.
 */
#include "forms/base/erro_form.h"

#include "forms/base/inconsistencia_contabil_form.h"
#include "platform/core/errors.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/stored_proc.h"
#include "platform/ui/guard.h"
#include "platform/ui/modal.h"

#include <QAction>
#include <QApplication>
#include <algorithm>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TF_Erro* F_Erro = nullptr;

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) {
    setObjectName("F_Erro");
    setWindowTitle(QStringLiteral("Mensagem"));
    // A normal dialog with its title bar, so that it can be moved and is seen as the window that asks.
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout();
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));
    body->addWidget(icon, 0, Qt::AlignTop);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    body->addWidget(Memo1, 1);
    root->addLayout(body, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setMinimumSize(80, 28);
    buttons->addWidget(SpeedButton1);
    root->addLayout(buttons);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName("Copiarinformaestcnicas1");
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName("Fechar1");
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));
    // A shortcut needs a widget that owns the action; adding it to the dialog lets Return close
    // the window without the menu being open.
    addAction(Fechar1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });
    // The memo would otherwise answer a right click with its own edit menu. The click position is
    // in the memo's coordinates, so it is mapped through Memo1 and not through the dialog.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Memo1->mapToGlobal(p)); });

    ui::connectGuarded(SpeedButton1, &QToolButton::clicked, this, [this](auto&&...) { accept(); });
    ui::connectGuarded(Fechar1, &QAction::triggered, this, [this](auto&&...) { accept(); });
    ui::connectGuarded(Copiarinformaestcnicas1, &QAction::triggered, this,
                       [this](auto&&...) { Copiarinformaestcnicas1Click(); });
    resize(460, 150);
}

// The empty element of the list gives a blank line between the two sections. When no translation
// was found, both sections carry the same message.
void TF_Erro::Copiarinformaestcnicas1Click() {
    const QString text = QStringList{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(), QString(),
                                     QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica}
                             .join('\n');
    QGuiApplication::clipboard()->setText(text);
}

void TF_Erro::Translate(const std::exception& e) {
    // The test is on the dynamic type, so classes derived from core::Abort also end here without a
    // window.
    if (dynamic_cast<const core::Abort*>(&e)) return;
    const QString message = core::messageOf(e);
    // The marker counts wherever it stands in the message, but only in capitals. The explanation
    // is not asked for on this route.
    if (message.contains(QStringLiteral("CTB_ONLINE"))) inconsistenciasContabeis();
    else traduz(message, core::explanationOf(e));
}

// Takes the first text available: the explanation passed in, the database function's answer, the
// raw message.
void TF_Erro::traduz(const QString& message, const QString& explained) {
    sMensagemTecnica = message;
    QString shown = message;
    // The handler must not fail itself: without a translation the raw text is shown. An engine failure the
    // database cannot translate (it is locked, full, damaged...) is explained without asking it.
    if (!explained.isEmpty()) {
        shown = explained;
    } else {
        try {
            db::Query q(QStringLiteral("Data_Base"));
            q.setSql(QStringLiteral("SELECT PKG_ERRO_MENSAGEM_ERRO(:T) AS mensagem FROM DUAL"));
            // The message travels as a parameter, so quotes inside it cannot break the statement.
            q.bind("T", db::Value(message));
            q.open();
            const db::Value v = q.fieldByName("mensagem").value();
            // A null or empty answer counts as no translation and leaves the raw message in place.
            if (!v.isNull() && !v.toString().isEmpty()) shown = v.toString();
        } catch (...) {
            shown = message;
        }
    }
    Memo1->setPlainText(shown);
    // The size is measured from the memo's text, so this call must follow setPlainText and precede
    // the modal run.
    ajustaAoTextoECentra();
    ui::execModal(*this);
}

void TF_Erro::ajustaAoTextoECentra() {
    // As tall as the message needs (within limits), and centred on the window the error came from, every time.
    const QFontMetrics fm(Memo1->font());
    const int largura = 400;
    // The height of 10000 is only room for wrapping; the rectangle returned is what the text needs
    // at this width.
    const QRect texto = fm.boundingRect(QRect(0, 0, largura, 10000), Qt::TextWordWrap, Memo1->toPlainText());
    // With a font height of 16 the limits are 48 and 320: a text 16 high asks for 16 + 32 = 48,
    // and one 480 high asks for 512 and is held at 320, the rest being reached by scrolling.
    Memo1->setMinimumSize(largura, std::clamp(texto.height() + 2 * fm.height(), 3 * fm.height(), 20 * fm.height()));
    // Equal minimum and maximum fix the height, so the dialog can also shrink after an earlier,
    // longer message.
    Memo1->setMaximumHeight(Memo1->minimumHeight());
    adjustSize();  // the modal run puts it over the window the error came from
}

// The order matters: the form's query is opened after the first procedure has run, so that it can
// list what that call left. An exception from that call goes straight to the caller.
void TF_Erro::inconsistenciasContabeis() {
    {
        db::StoredProc grava(QStringLiteral("Data_Base"));
        grava.storedProcName = QStringLiteral("ZOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia");
        grava.execProc();
    }
    auto clear = [] {
        db::Connection& conn = db::Database::byAlias(QStringLiteral("Data_Base")).connection();
        db::Transaction tx(conn);
        db::StoredProc zera(QStringLiteral("Data_Base"));
        zera.storedProcName = QStringLiteral("ZOLVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia");
        zera.execProc();
        conn.exec(QStringLiteral("DELETE FROM INCONSISTENCIA_CONTABILIZACAO"));
        // The commit comes only after both the procedure and the DELETE have succeeded.
        tx.commit();
    };
    try {
        F_ProcessarContabilizacaoInconsistencia = new TF_ProcessarContabilizacaoInconsistencia();
        TF_ProcessarContabilizacaoInconsistencia* form = F_ProcessarContabilizacaoInconsistencia;
        // Closing first makes open() read the rows afresh if the form has already opened its
        // query.
        form->Q_Inconsistencia->close();
        form->Q_Inconsistencia->open();
        if (!form->Q_Inconsistencia->isEmpty()) ui::execModal(*form);
    } catch (...) {
        // The form is deleted and its global reset before the cleanup, and the caught exception
        // then travels on. If clear() itself throws, that newer exception takes its place.
        delete F_ProcessarContabilizacaoInconsistencia;
        F_ProcessarContabilizacaoInconsistencia = nullptr;
        clear();
        throw;
    }
    delete F_ProcessarContabilizacaoInconsistencia;
    F_ProcessarContabilizacaoInconsistencia = nullptr;
    clear();
}
