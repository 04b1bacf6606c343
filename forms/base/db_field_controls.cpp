/*
 * Binds small widgets to a dataset field through a FieldLink: bind hands the link a callback that
 * redraws the widget from the field's value, and user actions go back through link_.write.
 * Handlers for Qt signals and focus changes run inside ui::guarded, so writeToField can simply
 * throw to refuse input. The radio group and check box redraw after writing, so they show what the
 * field holds and not what the click left. The lookup combo adds a second dataset, its list, which
 * it observes and whose rows it mirrors one to one in keys_; with no bound dataset it drives that
 * list's cursor instead.
 */
#include "forms/base/db_field_controls.h"

#include "forms/base/dataset_model.h"
#include "forms/base/focus_exit.h"
#include "platform/core/errors.h"
#include "platform/ui/guard.h"

#include <QRadioButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------- TDBText

TDBText::TDBText(QWidget* parent) : QLabel(parent) { setTextInteractionFlags(Qt::TextSelectableByMouse); }

void TDBText::bind(db::Dataset* dataset, const QString& fieldName) {
    // Without a field definition there is no format to apply, so the label goes blank.
    link_.bind(dataset, fieldName, [this] {
        const db::FieldDef* def = link_.fieldDef();
        setText(def ? DatasetModel::displayText(link_.value(), *def) : QString());
    });
}

// ---------------------------------------------------------------------------------------------- TDBDateEdit

TDBDateEdit::TDBDateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
    setMaximumWidth(110);
    // textEdited fires for typing but not for setText, so readFromField cannot set off a write
    // from here.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!immediatePost) return;
        // "yyyy" needs four digits, so a half-typed "05/03/20" is invalid and nothing is written
        // until the year is complete; an impossible "31/02/2024" is held back too.
        const QDate d = QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
        if (d.isValid()) ui::guarded([&] { writeToField(); });
    });
}

void TDBDateEdit::bind(db::Dataset* dataset, const QString& fieldName) {
    link_.bind(dataset, fieldName, [this] { readFromField(); });
}

void TDBDateEdit::readFromField() {
    reading_ = true;
    const db::Value v = link_.value();
    setText(v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    reading_ = false;
}

// The mask keeps its separators in text(), so an untouched edit reads "//" and not an empty
// string; blankness has to be tested on what remains without them.
QString TDBDateEdit::digitos() const { return QString(text()).remove('/').remove('_').remove(' '); }

void TDBDateEdit::mousePressEvent(QMouseEvent* e) {
    // The base class places the cursor where the click fell, so the move to position 0 has to come
    // after it.
    QLineEdit::mousePressEvent(e);
    if (digitos().isEmpty()) setCursorPosition(0);
}

void TDBDateEdit::writeToField() {
    // A value being loaded must not be written back, and a link that is not usable is left alone
    // without an error.
    if (reading_ || !link_.usable()) return;
    if (digitos().isEmpty()) {
        if (!required) {
            link_.write(db::Value());
            return;
        }
        // Nothing to correct: the date the field holds is shown again.
        readFromField();
        const db::FieldDef* def = link_.fieldDef();
        // The message names the field by its label, or by its field name when it has no label.
        const QString nome = def && !def->displayLabel.isEmpty() ? def->displayLabel : link_.fieldName();
        throw core::Error(QStringLiteral("O campo %1 deve ser informado.").arg(nome));
    }
    const QDate d = QDate::fromString(text(), QStringLiteral("dd/MM/yyyy"));
    // The typed text stays for correction and the message quotes it.
    if (!d.isValid()) throw core::Error(QStringLiteral("'%1' não é uma data válida.").arg(text()));
    link_.write(db::Value(d));
}

void TDBDateEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (!focusMovedWithinForm(*this)) return;
    ui::guarded([&] {
        // A refused date throws out of writeToField, so onExit runs only once the value was
        // accepted.
        writeToField();
        if (onExit) onExit();
    });
}

// ---------------------------------------------------------------------------------------------- TDBRadioGroup

TDBRadioGroup::TDBRadioGroup(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {
    group_ = new QButtonGroup(this);
    group_->setExclusive(false);  // lets the group show "nothing chosen" for a null or unknown value
    new QVBoxLayout(this);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { ui::guarded([&] { clickItem(id); }); });
}

void TDBRadioGroup::addItem(const db::Value& value, const QString& caption) {
    auto* b = new QRadioButton(caption, this);
    // The name is built from the group's own objectName at this moment, so that must be set before
    // items are added: the second item of "grp" becomes "grp_1".
    b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(values_.size()));
    // The button id is the item's index in values_, taken before the push_back; clickItem, button
    // and refresh rely on the two staying equal.
    group_->addButton(b, int(values_.size()));
    layout()->addWidget(b);
    values_.push_back(value);
    // A new button starts out clickable, so the group's current read-only state is applied again
    // to include it.
    setReadOnly(readOnly_);
    refresh();
}

void TDBRadioGroup::bind(db::Dataset* dataset, const QString& fieldName) {
    link_.bind(dataset, fieldName, [this] { refresh(); });
}

int TDBRadioGroup::itemIndex() const {
    const db::Value v = link_.value();
    // A null field gives -1 even if an item was added with a null value; among items with equal
    // values the first one wins.
    if (v.isNull()) return -1;
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (values_[i] == v) return int(i);
    return -1;
}

