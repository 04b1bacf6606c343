#pragma once
// The base-form chain of the module's secondary windows:
//   TF_Global_Form5  - the tool-bar frame
//   TF_Single_Form5  - exit button, Esc closes, Enter moves to the next control
//   TF_Consult_Form5 - locate, detail, print and chart buttons and the title-click sort
// The record editor and the browse form use the same tool-bar frame and the same Enter handling.
#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

class TDBGrid;

/// Which focused controls keep their Enter key (Enter-as-Tab).
struct EnterExceptions {
    bool grid = true;   // a data grid: moves to its next column, key not swallowed
    bool memo = false;  // a multi-line edit: starts a new line
};

class TF_Global_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);
    ~TF_Global_Form5() override;

    // Tool-bar frame.
    QFrame* Panel_ToolBar;
    QFrame* Panel_TopToolBar;
    QWidget* ToolBar1;
    QWidget* Panel_Separator_1;
    QFrame* Bevel_Panel;

    /// The area below the tool bar where a form puts its controls.
    QWidget* ClientArea() const { return client_; }
    QVBoxLayout* ClientLayout() const { return clientLayout_; }

    /// Adds a tool-bar button (objectName = name) before the right-hand spacer.
    QToolButton* addToolButton(const QString& name, const QString& caption, const QString& hint);
    /// Adds a menu item to a menu and to the form (so its shortcut works while the form has the focus).
    QAction* addMenuItem(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {});

    /// Closes the form through its close handler (closeEvent), also from Esc.
    void reject() override;

protected:
    /// Key preview: sees every key pressed in the form before the focused control. Return true to swallow it.
    virtual bool FormKeyPress(int key, Qt::KeyboardModifiers mods) { return false; }
    /// Enter-as-Tab: on Enter in a control that is not excepted the focus moves to the next control and true is
    /// returned (key swallowed); in a data grid the grid's column moves on and false is returned.
    bool EnterAsTab(int key, const EnterExceptions& except);
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    /// Whether Esc closes the form. The browse and print forms bind no key to closing (their exit item is
    /// Alt+F4 or none), so Esc leaves them open.
    bool EscFecha = true;

private:
    QWidget* client_;
    QVBoxLayout* clientLayout_;
    QHBoxLayout* toolLayout_;
    bool rejecting_ = false;
};

class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair;
    QMenu* PopupMenu3;
    QAction* Sair1;

    virtual void FormShow() {}
    virtual void B_SairClick();

protected:
    bool FormKeyPress(int key, Qt::KeyboardModifiers mods) override;
    void showEvent(QShowEvent* e) override;
};

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    QToolButton* B_Localiza;
    QToolButton* b_detalhe;
    QToolButton* b_imprime;
    QToolButton* b_grafico;

    /// Clears the focus, so that an edit in progress writes its value.
    virtual void B_LocalizaClick();
    /// Title-click sort of a grid's query by the clicked column.
    void CliqueTitulo(TDBGrid* grid, int column);
};
