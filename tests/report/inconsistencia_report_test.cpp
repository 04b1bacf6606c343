// The printed list of accounting inconsistencies, from the inconsistency form's print button.
#include "forms/base/inconsistencia_contabil_form.h"
#include "forms/base/report_hooks.h"
#include "tests/report/report_test_support.h"
#include "tests/support/erp_fixture.h"
#include "tests/support/ui_script.h"

#include <QPrintDialog>
#include <QPrinter>
#include <gtest/gtest.h>

using namespace testing_report;

namespace {

// Stores three inconsistencies in the test database, opens them in the form and clicks its print
// button. The print dialog this brings up is answered by a script that sends the output to a PDF
// file, whose page count and text are then checked. The script has to be queued before the click.
TEST(InconsistenciaContabilReport, PrintsTheListWithCompanyPeriodAndWholeDescriptions) {
    testing_erp::ErpFixture erp;
    // The sentence repeated four times makes the description too long for one line, and the
    // closing word is printed only if the text is not cut.
    const QString longText = QStringLiteral("Conta contábil 1.1.2.01 sem centro de custo informado para o lançamento; ") +
                             QStringLiteral("verifique o cadastro da natureza de operação e o plano de contas. ").repeated(4) +
                             QStringLiteral("FIMDADESCRIÇÃO");
    // The counter varies the date, the key and the document: i = 1 gives 2024-05-11, NF-1 and
    // 000121, and is the row with the long description.
    for (int i = 0; i < 3; ++i)
        erp.conn->exec(QStringLiteral("INSERT INTO INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, "
                                      "DOCUMENTO, DESCRICAO_ERRO) VALUES (1, '2024-05-1%1', 'NF-%1', 'NFE', '00012%1', :D)")
                           .arg(i),
                       {{"D", i == 1 ? db::Value(longText) : db::Value(QStringLiteral("Histórico padrão ausente"))}});
    ConectaRelatorios();
    TF_ProcessarContabilizacaoInconsistencia form;
    form.Q_Inconsistencia->open();
    ASSERT_EQ(form.Q_Inconsistencia->recordCount(), 3);

    QTemporaryDir dir;
    const QString file = dir.filePath("inconsistencias.pdf");
    testing_ui::ScriptedModals modals;
    // Changing the dialog's own printer before accepting sends the pages to the file instead of a
    // device.
    modals.drivers.push_back([&](QDialog& d) {
        auto& pd = static_cast<QPrintDialog&>(d);
        pd.printer()->setOutputFormat(QPrinter::PdfFormat);
        pd.printer()->setOutputFileName(file);
        return int(QDialog::Accepted);
    });
    form.B_Imprime->click();
    // Stops here when the page count differs, since the text checks below need a readable file.
    ASSERT_EQ(pdfPageCount(file), 1);
    const QString text = pdfText(file);
    // The date stored as 2024-05-11 has to come out with the day first.
    for (const QString& s : {QStringLiteral("Relação Inconsistências Contabilização"), QStringLiteral("Empresa:"),
                             form.sEmpresaContabil, QStringLiteral("Período:"), form.sPeriodoContabil,
                             QStringLiteral("Espécie"), QStringLiteral("Descrição"), QStringLiteral("NF-2"),
                             QStringLiteral("11/05/2024"), QStringLiteral("FIMDADESCRIÇÃO"), QStringLiteral("Pag.: 1")})
        EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
}

} // namespace
