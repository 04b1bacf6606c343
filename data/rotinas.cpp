/*
 * Answers small questions for the screens, each with a short query of its own, and adds helpers
 * that walk a form's widgets or a record's fields. The routines keep no state between calls and
 * differ in how they fail: the logo look-up turns a failure into nullptr, the sequence one
 * replaces the error with its own message, and the others let it through. LeParametrosSessao also
 * consumes what it reads, so a repeated call finds only rows added since.
 */
#include "data/rotinas.h"

#include "platform/core/errors.h"
#include "platform/db/query.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

QDateTime DataHoraServidor() {
    db::Query q;
    q.setSql(QStringLiteral("SELECT SYSDATE() AS \"Data\" FROM DUAL"));
    q.open();
    return q.fieldByName("Data").asDateTime();
}

QString UsuarioBanco() {
    db::Query q;
    q.setSql(QStringLiteral("SELECT USER() AS \"USER\" FROM DUAL"));
    q.open();
    return q.fieldByName("USER").asString();
}

db::Value EmpresaAtual() {
    db::Query q;
    q.setSql(QStringLiteral("SELECT PKG_ZOLVA_GET_EMPRESA() AS EMPRESA FROM DUAL"));
    q.open();
    return q.fieldByName("EMPRESA").value();
}

QString RazaoSocialEmpresa(double codigoEmpresa) {
    // Answered without a query.
    if (codigoEmpresa <= 0) return QStringLiteral("<Todas>");
    db::Query q;
    q.setSql(QStringLiteral("SELECT RAZAO_SOCIAL FROM EMPRESA WHERE Codigo_Empresa = :empresa"));
    q.bind("empresa", codigoEmpresa).open();
    return q.isEmpty() ? QString() : q.fieldByName("RAZAO_SOCIAL").asString().toUpper();
}

std::unique_ptr<QImage> LogotipoEmpresa() {
    try {
        db::Query q;
        q.setSql(QStringLiteral("SELECT LOGOTIPO FROM EMPRESA WHERE CODIGO_EMPRESA = PKG_ZOLVA_GET_EMPRESA()"));
        q.open();
        if (q.isEmpty() || q.fieldByName("LOGOTIPO").isNull()) return nullptr;
        auto img = std::make_unique<QImage>();
        // Bytes that Qt does not recognise as an image count as no logo.
        if (!img->loadFromData(q.fieldByName("LOGOTIPO").asBlob())) return nullptr;
        return img;
    } catch (const std::exception&) {
        return nullptr;
    }
}

