/*
 * Builds the tool-bar frame of the secondary windows and sends their keys and their closing
 * through one route each. A filter on the whole application hands a key press to FormKeyPress
 * while the focused control has not seen it yet, and EnterAsTab decides there whether Enter moves
 * the focus. Closing goes through close() and closeEvent, with the rejecting_ flag telling the
 * dialog's own reject apart from the user's. Each constructor builds on the bar its base class has
 * already made, so tool buttons appear in construction order unless they are moved.
 */
#include "forms/base/global_form5.h"
#include "forms/base/esc_popup.h"

#include "forms/base/db_controls.h"
#include "forms/base/sql_text.h"
#include "platform/db/query.h"
#include "platform/ui/guard.h"
#include "platform/ui/language.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

// ---------------------------------------------------------------- TF_Global_Form5

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName("Panel_ToolBar");
    // Without auto-fill the white Window colour set below would not be painted, since a child
    // widget leaves its background to the parent.
    Panel_ToolBar->setAutoFillBackground(true);
    QPalette pal = Panel_ToolBar->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Panel_ToolBar->setPalette(pal);
    auto* barLayout = new QVBoxLayout(Panel_ToolBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    Panel_TopToolBar = new QFrame(Panel_ToolBar);
    Panel_TopToolBar->setObjectName("Panel_TopToolBar");
    Panel_TopToolBar->setFixedHeight(5);
    barLayout->addWidget(Panel_TopToolBar);
    ToolBar1 = new QWidget(Panel_ToolBar);
    ToolBar1->setObjectName("ToolBar1");
    toolLayout_ = new QHBoxLayout(ToolBar1);
    toolLayout_->setContentsMargins(4, 0, 4, 2);
    toolLayout_->setSpacing(2);
    Panel_Separator_1 = new QWidget(ToolBar1);
    Panel_Separator_1->setObjectName("Panel_Separator_1");
    Panel_Separator_1->setFixedWidth(6);
    toolLayout_->addWidget(Panel_Separator_1);
    toolLayout_->addStretch(1);
    barLayout->addWidget(ToolBar1);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName("Bevel_Panel");
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    barLayout->addWidget(Bevel_Panel);
    root->addWidget(Panel_ToolBar);

    client_ = new QWidget(this);
    client_->setObjectName("ClientArea");
    clientLayout_ = new QVBoxLayout(client_);
    clientLayout_->setContentsMargins(8, 8, 8, 8);
    // The stretch of 1 gives the client area all the spare height, so the tool bar keeps its own
    // when the form grows.
    root->addWidget(client_, 1);

    // Installed on the application because Qt delivers a key to the focused child first; a filter
    // on the form alone would see only the keys its children let through.
    qApp->installEventFilter(this);
}

// Ends the key preview before the base class tears down the child controls, so no event reaches a
// half-destroyed form.
TF_Global_Form5::~TF_Global_Form5() { qApp->removeEventFilter(this); }

QToolButton* TF_Global_Form5::addToolButton(const QString& name, const QString& caption, const QString& hint) {
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setMinimumSize(64, 30);
    b->setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
    // The last layout item is the stretch, so count() - 1 is the place just before it. With the
    // separator and the stretch only, count is 2 and the first button goes to index 1; the next
    // goes to index 2, right of it.
    toolLayout_->insertWidget(toolLayout_->count() - 1, b);
    return b;
}

QAction* TF_Global_Form5::addMenuItem(QMenu* menu, const QString& name, const QString& caption,
                                      const QKeySequence& shortcut) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WindowShortcut);
    // The action belongs to the form in any case, so a null menu gives a shortcut without a menu
    // entry.
    if (menu) menu->addAction(a);
    addAction(a);
    return a;
}

void TF_Global_Form5::reject() {
    // QDialog::closeEvent calls reject() itself. The first reject() goes to close(), and the
    // nested one, marked by rejecting_, must really hide the dialog; sent to close() again, it
    // would leave the form open.
    if (rejecting_) {
        QDialog::reject();
        return;
    }
    close();
}

