/*
 * Runs modal lookup windows in which the user searches the rows of a statement and picks one, or
 * several in the report variant. TF_PesquisaBase builds the shared widgets and turns field,
 * operator and typed text into a WHERE line; TF_PesquisaGlobal stands apart and fills a statement
 * parameter instead. In the forms derived from the base, Open wraps the caller's statement, puts
 * marker lines after it and runs the dialog, and a search replaces the lines between the markers
 * and reopens the query. A search that must keep the window open can end in core::abort, so direct
 * callers have to expect that.
 */
#include "forms/base/pesquisa_global.h"
#include "forms/base/esc_popup.h"

#include "forms/base/db_controls.h"
#include "forms/base/sql_text.h"
#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// The bar must already have a QHBoxLayout ending in a stretch: the button goes in just before that
// last item, so buttons appear in the order they are created.
QToolButton* toolButton(QWidget* bar, const QString& name, const QString& caption, const QString& hint = {}) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(caption);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setMinimumSize(64, 30);
    // Clicking a button leaves the keyboard focus in the search text or the grid.
    b->setFocusPolicy(Qt::NoFocus);
    static_cast<QHBoxLayout*>(bar->layout())->insertWidget(bar->layout()->count() - 1, b);
    return b;
}

/// The tool bar of a search form with its OK and Cancel buttons; further buttons go before the spacer.
QWidget* okCancelBar(QWidget* form, QToolButton*& ok, QToolButton*& cancel) {
    auto* bar = new QWidget(form);
    bar->setObjectName("ToolBar1");
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 4, 4, 2);
    layout->addStretch(1);
    ok = toolButton(bar, "B_OK", "&OK");
    cancel = toolButton(bar, "B_Cancela", "&Cancela");
    return bar;
}

QAction* menuItem(QWidget* form, const QString& name, const QString& caption, const QKeySequence& key) {
    auto* a = new QAction(caption, form);
    a->setObjectName(name);
    a->setShortcut(key);
    form->addAction(a);
    return a;
}

// Restores the cursor in the destructor, because a search often leaves by an exception: a refused
// value, a database error or the abort after several rows.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

/// Reopens a query with new statement lines; when the database rejects them the old statement and rows are
/// put back and the failure passes on.
void reopenWith(db::Query& q, const QStringList& lines) {
    const QStringList old = q.sql();
    // Values are copied out by name and written back to the names found after setSql. A parameter
    // that the new text does not have is skipped.
    std::vector<std::pair<QString, db::Value>> kept;
    for (const db::Param& p : q.params()) kept.emplace_back(p.name, p.value);
    auto restoreParams = [&] {
        for (const auto& [name, value] : kept)
            if (db::Param* p = q.params().find(name)) p->set(value);
    };
    try {
        q.close();
        q.setSql(lines);
        restoreParams();
        q.open();
    } catch (...) {
        q.close();
        q.setSql(old);
        restoreParams();
        try {
            // A second failure is swallowed here, so that the rethrow below passes on the first
            // error, the one that explains why the new statement was rejected.
            q.open();
        } catch (...) {
        }
        throw;
    }
}

} // namespace

// ---------------------------------------------------------------- TF_PesquisaBase

TF_PesquisaBase::TF_PesquisaBase(QWidget* parent, const QStringList& operators) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Pesquisa "));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    ToolBar = okCancelBar(this, B_OK, B_Cancela);
    root->addWidget(ToolBar);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* p = new QHBoxLayout(Panel1);
    p->setContentsMargins(6, 4, 6, 4);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setMinimumWidth(160);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName("ComboBox2");
    // The order of this list matters: the defaultOperator given to fillFieldList is a 1-based
    // position in it, and the derived forms pass different orders.
    ComboBox2->addItems(operators);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName("Word_Search");
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName("RadioMaiuscula");
    // Upper case is the starting mode, so a text search ignores case until the user picks another
    // one.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName("RadioMinuscula");
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName("RadioIdentico");
    p->addWidget(ComboBox1);
    p->addWidget(ComboBox2);
    p->addWidget(Word_Search, 1);
    p->addWidget(RadioMaiuscula);
    p->addWidget(RadioMinuscula);
    p->addWidget(RadioIdentico);
    root->addWidget(Panel1);

    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    root->addWidget(DBGrid1, 1);

    // The form's menu. OK1 shows Enter, which confirms from the grid only (the search text has its own Enter).
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    OK1 = new QAction(QStringLiteral("OK"), this);
    OK1->setObjectName("OK1");
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    OK1->setShortcutContext(Qt::WidgetShortcut);
    Cancela1 = menuItem(this, "Cancela1", QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    PopupMenu1->addAction(OK1);
    PopupMenu1->addAction(Cancela1);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });

    ui::connectGuarded(B_OK, &QToolButton::clicked, this, [this](auto&&...) { accept(); });
    ui::connectGuarded(B_Cancela, &QToolButton::clicked, this, [this](auto&&...) { QDialog::reject(); });
    // The menu actions and the double click go through click(), so they do nothing while the
    // button is disabled and otherwise follow the same path as the mouse.
    ui::connectGuarded(OK1, &QAction::triggered, this, [this](auto&&...) { B_OK->click(); });
    ui::connectGuarded(Cancela1, &QAction::triggered, this, [this](auto&&...) {
        // An Escape that has just closed a popup, such as an open drop-down list, must not cancel
        // the whole form too.
        if (!escpopup::escClosedPopup()) B_Cancela->click();
    });
    escpopup::watch();
    DBGrid1->onDblClick = [this] { B_OK->click(); };
    DBGrid1->installEventFilter(this);
    Word_Search->installEventFilter(this);
    resize(640, 420);
}

