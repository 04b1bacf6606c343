/*
 * Ties a control to a dataset field by name without owning the dataset. bind registers an observer
 * and keeps a weak life token; reads and writes pass through usable() first, so a dataset
 * destroyed earlier is not touched.
 */
#include "forms/base/field_link.h"

FieldLink::~FieldLink() { unbind(); }

void FieldLink::bind(db::Dataset* dataset, const QString& fieldName, std::function<void()> refresh) {
    unbind();
    ds_ = dataset;
    alive_ = ds_ ? ds_->lifeToken() : std::weak_ptr<const void>();
    field_ = fieldName;
    if (!ds_) return;
    observer_ = ds_->addObserver([this, refresh](db::Dataset::Event e, int f) {
        // A negative index names no single field and always refreshes. The name is looked up at
        // each event, so a changed field order does no harm.
        if (e == db::Dataset::Event::FieldChanged && f >= 0 && ds_->fieldIndex(field_) != f) return;
        refresh();
    });
    refresh();
}

void FieldLink::unbind() {
    if (alive() && observer_) ds_->removeObserver(observer_);
    ds_ = nullptr;
    alive_.reset();
    observer_ = 0;
}

bool FieldLink::usable() const { return alive() && ds_->active() && ds_->fieldIndex(field_) >= 0; }

const db::FieldDef* FieldLink::fieldDef() const {
    return usable() ? &ds_->fieldDef(ds_->fieldIndex(field_)) : nullptr;
}

db::Value FieldLink::value() const { return usable() ? ds_->value(ds_->fieldIndex(field_)) : db::Value(); }

void FieldLink::write(const db::Value& v) const {
    if (!usable()) return;
    const int f = ds_->fieldIndex(field_);
    const db::Value current = ds_->value(f);
    // Nullness is compared too, so that a null and a value that compares equal to it still count
    // as different.
    if (current == v && current.isNull() == v.isNull()) return;
    if (ds_->state() == db::Dataset::State::Browse) ds_->edit();
    ds_->setValue(f, v);
}
