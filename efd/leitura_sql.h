#pragma once
// The outer level of an SQL statement: its words and commas outside strings, quoted names, comments and
// parentheses.
#include <QList>
#include <QString>

namespace efd {

struct LeituraSql {
    struct Palavra {
        qsizetype inicio;
        qsizetype fim;
        QString texto;  // upper case
    };
    QList<Palavra> palavras;    // outer-level words
    QList<qsizetype> virgulas;  // outer-level commas
    bool completa = true;       // every string, name, comment and parenthesis closed

    explicit LeituraSql(const QString& sql);
    /// Whether the statement's outer level has an ORDER BY.
    bool ordenada() const;
};

} // namespace efd