TF_PesquisaBase::~TF_PesquisaBase() {
    // The query belongs to this class and is freed before the child widgets, so the grid must drop
    // it while both still exist.
    DBGrid1->setDataset(nullptr);
}

// The query is created on first use and bound to the grid at the same moment. Before that query_
// is null, which condicao() allows for because it reads the pointer directly.
db::Query& TF_PesquisaBase::Query() {
    if (!query_) {
        query_ = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
        query_->name = "Query";
        DBGrid1->setDataset(query_.get());
    }
    return *query_;
}

void TF_PesquisaBase::B_OK_click() { B_OK->click(); }

bool TF_PesquisaBase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == DBGrid1) {
            // Exceptions may not travel through Qt's event dispatch, so the call is guarded.
            // Returning true then keeps the key from the grid and from the dialog's default
            // button.
            ui::guarded([this] { gridEnter(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Builds the part after the column. The value is trimmed and quoted: "Iniciado" with " ana " gives
// LIKE 'ana%', and "=" gives = 'ana'. Other operators are copied into the statement as they are,
// so they must come from the operator list. The trailing blank lets more text follow.
QString TF_PesquisaBase::Predicado(const QString& operador, const QString& valor) {
    const QString v = valor.trimmed();
    if (operador == QStringLiteral("Contendo")) return "LIKE " + sqltext::quoteLiteral('%' + v + '%') + ' ';
    if (operador == QStringLiteral("Iniciado")) return "LIKE " + sqltext::quoteLiteral(v + '%') + ' ';
    if (operador == QStringLiteral("Finalizado")) return "LIKE " + sqltext::quoteLiteral('%' + v) + ' ';
    return operador + ' ' + sqltext::quoteLiteral(v) + ' ';
}

namespace {
enum class Comparacao { Texto, Numero, Data };

// Chooses how a column is compared. Types not named here, Unknown among them, compare as text, the
// one kind that follows the letter-case buttons.
Comparacao comparacaoDe(db::FieldType t) {
    switch (t) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
    case db::FieldType::Boolean: return Comparacao::Numero;
    case db::FieldType::Date:
    case db::FieldType::DateTime: return Comparacao::Data;
    default: return Comparacao::Texto;
    }
}

/// A number typed with a decimal point or a decimal comma, as an SQL number; refused with a message otherwise.
QString numeroDigitado(const QString& text) {
    QString v = text.trimmed();
    // A lone comma without a dot is the decimal separator, so "12,5" becomes 12.5. "1,234,567" and
    // "1.234,56" are left as typed and refused by the pattern below.
    if (!v.contains('.') && v.count(',') == 1) v.replace(',', '.');
    // The result goes into the statement without quotes, so this pattern is what limits it to an
    // optional minus, digits and one point.
    static const QRegularExpression re(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!re.match(v).hasMatch()) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("'%1' não é um valor numérico válido").arg(text.trimmed()));
        // Leaves by an exception after the message, so the caller never gets a value to build a
        // condition with.
        core::abort();
    }
    return v;
}

/// A date typed dd/mm/yyyy, as an ISO literal; refused with a message otherwise.
QString dataDigitada(const QString& text) {
    // One-digit days and months are accepted as well as two-digit ones; the year needs four
    // digits.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("d/M/yyyy"));
    if (!d.isValid()) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("'%1' não é uma data válida.").arg(text.trimmed()));
        core::abort();
    }
    return sqltext::quoteLiteral(d.toString(Qt::ISODate));
}
} // namespace

