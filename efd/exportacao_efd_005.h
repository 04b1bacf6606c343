#pragma once
// The EFD-Contribuições writer of layout 005: layout 004 with the calculation-base adjustments of each
// contribution line (M210 and M610 with 16 fields), their lists (M215, M615) and their sums per date, code and
// tax (1050, block 1); their accounts join 0500.
#include "efd/exportacao_efd_004.h"

class TF_ExportacaoEFDContribuicoes005 : public TF_ExportacaoEFDContribuicoes004 {
public:
    TF_ExportacaoEFDContribuicoes005();

protected:
    explicit TF_ExportacaoEFDContribuicoes005(const efd::CatalogoRegistros& catalogo);

    QStringList registrosDoLayout() const override;
    /// Calculation-base adjustments without an adjustment code stop the run too.
    QStringList faltasObrigatorias() const override;
    /// From 1 May 2011 the accounts of every calculation-base adjustment join 0500.
    void guardaBlocoM() override;
    void filhosM210() override;
    void filhosM610() override;
    /// 1001 counts 1050 too; the 1050 lines follow it.
    void bloco1() override;

    /// The first day of the periods whose calculation-base adjustments give their accounts to 0500.
    static const QDate inicioContasAjusteBc;

private:
    /// The M215/M615 lines of the open M210/M610 row, of the kinds its sums have.
    void gravaAjustesBc(const QString& regLinha, const QString& reg, const QString& tributo);
    /// The CNPJ the adjustment records carry: the company's, as 0000 writes it.
    db::Value cnpj() const;
};
