#pragma once
// The published sizes of the fields of the EFD-Contribuições records (the guide's tables, "Tam"): a field with a
// size of its own holds at most that many characters (a number, that many digits); every other field holds the
// general limit of 255 characters.
#include "data/linha_arquivo.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace efd {

/// The size of a field of a record, by the field's name in the layout (NOME, COD_PART ...); none (0) when the
/// field has only the general limit.
TamanhoCampo tamanhoDoCampo(const QString& reg, const QString& campo);

/// The layout's field of column `i` of a record statement's written columns (REG first): the column's own name when
/// it is a field of the record (or the record has no field list here), else the field at its position when the
/// statement writes all the layout's fields (empty otherwise).
QString campoDaColuna(const QString& reg, const QStringList& colunas, int i);

/// The sizes of the written fields of a record, by position, from the names of its statement's columns, each
/// marked obligatory when the guide marks it so (efd::campoObrigatorio).
std::vector<TamanhoCampo> tamanhosDosCampos(const QString& reg, const QStringList& colunas);

/// The fields that have a size of their own, as "REG.CAMPO".
QStringList camposComTamanho();

} // namespace efd