// Returns one complete "WHERE ..." line for the chosen field, operator and text. The field's type
// decides the form: numbers go in unquoted, dates as ISO literals, the rest as quoted text. It
// throws when a number or date cannot be read.
QString TF_PesquisaBase::condicao() const {
    QString text = Word_Search->text();
    const QString name = ComboBox1->currentText();
    const QString field = sqltext::quoteIdentifier(name);
    // The operator is one of the list's own items (the list accepts nothing else).
    QString op = ComboBox2->currentText();
    if (ComboBox2->findText(op) < 0) op = QStringLiteral("=");
    const bool padrao = op == QStringLiteral("Contendo") || op == QStringLiteral("Iniciado") ||
                        op == QStringLiteral("Finalizado");
    // Without a query, or with a name that is not among its fields, the comparison falls back to
    // text.
    const int f = query_ ? query_->fieldIndex(name) : -1;
    const Comparacao tipo = f >= 0 ? comparacaoDe(query_->fieldDef(f).type) : Comparacao::Texto;
    // Numbers and dates compare as numbers and dates whatever the letter-case mode; a pattern on a date reads
    // it as shown, dd/mm/yyyy.
    if (tipo == Comparacao::Numero) {
        if (padrao) return "WHERE " + field + ' ' + Predicado(op, text);
        // For example, "12,5" with >= on a numeric column compares that column with 12.5 unquoted,
        // so the order is numeric and not alphabetic.
        return "WHERE " + field + ' ' + op + ' ' + numeroDigitado(text) + ' ';
    }
    if (tipo == Comparacao::Data) {
        if (padrao) return "WHERE " + sqltext::dateAsShown(field) + ' ' + Predicado(op, text);
        // The typed side is a day without a time, so the column is passed through dateOnly to make
        // "=" match day against day.
        return "WHERE " + sqltext::dateOnly(field) + ' ' + op + ' ' + dataDigitada(text) + ' ';
    }
    QString operand = field;
    // Column and text are converted together; changing one side alone would miss rows. "ana" with
    // "Contendo" gives Upper(field) LIKE '%ANA%'. With "Idêntico" neither side is changed.
    if (RadioMaiuscula->isChecked()) {
        text = text.toUpper();
        operand = "Upper(" + field + ')';
    } else if (RadioMinuscula->isChecked()) {
        text = text.toLower();
        operand = "Lower(" + field + ')';
    }
    return "WHERE " + operand + ' ' + Predicado(op, text);
}

void TF_PesquisaBase::aplicaCondicao(const QStringList& extra) {
    db::Query& q = Query();
    QStringList lines = q.sql();
    // The last occurrence counts, as the wrapped statement comes first and may hold markers of its
    // own.
    int w = sqltext::lastMarkerLine(lines, sqltext::kWhereMarker);
    const int o = sqltext::lastMarkerLine(lines, sqltext::kOrderByMarker);
    if (w >= 0 && o > w) lines.erase(lines.begin() + w, lines.begin() + o);
    // Without a WHERE marker the condition goes before the ORDER BY marker, or at the end when
    // that is missing too.
    if (w < 0) w = o >= 0 ? o : int(lines.size());
    // The marker is written back for the next search to find. condicao() runs before the query is
    // touched, so a refused number or date leaves the present rows on screen.
    QStringList insert{sqltext::kWhereMarker, condicao()};
    insert << extra;
    for (int i = 0; i < insert.size(); ++i) lines.insert(w + i, insert[i]);
    reopenWith(q, lines);
}

// Decides what follows a search. One row is the answer and confirms the form; two or more go to
// the first row and abort, so the caller's remaining steps are skipped; with no rows it simply
// returns.
void TF_PesquisaBase::fechaComUmaLinha() {
    db::Query& q = Query();
    const int n = q.recordCount();
    if (n == 1) {
        B_OK->click();
    } else if (n >= 2) {
        q.first();
        core::abort();
    }
}

// The query must be open, as the names come from its fields. Both defaults are 1-based, and 0
// leaves the list without a selection.
void TF_PesquisaBase::fillFieldList(bool dropRowId, int defaultField, int defaultOperator) {
    db::Query& q = Query();
    ComboBox1->clear();
    for (int i = 0; i < q.fieldCount(); ++i) ComboBox1->addItem(q.fieldDef(i).name);
    // Selected while ROWID is still listed, so the position counts it: with ROWID, CODIGO, NOME a
    // default of 2 is CODIGO, which stays selected when ROWID goes.
    ComboBox1->setCurrentIndex(defaultField - 1);
    if (dropRowId) {
        for (int i = ComboBox1->count() - 1; i >= 0; --i)
            if (ComboBox1->itemText(i).compare("ROWID", Qt::CaseInsensitive) == 0) {
                ComboBox1->removeItem(i);
                break;
            }
    }
    ComboBox2->setCurrentIndex(defaultOperator - 1);
}

