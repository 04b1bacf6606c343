/*
 * Fills the static hooks of the export dialog and the inconsistency form, so that they reach the
 * exports and the report through function objects instead of direct calls.
 */
#include "forms/base/report_hooks.h"

#include "forms/base/export_dialog.h"
#include "forms/base/inconsistencia_contabil_form.h"
#include "forms/base/inconsistencia_contabil_report.h"
#include "forms/base/listagem.h"
#include "forms/base/print_form.h"

void ConectaRelatorios() {
    TF_Listagem5::Conecta();
    // The lambda captures nothing; the form it works on arrives with each call.
    TF_RelatorioExportar::exportarPdf = [](TF_Print_Form5& form, report::Report* relatorio, const QString& caminho) {
        form.exportar_pdf(relatorio, caminho);
    };
    TF_RelatorioExportar::exportarExcel2 = [](TF_Print_Form5& form, db::Dataset* registro, const QString& caminho) {
        form.exportar_excel2(registro, caminho);
    };
    TF_ProcessarContabilizacaoInconsistencia::showReport = [](TF_ProcessarContabilizacaoInconsistencia& form) {
        ImprimeInconsistenciasContabeis(form);
    };
}
