#include "forms/base/detail_grid5.h"
#include "forms/base/esc_popup.h"
#include "forms/base/gravacao_registro.h"

#include "data/rotinas.h"
#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"
#include "forms/base/proibicoes.h"
#include "forms/base/sql_text.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/guard.h"
#include "platform/ui/language.h"
#include "platform/ui/modal.h"

#include <QCloseEvent>

namespace {
QString askDelete() { return ui::tr3("Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"); }
QString askSave() {
    return ui::tr3("Dados alterados. Deseja gravar o registro?", "Desea gravar el registro?", "Do you save record?");
}
bool editing(const db::Dataset* ds) {
    return ds && (ds->state() == db::Dataset::State::Edit || ds->state() == db::Dataset::State::Insert);
}
} // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget* parent) : TF_Global_Form5(parent) {
    setObjectName("F_DetailGrid5");
    setSizeGripEnabled(false);
    B_Novo = addToolButton("B_Novo", "&Novo", QStringLiteral("Gravar e inserir um registro"));
    B_Grava = addToolButton("B_Grava", "&Grava", QStringLiteral("Gravar e fechar a tela"));
    B_Sair = addToolButton("B_Sair", "&Sair", QStringLiteral("Fechar a janela"));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Novo1 = addMenuItem(PopupMenu1, "Novo1", "&Novo", QKeySequence(Qt::Key_Insert));
    Grava1 = addMenuItem(PopupMenu1, "Grava1", "&Grava", QKeySequence(Qt::CTRL | Qt::Key_S));
    PopupMenu1->addSeparator();
    Sair1 = addMenuItem(PopupMenu1, "Sair1", "&Sair", QKeySequence(Qt::Key_Escape));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    // Items for descendants' grids: added to the grid menu only, their shortcuts belong to the grids.
    for (auto [ptr, name, caption, key] :
         {std::tuple{&Adiciona1, "Adiciona1", "&Adiciona", QKeySequence(Qt::Key_Insert)},
          std::tuple{&Modifica1, "Modifica1", "&Modifica", QKeySequence(Qt::Key_Return)},
          std::tuple{&Exclui1, "Exclui1", "&Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete)}}) {
        auto* a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetShortcut);
        PopupMenu2->addAction(a);
        *ptr = a;
    }
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });

    // FormCreate: empty defaults of the hooks.
    OnCommit = [](bool) {};
    OnCancel = [] {};
    OnShow = [this] { FormShow(); };

    // Saving and the next record write: a read-only run refuses them whatever a descendant's handler does.
    ui::connectGuarded(B_Novo, &QToolButton::clicked, this, [this](auto&&...) {
        exigeAlteracao();
        B_NovoClick();
    });
    ui::connectGuarded(B_Grava, &QToolButton::clicked, this, [this](auto&&...) {
        exigeAlteracao();
        B_GravaClick();
    });
    ui::connectGuarded(B_Sair, &QToolButton::clicked, this, [this](auto&&...) { B_SairClick(); });
    ui::connectGuarded(Novo1, &QAction::triggered, this, [this](auto&&...) { B_Novo->click(); });
    ui::connectGuarded(Grava1, &QAction::triggered, this, [this](auto&&...) { B_Grava->click(); });
    ui::connectGuarded(Sair1, &QAction::triggered, this, [this](auto&&...) {
        if (!escpopup::escClosedPopup()) B_Sair->click();
    });
    escpopup::watch();

    ui::followLanguage(this, [this] {
        B_Novo->setText(ui::tr3("&Novo", "&Nuevo", "&New"));
        Novo1->setText(B_Novo->text());
        B_Grava->setText(ui::tr3("&Grava"));
        Grava1->setText(B_Grava->text());
        B_Sair->setText(ui::tr3("&Sair", "&Salir", "E&xit"));
        Sair1->setText(B_Sair->text());
        Adiciona1->setText(ui::tr3("&Adiciona", "&Añade", "&Adds"));
        Modifica1->setText(ui::tr3("&Modifica"));
        Exclui1->setText(ui::tr3("&Exclui", "&Borra", "&Delete"));
    });
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

// ---------------------------------------------------------------- opening a record

void TF_DetailGrid5::lePermissoes() {
    const Proibicoes p = LeProibicoes();
    NO_Insert = p.NO_Insert;
    NO_Update = p.NO_Update;
    NO_Delete = p.NO_Delete;
}

void TF_DetailGrid5::restoreLocked() {
    for (std::size_t i = 0; i < savedObjects_.size(); ++i) {
        SavedObject& s = savedObjects_[i];
        if (i == 0) {
            OnShow = s.onShow;
            continue;
        }
        if (!s.object) continue;
        if (s.savedClass == "QToolButton") static_cast<QToolButton*>(s.object)->setEnabled(s.enabled);
        else if (s.savedClass == "QAction") static_cast<QAction*>(s.object)->setEnabled(s.enabled);
        else if (s.savedClass == "TDBGrid") static_cast<TDBGrid*>(s.object)->ReadOnly = s.readOnly;
    }
    savedObjects_.clear();
    saveObjectsNow_ = false;
}