// ---------------------------------------------------------------- TF_PesquisaGlobal5

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : TF_PesquisaBase(parent, {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}) {
    setObjectName("F_PesquisaGlobal5");
    B_Localiza = toolButton(ToolBar, "B_Localiza", "&Localizar", QStringLiteral("Localiza um registro"));
    // The button follows the text: textChanged below enables it when there is something to search.
    // Enter and F3 call the search directly and do not depend on it.
    B_Localiza->setEnabled(false);
    B_Tabela = toolButton(ToolBar, "B_Tabela", "&Tabela");
    B_Tabela->hide();
    Pesquisar1 = menuItem(this, "Pesquisar1", QStringLiteral("&Localizar"), QKeySequence(Qt::Key_F3));
    PopupMenu1->insertAction(OK1, Pesquisar1);
    // The search text's menu: Enter there searches and moves on to the grid.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    Localizar1 = new QAction(QStringLiteral("Localizar"), this);
    Localizar1->setObjectName("Localizar1");
    Localizar1->setShortcut(QKeySequence(Qt::Key_Return));
    Localizar1->setShortcutContext(Qt::WidgetShortcut);
    PopupMenu2->addAction(Localizar1);
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu2->popup(Word_Search->mapToGlobal(p)); });
    ui::connectGuarded(Localizar1, &QAction::triggered, this, [this](auto&&...) { Localizar1Click(); });
    ui::connectGuarded(B_Localiza, &QToolButton::clicked, this, [this](auto&&...) { B_LocalizaClick(); });
    // F3 searches as Enter does, also with an empty text (which brings every row back).
    ui::connectGuarded(Pesquisar1, &QAction::triggered, this, [this](auto&&...) { B_LocalizaClick(); });
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& t) { B_Localiza->setEnabled(!t.isEmpty()); });
    connect(Word_Search, &QLineEdit::returnPressed, Localizar1, &QAction::trigger);
    DBGrid1->onTitleClick = [this](int column) { DBGrid1TitleClick(column); };
}

// Runs the lookup and returns field ResultField_ (1-based) of the chosen row, or an empty Value
// when the user cancels, no row is left or the position is out of range. SQL must be a single
// SELECT without a closing semicolon, since it is placed inside parentheses.
db::Value TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField_, int DefaultField, int DefaultOperator,
                                   pgStyle Style, const QString& OrderField) {
    db::Query& q = Query();
    q.close();
    // Wrapping lets a search condition name the result's columns, aliases included, without
    // touching the caller's own WHERE. The markers show where later conditions and orderings
    // belong.
    QStringList lines{"SELECT * FROM (", SQL, ")", sqltext::kWhereMarker, sqltext::kOrderByMarker};
    if (!OrderField.trimmed().isEmpty()) lines << "ORDER BY " + sqltext::quoteIdentifier(OrderField.trimmed());
    q.setSql(lines);
    // Closes the query on each way out, exceptions included. The returned value is read before
    // this destructor runs.
    struct CloseAfter {
        db::Query& q;
        ~CloseAfter() { q.close(); }
    } closeAfter{q};
    q.open();
    DBGrid1->resizeColumnsToContents();
    // The last search text stays; the show handler selects it, so typing replaces it.
    if (Style == pgWordSearch) {
        B_Localiza->show();
        Panel1->show();
        Pesquisar1->setEnabled(true);
        fillFieldList(true, DefaultField, DefaultOperator);
        // The tag tells showEvent where the focus goes: 1 for the search text, 0 for the grid.
        setProperty("tag", 1);
    } else {
        B_Localiza->hide();
        Panel1->hide();
        Pesquisar1->setEnabled(false);
        setProperty("tag", 0);
    }
    const int result = ui::execModal(*this);
    if (result != QDialog::Accepted || !q.active() || q.isEmpty()) return db::Value();
    const int f = ResultField_ - 1;
    if (f < 0 || f >= q.fieldCount()) return db::Value();
    return q.value(f);
}

