/*
 * Lets the user build a WHERE clause row by row and puts it into the caller's query. The criteria
 * live in Q_Criterio; the row widgets are a view that rebuildRows fills from it and that writes
 * back through writeRow, with rebuilding_ breaking the circle between the two. Filtro drives a
 * run: it collects the field names, shows the dialog, cuts the old statement at its marker lines,
 * adds the lines from MontaCriterios, tries the result on a second query and only then replaces
 * the caller's statement. OK tells the caller whether the new statement was opened.
 */
#include "forms/base/filtro_global2.h"

#include "forms/base/sql_text.h"
#include "platform/core/errors.h"
#include "platform/ui/guard.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These values are used as field indexes of Q_Criterio, so their order must match the addField
// calls in the constructor.
enum Col { CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2 };

// Filtro compares the text of a caught error with this constant to tell a bad criterion from other
// failures, so it must be thrown unchanged.
const QString kErroCriterio = QStringLiteral("Erro no Critério de Seleção!");

[[noreturn]] void criterioInvalido() { throw core::Error(kErroCriterio); }

enum class Kind { Text, Date, Number, Unknown };

Kind kindOf(db::FieldType t) {
    switch (t) {
    case db::FieldType::Text: return Kind::Text;
    case db::FieldType::Date:
    case db::FieldType::DateTime: return Kind::Date;
    // A computed column of an empty result has no type: the value decides.
    case db::FieldType::Unknown: return Kind::Unknown;
    // Types not named above count as numbers, so their values have to pass isNumber.
    default: return Kind::Number;
    }
}

// Decides what may enter the statement without quotes: -3.25 passes, while 1,5 and +2 and 1e3 and
// an empty text do not.
bool isNumber(const QString& value) {
    // Digits, an optional leading minus and an optional decimal point (1.5, 1., .5).
    static const QRegularExpression re(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return re.match(value).hasMatch();
}

/// A date typed "dd/mm/yyyy" as the ISO literal the database compares with its stored dates.
QString dateLiteral(const QString& value, db::FieldType type) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    const auto m = re.match(value);
    const QDate d = m.hasMatch() ? QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()) : QDate();
    // Text that does not fit the pattern leaves a null date, so it takes the same way out as an
    // impossible day such as 31/02/2024.
    if (!d.isValid()) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
        core::abort();
    }
    // 5/3/2024 gives 2024-03-05, and for a DateTime field 2024-03-05 00:00:00.
    QString iso = d.toString(QStringLiteral("yyyy-MM-dd"));
    if (type == db::FieldType::DateTime) iso += QStringLiteral(" 00:00:00");
    return sqltext::quoteLiteral(iso);
}

QString numberLiteral(const QString& value) {
    if (!isNumber(value)) criterioInvalido();
    return value;
}

QString literal(const QString& value, db::FieldType type) {
    switch (kindOf(type)) {
    case Kind::Text: return sqltext::quoteLiteral(value);
    case Kind::Date: return dateLiteral(value, type);
    case Kind::Number: return numberLiteral(value);
    // Without a known type, 10 stays a bare number and 10a becomes quoted text.
    case Kind::Unknown: return isNumber(value) ? value : sqltext::quoteLiteral(value);
    }
    return QString();
}

/// The elements of an IN list: separated by commas outside quotes; a quoted element keeps its commas and reads a
/// doubled quote as one. Unquoted elements are trimmed. A malformed list fails.
QStringList lexInList(const QString& text) {
    QStringList items;
    int i = 0;
    const int n = text.size();
    // Each turn reads one element and stops at the comma behind it or at the end. The text 'a,b',
    // c gives two elements: a,b and c.
    for (;;) {
        while (i < n && text[i].isSpace()) ++i;
        QString item;
        if (i < n && text[i] == '\'') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (text[i] == '\'') {
                    // In 'd''agua' the quote after the d is followed by another, so one quote is
                    // kept, both are skipped and the element goes on.
                    if (i + 1 < n && text[i + 1] == '\'') {
                        item += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                item += text[i++];
            }
            if (!closed) criterioInvalido();
            while (i < n && text[i].isSpace()) ++i;
            // Only blanks may stand between the closing quote and the comma, so 'a' b fails.
            if (i < n && text[i] != ',') criterioInvalido();
        } else {
            const int start = i;
            while (i < n && text[i] != ',') {
                if (text[i] == '\'') criterioInvalido();
                ++i;
            }
            item = text.mid(start, i - start).trimmed();
            // Catches an empty list as well as two commas in a row, as in 1,,2.
            if (item.isEmpty()) criterioInvalido();
        }
        items << item;
        if (i >= n) break;
        ++i;  // the comma
        if (i >= n) criterioInvalido();  // a trailing comma
    }
    return items;
}

