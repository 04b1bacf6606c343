#pragma once
// A private demo ERP with the closed assessment of May 2012 and a writer of layout 002 filled as the closing page's
// EFD launch fills it, totals from the month's closing summary; runs write into a temporary folder and message
// boxes are answered by script.
#include "efd/exportacao_efd_002.h"
#include "efd/exportacao_efd_003.h"
#include "tests/support/erp_fixture.h"
#include "tests/support/ui_script.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

/// Readable failures: texts print as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace testing_efd {

class EfdFixture : public ::testing::Test {
public:
    /// The lines of a record type.
    static QStringList linhas(const QStringList& arquivo, const QString& reg);
    /// The check digit an access key of 44 digits must end with (modulo 11 over the first 43, weights 2 to 9).
    static int digitoChave(const QString& chave);
    /// The field names (REG included) of each record in the published layout's table.
    static QHash<QString, QStringList> camposDoLeiaute();
    /// Compares the written file with its reviewed copy line by line (EFD_ATUALIZA_GOLDEN set: rewrites the copy).
    static void confereComRevisado(const QString& gerado, const QString& revisado);

protected:
    EfdFixture();

    /// The key of the demo assessment of a month of 2012 (company 11).
    int apuracao(int mes = 5) const;
    /// Fills a writer as the closing page's launch does, from the record of the demo assessment of company 11 that
    /// starts on `inicio` and its closing summary, writing to `arquivo` in the temporary folder.
    void preencheDoFechamento(TF_ExportacaoEFDContribuicoes& w, const QDate& inicio, const QString& arquivo);
    /// A writer filled with the inputs of the demo assessment of May 2012, writing to `arquivo`.
    std::unique_ptr<TF_ExportacaoEFDContribuicoes002> escritor(const QString& arquivo = QStringLiteral("efd.txt"));
    /// A writer of layout 003 filled with the inputs of the demo assessment of April 2014.
    std::unique_ptr<TF_ExportacaoEFDContribuicoes003> escritor003(const QString& arquivo = QStringLiteral("efd003.txt"));
    /// The key of the demo assessment of April 2014.
    int apuracao2014() const;
    /// The writer of a layout version (efd::criaEscritor) filled with the inputs of the demo assessment of company
    /// 11 that starts on `inicio`.
    std::unique_ptr<TF_ExportacaoEFDContribuicoes> escritorDe(const QString& versao, const QDate& inicio,
                                                              const QString& arquivo = QStringLiteral("efd_layout.txt"));
    /// Runs the writer and returns the lines of the file (without line ends).
    QStringList gera(TF_ExportacaoEFDContribuicoes& w);
    /// Runs a writer filled as `escritor` does.
    QStringList gera();
    /// Runs one statement on the demo database.
    void exec(const QString& sql);
    /// Runs the assessment of May 2012 again with the assessment's stored procedure, as "&Apurar" does.
    void apura();

    testing_erp::ErpFixture erp;
    testing_ui::ScriptedMessages mensagens;
    QTemporaryDir pasta;
};

} // namespace testing_efd
