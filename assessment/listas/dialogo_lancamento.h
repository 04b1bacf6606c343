#pragma once
// The record editor of one entry list: a TF_DetailGrid5 whose controls are bound to the list's own dataset, laid
// out one labelled line at a time, with the lookup lists it reopens whenever it is shown.
#include "forms/base/detail_grid5.h"
#include "platform/db/query.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

class TDBEdit;
class TDBDateEdit;
class TDBRadioGroup;
class TDBLookupComboBox;
class TDBText;

namespace lancamentos {

class DialogoLancamento : public TF_DetailGrid5 {
    Q_OBJECT
public:
    DialogoLancamento(QWidget* parent, const QString& nome, const QString& titulo, db::Dataset& dados);
    ~DialogoLancamento() override;

    db::Dataset& dados() const { return dados_; }
    void FormShow() override;
    /// Whether the row is being inserted (not changed).
    bool inserindo() const { return dados_.state() == db::Dataset::State::Insert; }
    /// The caption the dialog shows beside the control of a field (empty when no control shows it).
    QString rotuloDe(const QString& campo) const;
    /// The control of a field (nullptr when none).
    QWidget* controleDe(const QString& campo) const;
    /// A search button "..." beside a field: it opens its search on a click (F3 in the field clicks it) and never
    /// takes the focus, so that Enter and Tab go from field to field.
    QToolButton* pesquisa(const QString& nome, const QString& dica = QString());

protected:
    /// A lookup list of the dialog, reopened at every show.
    db::Query& lista(const QString& nome, const QString& sql);
    QLabel* rotulo(const QString& texto);
    /// Adds a line: the label and the controls side by side.
    void linha(const QString& texto, std::initializer_list<QWidget*> controles);
    TDBEdit* edit(const QString& nome, const QString& campo);
    TDBDateEdit* data(const QString& nome, const QString& campo);
    TDBText* texto(const QString& nome, const QString& campo);
    TDBRadioGroup* radio(const QString& nome, const QString& titulo, const QString& campo,
                         std::initializer_list<std::pair<int, const char*>> itens);
    TDBLookupComboBox* combo(const QString& nome, const QString& campo, db::Query& lista, const QString& chave,
                             const QString& exibido);
    void focaSePuder(QWidget* w);

    db::Dataset& dados_;
    QGridLayout* grade_;
    int linha_ = 0;
    std::vector<std::unique_ptr<db::Query>> listas_;

private:
    struct Campo {
        QString rotulo;
        QWidget* controle = nullptr;
    };
    std::map<QString, Campo> campos_;  // by field name in upper case
};

} // namespace lancamentos