// The name is both the text shown in the combo box and the one stored in the criterion; sql is
// what stands between the field and its value.
struct Operador {
    const char* name;
    const char* sql;
};
// Three names share LIKE and differ only in where MontaCriterios puts the percent sign. A new
// entry appears in the combo box by itself, but it gets a single literal as its value unless
// MontaCriterios has a branch for it.
const Operador kOperadores[] = {
    {"CONTENDO", "LIKE"}, {"DENTRO", "IN"},  {"DIFERENTE", "<>"}, {"ENTRE", "BETWEEN"},
    {"FINALIZADO", "LIKE"}, {"IGUAL", "="}, {"INICIADO", "LIKE"}, {"MAIOR", ">"},
    {"MAIOR IGUAL", ">="}, {"MENOR", "<"},  {"MENOR IGUAL", "<="}, {"NULO", "IS NULL"},
};

} // namespace

const QStringList& TF_FiltroGlobal2::operadores() {
    static const QStringList list = [] {
        QStringList l;
        for (const Operador& o : kOperadores) l << QString::fromLatin1(o.name);
        return l;
    }();
    return list;
}

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* parent) : QDialog(parent) {
    setObjectName("F_FiltroGlobal2");
    setWindowTitle(QStringLiteral("Filtro"));
    Q_Criterio.name = "Q_Criterio";
    for (const char* f : {"CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"}) Q_Criterio.addField(f, db::FieldType::Text);
    Q_Criterio.setCachedUpdates(true);
    Q_Criterio.createDataset();
    Q_Criterio.afterInsert = [this](db::Dataset&) { Q_CriterioAfterInsert(); };

    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Critério de Seleção"), this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    root->addWidget(title);
    auto* header = new QHBoxLayout();
    header->addSpacing(60);
    header->addWidget(new QLabel(QStringLiteral("Campo"), this), 2);
    header->addWidget(new QLabel(QStringLiteral("Operador"), this), 1);
    header->addWidget(new QLabel(QStringLiteral("Valor"), this), 3);
    root->addLayout(header);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("DBCtrlGrid1");
    scroll->setWidgetResizable(true);
    auto* rowsHost = new QWidget(scroll);
    rowsLayout_ = new QVBoxLayout(rowsHost);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last: rebuildRows inserts each row before it, which keeps the rows
    // together at the top.
    rowsLayout_->addStretch(1);
    scroll->setWidget(rowsHost);
    scroll->setMinimumHeight(8 * 30);
    root->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    auto makeButton = [&](const char* name, const QString& caption) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(caption);
        b->setMinimumSize(64, 28);
        buttons->addWidget(b);
        return b;
    };
    B_Insere = makeButton("B_Insere", QStringLiteral("+"));
    B_Insere->setToolTip(QStringLiteral("Inserir critério"));
    B_Remove = makeButton("B_Remove", QStringLiteral("−"));
    B_Remove->setToolTip(QStringLiteral("Excluir critério"));
    buttons->addStretch(1);
    B_OK = makeButton("B_OK", QStringLiteral("&OK"));
    B_Cancela = makeButton("B_Cancela", QStringLiteral("&Cancela"));
    root->addLayout(buttons);

    ui::connectGuarded(B_OK, &QToolButton::clicked, this, [this](auto&&...) {
        // A value still being typed counts: every edit writes its text before the dialog closes.
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            // isModified is true only for text the user typed, because setText resets it; rows
            // that were merely displayed are not written.
            if (rows_[r].valor1->isModified()) writeRow(int(r), VALOR1, rows_[r].valor1->text());
            if (rows_[r].valor2->isModified()) writeRow(int(r), VALOR2, rows_[r].valor2->text());
        }
        accept();
    });
    ui::connectGuarded(B_Cancela, &QToolButton::clicked, this, [this](auto&&...) { reject(); });
    ui::connectGuarded(B_Insere, &QToolButton::clicked, this, [this](auto&&...) {
        Q_Criterio.append();
        // Posting at once keeps the dataset from staying in insert state while the user works in
        // another row. The defaults have been filled in by Q_CriterioAfterInsert during append.
        Q_Criterio.post();
    });
    ui::connectGuarded(B_Remove, &QToolButton::clicked, this, [this](auto&&...) {
        if (!Q_Criterio.active() || Q_Criterio.isEmpty()) return;
        // The criterion whose controls hold the dialog's focus widget (kept also while the dialog is not the
        // active window), else the one whose controls last had the focus; without one, the dataset's current row.
        int row = rowOf(focusWidget());
        if (row < 0) row = focusedRow_;
        if (row >= 0 && row < Q_Criterio.recordCount()) Q_Criterio.moveTo(row);
        Q_Criterio.remove();
        // The rows below have moved up, so the remembered index would now mean another criterion.
        focusedRow_ = -1;
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only a move into a row is remembered; a move to a button or out of the window keeps the
        // last row.
        if (const int row = rowOf(now); row >= 0) focusedRow_ = row;
    });
    observer_ = Q_Criterio.addObserver([this](db::Dataset::Event e, int) {
        if (e == db::Dataset::Event::DataChanged || e == db::Dataset::Event::Opened ||
            e == db::Dataset::Event::Closed)
            rebuildRows();
    });
    resize(720, 380);
}

