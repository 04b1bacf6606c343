#pragma once
// Which contribution line of a tax takes an amount entered against the contribution: a manual adjustment
// (PC_AJUSTE_CONTRIBUICAO) or, under the cumulative regime, the returns of a rate (with the documents' code 51,
// whose line of that rate takes them; the run refuses returns of a rate that line lacks). One rule for the run, which
// adds the amounts into its lines, and for the EFD file, whose M210/M610 lines and M220/M620 lists read the
// same placement through the SQL function PKG_APURACAO_PIS_COFINS_LINHA_CONTRIBUICAO.
#include <cstdint>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

namespace erpdb::apuracao {

/// A rate as a whole number of ten-thousandths, so that rates compare as the layout writes them.
std::int64_t aliquotaChave(double aliquota);

/// A contribution line of one tax: its contribution code and rate.
struct LinhaDeContribuicao {
    int codigo = 0;
    double aliquota = 0;
};

/// The line of `linhas` (one tax's lines) that takes an amount of the given code and rate. With a code: that
/// code's line of the rate, else the code's line of the lowest rate. Without a code: the line of the rate with the
/// lowest code, else the lowest code's line of the lowest rate. Lines without a rate take nothing. The index in
/// `linhas` (the first of equal lines), or -1 when no line qualifies.
int linhaQueRecebe(const std::vector<LinhaDeContribuicao>& linhas, std::optional<int> codigo, double aliquota);

/// Registers PKG_APURACAO_PIS_COFINS_LINHA_CONTRIBUICAO(assessment, tax type, code, rate): the
/// ID_PC_CONTRIBUICAO of the stored line that takes such an amount (null when none does).
void registraLinhaContribuicao(db::Connection& conn);

} // namespace erpdb::apuracao
