#include "forms/base/filtro_global2.h"

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* parent) : QDialog(parent) {}
TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;
void TF_FiltroGlobal2::Filtro(db::Query&) { OK = false; }
void TF_FiltroGlobal2::showEvent(QShowEvent* e) { QDialog::showEvent(e); }
