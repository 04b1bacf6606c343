#pragma once
// The link of a data-aware control to one field of a dataset.
#include "platform/db/dataset.h"

#include <functional>
#include <memory>

/// Follows one field of a dataset: `refresh` runs whenever the value shown may have changed.
class FieldLink {
public:
    FieldLink() = default;
    ~FieldLink();
    FieldLink(const FieldLink&) = delete;
    FieldLink& operator=(const FieldLink&) = delete;

    void bind(db::Dataset* dataset, const QString& fieldName, std::function<void()> refresh);
    void unbind();
    /// The dataset, or nullptr when none is bound or it no longer exists.
    db::Dataset* dataset() const { return alive() ? ds_ : nullptr; }
    QString fieldName() const { return field_; }
    /// Whether the dataset still exists, is open and has the field.
    bool usable() const;
    /// The field's definition (nullptr when not usable).
    const db::FieldDef* fieldDef() const;
    /// The field's current value (null when not usable).
    db::Value value() const;
    /// Writes the value, putting a browsing dataset in edit state first; nothing when the value is the same.
    void write(const db::Value& v) const;

private:
    bool alive() const { return ds_ && !alive_.expired(); }

    db::Dataset* ds_ = nullptr;
    std::weak_ptr<const void> alive_;
    QString field_;
    int observer_ = 0;
};
