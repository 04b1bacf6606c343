#pragma once
// The launch of the EFD-Contribuições file from the closing page: which writer writes a layout version, the
// proposed file name, the checks before writing and the inputs the writer gets from the assessment.
#include "efd/exportacao_efd.h"
#include "platform/db/dataset.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace apuracao {

/// One writer of the table: the layout version it writes and how to create it.
struct EscritorEfd {
    const char* versao;
    std::function<std::unique_ptr<TF_ExportacaoEFDContribuicoes>()> cria;
};
/// The writers by layout version, oldest first, as the EFD writers' own table (efd::criaEscritor) has them; a
/// version without a line of its own (an empty one included) is written by the last line's writer.
const std::vector<EscritorEfd>& escritoresEfd();
/// The writer for the period's layout version (VERSAO_EFD).
std::unique_ptr<TF_ExportacaoEFDContribuicoes> criaEscritorEfd(const QString& versao);

/// The proposed file name for a period that starts on that day: EFD-PIS-COFINS-MM.txt.
QString nomeArquivoEfd(const QDate& inicio);

/// What the closing page gives the writer.
struct EntradaEfd {
    bool notasSaida = false;
    bool notasEntrada = false;
    QString caminho;
};
/// The revenue code (CODIGO_RECEITA) of a CODIGO_RECEITA_PIS_COFINS row, as stored (empty when there is none).
QString codigoReceita(const db::Value& id);
/// Whether a revenue code is a debit code of the DCTF as M205/M605 carry it: six digits (691201).
bool codigoReceitaDctf(const QString& codigo);

/// Fills the writer's inputs from the assessment record and its result (Q_Resumo).
void preencheEscritor(TF_ExportacaoEFDContribuicoes& w, db::Dataset& registro, db::Dataset& resumo,
                      const EntradaEfd& entrada);

/// Whether the period has documents that go into the file: outgoing (issued in the period) and incoming
/// (entered in the period) documents of the company scope.
bool periodoTemNotasSaida(db::Dataset& registro);
bool periodoTemNotasEntrada(db::Dataset& registro);

} // namespace apuracao
