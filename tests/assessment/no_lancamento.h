#pragma once
// Drives an entry dialog of the detail form as a user fills and saves it.
#include "assessment/listas/dialogo_lancamento.h"
#include "tests/assessment/apuracao_fixture.h"

#include <utility>
#include <vector>

namespace testing_assessment {

using Valores = std::vector<std::pair<const char*, db::Value>>;

/// The next modal run of an entry dialog: shows it, writes the values into its row and saves with "Grava" (a
/// refused save leaves it open and the run ends rejected).
inline void noLancamento(ListaApuracao& t, Valores valores) {
    t.modais.drivers.push_back([valores](QDialog& form) {
        auto& dlg = static_cast<lancamentos::DialogoLancamento&>(form);
        form.show();
        for (const auto& [campo, valor] : valores) dlg.dados()[campo].setValue(valor);
        dlg.B_Grava->click();
        const bool fechou = !form.isVisible();
        form.hide();
        return fechou ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
}

} // namespace testing_assessment
