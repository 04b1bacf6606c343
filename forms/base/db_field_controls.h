#pragma once
// Data-aware controls bound to one field of a dataset: a field shown as text, a date edit, a radio group, a
// check box and a lookup combo box (which may instead follow the cursor of its list).
#include "forms/base/field_link.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>
#include <vector>

/// A field shown as read-only text ("TDBText").
class TDBText : public QLabel {
    Q_OBJECT
public:
    explicit TDBText(QWidget* parent = nullptr);
    void bind(db::Dataset* dataset, const QString& fieldName);

private:
    FieldLink link_;
};

/// A date edit "dd/mm/yyyy" bound to a date field ("TcxDBDateEdit"). With immediatePost the field takes each
/// complete date as soon as it is typed; otherwise when the edit is left.
class TDBDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBDateEdit(QWidget* parent = nullptr);
    void bind(db::Dataset* dataset, const QString& fieldName);
    QString fieldName() const { return link_.fieldName(); }

    bool immediatePost = false;
    /// A blank is refused (the field keeps its date) instead of clearing the field.
    bool required = false;
    /// Writes the typed date (empty text: null) into the field; invalid text is refused with an error.
    void writeToField();
    void readFromField();
    /// The exit handler: runs after the value was written when the edit loses the focus.
    std::function<void()> onExit;

protected:
    void focusOutEvent(QFocusEvent* e) override;
    /// A click into the empty edit puts the cursor at its first position, wherever it fell in the mask.
    void mousePressEvent(QMouseEvent* e) override;

private:
    /// The digits typed so far.
    QString digitos() const;
    FieldLink link_;
    bool reading_ = false;
};

/// A radio group bound to a field ("TcxDBRadioGroup"): item i stands for values[i].
class TDBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TDBRadioGroup(const QString& caption, QWidget* parent = nullptr);
    void addItem(const db::Value& value, const QString& caption);
    void bind(db::Dataset* dataset, const QString& fieldName);
    QString fieldName() const { return link_.fieldName(); }

    /// Index of the chosen item, -1 when the value matches none.
    int itemIndex() const;
    /// Chooses an item as the user would (writes the field, runs onClick).
    void clickItem(int index);
    /// A read-only group shows the value but takes no clicks.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    QRadioButton* button(int index) const;
    int count() const { return int(values_.size()); }
    /// Runs after the user chose an item.
    std::function<void()> onClick;

private:
    void refresh();
    FieldLink link_;
    QButtonGroup* group_;
    std::vector<db::Value> values_;
    bool readOnly_ = false;
};

/// A check box bound to a field ("TcxDBCheckBox"): ticked writes valueChecked, unticked valueUnchecked.
class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TDBCheckBox(const QString& caption, QWidget* parent = nullptr);
    void bind(db::Dataset* dataset, const QString& fieldName);
    db::Value valueChecked = db::Value(1);
    db::Value valueUnchecked = db::Value(0);
    /// Ticks or unticks as the user would (writes the field, runs onClick).
    void clickTo(bool checked);
    /// Runs after the user changed the box.
    std::function<void()> onClick;

private:
    void refresh();
    FieldLink link_;
    bool reading_ = false;
};

/// A combo box listing the rows of a dataset ("TDBLookupComboBox"). Bound to a field, it shows the row whose
/// key equals the field and writes the chosen key into it; without a field it follows and moves the list's cursor.
class TDBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);
    ~TDBLookupComboBox() override;
    void setList(db::Dataset* list, const QString& keyField, const QString& listField);
    void bind(db::Dataset* dataset, const QString& fieldName);
    QString fieldName() const { return link_.fieldName(); }
    /// Chooses the row with this key as the user would; false when the list has no such row.
    bool chooseKey(const db::Value& key);
    db::Value currentKey() const;

private:
    void reload();
    void showCurrent();
    void chosen(int index);
    FieldLink link_;
    db::Dataset* list_ = nullptr;
    std::weak_ptr<const void> listAlive_; // a list destroyed first (a form that failed half-built) is let go
    int listObserver_ = 0;
    QString keyField_, listField_;
    std::vector<db::Value> keys_;
    bool filling_ = false;
};
