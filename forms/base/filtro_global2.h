#pragma once
// TF_FiltroGlobal2: the filter dialog of the browse forms. The user lists criteria (connector, field, operator,
// values); on OK the dialog rewrites the text after the target query's "/* Clausula WHERE */" marker, tries the
// new statement on a query of its own, and only when that trial runs applies it to the target.
//
// Values typed by the user reach the statement only as quoted literals of the field's kind: text in single
// quotes with inner quotes doubled, numbers checked digit by digit, dates as ISO date literals; field names are
// quoted identifiers. IN lists are read by a lexer (commas inside quotes, doubled quotes).
#include "platform/db/dataset.h"
#include "platform/db/query.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class TF_FiltroGlobal2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget* parent = nullptr);
    ~TF_FiltroGlobal2() override;

    /// Runs the dialog for MTable; on OK with a passing trial, rewrites and reopens it (OK = true).
    void Filtro(db::Query& MTable);

    /// The criteria (CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2), in memory only.
    db::Dataset Q_Criterio;
    /// True when the filter was applied.
    bool OK = false;

    /// The operators of the list, sorted.
    static const QStringList& operadores();

    /// The criterion lines for the fields of `fields` (the dataset gives the field kinds); throws core::Error
    /// with "Erro no Critério de Seleção!" for an invalid literal and shows "Data Inválida!..." then aborts for
    /// an invalid date. Empty when there are no criteria.
    QStringList MontaCriterios(db::Dataset& fields);

    // Components.
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Insere;   // navigator: new criterion
    QToolButton* B_Remove;   // navigator: delete criterion (no confirmation)

    void Q_CriterioAfterInsert();

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct RowWidgets {
        QWidget* row;
        QComboBox* conector;  // DBComboBox3
        QComboBox* campo;     // DBComboBox1
        QComboBox* operador;  // DBComboBox2
        QLineEdit* valor1;    // DBEdit1
        QLineEdit* valor2;    // DBEdit2
    };
    void rebuildRows();
    /// The criterion whose controls hold `w`; -1 for a widget outside them.
    int rowOf(const QWidget* w) const;
    void writeRow(int row, int field, const QString& value);
    void updateValueEdits(const RowWidgets& w);
    bool TestaCriterio(db::Query& teste);

    QStringList campos_;
    QString CampoDefault;
    std::vector<db::Value> ParametersValues;
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<RowWidgets> rows_;
    int observer_ = 0;
    int focusedRow_ = -1;  // the criterion whose controls last had the focus
    bool rebuilding_ = false;
};