// The observer captures this form, so it is detached before the form's parts go away.
TF_FiltroGlobal2::~TF_FiltroGlobal2() { Q_Criterio.removeObserver(observer_); }

// Gives -1 for a null widget or one outside the rows; isAncestorOf matches at any depth inside a
// row.
int TF_FiltroGlobal2::rowOf(const QWidget* w) const {
    for (std::size_t r = 0; w && r < rows_.size(); ++r)
        if (rows_[r].row->isAncestorOf(w)) return int(r);
    return -1;
}

// Runs inside append, before the post. CampoDefault is the first field of the filtered query, set
// by Filtro before the dialog opens.
void TF_FiltroGlobal2::Q_CriterioAfterInsert() {
    Q_Criterio.setValue(CONECTOR, db::Value("E"));
    Q_Criterio.setValue(OPERADOR, db::Value("IGUAL"));
    Q_Criterio.setValue(CAMPO, db::Value(CampoDefault));
}

void TF_FiltroGlobal2::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    rebuildRows();
}

// Stores one cell and posts it at once, with an empty text becoming null. Nothing is written while
// the widgets are being filled, since the value then comes from the dataset, nor for a row that no
// longer exists.
void TF_FiltroGlobal2::writeRow(int row, int field, const QString& value) {
    if (rebuilding_) return;
    if (row >= Q_Criterio.recordCount()) return;
    Q_Criterio.moveTo(row);
    Q_Criterio.edit();
    Q_Criterio.setValue(field, value.isEmpty() ? db::Value() : db::Value(value));
    Q_Criterio.post();
}

// ENTRE alone uses the second value and NULO uses none; an edit the operator does not use becomes
// read-only.
void TF_FiltroGlobal2::updateValueEdits(const RowWidgets& w) {
    const QString op = w.operador->currentText();
    w.valor1->setReadOnly(op == "NULO");
    w.valor1->setCursor(op == "NULO" ? Qt::ForbiddenCursor : Qt::IBeamCursor);
    w.valor2->setReadOnly(op != "ENTRE");
    w.valor2->setCursor(op != "ENTRE" ? Qt::ForbiddenCursor : Qt::IBeamCursor);
}

