#pragma once
// The text-line writer of the EFD files and its two small helpers.
#include "data/text_file.h"
#include "platform/db/dataset.h"

#include <QString>
#include <vector>

/// Writes the current row of the query as one delimited line (see the .cpp for the exact rules).
/// The line is built whole and written only when complete: a row without "#FIM#" (field count 0 or less)
/// or a field count above the number of fields fails and writes nothing.
void GravaLinhaArquivo(db::Dataset& query, int qtdCampos, const QString& separador, data::TextFile& arquivo,
                       int tipoLinha);
/// The line GravaLinhaArquivo writes, without the line end, as the ISO-8859-1 bytes it writes: each value by
/// the rules of data::acrescentaValorLatin1 (trimmed when the separator is not blank and the line type is 1 or 9).
QByteArray MontaLinhaLatin1(db::Dataset& query, int qtdCampos, const QString& separador, int tipoLinha);
/// The record line "|" + each field up to "#FIM#" + "|", as MontaLinhaLatin1(query, 0, "|", 1) gives it, built
/// straight from the engine's text when a one-way query holds its row there. A field longer than `tamanhoMaximo`
/// characters fails the line, naming the field. When `campoNumerado` is a column, that field, null in the row,
/// is written as `numero` (a field that is not empty fails the line).
QByteArray MontaLinhaRegistro(db::Dataset& query, int tamanhoMaximo, int campoNumerado = -1, int numero = 0);
/// The most characters a field may have (0: the line's general limit); a number's decimal comma not counted.
/// An obligatory field may not be empty, unless the document of the line excuses it: a cancelled, denied or unused
/// one (COD_SIT 02 to 05) carries only what identifies it, a consumer's electronic invoice (COD_MOD 65) no
/// participant.
struct TamanhoCampo {
    enum Dispensa { Nenhuma = 0, DocumentoCancelado = 1, ModeloConsumidor = 2 };
    int tamanho = 0;
    bool numerico = false;
    bool obrigatorio = false;
    int dispensa = Nenhuma;  // the documents that may leave the obligatory field empty
    enum class Documento { Nenhum, Situacao, Modelo } documento = Documento::Nenhum;  // COD_SIT, COD_MOD
};
/// The same line with a size for each field, by position (a field beyond `tamanhos` has the general limit); an
/// obligatory field left empty fails the line, naming the field.
QByteArray MontaLinhaRegistro(db::Dataset& query, const std::vector<TamanhoCampo>& tamanhos, int tamanhoMaximo,
                              int campoNumerado = -1, int numero = 0);
/// The same line as text.
QString MontaLinhaArquivo(db::Dataset& query, int qtdCampos, const QString& separador, int tipoLinha);
/// Rounds to `casas` decimals: the product by 10^casas, in extended precision, to the nearest integer with
/// ties to even, divided back.
double Arredonda(unsigned char casas, double valor);
/// The text without `quantidade` characters from the 1-based position `posicao`.
QString RemoveTrecho(const QString& texto, int posicao, int quantidade);