// The form is reused between calls, so the focus is set again at each showing. Selecting the old
// text lets typing replace it.
void TF_PesquisaGlobal5::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (property("tag").toInt() == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal5::B_LocalizaClick() {
    WaitCursor wait;
    aplicaCondicao();
    fechaComUmaLinha();
}

void TF_PesquisaGlobal5::Localizar1Click() {
    // A search with several rows ends in a silent abort before the focus moves.
    B_LocalizaClick();
    // A single row has already confirmed and hidden the form by now, so the grid takes the focus
    // just when no rows were found.
    if (isVisible()) DBGrid1->setFocus();
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int column) {
    DBGrid1->sortByColumn(column, sqltext::WhereMarker::Never);
}

// ---------------------------------------------------------------- TF_PesquisaGlobal2

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : TF_PesquisaBase(parent, {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}) {
    setObjectName("F_PesquisaGlobal2");
    // This variant shows ROWID in the grid and, through the false passed to fillFieldList, keeps
    // it among the search fields.
    DBGrid1->HideRowId = false;
    B_Pesquisa = toolButton(ToolBar, "B_Pesquisa", "&Pesquisar");
    ui::connectGuarded(B_Pesquisa, &QToolButton::clicked, this, [this](auto&&...) { B_PesquisaClick(); });
    ui::connectGuarded(Word_Search, &QLineEdit::returnPressed, this, [this](auto&&...) { B_Pesquisa->click(); });
    DBGrid1->onTitleClick = [this](int column) { DBGrid1TitleClick(column); };
}

// Works as TF_PesquisaGlobal5::Open does, but takes no initial ordering. The position is 1-based
// here too, and an empty Value stands for no choice.
db::Value TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField_, int DefaultField, int DefaultOperator,
                                   pgStyle Style) {
    db::Query& q = Query();
    q.close();
    q.setSql(QStringList{"SELECT * FROM (", SQL, ")", sqltext::kWhereMarker, sqltext::kOrderByMarker});
    struct CloseAfter {
        db::Query& q;
        ~CloseAfter() { q.close(); }
    } closeAfter{q};
    q.open();
    DBGrid1->resizeColumnsToContents();
    const bool bar = Style == pgWordSearch;
    Panel1->setVisible(bar);
    B_Pesquisa->setVisible(bar);
    if (bar) fillFieldList(false, DefaultField, DefaultOperator);
    setProperty("tag", bar ? 1 : 0);
    const int result = ui::execModal(*this);
    if (result != QDialog::Accepted || !q.active() || q.isEmpty()) return db::Value();
    const int f = ResultField_ - 1;
    return f >= 0 && f < q.fieldCount() ? q.value(f) : db::Value();
}

void TF_PesquisaGlobal2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Open hides the panel holding the text when the style has no word search, so its visibility
    // is enough to choose the focus.
    if (Word_Search->isVisible() && Word_Search->isEnabled()) Word_Search->setFocus();
    else DBGrid1->setFocus();
}

// A single row does not close this form: the result stays in the grid until the user confirms.
void TF_PesquisaGlobal2::B_PesquisaClick() {
    WaitCursor wait;
    aplicaCondicao();
}

void TF_PesquisaGlobal2::DBGrid1TitleClick(int column) {
    DBGrid1->sortByColumn(column, sqltext::WhereMarker::Never);
}

// ---------------------------------------------------------------- TF_PesquisaGlobal

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent) {
    setObjectName("F_PesquisaGlobal");
    setWindowTitle(QStringLiteral("Pesquisa "));
    auto* root = new QVBoxLayout(this);
    root->addWidget(okCancelBar(this, B_OK, B_Cancela));
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    auto* p = new QHBoxLayout(Panel1);
    p->addWidget(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1));
    RadioButton1 = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton3 = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioButton3->setObjectName("RadioButton3");
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName("Word_Search");
    p->addWidget(RadioButton1);
    p->addWidget(RadioButton2);
    p->addWidget(RadioButton3);
    p->addWidget(Word_Search, 1);
    root->addWidget(Panel1);
    DBGrid1 = new TDBGrid(this);
    DBGrid1->setObjectName("DBGrid1");
    root->addWidget(DBGrid1, 1);
    ui::connectGuarded(B_OK, &QToolButton::clicked, this, [this](auto&&...) { accept(); });
    ui::connectGuarded(B_Cancela, &QToolButton::clicked, this, [this](auto&&...) { reject(); });
    ui::connectGuarded(Word_Search, &QLineEdit::returnPressed, this, [this](auto&&...) { Search(); });
    DBGrid1->onDblClick = [this] { B_OK->click(); };
    DBGrid1->onTitleClick = [this](int column) { OrdenaGrid(column); };
    resize(640, 420);
}

TF_PesquisaGlobal::~TF_PesquisaGlobal() { DBGrid1->setDataset(nullptr); }

db::Query& TF_PesquisaGlobal::Query() {
    if (!query_) {
        query_ = std::make_unique<db::Query>(QStringLiteral("Data_Base"));
        query_->name = "Query";
        DBGrid1->setDataset(query_.get());
    }
    return *query_;
}