void TF_DetailGrid5::cancelPendingState() {
    if (!MainTable) return;
    // A read-only run discards whatever it typed, also what reached the update cache.
    if (somenteLeitura_ && MainTable->updatesPending()) MainTable->cancelUpdates();
    if (editing(MainTable)) MainTable->cancel();
}

void TF_DetailGrid5::runModal() {
    struct AfterShow {
        TF_DetailGrid5* f;
        ~AfterShow() {
            f->cancelPendingState();
            f->somenteLeitura_ = false;  // the lock stays until the next run gives it back
        }
    } after{this};
    ui::execModal(*this);
}

void TF_DetailGrid5::NovoRegistro(db::Dataset& MTable) {
    MainTable = &MTable;
    lePermissoes();
    restoreLocked();
    somenteLeitura_ = false;
    Novo();
    runModal();
}

void TF_DetailGrid5::AlteraRegistro(db::Dataset& MTable) {
    MainTable = &MTable;
    lePermissoes();
    // A lock left by an earlier read-only run is given back first, so that this run starts from the form's
    // own states (and a run with the update right is not left locked).
    restoreLocked();
    somenteLeitura_ = NO_Update;
    saveObjectsNow_ = NO_Update;
    Altera();
    runModal();
}

void TF_DetailGrid5::ConsultaRegistro(db::Dataset& MTable) {
    MainTable = &MTable;
    const bool grava = B_Grava->isEnabled(), novo = B_Novo->isEnabled();
    const bool grava1 = Grava1->isEnabled(), novo1 = Novo1->isEnabled();
    B_Grava->setEnabled(false);
    B_Novo->setEnabled(false);
    Grava1->setEnabled(false);
    Novo1->setEnabled(false);
    struct Restore {
        std::function<void()> fn;
        ~Restore() { fn(); }
    } restore{[&] {
        B_Grava->setEnabled(grava);
        B_Novo->setEnabled(novo);
        Grava1->setEnabled(grava1);
        Novo1->setEnabled(novo1);
    }};
    ui::execModal(*this);
}

// ---------------------------------------------------------------- the read-only lock

namespace {
/// The record editor a component belongs to: the nearest one among its parents (a dialog that a form owns is a
/// record editor of its own).
const TF_DetailGrid5* editorDe(const QObject* o) {
    for (; o; o = o->parent())
        if (auto* f = qobject_cast<const TF_DetailGrid5*>(o)) return f;
    return nullptr;
}
} // namespace

bool TF_DetailGrid5::somenteLeitura() const { return somenteLeitura_ || donoSomenteLeitura(); }

bool TF_DetailGrid5::donoSomenteLeitura() const {
    const TF_DetailGrid5* dono = editorDe(parent());
    return dono && dono->isVisible() && dono->somenteLeitura();
}

bool TF_DetailGrid5::somenteLeituraEm(const QObject* controle) {
    const TF_DetailGrid5* f = editorDe(controle);
    return f && f->somenteLeitura();
}

void TF_DetailGrid5::exigeAlteracao() const {
    if (somenteLeitura()) core::abort();
}

bool TF_DetailGrid5::event(QEvent* e) {
    const bool r = TF_Global_Form5::event(e);
    if (e->type() == QEvent::WindowActivate) {
        if (saveObjectsNow_) ui::guarded([this] { lockForm(); });
    }
    return r;
}

void TF_DetailGrid5::lockForm() {
    if (!saveObjectsNow_) return;
    raise();
    savedObjects_.clear();
    SavedObject showEntry;
    showEntry.onShow = OnShow;
    savedObjects_.push_back(showEntry);
    OnShow = nullptr;
    // Exactly these kinds (not derived ones), as the form owns them, in creation order; the components of a
    // dialog the form owns belong to that dialog.
    for (QObject* o : findChildren<QObject*>()) {
        if (editorDe(o) != this) continue;
        const QString cls = QString::fromLatin1(o->metaObject()->className());
        SavedObject s;
        s.object = o;
        s.savedClass = cls;
        if (cls == "QToolButton") {
            if (o == B_Sair) continue;
            auto* b = static_cast<QToolButton*>(o);
            s.enabled = b->isEnabled();
            b->setEnabled(false);
        } else if (cls == "QAction") {
            if (o == Sair1) continue;
            auto* a = static_cast<QAction*>(o);
            if (a->isSeparator()) continue;
            s.enabled = a->isEnabled();
            a->setEnabled(false);
        } else if (cls == "TDBGrid") {
            auto* g = static_cast<TDBGrid*>(o);
            s.readOnly = g->ReadOnly;
            g->ReadOnly = true;
        } else {
            continue;
        }
        savedObjects_.push_back(s);
    }
    saveObjectsNow_ = false;
}

// ---------------------------------------------------------------- editing

void TF_DetailGrid5::Novo() {
    if (!MainTable) return;
    MainTable->insert();
}

void TF_DetailGrid5::Altera() {
    if (!MainTable) return;
    MainTable->edit();
}

void TF_DetailGrid5::Cancela() {
    if (!MainTable) return;
    MainTable->cancelUpdates();
}

