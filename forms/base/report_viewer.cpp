/*
 * Shows one page of a laid-out document at a time as an image inside a scroll area. Changes of
 * document, page or zoom end in render(), which asks dotsPerInch() for the resolution and redraws
 * the whole canvas. Signals go out after the drawing, so a listener finds the new page in place.
 */
#include "forms/base/report_viewer.h"

#include "platform/report/renderer.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kGap = 12; // grey border around the page, pixels
}

ReportViewer::ReportViewer(QWidget* parent) : QScrollArea(parent) {
    setObjectName("ppViewer1");
    canvas_ = new QLabel;
    canvas_->setAlignment(Qt::AlignCenter);
    setWidget(canvas_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void ReportViewer::setDocument(report::Document doc) {
    doc_ = std::move(doc);
    page_ = 0;
    render();
    scrollToTop();
    emit pageChanged(absolutePageNo());
    emit statusChanged(status());
}

void ReportViewer::gotoPage(int pageNo) {
    if (doc_.pageCount() == 0) return;
    // Page numbers from callers start at 1 and page_ at 0. In a 5-page document, a request for 9
    // becomes 5 and is stored as 4.
    const int p = std::clamp(pageNo, 1, doc_.pageCount()) - 1;
    if (p == page_) return;
    page_ = p;
    render();
    emit pageChanged(absolutePageNo());
    emit statusChanged(status());
}

void ReportViewer::setZoomSetting(ZoomSetting setting) {
    zoom_ = setting;
    render();
}

void ReportViewer::setZoomPercentage(int percent) {
    zoom_ = ZoomSetting::Percentage;
    percent_ = std::max(1, percent);
    render();
}

double ReportViewer::dotsPerInch() const {
    const double screen = logicalDpiX();
    const double pageW = doc_.pageSize.width() / 25.4;
    const double pageH = doc_.pageSize.height() / 25.4;
    // Room for the vertical scroll bar is set aside even when it is hidden, so its appearance does
    // not change the fitted width. The minimum of 50 keeps the scale positive in a tiny window.
    const double availW = std::max(50, viewport()->width() - 2 * kGap - verticalScrollBar()->sizeHint().width());
    const double availH = std::max(50, viewport()->height() - 2 * kGap);
    switch (zoom_) {
    case ZoomSetting::PageWidth: return availW / pageW;
    case ZoomSetting::WholePage: return std::min(availW / pageW, availH / pageH);
    case ZoomSetting::Percentage: break;
    }
    return screen * percent_ / 100.0;
}

// Adding 0.5 rounds to the nearest whole percent: 72 dots per inch on a 96 dpi screen give 75.5,
// cut to 75.
int ReportViewer::effectiveZoom() const { return int(dotsPerInch() * 100.0 / logicalDpiX() + 0.5); }

void ReportViewer::render() {
    if (doc_.pageCount() == 0) {
        canvas_->clear();
        canvas_->resize(viewport()->size());
        return;
    }
    const QImage page = report::renderImage(doc_, page_, dotsPerInch());
    QPixmap pm(page.width() + 2 * kGap, page.height() + 2 * kGap);
    pm.fill(palette().color(QPalette::Dark));
    {
        // The inner block ends the painter before the pixmap is handed to the label.
        QPainter p(&pm);
        p.fillRect(QRect(kGap + 3, kGap + 3, page.width(), page.height()), QColor(80, 80, 80)); // shadow
        p.drawImage(kGap, kGap, page);
        p.setPen(QColor(120, 120, 120));
        // A one-pixel outline reaches one pixel beyond the rectangle's size, hence the minus 1.
        p.drawRect(QRect(kGap, kGap, page.width() - 1, page.height() - 1));
    }
    canvas_->setPixmap(pm);
    canvas_->resize(pm.size());
}

void ReportViewer::resizeEvent(QResizeEvent* e) {
    QScrollArea::resizeEvent(e);
    // A fixed percentage does not depend on the window size, so only the fitted zooms are redrawn.
    if (zoom_ != ZoomSetting::Percentage) render();
}

void ReportViewer::scrollVertical(int increments) {
    QScrollBar* b = verticalScrollBar();
    b->setValue(b->value() + increments * b->singleStep());
}

void ReportViewer::scrollHorizontal(int increments) {
    QScrollBar* b = horizontalScrollBar();
    b->setValue(b->value() + increments * b->singleStep());
}

// When the page fits the window, the bar's minimum equals its maximum, and both atTop and atBottom
// are true.
bool ReportViewer::atTop() const { return verticalScrollBar()->value() <= verticalScrollBar()->minimum(); }
bool ReportViewer::atBottom() const { return verticalScrollBar()->value() >= verticalScrollBar()->maximum(); }
void ReportViewer::scrollToTop() { verticalScrollBar()->setValue(verticalScrollBar()->minimum()); }
void ReportViewer::scrollToBottom() { verticalScrollBar()->setValue(verticalScrollBar()->maximum()); }

QString ReportViewer::status() const {
    if (doc_.pageCount() == 0) return QStringLiteral("Nenhuma página");
    return QStringLiteral("Página %1 de %2").arg(absolutePageNo()).arg(doc_.pageCount());
}