db::Value BuscaValor(const QString& tabela, const QString& campo, const QString& campoChave, const QString& condicao,
                     const db::Value& chave) {
    db::Query q(QStringLiteral("data_base"));
    QStringList sql{QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :1").arg(campo, tabela, campoChave)};
    // The parentheses keep an OR inside the condition from bypassing the key: without them "K = :1
    // AND A = 1 OR B = 2" would also accept rows of other keys.
    if (!condicao.isEmpty()) sql << QStringLiteral("AND (%1)").arg(condicao);
    q.setSql(sql);
    // The key as it is typed (a number, a date, a text), never its display text.
    q.paramByName("1").set(chave);
    q.open();
    // A missing row and a null column both give null, so the caller cannot tell them apart. With
    // several matches, no ORDER BY decides which row comes first.
    return q.isEmpty() ? db::Value() : q.field(0).value();
}

double ProximoSequencial(const QString& sequencia) {
    QString name = sequencia.trimmed();
    try {
        db::Query q;
        q.setSql(QStringLiteral("SELECT NEXTVAL(:SEQUENCIA) AS SEQUENCIAL FROM DUAL"));
        q.bind("SEQUENCIA", name).open();
        return q.fieldByName("SEQUENCIAL").asFloat();
    } catch (const std::exception&) {
        // The error names the sequence as it was asked for, after trimming.
        throw core::Error(QStringLiteral("Sequence %1 não existe!").arg(name));
    }
}

QStringList LeParametrosSessao() {
    QStringList lines;
    db::Query q(QStringLiteral("data_base"));
    q.setSql(QStringList{QStringLiteral("SELECT * FROM zolva_session"),
                         QStringLiteral("WHERE name LIKE '*BDE*%'"), QStringLiteral("ORDER BY n_value")});
    // In LIKE the asterisks are plain characters and only "%" is a wildcard. A row named
    // "*BDE*USER" with c_value "ANA" becomes "USER=ANA".
    for (q.open(); !q.eof(); q.next())
        lines << q.fieldByName("name").asString().remove(QStringLiteral("*BDE*")) + "=" +
                     q.fieldByName("c_value").asString();
    q.close();
    db::Query del(QStringLiteral("data_base"));
    del.setSql(QStringLiteral("DELETE FROM zolva_session WHERE name LIKE '*BDE*%'"));
    // Runs after the lines are collected, since they are then the only copy of the parameters.
    del.execSQL();
    return lines;
}

void HabilitaControles(QWidget* container, bool habilita) {
    if (!container) return;
    // The container itself is left as it is; only what lies inside it changes. The children also
    // include layouts and other objects that are not widgets, which are skipped.
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        // Goes down first, so controls nested in panels, tabs and group boxes are reached at any
        // depth, whatever is then done to their parent.
        if (!w->children().isEmpty()) HabilitaControles(w, habilita);
        // The data-aware controls are told by class name: they live in the form layer above this one.
        if (w->inherits("TDBDateEdit")) {
            // A date edit is enabled or disabled, although it is a line edit underneath.
            w->setEnabled(habilita);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // An editable combo's or a spin box's own line edit follows its owner.
            if (!qobject_cast<QComboBox*>(w->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                edit->setReadOnly(!habilita);
        } else if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                   qobject_cast<QAbstractSpinBox*>(w)) {
            // Multi-line edits and spin boxes are disabled outright, whereas a plain line edit
            // turned read-only still lets its text be selected and copied.
            w->setEnabled(habilita);
        } else if ((qobject_cast<QAbstractButton*>(w) && !qobject_cast<QRadioButton*>(w)) ||
                   w->inherits("TDBRadioGroup") || w->inherits("TDBLookupComboBox") || w->inherits("TDBGrid") ||
                   (qobject_cast<QGroupBox*>(w) && w->property("radioGroup").toBool())) {
            // Buttons and check boxes, radio groups (their items follow the group), lookup combo boxes, grids.
            w->setEnabled(habilita);
        }
    }
}

bool RegistroAlterado(db::Dataset* query) {
    if (!query || !query->active()) return false;
    // The state decides what counts as a change: an edited record is compared with its old values,
    // an inserted one counts once a field is filled, and in other states the answer is false.
    const auto state = query->state();
    // A record being inserted is the dataset's record, also the first one of an empty dataset.
    if (query->isEmpty() && state != db::Dataset::State::Insert) return false;
    for (int i = 0; i < query->fieldCount(); ++i) {
        db::Field f = query->field(i);
        if (f.dataType() == db::FieldType::Blob) {
            // Blobs are compared by their bytes, in both states; the text comparison below is not
            // used for them.
            if (state == db::Dataset::State::Edit || state == db::Dataset::State::Insert)
                if (f.value().toBlob() != f.oldValue().toBlob()) return true;
            continue;
        }
        if (state == db::Dataset::State::Edit && f.value().toString() != f.oldValue().toString()) return true;
        // A new record has nothing to be compared with, so one non-null field is enough, even if
        // it was filled by a default.
        if (state == db::Dataset::State::Insert && !f.isNull()) return true;
    }
    return false;
}

// Unlike the ?: operator, a call evaluates both values beforehand, so neither argument may depend
// on the condition to be valid.
db::Value IIf(bool condicao, const db::Value& verdadeiro, const db::Value& falso) {
    return condicao ? verdadeiro : falso;
}
