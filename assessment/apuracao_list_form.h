#pragma once
// "Registro de Apuração PIS/COFINS": the monthly PIS/COFINS assessments of one company, newest first. New,
// change and delete go through the single detail form, on this form's own dataset.
#include "forms/base/entry_grid5.h"
#include "platform/db/query.h"

#include <QLabel>
#include <memory>

class TDBLookupComboBox;
class TF_ApuracaoPISCOFINSDetalhe;

class TF_ApuracaoPisCofins : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_ApuracaoPisCofins(QWidget* parent = nullptr);
    ~TF_ApuracaoPisCofins() override;

    /// The companies the user may choose (source of DBLookupComboBox1).
    db::Query Q_Empresa;
    QLabel* Label1;
    TDBLookupComboBox* DBLookupComboBox1;
    QAction* Localizar1;

    /// The single detail form, created with the list and released with it.
    TF_ApuracaoPISCOFINSDetalhe& detalhe() const { return *detalhe_; }

    void FormShow() override;
    void Ativa_Desativa_Botoes() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;

private:
    /// Unlinks the detail form, the company list and the dataset handlers from this form.
    void desligaDados();
    void MainTableBeforeOpen();
    void MainTableAfterOpen();
    void MainTableBeforeInsert();
    void MainTableAfterInsert();
    void MainTableBeforePost();
    void MainTableBeforeDelete();
    void Q_EmpresaAfterScroll();

    std::unique_ptr<TF_ApuracaoPISCOFINSDetalhe> detalhe_;
};

extern TF_ApuracaoPisCofins* F_ApuracaoPisCofins;
