#pragma once
// The scratch list CLAUSULA_IN: values grouped by key that later queries of the same session read back.
// Each session sees only its own rows.
#include "platform/db/value.h"

/// Deletes every row of the key.
void LimpaClausulaIn(int chave);
/// Adds one value under the key: numbers go to NUMERO, dates to DATA, texts to CARACTER, typed;
/// any other value fails with "Tipo de dado inválido!" and writes nothing.
void InsereClausulaIn(int chave, const db::Value& dados);