// Reopens the query at each showing, so the rows are current. The statement has to be set before
// Open; an error while opening is handled inside the guard and does not escape into Qt.
void TF_PesquisaGlobal::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::guarded([this] {
        Word_Search->clear();
        Panel1->setVisible(WordSearch);
        db::Query& q = Query();
        q.close();
        q.open();
    });
}

// Keeps the whole chosen row in Results, so that after the return the caller can read other fields
// with GetResults. Results is emptied first, which means a cancelled run leaves nothing from the
// one before. The query is not closed here.
db::Value TF_PesquisaGlobal::Open() {
    Results.clear();
    const int result = ui::execModal(*this);
    db::Query& q = Query();
    if (result != QDialog::Accepted || !q.active() || q.isEmpty()) return db::Value();
    for (int i = 0; i < q.fieldCount(); ++i) Results.push_back(q.value(i));
    return GetResults(ResultField);
}

// Positions are 1-based, so 2 reads Results[1]; 0, negative or too large positions give an empty
// Value.
db::Value TF_PesquisaGlobal::GetResults(int position) const {
    if (position < 1 || position > int(Results.size())) return db::Value();
    return Results[std::size_t(position - 1)];
}

// The statement must have a parameter named WordSearch and compare it with upper-case data. "ana"
// is sent as %ANA%, ANA% or %ANA by mode, and an empty text leaves just the wildcards.
void TF_PesquisaGlobal::Search() {
    const QString t = Word_Search->text().trimmed().toUpper();
    QString pattern = '%' + t + '%';
    if (RadioButton2->isChecked()) pattern = t + '%';
    else if (RadioButton3->isChecked()) pattern = '%' + t;
    db::Query& q = Query();
    q.close();
    q.paramByName("WordSearch").set(db::Value(pattern));
    q.open();
}

// Sorts by the clicked column by rewriting the statement: the text is cut at the first "where" and
// the first "order by" into head, condition and ordering, then joined again with a new ordering.
void TF_PesquisaGlobal::OrdenaGrid(int column) {
    db::Query& q = Query();
    const QString field = sqltext::quoteIdentifier(DBGrid1->fieldNameOf(column));
    const QString text = q.sqlText();
    const QString lower = text.toLower();
    const int w = lower.indexOf("where");
    const int o = lower.indexOf("order by");
    int headEnd = text.size();
    if (w >= 0) headEnd = w;
    if (o >= 0 && o < headEnd) headEnd = o;
    const QString head = text.left(headEnd);
    QString cond;
    // 5 is the length of "where", and the 8 below that of "order by". The condition ends at the
    // ordering, or at the end of the text if there is none.
    if (w >= 0) cond = text.mid(w + 5, (o > w ? o : text.size()) - (w + 5)).trimmed();
    const QString oldOrder = o >= 0 ? text.mid(o + 8).trimmed() : QString();
    QString rebuilt = head;
    if (!cond.isEmpty()) rebuilt += " where " + cond;
    // The comment written after the direction records the state. A first click on a column gives
    // ASC, a second finds that text and gives DESC, a third gives ASC again. An ordering that is
    // the bare field name is dropped instead.
    if (oldOrder != field) {
        const bool wasAsc = text.contains(" order by " + field + " ASC /* ORDER ASC */", Qt::CaseInsensitive);
        rebuilt += " order by " + field + (wasAsc ? " DESC /* ORDER DESC */" : " ASC /* ORDER ASC */");
    }
    try {
        // On failure reopenWith has already tried to bring back the old statement and rows, so a
        // message is enough here.
        reopenWith(q, rebuilt.split('\n'));
    } catch (const std::exception&) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Erro no filtro!"));
        core::abort();
    }
}

