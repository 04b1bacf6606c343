#include "forms/base/print_form.h"

TF_Print_Form5* F_Print_Form5 = nullptr;

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : QDialog(parent) { setObjectName("F_Print_Form5"); }