// Matches the number of rows to the dataset by deleting or adding at the end, then refills them
// all. Rows that stay keep their widgets and connections, and the index captured by their handlers
// stays right because no row is inserted or removed in the middle.
void TF_FiltroGlobal2::rebuildRows() {
    if (rebuilding_ || !rowsLayout_) return;
    // Filling the combo boxes below emits currentTextChanged; without this flag those signals
    // would write half-filled rows back into the criteria.
    rebuilding_ = true;
    const int n = Q_Criterio.active() ? Q_Criterio.recordCount() : 0;
    while (int(rows_.size()) > n) {
        delete rows_.back().row;
        rows_.pop_back();
    }
    while (int(rows_.size()) < n) {
        RowWidgets w;
        const int index = int(rows_.size());
        w.row = new QWidget(rowsLayout_->parentWidget());
        auto* l = new QHBoxLayout(w.row);
        l->setContentsMargins(0, 0, 0, 0);
        w.conector = new QComboBox(w.row);
        w.conector->setObjectName("DBComboBox3");
        w.conector->addItems({"E", "OU"});
        QSizePolicy keep = w.conector->sizePolicy();
        keep.setRetainSizeWhenHidden(true);  // the first row has no connector; the columns stay aligned
        w.conector->setSizePolicy(keep);
        w.campo = new QComboBox(w.row);
        w.campo->setObjectName("DBComboBox1");
        w.operador = new QComboBox(w.row);
        w.operador->setObjectName("DBComboBox2");
        w.operador->addItems(operadores());
        w.valor1 = new QLineEdit(w.row);
        w.valor1->setObjectName("DBEdit1");
        w.valor2 = new QLineEdit(w.row);
        w.valor2->setObjectName("DBEdit2");
        l->addWidget(w.conector);
        l->addWidget(w.campo, 2);
        l->addWidget(w.operador, 1);
        l->addWidget(w.valor1, 2);
        l->addWidget(w.valor2, 1);
        rowsLayout_->insertWidget(rowsLayout_->count() - 1, w.row);
        rows_.push_back(w);
        // The index is captured and not a reference into rows_, whose elements can move when the
        // vector grows.
        auto guardedWrite = [this, index](int field, const QString& v) {
            ui::guarded([&] { writeRow(index, field, v); });
        };
        connect(w.conector, &QComboBox::currentTextChanged, this, [guardedWrite](const QString& t) { guardedWrite(CONECTOR, t); });
        connect(w.campo, &QComboBox::currentTextChanged, this, [guardedWrite](const QString& t) { guardedWrite(CAMPO, t); });
        connect(w.operador, &QComboBox::currentTextChanged, this, [this, index, guardedWrite](const QString& t) {
            if (rebuilding_) return;
            // NULO clears both values; any operator but ENTRE clears the second.
            // The values are taken before any write: each write shows the row again from the criteria.
            RowWidgets& r = rows_[std::size_t(index)];
            // With the values 1 and 9 under ENTRE, a change to IGUAL keeps 1 and drops 9, and a
            // change to NULO drops both.
            const QString v1 = t == "NULO" ? QString() : r.valor1->text();
            const QString v2 = t != "ENTRE" ? QString() : r.valor2->text();
            guardedWrite(OPERADOR, t);
            guardedWrite(VALOR1, v1);
            guardedWrite(VALOR2, v2);
            r.valor1->setText(v1);
            r.valor2->setText(v2);
            updateValueEdits(r);
        });
        connect(w.valor1, &QLineEdit::editingFinished, this, [this, index, guardedWrite] {
            guardedWrite(VALOR1, rows_[std::size_t(index)].valor1->text());
        });
        connect(w.valor2, &QLineEdit::editingFinished, this, [this, index, guardedWrite] {
            guardedWrite(VALOR2, rows_[std::size_t(index)].valor2->text());
        });
    }
    for (int r = 0; r < n; ++r) {
        RowWidgets& w = rows_[std::size_t(r)];
        w.conector->setVisible(r > 0);
        // The field list is loaded anew because Filtro may have been called for another query
        // since the last time.
        w.campo->clear();
        w.campo->addItems(campos_);
        w.conector->setCurrentText(Q_Criterio.valueAt(r, CONECTOR).toString());
        w.campo->setCurrentText(Q_Criterio.valueAt(r, CAMPO).toString());
        w.operador->setCurrentText(Q_Criterio.valueAt(r, OPERADOR).toString());
        w.valor1->setText(Q_Criterio.valueAt(r, VALOR1).toString());
        w.valor2->setText(Q_Criterio.valueAt(r, VALOR2).toString());
        updateValueEdits(w);
    }
    rebuilding_ = false;
}

