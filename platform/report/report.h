#pragma once
// A banded report: title, page header, column header, group headers and footers around the detail band,
// summary and page footer. Positions and sizes are millimetres inside the band; the detail band prints once
// per row of the report's dataset. generate() (layout.h) turns a report into pages.
#include "platform/db/dataset.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <vector>

namespace report {

enum class Orientation { Portrait, Landscape };

/// Millimetres per unit of the 96-dpi screen pixels in which grid columns and designed forms are measured.
constexpr double kMmPerPixel = 25.4 / 96.0;
inline double pixelsToMm(double px) { return px * kMmPerPixel; }

struct Font {
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    QString family = QStringLiteral("DejaVu Sans");
};

/// Values the report fills in itself.
enum class SystemValue { PageNumber, PageCount, PageOfPages, DateTime, Date };

struct Element {
    enum class Kind {
        Text,       // fixed text
        Field,      // a field of the report's dataset, in its display format
        Expression, // text computed when the band prints
        System,     // page number, page count, date of printing (after `text` as a prefix)
        Sum,        // total of a numeric field over the group (group footer) or the report (summary)
        Image,
        Line,       // from the top-left to the bottom-right corner of rect (a horizontal line has height 0)
        Box
    };
    Kind kind = Kind::Text;
    QString name;   // component name, so code can find and change the element
    QRectF rect;    // millimetres, relative to the band's top-left corner
    QString text;   // Text: the text; Field and Sum: the field name; System: a prefix
    QString format; // display format of Field and Sum ("#,0.00"); empty: the field's own
    std::function<QString()> expression;
    SystemValue system = SystemValue::PageNumber;
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false; // the text wraps and the band grows to hold it (a text wider than its rect always does)
    QImage image;          // Image: drawn stretched into rect; nothing when null
    double penWidth = 0.2; // millimetres, for lines and boxes
    QColor color = Qt::black;
    bool visible = true;

    static Element label(const QString& name, const QRectF& rect, const QString& text, Font font = {},
                         Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    static Element field(const QString& name, const QRectF& rect, const QString& fieldName, Font font = {},
                         Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter, const QString& format = {});
    static Element expr(const QString& name, const QRectF& rect, std::function<QString()> fn, Font font = {},
                        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    static Element sys(const QString& name, const QRectF& rect, SystemValue value, const QString& prefix = {},
                       Font font = {}, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    static Element sum(const QString& name, const QRectF& rect, const QString& fieldName, const QString& format,
                       Font font = {}, Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter);
    static Element picture(const QString& name, const QRectF& rect, const QImage& image = {});
    static Element hline(const QString& name, double left, double top, double width, double penWidth = 0.3);
    static Element box(const QString& name, const QRectF& rect, double penWidth = 0.2);
};

struct Band {
    Band() = default;
    explicit Band(const QString& bandName) : name(bandName) {}

    QString name;
    double height = 0; // millimetres; a band of height 0 with no elements prints nothing
    bool visible = true;
    std::vector<Element> elements;
    /// Runs each time before the band prints; may change texts, images or visibility.
    std::function<void(Band&)> beforePrint;

    Element& add(Element e);
    /// The element of that name, or nullptr.
    Element* find(const QString& name);
    bool empty() const { return elements.empty() && height <= 0; }
};

/// Rows with the same value of `field` (display text) form a group, framed by header and footer.
struct Group {
    QString field;
    Band header;
    Band footer;
};

class Report {
public:
    QString title;  // document name: preview caption, print job, PDF title
    Orientation orientation = Orientation::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // millimetres
    /// Rows of the detail band; without a dataset the detail band does not print.
    db::Dataset* dataset = nullptr;
    /// Prints the frame (header, title, summary, footer) when the dataset has no rows.
    bool printIfEmpty = true;

    Band titleBand{QStringLiteral("Title")};
    Band pageHeader{QStringLiteral("PageHeader")};
    Band columnHeader{QStringLiteral("ColumnHeader")};
    Band detail{QStringLiteral("Detail")};
    Band summary{QStringLiteral("Summary")};
    Band pageFooter{QStringLiteral("PageFooter")};
    std::vector<Group> groups;

    /// Runs once before the report is laid out.
    std::function<void(Report&)> beforePrint;

    /// A4 in the report's orientation, millimetres.
    QSizeF pageSize() const;
    /// Width between the left and right margins, millimetres.
    double printableWidth() const;
    /// The element of that name in any band, or nullptr.
    Element* find(const QString& name);
};

} // namespace report
