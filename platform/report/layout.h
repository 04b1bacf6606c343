#pragma once
// Laying a report out on pages: the result is a list of pages of positioned texts, lines and images in
// millimetres from the paper's top-left corner, ready for any device (renderer.h).
#include "platform/report/report.h"

#include <QStringList>
#include <vector>

namespace report {

struct Item {
    enum class Kind { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    QRectF rect; // millimetres on the page
    QString text;
    Font font;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wordWrap = false; // drawn in lines (the band grew to hold them)
    QImage image;
    double penWidth = 0.2;
    QColor color = Qt::black;
};

struct Page {
    std::vector<Item> items;
    /// The texts of the page, top to bottom and left to right (for tests and searches).
    QStringList texts() const;
};

struct Document {
    QString title;
    QSizeF pageSize{210, 297}; // millimetres
    Orientation orientation = Orientation::Portrait;
    std::vector<Page> pages;
    int pageCount() const { return int(pages.size()); }
};

/// Lays the report out. Runs the report's and the bands' beforePrint hooks; leaves the dataset on the row
/// where it was.
Document generate(Report& report);

/// Height in millimetres that the text takes when wrapped into the width (millimetres): at word boundaries, and
/// inside a word only when the word alone is wider.
double textHeight(const QString& text, const Font& font, double width);
/// Width in millimetres that the text takes on one line.
double textWidth(const QString& text, const Font& font);

} // namespace report

#include <QFont>
class QPaintDevice;
namespace report {
/// The Qt font of a report font (no hinting, so sizes scale the same on every device).
QFont toQFont(const Font& font);
/// Texts are measured, and laid out in lines, at this resolution (dots per inch) on every device, so that a line
/// breaks where the layout measured it whatever the device draws at.
constexpr double kMeasureResolution = 1200.0;
/// The device texts are measured on.
QPaintDevice* measureDevice();
} // namespace report
