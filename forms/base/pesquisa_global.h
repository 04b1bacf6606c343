#pragma once
// The search forms: a modal window that wraps a caller's SELECT, shows its rows in a grid, narrows them with a
// one-criterion search bar (field, operator, text, letter case), sorts them by a column title, and returns a
// value of the chosen row. Start-up creates one global instance of each class; the screens use F_PesquisaGlobal5.
//
// The search text reaches the statement only as a quoted literal (single quotes doubled); the field name is
// one of the query's own columns, written as a quoted identifier.
#include "platform/db/query.h"
#include "platform/db/value.h"

#include <QDialog>
#include <QStringList>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QWidget;
class QAction;
class QMenu;
class TDBGrid;

/// The search style passed to Open: grid only, or grid with the search bar.
enum pgStyle { pgSingle, pgWordSearch };

/// The search bar and grid shared by the search forms.
class TF_PesquisaBase : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaBase(QWidget* parent, const QStringList& operators);
    ~TF_PesquisaBase() override;

    /// The comparison part of a condition: LIKE patterns for "Contendo", "Iniciado", "Finalizado", otherwise
    /// the operator and the literal.
    static QString Predicado(const QString& operador, const QString& valor);

    /// The wrapped query (created on first use, on "Data_Base").
    db::Query& Query();

    QWidget* Panel1;
    QComboBox* ComboBox1;   // fields
    QComboBox* ComboBox2;   // operators
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    TDBGrid* DBGrid1;
    QWidget* ToolBar;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QMenu* PopupMenu1;  // the form's menu
    QAction* OK1;
    QAction* Cancela1;

protected:
    /// The search condition line for the current field, operator, text and letter-case mode.
    QString condicao() const;
    /// Replaces the text between the WHERE marker and the ORDER BY marker by the condition and reopens.
    void aplicaCondicao(const QStringList& extra = {});
    void fillFieldList(bool dropRowId, int defaultField, int defaultOperator);
    /// After a search: one row found confirms it (OK); two or more go back to the first row and end the
    /// handler with a silent abort.
    void fechaComUmaLinha();
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void gridEnter() { B_OK_click(); }
    void B_OK_click();

    std::unique_ptr<db::Query> query_;
};

class TF_PesquisaGlobal5 : public TF_PesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    int ResultField = 0;    // kept for callers; Open does not use them
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    QToolButton* B_Localiza;
    QToolButton* B_Tabela;
    QAction* Pesquisar1;
    QMenu* PopupMenu2;  // the search text's menu
    QAction* Localizar1;

    /// Shows the rows of SQL and returns field ResultField (1-based) of the row the user confirmed, or null when
    /// cancelled. DefaultField and DefaultOperator are 1-based positions in the field and operator lists.
    db::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                   const QString& OrderField = QString());

    void B_LocalizaClick();
    void Localizar1Click();
    void DBGrid1TitleClick(int column);

protected:
    void showEvent(QShowEvent* e) override;
};

class TF_PesquisaGlobal2 : public TF_PesquisaBase {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    int ResultField = 0;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    QToolButton* B_Pesquisa;

    /// As TF_PesquisaGlobal5::Open without an order field; ROWID is neither hidden nor removed, and a search
    /// never closes the form by itself.
    db::Value Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    void B_PesquisaClick();
    void DBGrid1TitleClick(int column);

protected:
    void showEvent(QShowEvent* e) override;
};

/// The search form whose caller prepares Query itself, with the parameter :WordSearch in its statement.
class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    int ResultField = 1;    // 1-based
    bool WordSearch = false;

    db::Query& Query();
    /// Shows the query; on OK returns field ResultField of the chosen row (and keeps all its fields).
    db::Value Open();
    /// A field of the chosen row by 1-based position (null when out of range).
    db::Value GetResults(int position) const;
    /// Title click: re-sorts the query by the column, ascending, then descending on a second click.
    void OrdenaGrid(int column);
    void Search();

    QWidget* Panel1;
    QLineEdit* Word_Search;
    QRadioButton* RadioButton1;  // "Conteúdo"
    QRadioButton* RadioButton2;  // "Iniciado por"
    QRadioButton* RadioButton3;  // "Finalizado por"
    TDBGrid* DBGrid1;
    QToolButton* B_OK;
    QToolButton* B_Cancela;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<db::Query> query_;
    std::vector<db::Value> Results;
};

/// The search form with optional multiple selection and an active/inactive filter; returns a string list.
class TF_PesquisaGlobal5Report : public TF_PesquisaBase {
    Q_OBJECT
public:
    struct TParametrosPesquisa {
        QString Sql;
        int ResultField = 1;
        int DefaultField = 2;
        int DefaultOperator = 3;
        QString nomeCampoAtivo;
        pgStyle Style = pgWordSearch;
        bool utilizaMultiplasSelecao = false;
        bool EscondeCheckAtivoInativo = false;
    };

    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);

    TParametrosPesquisa parametrosPesquisa;
    void LimpaParametros();
    /// The chosen values as texts, or nullptr when cancelled. The caller owns the list.
    std::unique_ptr<QStringList> Open();
    void Search();
    void SelecionarTodos();
    void DesmarcarTodos();
    void InverterSelecao();

    QToolButton* B_Localiza;
    QWidget* pnlMultiplasSelecao;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;
    QWidget* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;

protected:
    void showEvent(QShowEvent* e) override;
    /// A double click ticks the row of a multiple selection, then confirms.
    void DBGrid1DblClick();

private:
    void MontaSql();
    void setSel(int mode);  // 1 all, 0 none, -1 invert
    bool showAtivo_ = false;
};

extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
