/*
 * Builds the base of a record-editing dialog whose controls are bound to one dataset and laid out
 * line by line. A derived dialog makes its controls with the factory methods and hands them to
 * linha, which places them in a two-column grid and indexes caption and control by field name.
 * rotuloDe and controleDe answer from that index, so a message can name a field and put the focus
 * on it. Controls have to be bound before linha, which asks them for their field name.
 */
#include "assessment/listas/dialogo_lancamento.h"

#include "forms/base/db_controls.h"
#include "forms/base/db_field_controls.h"

#include <QHBoxLayout>
#include <QRegularExpression>

namespace lancamentos {

DialogoLancamento::DialogoLancamento(QWidget* parent, const QString& nome, const QString& titulo, db::Dataset& dados)
    : TF_DetailGrid5(parent), dados_(dados) {
    setObjectName(nome);
    setWindowTitle(titulo);
    auto* area = new QWidget(ClientArea());
    area->setObjectName("Panel1");
    grade_ = new QGridLayout(area);
    // Captions in column 0 keep their natural width; the controls in column 1 take the spare
    // width.
    grade_->setColumnStretch(1, 1);
    ClientLayout()->addWidget(area);
    ClientLayout()->addStretch(1);
}

DialogoLancamento::~DialogoLancamento() {
    // The combos are child widgets, deleted by the QWidget base after the member listas_ is
    // already gone. Detaching them here keeps them from holding pointers to destroyed queries.
    for (TDBLookupComboBox* c : findChildren<TDBLookupComboBox*>()) c->setList(nullptr, QString(), QString());
}

void DialogoLancamento::FormShow() {
    TF_DetailGrid5::FormShow();
    // Closing first forces a fresh read, so the combos offer the rows stored at this show.
    for (auto& q : listas_) {
        q->close();
        q->open();
    }
}

db::Query& DialogoLancamento::lista(const QString& nome, const QString& sql) {
    // Combos keep the address of their query, so each one is held by its own pointer and stays put
    // when the vector grows.
    listas_.push_back(std::make_unique<db::Query>());
    db::Query& q = *listas_.back();
    q.name = nome;
    q.setSql(sql);
    return q;
}

QLabel* DialogoLancamento::rotulo(const QString& texto) { return new QLabel(texto, this); }

namespace {

/// The field a data-aware control edits (empty for any other widget).
QString campoDoControle(QWidget* w) {
    if (auto* e = qobject_cast<TDBEdit*>(w)) return e->fieldName();
    if (auto* e = qobject_cast<TDBDateEdit*>(w)) return e->fieldName();
    if (auto* e = qobject_cast<TDBLookupComboBox*>(w)) return e->fieldName();
    if (auto* e = qobject_cast<TDBRadioGroup*>(w)) return e->fieldName();
    return QString();
}

} // namespace

void DialogoLancamento::linha(const QString& texto, std::initializer_list<QWidget*> controles) {
    if (!texto.isEmpty()) grade_->addWidget(rotulo(texto), linha_, 0);
    // Each control is known by the caption before it on its line (the line's own, or a label among the controls).
    QString atual = QString(texto).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (QWidget* w : controles) {
        auto* l = qobject_cast<QLabel*>(w);
        // A TDBText shows a value, not a caption. It goes on to campoDoControle, gets an empty
        // name and is not indexed.
        if (l && !qobject_cast<TDBText*>(w)) {
            // A label without a letter, digit or underscore, such as "-", is a mere separator and
            // leaves the current caption in force.
            if (l->text().contains(QRegularExpression(QStringLiteral("\\w")))) atual = l->text();
            continue;
        }
        const QString campo = campoDoControle(w);
        if (campo.isEmpty()) continue;
        QString rotulo = atual;
        if (auto* g = qobject_cast<TDBRadioGroup*>(w); g && rotulo.isEmpty()) rotulo = g->title();
        // Upper-case keys make the lookups ignore case; a second control of the same field
        // replaces the first.
        campos_[campo.toUpper()] = Campo{rotulo, w};
    }
    auto* h = new QHBoxLayout();
    // Buttons and labels get stretch 0 and the editing controls share the spare width equally.
    for (QWidget* w : controles) h->addWidget(w, qobject_cast<QToolButton*>(w) || qobject_cast<QLabel*>(w) ? 0 : 1);
    grade_->addLayout(h, linha_, 1);
    ++linha_;
}

TDBEdit* DialogoLancamento::edit(const QString& nome, const QString& campo) {
    auto* e = new TDBEdit(this);
    e->setObjectName(nome);
    e->bind(&dados_, campo);
    return e;
}

TDBDateEdit* DialogoLancamento::data(const QString& nome, const QString& campo) {
    auto* e = new TDBDateEdit(this);
    e->setObjectName(nome);
    e->bind(&dados_, campo);
    return e;
}

TDBText* DialogoLancamento::texto(const QString& nome, const QString& campo) {
    auto* t = new TDBText(this);
    t->setObjectName(nome);
    t->bind(&dados_, campo);
    return t;
}

TDBRadioGroup* DialogoLancamento::radio(const QString& nome, const QString& titulo, const QString& campo,
                                        std::initializer_list<std::pair<int, const char*>> itens) {
    auto* r = new TDBRadioGroup(titulo, this);
    r->setObjectName(nome);
    for (const auto& [valor, texto] : itens) r->addItem(db::Value(valor), QString::fromUtf8(texto));
    r->bind(&dados_, campo);
    return r;
}

TDBLookupComboBox* DialogoLancamento::combo(const QString& nome, const QString& campo, db::Query& lista,
                                            const QString& chave, const QString& exibido) {
    auto* c = new TDBLookupComboBox(this);
    c->setObjectName(nome);
    c->setList(&lista, chave, exibido);
    c->bind(&dados_, campo);
    return c;
}

QToolButton* DialogoLancamento::pesquisa(const QString& nome, const QString& dica) {
    auto* b = new QToolButton(this);
    b->setObjectName(nome);
    b->setText(QStringLiteral("..."));
    b->setToolTip(dica);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString DialogoLancamento::rotuloDe(const QString& campo) const {
    const auto c = campos_.find(campo.toUpper());
    return c == campos_.end() ? QString() : c->second.rotulo;
}

QWidget* DialogoLancamento::controleDe(const QString& campo) const {
    const auto c = campos_.find(campo.toUpper());
    return c == campos_.end() ? nullptr : c->second.controle;
}

void DialogoLancamento::focaSePuder(QWidget* w) {
    if (w && w->isEnabled() && w->isVisible()) w->setFocus();
}

} // namespace lancamentos
