#pragma once
// Helpers of the report tests: sample datasets, and independent readers of the files the report layer
// writes (poppler's pdfinfo/pdftotext for PDF, LibreOffice for spreadsheets).
#include "platform/db/dataset.h"
#include "platform/report/report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testing_report {

/// A dataset of `rows` rows: NOME text, QTDE integer, VALOR float ("#,0.00"), DATA date.
inline std::unique_ptr<db::Dataset> sampleDataset(int rows) {
    auto ds = std::make_unique<db::Dataset>();
    ds->addField("NOME", db::FieldType::Text);
    ds->addField("QTDE", db::FieldType::Integer);
    ds->addField("VALOR", db::FieldType::Float);
    ds->addField("DATA", db::FieldType::Date);
    ds->createDataset();
    ds->fieldDef(0).displayLabel = QStringLiteral("Nome");
    ds->fieldDef(1).displayLabel = QStringLiteral("Qtde");
    ds->fieldDef(2).displayLabel = QStringLiteral("Valor");
    ds->fieldDef(2).displayFormat = QStringLiteral("#,0.00");
    ds->fieldDef(3).displayLabel = QStringLiteral("Data");
    for (int i = 0; i < rows; ++i) {
        ds->append();
        ds->setValue(0, QStringLiteral("Item %1 ação").arg(i + 1, 3, 10, QChar('0')));
        ds->setValue(1, std::int64_t(i + 1));
        ds->setValue(2, 1234.5 + i);
        ds->setValue(3, QDate(2024, 5, 17).addDays(i));
        ds->post();
    }
    ds->first();
    return ds;
}

/// A dataset grouped by region: REGIAO text, NOME text, QTDE integer, VALOR float, DATA date.
inline std::unique_ptr<db::Dataset> salesDataset(int rows) {
    auto ds = std::make_unique<db::Dataset>();
    ds->addField("REGIAO", db::FieldType::Text);
    ds->addField("NOME", db::FieldType::Text);
    ds->addField("QTDE", db::FieldType::Integer);
    ds->addField("VALOR", db::FieldType::Float);
    ds->addField("DATA", db::FieldType::Date);
    ds->createDataset();
    ds->fieldDef(3).displayFormat = QStringLiteral("#,0.00");
    const char* regions[] = {"Região Norte", "Região Sudeste", "Região Sul"};
    for (int i = 0; i < rows; ++i) {
        ds->append();
        ds->setValue(0, QString::fromUtf8(regions[i * 3 / rows]));
        ds->setValue(1, QStringLiteral("Nota fiscal %1 - Comércio São João Ltda").arg(1000 + i));
        ds->setValue(2, std::int64_t(i % 7 + 1));
        ds->setValue(3, 1234.5 + i * 10.25);
        ds->setValue(4, QDate(2024, 5, 1).addDays(i % 30));
        ds->post();
    }
    ds->first();
    return ds;
}

/// A small logo picture.
inline QImage sampleLogo() {
    QImage img(145, 47, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 84, 147));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4, 4, 39, 39));
    p.setPen(QColor(0, 84, 147));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(22);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(50, 0, 95, 47), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("ZOLVA"));
    return img;
}

/// A report over salesDataset: page header with logo and title, column header, a group per region with its
/// total, the detail lines, a summary with the grand total and a page footer "Página n de m".
inline std::unique_ptr<report::Report> salesReport(db::Dataset* ds) {
    using report::Element;
    using report::Font;
    auto r = std::make_unique<report::Report>();
    r->title = QStringLiteral("Relatório de Vendas");
    r->dataset = ds;
    const double w = r->printableWidth();
    r->pageHeader.height = 22;
    r->pageHeader.add(Element::picture("Logo", QRectF(0, 0, 38, 12.4), sampleLogo()));
    r->pageHeader.add(Element::label("Titulo", QRectF(40, 1, w - 40, 8), QStringLiteral("Relatório de Vendas por Região"),
                                     Font{14, true}, Qt::AlignRight | Qt::AlignVCenter));
    r->pageHeader.add(Element::label("Sub", QRectF(40, 9, w - 40, 4.5), QStringLiteral("Período: 01/05/2024 a 31/05/2024"),
                                     Font{8}, Qt::AlignRight | Qt::AlignVCenter));
    r->pageHeader.add(Element::hline("L1", 0, 14.5, w, 0.4));
    r->pageHeader.add(Element::label("H1", QRectF(0, 16, 100, 5), QStringLiteral("Documento"), Font{8, true}));
    r->pageHeader.add(Element::label("H2", QRectF(102, 16, 25, 5), QStringLiteral("Data"), Font{8, true}));
    r->pageHeader.add(Element::label("H3", QRectF(128, 16, 20, 5), QStringLiteral("Qtde"), Font{8, true},
                                     Qt::AlignRight | Qt::AlignVCenter));
    r->pageHeader.add(Element::label("H4", QRectF(150, 16, w - 150, 5), QStringLiteral("Valor"), Font{8, true},
                                     Qt::AlignRight | Qt::AlignVCenter));
    r->pageHeader.add(Element::hline("L2", 0, 21.5, w, 0.2));

    report::Group g;
    g.field = QStringLiteral("REGIAO");
    g.header.height = 7;
    g.header.add(Element::field("GH", QRectF(0, 1.5, w, 5), QStringLiteral("REGIAO"), Font{9, true}));
    g.footer.height = 7;
    g.footer.add(Element::hline("GL", 120, 0.5, w - 120, 0.2));
    g.footer.add(Element::label("GT", QRectF(60, 1, 80, 5), QStringLiteral("Total da região:"), Font{8, true},
                                Qt::AlignRight | Qt::AlignVCenter));
    g.footer.add(Element::sum("GS", QRectF(150, 1, w - 150, 5), QStringLiteral("VALOR"), QString(), Font{8, true}));
    r->groups.push_back(std::move(g));

    r->detail.height = 5;
    r->detail.add(Element::field("D1", QRectF(0, 0, 100, 5), QStringLiteral("NOME")));
    r->detail.add(Element::field("D2", QRectF(102, 0, 25, 5), QStringLiteral("DATA")));
    r->detail.add(Element::field("D3", QRectF(128, 0, 20, 5), QStringLiteral("QTDE"), Font{}, Qt::AlignRight | Qt::AlignVCenter));
    r->detail.add(Element::field("D4", QRectF(150, 0, w - 150, 5), QStringLiteral("VALOR"), Font{},
                                 Qt::AlignRight | Qt::AlignVCenter));

    r->summary.height = 9;
    r->summary.add(Element::hline("SL", 0, 1, w, 0.4));
    r->summary.add(Element::label("ST", QRectF(60, 2.5, 80, 5), QStringLiteral("Total geral:"), Font{9, true},
                                  Qt::AlignRight | Qt::AlignVCenter));
    r->summary.add(Element::sum("SS", QRectF(140, 2.5, w - 140, 5), QStringLiteral("VALOR"), QString(), Font{9, true}));

    r->pageFooter.height = 7;
    r->pageFooter.add(Element::hline("FL", 0, 1, w, 0.3));
    r->pageFooter.add(Element::label("F1", QRectF(0, 2, 80, 4.5), QStringLiteral(" ZOLVA - Sistemas Corporativos")));
    r->pageFooter.add(Element::sys("F2", QRectF(w - 40, 2, 40, 4.5), report::SystemValue::PageOfPages,
                                   QStringLiteral("Página "), Font{}, Qt::AlignRight | Qt::AlignVCenter));
    return r;
}