// ---------------------------------------------------------------- TF_PesquisaGlobal5Report

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent)
    : TF_PesquisaBase(parent, {"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}) {
    setObjectName("F_PesquisaGlobal5Report");
    B_Localiza = toolButton(ToolBar, "B_Localiza", "&Localizar", QStringLiteral("Localiza um registro"));
    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName("pnlMultiplasSelecao");
    auto* m = new QHBoxLayout(pnlMultiplasSelecao);
    m->addStretch(1);
    b_SelecionarTodos = toolButton(pnlMultiplasSelecao, "b_SelecionarTodos", QStringLiteral("Selecionar todos"));
    b_DesmarcarTodos = toolButton(pnlMultiplasSelecao, "b_DesmarcarTodos", QStringLiteral("Desmarcar todos"));
    b_InverterSelecao = toolButton(pnlMultiplasSelecao, "b_InverterSelecao", QStringLiteral("Inverter seleção"));
    pnlAtivo = new QWidget(this);
    pnlAtivo->setObjectName("pnlAtivo");
    auto* a = new QHBoxLayout(pnlAtivo);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName("chkAtivos");
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName("chkInativos");
    a->addWidget(chkAtivos);
    a->addWidget(chkInativos);
    a->addStretch(1);
    auto* root = static_cast<QVBoxLayout*>(layout());
    // Both go in at index 2, below the tool bar and the search panel. The second insertion pushes
    // the first down, so the selection buttons end up above the active filter and the grid.
    root->insertWidget(2, pnlAtivo);
    root->insertWidget(2, pnlMultiplasSelecao);
    DBGrid1->onDblClick = [this] { DBGrid1DblClick(); };
    // A selected row in white on dark blue; with the active filter shown, inactive rows in red.
    QPalette pal = DBGrid1->palette();
    pal.setColor(QPalette::Highlight, QColor(10, 36, 106));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    DBGrid1->setPalette(pal);
    // Asked per row while painting. A value other than "1" in the active column counts as
    // inactive, an empty one included; without the filter or the column the text is black.
    DBGrid1->datasetModel()->rowColor = [this](int row) {
        if (!showAtivo_) return QColor(Qt::black);
        db::Query& q = Query();
        const int f = q.fieldIndex(parametrosPesquisa.nomeCampoAtivo);
        return f >= 0 && q.valueAt(row, f).toString() != "1" ? QColor(Qt::red) : QColor(Qt::black);
    };
    ui::connectGuarded(B_Localiza, &QToolButton::clicked, this, [this](auto&&...) { Search(); });
    ui::connectGuarded(Word_Search, &QLineEdit::returnPressed, this, [this](auto&&...) { Search(); });
    // clicked comes from the user and not from setChecked, so Open can reset the boxes without
    // starting a search.
    ui::connectGuarded(chkAtivos, &QCheckBox::clicked, this, [this](auto&&...) { Search(); });
    ui::connectGuarded(chkInativos, &QCheckBox::clicked, this, [this](auto&&...) { Search(); });
    ui::connectGuarded(b_SelecionarTodos, &QToolButton::clicked, this, [this](auto&&...) { SelecionarTodos(); });
    ui::connectGuarded(b_DesmarcarTodos, &QToolButton::clicked, this, [this](auto&&...) { DesmarcarTodos(); });
    ui::connectGuarded(b_InverterSelecao, &QToolButton::clicked, this, [this](auto&&...) { InverterSelecao(); });
    LimpaParametros();
}

void TF_PesquisaGlobal5Report::LimpaParametros() { parametrosPesquisa = TParametrosPesquisa(); }

// Starts again from the caller's statement with empty markers, dropping the previous condition.
// The alias T lets its columns be selected as T.*.
void TF_PesquisaGlobal5Report::MontaSql() {
    db::Query& q = Query();
    q.close();
    q.setCachedUpdates(false);
    q.setCachedUpdates(true);  // the selection flags are edited in memory only
    q.setSql(QStringList{"SELECT T.*  FROM (", parametrosPesquisa.Sql, ") T ", sqltext::kWhereMarker,
                         sqltext::kOrderByMarker});
    q.open();
}

// Takes its settings from parametrosPesquisa, to be filled before each call. Returns null when
// cancelled and an empty list when there are no rows. With multiple selection it returns the
// result field of the marked rows, otherwise the fields of the current row in order.
std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open() {
    // Runs on every exit, after the list is built, and wipes the settings so that they do not
    // reach the next call. p below refers to the same object and is not used after that.
    struct Cleanup {
        TF_PesquisaGlobal5Report* f;
        ~Cleanup() {
            f->LimpaParametros();
            f->Query().close();
        }
    } cleanup{this};
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multi = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multi);
    // Without a given name, ATIVO is taken as the active column when the statement's text contains
    // that word in upper or lower case.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains("ATIVO")) p.nomeCampoAtivo = "ATIVO";
    showAtivo_ = !p.nomeCampoAtivo.isEmpty();
    pnlAtivo->setVisible(showAtivo_);
    chkAtivos->setVisible(showAtivo_ && !p.EscondeCheckAtivoInativo);
    chkInativos->setVisible(showAtivo_ && !p.EscondeCheckAtivoInativo);
    // The query has to be open before the field list is filled, since the names come from it.
    MontaSql();
    Panel1->show();
    fillFieldList(false, p.DefaultField, p.DefaultOperator);
    // The active column, and the selection flag, are not search fields.
    if (showAtivo_) {
        // MatchFixedString compares without regard to case, so the name's spelling in the settings
        // need not match the column's.
        const int i = ComboBox1->findText(p.nomeCampoAtivo, Qt::MatchFixedString);
        if (i >= 0) ComboBox1->removeItem(i);
        if (db::Dataset* ds = &Query(); ds->fieldIndex(p.nomeCampoAtivo) >= 0)
            ds->fieldDef(ds->fieldIndex(p.nomeCampoAtivo)).visible = false;
    }
    if (multi) {
        const int i = ComboBox1->findText("SEL", Qt::MatchFixedString);
        if (i >= 0) ComboBox1->removeItem(i);
        if (Query().fieldIndex("SEL") >= 0) Query().fieldDef(Query().fieldIndex("SEL")).displayLabel = QString(" ");
    }
    setProperty("tag", 1);
    // The first search runs before the window is shown: a result of one row is the answer at once. (Confirming
    // from inside the show step would close the window before its modal loop starts, and the loop would never
    // end.)
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // The form is reused, and an Accepted left from the last call would be taken below as an
    // immediate answer.
    setResult(QDialog::Rejected);
    try {
        // Several rows end in an abort, which here just means that the window must be shown. Other
        // errors pass on to the caller.
        Search();
    } catch (const core::Abort&) {
    }
    const int result = this->result() == QDialog::Accepted ? int(QDialog::Accepted) : ui::execModal(*this);
    if (result != QDialog::Accepted) return nullptr;
    auto list = std::make_unique<QStringList>();
    db::Query& q = Query();
    if (!q.active() || q.isEmpty()) return list;
    // With a single row there is nothing to mark, so it is returned whole, field by field, even in
    // multiple selection.
    if (multi && q.recordCount() != 1) {
        const int sel = q.fieldIndex("SEL");
        const int f = p.ResultField;  // 0-based position, as the selection flag comes first
        for (int r = 0; r < q.recordCount(); ++r)
            if (sel >= 0 && q.valueAt(r, sel).toString() == "1" && f >= 0 && f < q.fieldCount())
                *list << q.valueAt(r, f).toString();
    } else {
        for (int i = 0; i < q.fieldCount(); ++i) *list << q.value(i).toString();
    }
    return list;
}

