#include "platform/report/renderer.h"

#include "platform/core/errors.h"
#include "platform/core/safe_file.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextOption>

namespace report {

namespace {

QPageLayout a4Layout(const Document& doc) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       doc.orientation == Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void renderPage(const Document& doc, int page, QPainter& painter) {
    if (page < 0 || page >= doc.pageCount()) return;
    QPaintDevice* dev = painter.device();
    const double kx = dev->logicalDpiX() / 25.4;
    const double ky = dev->logicalDpiY() / 25.4;
    auto toDevice = [&](const QRectF& r) { return QRectF(r.left() * kx, r.top() * ky, r.width() * kx, r.height() * ky); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const Item& it : doc.pages[size_t(page)].items) {
        const QRectF r = toDevice(it.rect);
        switch (it.kind) {
        case Item::Kind::Text: {
            // Drawn with the glyphs and lines of the resolution the layout measured at, scaled to the device: a
            // text takes the room, and breaks into the lines, that the layout gave it on every device.
            const double m = kMeasureResolution / 25.4;
            painter.save();
            painter.scale(kx / m, ky / m);
            painter.setPen(it.color);
            // The size the text has at the measuring resolution, in the device's points (scaled back above).
            QFont font = toQFont(it.font);
            font.setPointSizeF(it.font.pointSize * kMeasureResolution / dev->logicalDpiY());
            painter.setFont(font);
            const QRectF rm(it.rect.left() * m, it.rect.top() * m, it.rect.width() * m, it.rect.height() * m);
            if (it.wordWrap) {
                // In lines as the layout measured them: a word wider than the line breaks inside it.
                QTextOption option(it.alignment);
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                painter.drawText(rm, it.text, option);
            } else {
                painter.drawText(rm, int(it.alignment), it.text);
            }
            painter.restore();
            break;
        }
        case Item::Kind::Line:
        case Item::Kind::Box: {
            QPen pen(it.color);
            pen.setWidthF(std::max(it.penWidth * kx, 1.0));
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            if (it.kind == Item::Kind::Line) painter.drawLine(r.topLeft(), r.bottomRight());
            else painter.drawRect(r);
            break;
        }
        case Item::Kind::Image: painter.drawImage(r, it.image); break;
        }
    }
    painter.restore();
}

QImage renderImage(const Document& doc, int page, double dpi) {
    const QSize size(int(doc.pageSize.width() / 25.4 * dpi + 0.5), int(doc.pageSize.height() / 25.4 * dpi + 0.5));
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    const int dpm = int(dpi / 0.0254 + 0.5);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    renderPage(doc, page, p);
    return img;
}

namespace {

// Pages `from` to `to` (counted from 1) as a PDF document in memory; the pages are drawn before the file is
// touched, and a document that did not end whole is refused.
QByteArray pdfDocument(const Document& doc, int from, int to, const QString& fileName) {
    const auto failed = [&] {
        return core::Error(core::fileWriteError(fileName, QStringLiteral("o documento PDF não pôde ser montado")));
    };
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    writer.setPageLayout(a4Layout(doc));
    writer.setResolution(600);
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("ZOLVA - Sistemas Corporativos"));
    QPainter painter;
    if (!painter.begin(&writer)) throw failed();
    for (int i = from; i <= to; ++i) {
        if (i > from && !writer.newPage()) throw failed();
        renderPage(doc, i - 1, painter);
    }
    if (!painter.end() || !pdf.data().trimmed().endsWith("%%EOF")) throw failed();
    return pdf.data();
}

void writePdfPages(const Document& doc, int from, int to, const QString& fileName) {
    // The target is checked before the pages are drawn; the file is replaced only by the whole document.
    core::SafeFile file(fileName);
    file.write(pdfDocument(doc, from, to, fileName));
    file.commit();
}

} // namespace

void writePdf(const Document& doc, const QString& fileName) { writePdfPages(doc, 1, doc.pageCount(), fileName); }

void print(const Document& doc, QPrinter& printer) {
    int from = 1, to = doc.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    // Printing to a PDF file writes it like every other file of the module, never straight over the target.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        writePdfPages(doc, from, to, printer.outputFileName());
        return;
    }
    printer.setFullPage(true);
    printer.setPageLayout(a4Layout(doc));
    printer.setDocName(doc.title);
    const QString name = printer.printerName().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(printer.printerName());
    QPainter painter;
    if (!painter.begin(&printer))
        throw core::Error(QStringLiteral("Não foi possível iniciar a impressão%1: a impressora não aceitou o trabalho.")
                              .arg(name));
    for (int i = from; i <= to; ++i) {
        if (i > from && !printer.newPage())
            throw core::Error(QStringLiteral("A impressão%1 foi interrompida na página %2.").arg(name).arg(i));
        renderPage(doc, i - 1, painter);
    }
    if (!painter.end())
        throw core::Error(QStringLiteral("A impressão%1 não pôde ser concluída: a impressora não recebeu o trabalho.")
                              .arg(name));
}

} // namespace report
