#include "forms/base/sql_text.h"

#include "platform/db/query.h"

#include <QApplication>
#include <QCursor>

namespace sqltext {

namespace {
/// Each line with the text of its string literals blanked out, so that a value typed by the user never reads
/// as a marker. A literal may run over several lines; a doubled quote inside it closes and reopens it.
QStringList outsideLiterals(const QStringList& lines) {
    QStringList out;
    bool inLiteral = false;
    for (const QString& line : lines) {
        QString o(line.size(), QChar(' '));
        for (int i = 0; i < line.size(); ++i) {
            if (line[i] == '\'') inLiteral = !inLiteral;
            else if (!inLiteral) o[i] = line[i];
        }
        out << o;
    }
    return out;
}
} // namespace

int lastMarkerLine(const QStringList& lines, const QString& marker) {
    const QStringList code = outsideLiterals(lines);
    for (int i = int(code.size()) - 1; i > 0; --i)
        if (code[i].contains(marker)) return i;
    return -1;
}

bool containsMarker(const QStringList& lines, const QString& marker) {
    for (const QString& l : outsideLiterals(lines))
        if (l.contains(marker)) return true;
    return false;
}

QString quoteIdentifier(const QString& name) {
    QString n = name;
    n.remove(QChar(0));
    n.replace('"', QStringLiteral("\"\""));
    return '"' + n + '"';
}

QString quoteLiteral(const QString& text) {
    QString t = text;
    t.remove(QChar(0));
    t.replace('\'', QStringLiteral("''"));
    return '\'' + t + '\'';
}

QString dateOnly(const QString& operand) { return "DATE(" + operand + ')'; }

QString dateAsShown(const QString& operand) { return "STRFTIME('%d/%m/%Y', " + operand + ')'; }

namespace {
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

void sortByField(db::Query& query, const QString& fieldName, WhereMarker where, const QString& direction) {
    WaitCursor wait;
    QStringList lines = query.sql();
    // Parameters keep their values by name across the new text.
    std::vector<std::pair<QString, db::Value>> kept;
    for (const db::Param& p : query.params()) kept.emplace_back(p.name, p.value);

    const int o = lastMarkerLine(lines, kOrderByMarker);
    if (o >= 0) {
        lines = lines.mid(0, o);
    } else if (where == WhereMarker::AppendWhenNoOrderBy ||
               (where == WhereMarker::AppendWhenAbsent && !containsMarker(lines, kWhereMarker))) {
        lines << kWhereMarker;
    }
    lines << kOrderByMarker;
    QString order = QStringLiteral("ORDER BY ") + quoteIdentifier(fieldName);
    if (!direction.isEmpty()) order += ' ' + direction;
    lines << order;
    query.close();
    query.setSql(lines);
    for (const auto& [name, value] : kept)
        if (db::Param* p = query.params().find(name)) p->set(value);
    query.open();
}

} // namespace sqltext