void TF_PesquisaGlobal5Report::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (property("tag").toInt() == 1) Word_Search->setFocus();
    else DBGrid1->setFocus();
}

void TF_PesquisaGlobal5Report::Search() {
    // With both boxes off no row could qualify, so the search is refused and the earlier result
    // stays as it was.
    if (showAtivo_ && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    // Rebuilding from the original statement also closes and reopens the query before the
    // condition is added.
    MontaSql();
    QStringList extra;
    if (showAtivo_) {
        const QString col = sqltext::quoteIdentifier(parametrosPesquisa.nomeCampoAtivo);
        // These lines follow the WHERE line, so they start with AND. With both boxes on, an empty
        // line is added and the rows are not filtered.
        if (chkAtivos->isChecked() && !chkInativos->isChecked()) extra << " AND " + col + " = 1 ";
        else if (!chkAtivos->isChecked() && chkInativos->isChecked()) extra << " AND " + col + " = 0 ";
        else extra << QString();
    }
    aplicaCondicao(extra);
    fechaComUmaLinha();
}

void TF_PesquisaGlobal5Report::DBGrid1DblClick() {
    db::Query& q = Query();
    if (!q.active() || q.isEmpty()) return;
    if (parametrosPesquisa.utilizaMultiplasSelecao && q.fieldIndex("SEL") >= 0) {
        // The double-clicked row is marked before confirming, so Open's list holds it together
        // with the rows marked earlier.
        q.edit();
        q.fieldByName("SEL").setValue(db::Value(1));
        q.post();
    }
    B_OK->click();
}

// Walks the rows and writes the SEL flag: mode 1 marks, 0 clears and another value inverts, so
// that "1" becomes 0 and the rest 1. It does nothing without rows or without a SEL column.
void TF_PesquisaGlobal5Report::setSel(int mode) {
    db::Query& q = Query();
    if (!q.active() || q.isEmpty() || q.fieldIndex("SEL") < 0) return;
    // The walk moves the current row to the end. The position is kept and restored afterwards, and
    // the controls are off meanwhile so the grid does not follow each step.
    const int keep = q.recNo();
    q.disableControls();
    q.first();
    while (!q.eof()) {
        const bool on = q.fieldByName("SEL").asString() == "1";
        q.edit();
        q.fieldByName("SEL").setValue(db::Value(mode == 1 ? 1 : mode == 0 ? 0 : (on ? 0 : 1)));
        q.post();
        q.next();
    }
    q.enableControls();
    q.moveTo(keep);
}

void TF_PesquisaGlobal5Report::SelecionarTodos() { setSel(1); }
void TF_PesquisaGlobal5Report::DesmarcarTodos() { setSel(0); }
void TF_PesquisaGlobal5Report::InverterSelecao() { setSel(-1); }