/// Runs a program (no shell); returns its standard output, empty on failure.
inline QString run(const QString& program, const QStringList& args, int timeoutMs = 120000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPageCount(const QString& file) {
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    for (const QString& line : info.split('\n'))
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

inline QString pdfText(const QString& file, int page = 0) {
    QStringList args{QStringLiteral("-layout")};
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << file << QStringLiteral("-");
    // Typographic ligatures ("ﬁ") come back as their letters.
    return run(QStringLiteral("pdftotext"), args).normalized(QString::NormalizationForm_KC);
}

inline bool haveLibreOffice() { return !QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(); }

/// A spreadsheet converted by LibreOffice with the filter given (e.g. "xlsx", "csv:..."), as the bytes of the
/// converted file. Conversions run one at a time across all test processes (a lock file in the temporary folder):
/// the first starts of a newly installed LibreOffice, run side by side, set up its shared installation together
/// and one of them may end without converting. A conversion that left no file is tried again with a new profile;
/// when every try failed the test fails with what LibreOffice said.
inline QByteArray convertedByLibreOffice(const QString& file, const QString& filter, const QString& extension) {
    QLockFile lock(QDir(QDir::tempPath()).filePath(QStringLiteral("erp-tests-libreoffice.lock")));
    lock.setStaleLockTime(0);
    lock.lock();
    QString said;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        QTemporaryDir out;
        QTemporaryDir profile;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("soffice"),
                {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                 QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), out.path(), file});
        const bool finished = p.waitForFinished(240000);
        if (!finished) p.kill(), p.waitForFinished();
        said += QStringLiteral("try %1: exit %2%3\n%4\n")
                    .arg(attempt)
                    .arg(p.exitCode())
                    .arg(finished ? QString() : QStringLiteral(" (timed out)"))
                    .arg(QString::fromUtf8(p.readAll()));
        QFile converted(QDir(out.path()).filePath(QFileInfo(file).completeBaseName() + QLatin1Char('.') + extension));
        if (converted.open(QIODevice::ReadOnly)) return converted.readAll();
    }
    ADD_FAILURE() << "LibreOffice did not convert " << file.toStdString() << ":\n" << said.toStdString();
    return {};
}

/// The first sheet of a spreadsheet as CSV rows (UTF-8, comma-separated, cells as displayed), read by
/// LibreOffice.
inline QStringList spreadsheetAsCsv(const QString& file) {
    QStringList lines = QString::fromUtf8(convertedByLibreOffice(
                                              file, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                                              QStringLiteral("csv")))
                            .split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

/// The merged ranges of the first sheet of a spreadsheet ("A1:C1", ...), as LibreOffice reads them (it writes the
/// sheet again as .xlsx, whose first sheet lists them).
inline QStringList spreadsheetMergedRanges(const QString& file) {
    QTemporaryDir dir;
    const QString xlsx = QDir(dir.path()).filePath(QStringLiteral("lido.xlsx"));
    QFile out(xlsx);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(convertedByLibreOffice(file, QStringLiteral("xlsx:Calc MS Excel 2007 XML"), QStringLiteral("xlsx")));
    out.close();
    const QString sheet = run(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    QStringList ranges;
    static const QRegularExpression re(QStringLiteral("<mergeCell ref=\"([A-Z]+[0-9]+:[A-Z]+[0-9]+)\""));
    for (auto it = re.globalMatch(sheet); it.hasNext();) ranges << it.next().captured(1);
    return ranges;
}

} // namespace testing_report
