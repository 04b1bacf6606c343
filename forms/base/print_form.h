#pragma once
// The print base form created with each assessment list.
#include <QDialog>

class TF_Print_Form5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);
};

extern TF_Print_Form5* F_Print_Form5;
