// The file of the demo assessment of May 2012 against its reviewed copy, and the shape every file must have.
#include "tests/efd/efd_fixture.h"

#include <QFile>
#include <QSet>
#include <algorithm>

namespace testing_efd {
namespace {

using GoldenTest = EfdFixture;

QString caminhoGolden() { return QStringLiteral(EFD_GOLDEN_DIR "/demo_2012_05.txt"); }

TEST_F(GoldenTest, DemoAssessmentMatchesReviewedFile) {
    auto w = escritor();
    gera(*w);
    confereComRevisado(w->fCaminhoEfd, caminhoGolden());
    EXPECT_EQ(mensagens.texts(), QStringList{"Processamento Concluído!"});
}

TEST_F(GoldenTest, DemoFileHasEveryRecordTypeOfLayout002) {
    const QStringList arquivo = gera();
    QSet<QString> contados;
    for (const QString& l : linhas(arquivo, "9900")) contados.insert(l.section('|', 2, 2));
    const QStringList todos = {"0000", "0001", "0100", "0110", "0111", "0140", "0150", "0190", "0200", "0400", "0450",
                               "0990", "A001", "A010", "A100", "A110", "A170", "A990", "C001", "C010", "C100", "C110",
                               "C120", "C170", "C400", "C405", "C481", "C485", "C500", "C501", "C505", "C990", "D001",
                               "D010", "D100", "D101", "D105", "D200", "D201", "D205", "D500", "D501", "D505", "D990",
                               "F001", "F010", "F100", "F111", "F120", "F129", "F130", "F139", "F990", "M001", "M100",
                               "M105", "M110", "M200", "M210", "M220", "M400", "M410", "M500", "M505", "M510", "M600",
                               "M610", "M620", "M800", "M810", "M990", "1001", "1100", "1500", "1990", "9001", "9900",
                               "9990", "9999"};
    for (const QString& reg : todos) EXPECT_TRUE(contados.contains(reg)) << reg.toStdString();
    EXPECT_EQ(contados.size(), todos.size());
}

// Every access key of the file (44 digits: NF-e, CT-e and the like) passes its modulo-11 check digit.
TEST_F(GoldenTest, EveryAccessKeyPassesItsCheckDigit) {
    int chaves = 0;
    for (const QString& l : gera()) {
        for (const QString& campo : l.split('|')) {
            if (campo.size() != 44 || !std::all_of(campo.begin(), campo.end(), [](QChar c) { return c.isDigit(); }))
                continue;
            int soma = 0, peso = 2;
            for (int i = 42; i >= 0; --i) {
                soma += campo[i].digitValue() * peso;
                peso = peso == 9 ? 2 : peso + 1;
            }
            const int resto = soma % 11;
            EXPECT_EQ(campo[43].digitValue(), resto < 2 ? 0 : 11 - resto) << l.toStdString();
            ++chaves;
        }
    }
    EXPECT_GT(chaves, 0);
}

// Every line's field count is the one the published layout gives its record (layout 002 where it differs).
TEST_F(GoldenTest, EveryLineHasTheFieldsOfItsRecord) {
    QHash<QString, int> campos;
    const auto leiaute = camposDoLeiaute();
    ASSERT_FALSE(leiaute.isEmpty());
    for (auto it = leiaute.constBegin(); it != leiaute.constEnd(); ++it) campos.insert(it.key(), int(it->size()));
    // Layout 002 before the later additions: 0110 without IND_REG_CUM, C500 without CHV_DOCe, M210/M610 13.
    campos["0110"] = 4;
    campos["C500"] = 14;
    campos["M210"] = 13;
    campos["M610"] = 13;
    for (const QString& l : gera()) {
        const QString reg = l.section('|', 1, 1);
        ASSERT_TRUE(campos.contains(reg)) << l.toStdString();
        EXPECT_EQ(l.count('|') - 1, campos[reg]) << l.toStdString();
    }
}

} // namespace
} // namespace testing_efd
