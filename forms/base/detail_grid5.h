#pragma once
// TF_DetailGrid5: the modal record editor. It edits one record of a dataset the caller owns (MainTable, with
// cached updates and an update object): new, change, read-only view and delete, one database transaction per
// save, a question before changes are discarded, and a locked form when the session may not change records.
//
// Descendants put their controls into ClientArea(), set FirstTabField, override FormShow (the show handler,
// also run by B_Novo to prepare the next record) and may set OnCommit.
#include "forms/base/global_form5.h"
#include "platform/db/dataset.h"
#include "platform/ui/message_box.h"

#include <functional>
#include <vector>

class TDBGrid;
class RegistroRecarregado;

class TF_DetailGrid5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr);
    ~TF_DetailGrid5() override;

    // --- public fields ---
    db::Dataset* MainTable = nullptr;
    int ButtonResult = 0;  // free for descendants
    QWidget* FirstTabField = nullptr;
    /// Runs inside the save's or deletion's transaction after the updates were applied: true for a deletion.
    std::function<void(bool deleting)> OnCommit;
    /// Kept for descendants; the base never calls it.
    std::function<void()> OnCancel;
    /// The form's show handler (by default FormShow). A read-only run moves it aside while the form is locked.
    std::function<void()> OnShow;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // --- components ---
    QToolButton* B_Novo;
    QToolButton* B_Grava;
    QToolButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Novo1;
    QAction* Grava1;
    QAction* Sair1;
    QMenu* PopupMenu2;  // for descendants' grids
    QAction* Adiciona1;
    QAction* Modifica1;
    QAction* Exclui1;

    // --- interface ---
    /// Opens the editor on a new record of MTable.
    void NovoRegistro(db::Dataset& MTable);
    /// Opens the editor on the current record of MTable for change (read-only without the update right).
    void AlteraRegistro(db::Dataset& MTable);
    /// Opens the editor on the current record for viewing: saving and new records disabled.
    void ConsultaRegistro(db::Dataset& MTable);
    /// Deletes the current record of MTable, asking first when Pergunta is true (otherwise Retorno decides:
    /// only Yes deletes). The form is not shown.
    void ExcluiRegistro(db::Dataset& MTable, bool Pergunta, ui::MsgResult Retorno = ui::MsgResult::No);
    /// Post, apply cached updates, OnCommit(false), commit - one transaction. On failure: rollback, back to
    /// edit state with the typed values, the failure passes on. When the record changed in the database since it
    /// was read, nothing is written, the record is read again and the user told what changed
    /// (RegistroRecarregado); a record gone from the database closes the form.
    void Grava();
    void Novo();
    void Altera();
    /// Discards every cached change of MainTable.
    void Cancela();
    /// Writes the focused edit's value and runs its exit handler once; the focus stays where it was.
    void ExecutaOnExit();
    /// Title-click sort of a grid's query.
    void CliqueTitulo(TDBGrid* grid, int column);

    // --- handlers (descendants may override and call the base) ---
    virtual void FormShow();
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();
    /// Asks about pending changes; returns false to keep the form open.
    virtual bool FormClose();

    /// Whether this run may not change the database: opened for change without the update right, or shown from
    /// a record editor whose run is read-only (its dialogs follow it).
    bool somenteLeitura() const;
    /// Whether the control sits in a record editor whose run is read-only.
    static bool somenteLeituraEm(const QObject* controle);
    /// Ends an action that writes (silent abort) when the run is read-only.
    void exigeAlteracao() const;

    /// Number of components the last read-only run locked (besides the kept show handler).
    int lockedCount() const { return savedObjects_.empty() ? 0 : int(savedObjects_.size()) - 1; }

protected:
    /// Closes the form when the record it edits is gone from the database.
    void fechaSemRegistro(const RegistroRecarregado& r);
    bool FormKeyPress(int key, Qt::KeyboardModifiers mods) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;  // activation: the read-only lock

private:
    struct SavedObject {
        QObject* object = nullptr;
        QString savedClass;
        bool enabled = true;
        bool readOnly = false;
        std::function<void()> onShow;  // entry 0 only
    };
    void lePermissoes();
    void restoreLocked();
    void lockForm();
    void runModal();
    void cancelPendingState();
    /// Whether the record editor that owns this one is running read-only.
    bool donoSomenteLeitura() const;

    std::vector<SavedObject> savedObjects_;
    bool saveObjectsNow_ = false;
    bool somenteLeitura_ = false;  // this run was opened without the update right
};
