#pragma once
// "Documentos Inconsistentes": the documents that keep the period from being assessed, followed by the
// inconsistencies the last run recorded for the assessment. Read-only.
#include "forms/base/print_form.h"
#include "platform/db/query.h"

class TDBGrid;

class TF_Documentos_InconsistentesPISCOFINS : public TF_Print_Form5 {
    Q_OBJECT
public:
    /// The list of the assessment record (company, period and key are read when the list opens).
    explicit TF_Documentos_InconsistentesPISCOFINS(db::Dataset& registro, QWidget* parent = nullptr);
    ~TF_Documentos_InconsistentesPISCOFINS() override;

    db::Query Q_DocumentosInconsistentes;
    TDBGrid* cxGrid1;

    void FormShow() override;

private:
    void Q_DocumentosInconsistentesBeforeOpen();
    db::Dataset& registro_;
};
