#pragma once
// The split of a credit row into its MI, NT and EX parts, computed by the database for PIS and for COFINS with
// the apportionment of the period and the assessment's appropriation method.
#include "platform/db/dataset.h"

#include <functional>

class TF_ApuracaoPISCOFINSDetalhe;

namespace lancamentos {

struct Cst;

/// Runs CALCULOBASEVALORMINTEX for PIS and for COFINS and writes the row's BASE_/VALOR_ parts and their sums
/// BASE_CREDITO_ and VALOR_CREDITO_.
void calcularBaseValorMiNtEx(TF_ApuracaoPISCOFINSDetalhe& form, db::Dataset& ds, int vincularMiPis, int vincularNtPis,
                             int vincularExPis, int vincularMiCofins, int vincularNtCofins, int vincularExCofins,
                             double percentualMi, double percentualNt, double percentualEx, double aliquotaPis,
                             double baseCalculoPis, double aliquotaCofins, double baseCalculoCofins, double valorPis,
                             double valorCofins);

/// The credit-list save's split: the CST's flags (empty as 0), the percentages by the row's credit type ("C":
/// PERC_; otherwise, as on a row inserted in the dialog, PERC_..._CP), the row's rates and bases and the given
/// tax values; then VALOR_PIS and VALOR_COFINS take the credit values.
void divideCredito(TF_ApuracaoPISCOFINSDetalhe& form, db::Dataset& ds, const Cst& cst, double valorPis,
                   double valorCofins);

/// "Só é permitido informar uma Situação Tributária de Operação igual a Entrada ou Outros! ..."
extern const char* const kSoEntradaOuOutros;

/// The save's CST step of the credit lists: a CST of an exit is refused; for an existing CST `antes` runs and
/// the credit is split with the given tax values; a CST that does not exist leaves the row as it is.
void divideSeCstExiste(TF_ApuracaoPISCOFINSDetalhe& form, db::Dataset& ds, double valorPis, double valorCofins,
                       const std::function<void()>& antes);

} // namespace lancamentos
