#pragma once
// The EFD-Contribuições writer of layout 004: layout 003 with the credit adjustments summed per type, code,
// document, description and date (M110, M510), their detail lines (M115, M515) from 1 April 2014, transport
// documents of models 63 and 67, and the M100 and M500 groups kept whole in the pre-pass like M400 and M800.
#include "efd/exportacao_efd_003.h"

class TF_ExportacaoEFDContribuicoes004 : public TF_ExportacaoEFDContribuicoes003 {
public:
    TF_ExportacaoEFDContribuicoes004();

protected:
    explicit TF_ExportacaoEFDContribuicoes004(const efd::CatalogoRegistros& catalogo);

    QStringList registrosDoLayout() const override;
    /// The credit adjustments without an adjustment code stop the run before it writes anything.
    QStringList faltasObrigatorias() const override;
    /// M100 and M500 groups kept, besides M400 and M800.
    void guardaBlocoM() override;
    void grupoM100() override;
    void grupoM500() override;

    /// One line for each adjustment of the assessment in `tabela` that has no adjustment code, naming it for
    /// the records `registros`.
    static QStringList ajustesSemCodigo(int idApuracao, const QString& tabela, const QString& registros,
                                        const QString& tipo);

private:
    /// A credit group kept whole: each credit line, its detail lines, each adjustment line with its detail.
    void guardaGrupoCredito(const QString& reg);
};
