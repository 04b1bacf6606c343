/*
 * Finds the named parameters of an SQL text and holds their values. When the text changes, Query
 * passes the names from parameterNames to rebuild, which carries known parameters over to the new
 * list.
 */
#include "platform/db/params.h"

#include "platform/core/errors.h"

namespace db {

// A typed parameter converts what it is given; an Unknown one takes it as it is. Param::clear also
// comes through here, so a cleared parameter counts as bound, to null.
void Param::set(const Value& v) {
    value = dataType == FieldType::Unknown ? v : v.convertedTo(dataType);
    bound = true;
}

Param* Params::find(const QString& name) {
    for (auto& p : items_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

const Param* Params::find(const QString& name) const { return const_cast<Params*>(this)->find(name); }

Param& Params::byName(const QString& name) {
    if (Param* p = find(name)) return *p;
    throw core::Error(QStringLiteral("Parameter '%1' not found").arg(name));
}

const Param& Params::byName(const QString& name) const { return const_cast<Params*>(this)->byName(name); }

// An existing parameter keeps its direction and type; the arguments are then ignored. A later add
// may move the list and invalidate the reference.
Param& Params::add(const QString& name, ParamDirection dir, FieldType type) {
    if (Param* p = find(name)) return *p;
    Param p;
    p.name = name;
    p.direction = dir;
    p.dataType = type;
    items_.push_back(p);
    return items_.back();
}

void Params::rebuild(const QStringList& names) {
    std::vector<Param> next;
    for (const QString& n : names) {
        // The old entry is copied whole, with type, direction and bound flag, but takes the new
        // text's spelling.
        if (Param* old = find(n)) {
            next.push_back(*old);
            next.back().name = n;
        } else {
            Param p;
            p.name = n;
            next.push_back(p);
        }
    }
    items_ = std::move(next);
}

QStringList parameterNames(const QString& sql) {
    QStringList names;
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        QChar c = sql[i];
        if (c == '\'' || c == '"') {
            QChar q = c;
            for (++i; i < n; ++i) {
                if (sql[i] == q) {
                    // A doubled quote is an escaped one: in 'a'':b' the scan goes on past :b.
                    if (i + 1 < n && sql[i + 1] == q) ++i;
                    else break;
                }
            }
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed comment runs to the end of the text.
            i = end < 0 ? n : end + 1;
        } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetterOrNumber() || sql[i + 1] == '_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_')) ++j;
            QString name = sql.mid(i + 1, j - i - 1);
            bool seen = false;
            for (const QString& s : names)
                if (s.compare(name, Qt::CaseInsensitive) == 0) seen = true;
            if (!seen) names << name;
            // Stops on the name's last character, since the loop steps on by itself.
            i = j - 1;
        }
    }
    return names;
}

} // namespace db
