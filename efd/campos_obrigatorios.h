#pragma once
// The fields the guide marks as obligatory ("Obrig" S) in the records the writers write: a line whose obligatory
// field is empty is one the validator refuses.
#include <QString>
#include <QStringList>

namespace efd {

/// Whether the field (by its name in the layout) of the record is obligatory.
bool campoObrigatorio(const QString& reg, const QString& campo);
/// The documents that may leave an obligatory field of a document's record empty (TamanhoCampo::Dispensa): a
/// cancelled, denied or unused one (COD_SIT 02 to 05) carries only what identifies it; C100 of a consumer's
/// electronic invoice (model 65) names no participant.
int dispensaDoCampo(const QString& reg, const QString& campo);

/// The obligatory fields, as "REG.CAMPO".
QStringList camposObrigatorios();

} // namespace efd