// Returns the marker line, a WHERE line and one line for each criterion, or an empty list when
// there is none. A row NOME INICIADO Jo followed by a row OU IDADE MAIOR 30 gives a LIKE on Jo%
// and then an OR line with > 30. A criterion that cannot be turned into SQL raises an exception,
// so no partial list is returned.
QStringList TF_FiltroGlobal2::MontaCriterios(db::Dataset& fields) {
    QStringList out;
    if (!Q_Criterio.active()) return out;
    for (int r = 0; r < Q_Criterio.recordCount(); ++r) {
        const QString campo = Q_Criterio.valueAt(r, CAMPO).toString().trimmed();
        const QString op = Q_Criterio.valueAt(r, OPERADOR).toString().trimmed();
        const QString v1 = Q_Criterio.valueAt(r, VALOR1).toString().trimmed();
        const QString v2 = Q_Criterio.valueAt(r, VALOR2).toString().trimmed();
        // The field must be one of the target's own; its kind decides the literals.
        const db::FieldType type = fields.fieldByName(campo).dataType();
        const Operador* oper = nullptr;
        // The name must match exactly; an empty or unknown operator leaves the pointer null and
        // fails below.
        for (const Operador& o : kOperadores)
            if (op == QLatin1String(o.name)) oper = &o;
        if (!oper) criterioInvalido();
        QString valuePart;
        // IS NULL takes no value, so valuePart stays empty and whatever the value fields hold is
        // ignored.
        if (op == "NULO") {
        } else if (op == "INICIADO" || op == "FINALIZADO" || op == "CONTENDO") {
            // For the value ab the three patterns are ab%, %ab and %ab%.
            const QString pattern = op == "INICIADO" ? v1 + '%' : op == "FINALIZADO" ? '%' + v1 : '%' + v1 + '%';
            // A pattern is text whatever the field's kind.
            valuePart = sqltext::quoteLiteral(pattern);
        } else if (op == "ENTRE") {
            // Each bound is checked on its own, so an empty one fails for a number or a date.
            valuePart = literal(v1, type) + " AND " + literal(v2, type);
        } else if (op == "DENTRO") {
            QStringList items;
            // Each element is converted by the field's type: 1, 2 on a numeric field becomes
            // (1,2).
            for (const QString& item : lexInList(v1)) items << literal(item, type);
            valuePart = '(' + items.join(',') + ')';
        } else {
            valuePart = literal(v1, type);
        }
        // Written together with the first criterion only, so an empty list tells Filtro that no
        // WHERE has been started.
        if (out.isEmpty()) out << sqltext::kWhereMarker << QStringLiteral("WHERE ");
        // The first row's connector, hidden in the dialog, is ignored. In later rows anything but
        // OU means AND.
        const QString conector =
            r == 0 ? QString() : Q_Criterio.valueAt(r, CONECTOR).toString().trimmed() == "OU" ? "OR" : "AND";
        // No brackets are added, so SQL's own precedence holds: A OU B E C is read as A OR (B AND
        // C).
        out << conector + "  " + sqltext::quoteIdentifier(campo) + ' ' + QLatin1String(oper->sql) + ' ' + valuePart;
    }
    return out;
}