void TF_Global_Form5::keyPressEvent(QKeyEvent* e) {
    // QDialog would turn this Esc into reject(). The flag covers only this path: the Esc shortcut
    // of Sair1 in TF_Single_Form5 clicks the exit button without asking it.
    if (!EscFecha && e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->ignore();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TF_Global_Form5::closeEvent(QCloseEvent* e) {
    rejecting_ = true;
    QDialog::closeEvent(e);
    rejecting_ = false;
}

bool TF_Global_Form5::eventFilter(QObject* watched, QEvent* event) {
    // This runs for events of the whole application, so the cheap type test comes first; false
    // lets an event go on untouched.
    if (event->type() != QEvent::KeyPress) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Drops keys of other windows and pop-ups, and the first pass of a key through its QWindow,
    // which is no QWidget.
    if (!w || w->window() != this) return false;
    // A key travels up the parents; preview it once, at the control that has the focus.
    QWidget* focus = focusWidget();
    // With no focused control the form itself stands in, so FormKeyPress still gets the key.
    if (w != (focus ? focus : this)) return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    bool swallow = false;
    ui::guarded([&] { swallow = FormKeyPress(ke->key(), ke->modifiers()); });
    return swallow;
}

bool TF_Global_Form5::EnterAsTab(int key, const EnterExceptions& except) {
    // Qt reports the main key as Key_Return and the keypad one as Key_Enter; both count.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    QWidget* focus = focusWidget();
    if (auto* grid = qobject_cast<TDBGrid*>(focus)) {
        // With except.grid false the grid is treated as a plain control: its column stays and the
        // focus leaves it.
        if (except.grid) {
            grid->nextColumn();
            return false;
        }
    } else if (except.memo && (qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus))) {
        return false;
    }
    // Follows the tab order, so a change in that order also changes where Enter leads.
    focusNextChild();
    return true;
}

// ---------------------------------------------------------------- TF_Single_Form5

TF_Single_Form5::TF_Single_Form5(QWidget* parent) : TF_Global_Form5(parent) {
    B_Sair = addToolButton("B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a tela"));
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName("PopupMenu3");
    Sair1 = addMenuItem(PopupMenu3, "Sair1", QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    // Goes through the virtual B_SairClick, so a form that overrides it also controls the menu
    // item and Esc, which click this button.
    ui::connectGuarded(B_Sair, &QToolButton::clicked, this, [this](auto&&...) { B_SairClick(); });
    ui::connectGuarded(Sair1, &QAction::triggered, this, [this](auto&&...) {
        // The Esc that has just closed a pop-up must not close the form too. Going through click()
        // also means that a disabled B_Sair blocks the shortcut.
        if (!escpopup::escClosedPopup()) B_Sair->click();
    });
    escpopup::watch();
    ui::followLanguage(this, [this] {
        B_Sair->setText(ui::tr3("&Sair", "&Salir", "E&xit"));
        Sair1->setText(B_Sair->text());
    });
}

void TF_Single_Form5::B_SairClick() { close(); }

bool TF_Single_Form5::FormKeyPress(int key, Qt::KeyboardModifiers) {
    return EnterAsTab(key, EnterExceptions{true, true});
}

void TF_Single_Form5::showEvent(QShowEvent* e) {
    TF_Global_Form5::showEvent(e);
    // Spontaneous show events come from the window system, as when a minimised window is restored.
    // FormShow runs only when the program shows the form, and again each time it is hidden and
    // reshown.
    if (!e->spontaneous()) ui::guarded([this] { FormShow(); });
}

// ---------------------------------------------------------------- TF_Consult_Form5

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent) {
    B_Localiza = addToolButton("B_Localiza", QStringLiteral("&Localizar"), QStringLiteral("Localiza um registro"));
    b_detalhe = addToolButton("b_detalhe", QStringLiteral("&Detalhes"),
                              QStringLiteral("Exibir detalhes do item selecionado"));
    b_imprime = addToolButton("b_imprime", QStringLiteral("&Imprime"), QStringLiteral("Imprimir os dados da consulta"));
    b_grafico = addToolButton("b_grafico", QStringLiteral("&Gráfico"), QStringLiteral("Exibir o gráfico da consulta"));
    b_grafico->hide();
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    // B_Sair stays the last button of the bar.
    auto* bar = static_cast<QHBoxLayout*>(ToolBar1->layout());
    // The base constructor put B_Sair before these four buttons. Taken out, it leaves separator,
    // four buttons and stretch, six items, so it returns at index 5, just before the stretch.
    bar->removeWidget(B_Sair);
    bar->insertWidget(bar->count() - 1, B_Sair);
    ui::connectGuarded(B_Localiza, &QToolButton::clicked, this, [this](auto&&...) { B_LocalizaClick(); });
}

void TF_Consult_Form5::B_LocalizaClick() {
    if (QWidget* f = focusWidget()) f->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(TDBGrid* grid, int column) {
    if (grid) grid->sortByColumn(column, sqltext::WhereMarker::AppendWhenNoOrderBy);
}
