#pragma once
// The assessment list on the demo ERP, with scripted message boxes and modal runs of the detail form.
#include "assessment/apuracao_detalhe_form.h"
#include "assessment/apuracao_list_form.h"
#include "tests/support/erp_fixture.h"
#include "tests/support/ui_script.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace testing_assessment {

struct ListaApuracao {
    /// On the in-memory demo, or on the database file `arquivo` when one is given.
    explicit ListaApuracao(const QString& user = QStringLiteral("DEMO"), const QString& arquivo = QString());
    ~ListaApuracao();

    testing_erp::ErpFixture erp;
    testing_ui::ScriptedMessages mensagens;
    testing_ui::ScriptedModals modais;
    std::unique_ptr<TF_ApuracaoPisCofins> lista;

    TF_ApuracaoPISCOFINSDetalhe& detalhe() { return lista->detalhe(); }
    db::Dataset& apuracoes() { return *lista->MainTable; }

    /// The next modal run of the detail form shows it, runs `passos` on it and closes it without a question.
    void noDetalhe(std::function<void(TF_ApuracaoPISCOFINSDetalhe&)> passos);
    /// Types a start date into the detail form and leaves the edit (the period rule runs).
    void digitaDataInicial(const QString& texto);
    /// Moves the list to the assessment that starts on that day (ISO).
    void posiciona(const QString& inicio);
    /// DATA_INICIAL of the list's rows, in order, as ISO text.
    QStringList iniciosDaLista();
    /// A column of the assessment that starts on that day, read from the database.
    db::Value coluna(const QString& inicio, const QString& campo);
    /// November 2026 in the cumulative regime with a return of an October sale (PIS 10, COFINS 46): the
    /// contribution adjustments get two automatic rows. The list reads the regime again.
    void devolucaoCumulativaDeNovembro();
};

} // namespace testing_assessment