// Opening the query is the test: a statement the database rejects makes open() throw, which
// becomes false. An Abort is caught first and passed on, so that a cancellation is not reported as
// a bad criterion.
bool TF_FiltroGlobal2::TestaCriterio(db::Query& teste) {
    try {
        teste.open();
        teste.close();
        return true;
    } catch (const core::Abort&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

// OK is cleared first and set only on the last line, so a cancelled dialog, a bad criterion or an
// exception leaves it false.
void TF_FiltroGlobal2::Filtro(db::Query& MTable) {
    OK = false;
    campos_.clear();
    for (int i = 0; i < MTable.fieldCount(); ++i) campos_ << MTable.fieldDef(i).name;
    CampoDefault = campos_.isEmpty() ? QString() : campos_.first();
    ParametersValues.clear();
    // The values are kept by position; setParams puts them back each time a statement has been
    // set.
    for (const db::Param& p : MTable.params()) ParametersValues.push_back(p.value);
    // The destructor empties the list on every way out, early returns and exceptions included.
    struct ClearKept {
        std::vector<db::Value>& v;
        ~ClearKept() { v.clear(); }
    } clearKept{ParametersValues};
    // Works on a copy: the caller's query keeps its statement until the test has passed.
    QStringList working = MTable.sql();
    QStringList tail;
    if (Q_Criterio.active() && !Q_Criterio.isEmpty()) Q_Criterio.first();
    rebuildRows();
    if (ui::execModal(*this) != QDialog::Accepted) return;
    // An edit still open in the dialog writes its value.
    if (QWidget* f = focusWidget()) f->clearFocus();

    const int w = sqltext::lastMarkerLine(working, sqltext::kWhereMarker);
    const int o = sqltext::lastMarkerLine(working, sqltext::kOrderByMarker);
    if (o >= 0) {
        tail = working.mid(o);
        working = working.mid(0, o);
    }
    // After the first cut, a where marker that stood behind the order marker lies outside working
    // and is left alone.
    if (w >= 0 && w < working.size()) working = working.mid(0, w);

    QStringList criterios;
    try {
        // The field types come from MTable, so this has to happen before the query is closed
        // further down.
        criterios = MontaCriterios(MTable);
    } catch (const core::Error& e) {
        // Only the known criterion message is shown here; any other error goes on to the caller.
        if (e.message() != kErroCriterio) throw;
        ui::showMessage(ui::MsgKind::Error, kErroCriterio);
        return;
    }
    working << criterios;

    auto setParams = [this](db::Query& q) {
        // Stops at the shorter of the two lists, so a differing number of parameters cannot run
        // past either end.
        for (int i = 0; i < q.params().count() && i < int(ParametersValues.size()); ++i)
            q.params()[i].set(ParametersValues[std::size_t(i)]);
    };
    db::Query QryTeste(QStringLiteral("Data_Base"));
    QryTeste.name = "QryTeste";
    // The extra condition needs WHERE when no criterion has written one and AND otherwise. The
    // ORDER BY tail is left out, as the criteria can be checked without it.
    QryTeste.setSql(working + QStringList{criterios.isEmpty() ? "WHERE 1 = 0" : "AND 1 = 0"});
    setParams(QryTeste);
    if (!TestaCriterio(QryTeste)) {
        ui::showMessage(ui::MsgKind::Error, kErroCriterio);
        return;
    }
    // Some errors show only while the rows are read (a LIKE pattern too complex): the old statement and its rows
    // come back.
    const QStringList antigo = MTable.sql();
    try {
        MTable.close();
        // With no criteria this is the statement without its earlier filter, which is how a filter
        // is removed.
        MTable.setSql(working + tail);
        setParams(MTable);
        MTable.open();
    } catch (const core::Abort&) {
        throw;
    } catch (const std::exception&) {
        // The message comes after the old rows are back. If reopening the old statement fails as
        // well, that error goes to the caller.
        MTable.close();
        MTable.setSql(antigo);
        setParams(MTable);
        MTable.open();
        ui::showMessage(ui::MsgKind::Error, kErroCriterio);
        return;
    }
    OK = true;
}