void TDBRadioGroup::clickItem(int index) {
    if (index < 0 || index >= count()) return;
    if (!readOnly_) link_.write(values_[std::size_t(index)]);
    // The group is not exclusive, so a click leaves the earlier button ticked as well; this
    // unticks it, and on a read-only group brings back the field's choice.
    refresh();
    if (!readOnly_ && onClick) onClick();
}

void TDBRadioGroup::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    for (QAbstractButton* b : group_->buttons()) {
        // The buttons are not disabled, so they keep their normal look while mouse and keyboard
        // focus pass them by.
        b->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
        b->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    }
}

QRadioButton* TDBRadioGroup::button(int index) const { return qobject_cast<QRadioButton*>(group_->button(index)); }

void TDBRadioGroup::refresh() {
    const int chosen = itemIndex();
    for (QAbstractButton* b : group_->buttons()) b->setChecked(group_->id(b) == chosen);
}

// ---------------------------------------------------------------------------------------------- TDBCheckBox

TDBCheckBox::TDBCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    connect(this, &QCheckBox::clicked, this, [this](bool on) { ui::guarded([&] { clickTo(on); }); });
}

void TDBCheckBox::bind(db::Dataset* dataset, const QString& fieldName) {
    link_.bind(dataset, fieldName, [this] { refresh(); });
}

void TDBCheckBox::clickTo(bool checked) {
    link_.write(checked ? valueChecked : valueUnchecked);
    refresh();
    if (onClick) onClick();
}

void TDBCheckBox::refresh() {
    reading_ = true;
    // Anything other than valueChecked, null included, shows as unticked.
    setChecked(!link_.value().isNull() && link_.value() == valueChecked);
    reading_ = false;
}

// ---------------------------------------------------------------------------------------------- TDBLookupComboBox

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent) {
    // activated comes from the user's choice only, so the setCurrentIndex in showCurrent never
    // writes to the field or moves the list.
    connect(this, &QComboBox::activated, this, [this](int i) { ui::guarded([&] { chosen(i); }); });
}

TDBLookupComboBox::~TDBLookupComboBox() {
    // The observer captures this and must go before the combo does, but only while the list still
    // exists; the expired token tells when list_ dangles.
    if (list_ && listObserver_ && !listAlive_.expired()) list_->removeObserver(listObserver_);
}

void TDBLookupComboBox::setList(db::Dataset* list, const QString& keyField, const QString& listField) {
    if (list_ && listObserver_ && !listAlive_.expired()) list_->removeObserver(listObserver_);
    list_ = list;
    listAlive_ = list_ ? list_->lifeToken() : std::weak_ptr<const void>();
    keyField_ = keyField;
    listField_ = listField;
    listObserver_ = list_ ? list_->addObserver([this](db::Dataset::Event e, int) {
        // A cursor move leaves the rows as they are, so only the selection is updated; other
        // events refill the items.
        if (e == db::Dataset::Event::Scrolled) showCurrent();
        else reload();
    })
                          : 0;
    reload();
}

void TDBLookupComboBox::bind(db::Dataset* dataset, const QString& fieldName) {
    link_.bind(dataset, fieldName, [this] { showCurrent(); });
}

void TDBLookupComboBox::reload() {
    // Until keys_ and the items are complete, showCurrent returns at once; the call at the end
    // then picks the right row.
    filling_ = true;
    clear();
    keys_.clear();
    if (list_ && list_->active()) {
        const int k = list_->fieldIndex(keyField_);
        const int l = list_->fieldIndex(listField_);
        for (int row = 0; row < list_->recordCount(); ++row) {
            // A missing key field still adds a null key, keeping index i of keys_, the combo item
            // and the list's row the same.
            keys_.push_back(k >= 0 ? list_->valueAt(row, k) : db::Value());
            addItem(l >= 0 ? list_->valueAt(row, l).toString() : QString());
        }
    }
    filling_ = false;
    showCurrent();
}

void TDBLookupComboBox::showCurrent() {
    if (filling_) return;
    int index = -1;
    if (link_.dataset()) {
        const db::Value v = link_.value();
        // Null matches only a null key, and the first of duplicate keys is shown; with no match
        // the index stays -1 and the combo shows no choice.
        for (std::size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i].isNull() == v.isNull() && (v.isNull() || keys_[i] == v)) {
                index = int(i);
                break;
            }
    } else if (list_ && list_->active()) {
        // Items were added in row order, so the list's record number serves directly as the combo
        // index.
        index = list_->recNo();
    }
    setCurrentIndex(index);
}

db::Value TDBLookupComboBox::currentKey() const {
    const int i = currentIndex();
    return i >= 0 && i < int(keys_.size()) ? keys_[std::size_t(i)] : db::Value();
}

bool TDBLookupComboBox::chooseKey(const db::Value& key) {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].isNull() == key.isNull() && (key.isNull() || keys_[i] == key)) {
            setCurrentIndex(int(i));
            // setCurrentIndex does not emit activated, so the write or cursor move is made
            // explicitly.
            chosen(int(i));
            return true;
        }
    return false;
}

void TDBLookupComboBox::chosen(int index) {
    if (index < 0 || index >= int(keys_.size())) return;
    if (link_.dataset()) {
        link_.write(keys_[std::size_t(index)]);
    } else if (list_ && list_->active() && list_->recNo() != index) {
        list_->moveTo(index);
    }
}
