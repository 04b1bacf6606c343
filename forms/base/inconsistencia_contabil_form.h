#pragma once
// "Inconsistências Contábeis": the accounting inconsistencies recorded for a failed online accounting entry.
#include "forms/base/global_form5.h"
#include "platform/db/query.h"

#include <functional>
#include <memory>

class TDBGrid;

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QString sEmpresaContabil;   // company name for the printed list
    QString sPeriodoContabil;   // "dd/mm/yyyy a dd/mm/yyyy", the day of the list

    std::unique_ptr<db::Query> Q_Inconsistencia;
    TDBGrid* cxGrid1;
    QToolButton* B_Imprime;

    /// Prints the list ("Relação Inconsistências Contabilização"); connected by the report layer.
    static inline std::function<void(TF_ProcessarContabilizacaoInconsistencia& form)> showReport;

    virtual void B_ImprimeClick();
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