void TF_DetailGrid5::Grava() {
    if (!MainTable) return;
    try {
        GravaEmTransacao(
            *MainTable,
            [this] {
                exigeAlteracao();  // a read-only run writes nothing, also when a descendant asks for a save
                MainTable->post();
                MainTable->applyUpdates();
                if (OnCommit) OnCommit(false);
            },
            [this] { Altera(); },  // back to editing: the posted values stay in the edit buffer
            this);
    } catch (const RegistroRecarregado& r) {
        fechaSemRegistro(r);
        throw;
    }
    MainTable->commitUpdates();
}

void TF_DetailGrid5::ExcluiRegistro(db::Dataset& MTable, bool Pergunta, ui::MsgResult Retorno) {
    // A session without the delete right, or a dialog of a read-only run, deletes nothing and asks nothing.
    lePermissoes();
    if (NO_Delete || donoSomenteLeitura()) return;
    if (Pergunta) Retorno = ui::showMessage(ui::MsgKind::YesNo, askDelete());
    if (Retorno != ui::MsgResult::Yes) return;
    MainTable = &MTable;
    GravaEmTransacao(
        *MainTable,
        [this] {
            MainTable->remove();
            MainTable->applyUpdates();
            if (OnCommit) OnCommit(true);
        },
        [this] { Cancela(); },  // every cached change discarded: the record is back
        this);
    MainTable->commitUpdates();
}

void TF_DetailGrid5::fechaSemRegistro(const RegistroRecarregado& r) {
    // The record this form edits is gone from the database: there is nothing left to show or save.
    if (r.excluido() && r.dataset() == MainTable && isVisible()) close();
}

void TF_DetailGrid5::ExecutaOnExit() {
    QWidget* focus = focusWidget();
    if (!focus) return;
    if (auto* edit = qobject_cast<TDBEdit*>(focus)) {
        auto handler = std::move(edit->onExit);
        edit->onExit = nullptr;
        struct PutBack {
            TDBEdit* e;
            std::function<void()>& slot;
            std::function<void()> h;
            ~PutBack() { slot = std::move(h); }
        } putBack{edit, edit->onExit, handler};
        edit->clearFocus();  // writes the text into the field without the exit handler
        edit->writeToField();
        if (handler) handler();
        if (edit->isEnabled() && edit->focusPolicy() != Qt::NoFocus) edit->setFocus();
        return;
    }
    focus->clearFocus();
    // A date edit writes its date and runs its exit handler, once, as it does when the focus moves on.
    if (auto* date = qobject_cast<TDBDateEdit*>(focus)) {
        date->writeToField();
        if (date->onExit) date->onExit();
    }
    if (focus->isEnabled() && focus->focusPolicy() != Qt::NoFocus) focus->setFocus();
}

void TF_DetailGrid5::CliqueTitulo(TDBGrid* grid, int column) {
    if (grid) grid->sortByColumn(column, sqltext::WhereMarker::AppendWhenNoOrderBy);
}

// ---------------------------------------------------------------- handlers

void TF_DetailGrid5::FormShow() {}

void TF_DetailGrid5::showEvent(QShowEvent* e) {
    TF_Global_Form5::showEvent(e);
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible()) FirstTabField->setFocus();
    // The show handler prepares the record first; a read-only run locks the form after it, on activation.
    // A dialog shown from a read-only run is read-only and locked too.
    if (!somenteLeitura_ && savedObjects_.empty() && somenteLeitura()) {
        somenteLeitura_ = true;
        saveObjectsNow_ = true;
    }
    if (OnShow) ui::guarded([this] { OnShow(); });
    if (saveObjectsNow_) ui::guarded([this] { lockForm(); });
}

void TF_DetailGrid5::B_NovoClick() {
    ExecutaOnExit();
    Grava();
    Novo();
    if (OnShow) OnShow();
}

void TF_DetailGrid5::B_GravaClick() {
    ExecutaOnExit();
    Grava();
    close();
}

void TF_DetailGrid5::B_SairClick() { close(); }

bool TF_DetailGrid5::FormClose() {
    if (!MainTable || NO_Update || somenteLeitura()) return true;
    if (editing(MainTable)) ExecutaOnExit();
    if (MainTable->cachedUpdates() && (MainTable->updatesPending() || RegistroAlterado(MainTable))) {
        switch (ui::showMessage(ui::MsgKind::YesNoCancel, askSave())) {
        case ui::MsgResult::Yes:
            Grava();  // a failure keeps the form open and reaches the error form
            break;
        case ui::MsgResult::No:
            Cancela();
            break;
        default:
            return false;
        }
    }
    return true;
}

void TF_DetailGrid5::closeEvent(QCloseEvent* e) {
    bool close = false;
    ui::guarded([&] { close = FormClose(); });
    if (!close) {
        e->ignore();
        return;
    }
    TF_Global_Form5::closeEvent(e);
}

bool TF_DetailGrid5::FormKeyPress(int key, Qt::KeyboardModifiers) {
    return EnterAsTab(key, EnterExceptions{true, true});
}
