#pragma once
// The report viewer of the preview form: one page of a laid-out report at a time, zoomed to the page width,
// the whole page or a percentage, inside a scroll area.
#include "platform/report/layout.h"

#include <QScrollArea>

class QLabel;

class ReportViewer : public QScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit ReportViewer(QWidget* parent = nullptr);

    void setDocument(report::Document doc);
    const report::Document& document() const { return doc_; }

    /// The page shown, from 1 (0 when the document has no pages).
    int absolutePageNo() const { return doc_.pageCount() ? page_ + 1 : 0; }
    int pageCount() const { return doc_.pageCount(); }
    /// Shows the page (clamped to the document); the view keeps its scroll position unless told otherwise.
    void gotoPage(int pageNo);
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(absolutePageNo() - 1); }
    void nextPage() { gotoPage(absolutePageNo() + 1); }
    void lastPage() { gotoPage(pageCount()); }

    void setZoomSetting(ZoomSetting setting);
    void setZoomPercentage(int percent);
    ZoomSetting zoomSetting() const { return zoom_; }
    /// The zoom in effect, in percent of the page's real size on the screen.
    int effectiveZoom() const;

    // Scrolling by the scroll bars' increments.
    void scrollVertical(int increments);
    void scrollHorizontal(int increments);
    bool atTop() const;
    bool atBottom() const;
    void scrollToTop();
    void scrollToBottom();

    QString status() const;

signals:
    void pageChanged(int pageNo);
    void statusChanged(const QString& status);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    double dotsPerInch() const;
    void render();

    report::Document doc_;
    int page_ = 0;
    ZoomSetting zoom_ = ZoomSetting::PageWidth;
    int percent_ = 100;
    QLabel* canvas_;
};
