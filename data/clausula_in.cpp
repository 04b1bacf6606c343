/*
 * Keeps lists of values in the table CLAUSULA_IN under a numeric key. Inserts add to what the key
 * already holds, so a list is cleared before being filled anew.
 */
#include "data/clausula_in.h"

#include "platform/core/errors.h"
#include "platform/db/query.h"

void LimpaClausulaIn(int chave) {
    db::Query q;
    q.setSql(QStringLiteral("DELETE FROM CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.bind("Chave", chave).execSQL();
}

// The value's type picks the column; an unsupported type throws before anything is written.
void InsereClausulaIn(int chave, const db::Value& dados) {
    QString column;
    switch (dados.type()) {
    case db::FieldType::Integer:
    case db::FieldType::Float: column = QStringLiteral("NUMERO"); break;
    case db::FieldType::Date:
    case db::FieldType::DateTime: column = QStringLiteral("DATA"); break;
    case db::FieldType::Text: column = QStringLiteral("CARACTER"); break;
    default: throw core::Error(QStringLiteral("Tipo de dado inválido!"));
    }
    db::Query q;
    q.setSql(QStringLiteral("INSERT INTO CLAUSULA_IN (CHAVE, %1) VALUES (:CHAVE, :DADOS)").arg(column));
    q.bind("CHAVE", chave).bind("DADOS", dados).execSQL();
}
