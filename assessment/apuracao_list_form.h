#pragma once
// "Registro de Apuração PIS/COFINS": the list of a company's monthly assessments.
#include <QDialog>

class TF_ApuracaoPisCofins : public QDialog {
    Q_OBJECT
public:
    explicit TF_ApuracaoPisCofins(QWidget* parent = nullptr);
};

extern TF_ApuracaoPisCofins* F_ApuracaoPisCofins;
