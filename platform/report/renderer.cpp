#include "platform/report/renderer.h"

#include "platform/core/errors.h"
#include "platform/core/safe_file.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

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
            painter.setPen(it.color);
            painter.setFont(toQFont(it.font));
            int flags = int(it.alignment);
            if (it.wordWrap) flags |= Qt::TextWordWrap;
            painter.drawText(r, flags, it.text);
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

void writePdf(const Document& doc, const QString& fileName) {
    // The target is checked before the pages are drawn; the document is drawn in memory and then written.
    core::SafeFile file(fileName);
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageLayout(a4Layout(doc));
        writer.setResolution(600);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("ZOLVA - Sistemas Corporativos"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw core::Error(core::fileWriteError(fileName, QStringLiteral("o documento PDF não pôde ser iniciado")));
        for (int i = 0; i < doc.pageCount(); ++i) {
            if (i > 0) writer.newPage();
            renderPage(doc, i, painter);
        }
        painter.end();
    }
    file.write(pdf.data());
    file.commit();
}

void print(const Document& doc, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setPageLayout(a4Layout(doc));
    printer.setDocName(doc.title);
    int from = 1, to = doc.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(from, printer.fromPage());
        to = std::min(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    QPainter painter;
    if (!painter.begin(&printer)) throw core::Error(QStringLiteral("Não foi possível iniciar a impressão."));
    for (int i = from; i <= to; ++i) {
        if (i > from) printer.newPage();
        renderPage(doc, i - 1, painter);
    }
    painter.end();
}

} // namespace report
