#pragma once
// Named parameters of a statement or procedure; names match without regard to letter case.
#include "platform/db/value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

enum class ParamDirection { Input, Output, InputOutput, Result };

struct Param {
    QString name;
    Value value;
    FieldType dataType = FieldType::Unknown;  // when set, values are converted to it
    ParamDirection direction = ParamDirection::Input;
    bool bound = false;  // a value was given

    void set(const Value& v);
    void clear() { set(Value()); }
    QString asString() const { return value.toString(); }
    double asFloat() const { return value.toDouble(); }
    std::int64_t asInteger() const { return value.toInt(); }
    QDateTime asDateTime() const { return value.toDateTime(); }
    bool isNull() const { return value.isNull(); }
};

class Params {
public:
    /// The parameter of that name (any letter case); throws when there is none.
    Param& byName(const QString& name);
    const Param& byName(const QString& name) const;
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    /// Adds a parameter (or returns the existing one of that name).
    Param& add(const QString& name, ParamDirection dir = ParamDirection::Input, FieldType type = FieldType::Unknown);
    int count() const { return static_cast<int>(items_.size()); }
    Param& operator[](int i) { return items_[static_cast<std::size_t>(i)]; }
    const Param& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    void clear() { items_.clear(); }
    /// Rebuilds the list for these names, keeping the values of names that stay.
    void rebuild(const QStringList& names);
    std::vector<Param>::iterator begin() { return items_.begin(); }
    std::vector<Param>::iterator end() { return items_.end(); }
    std::vector<Param>::const_iterator begin() const { return items_.begin(); }
    std::vector<Param>::const_iterator end() const { return items_.end(); }

private:
    std::vector<Param> items_;
};

/// The parameter names of an SQL text (":name"), each once, in order of first use; strings, quoted names
/// and comments are skipped.
QStringList parameterNames(const QString& sql);

} // namespace db
