/*
 * Turns a report's bands and the rows of its dataset into pages of placed items, measured in
 * millimetres. Generator walks the rows, opens and closes groups where their values change, moves
 * a cursor down the page and starts a new page when a band does not fit. Measuring and drawing
 * take text and widths from the same helpers, so the height reserved for a band matches what is
 * put in it. Page totals are written into the finished items at the end, and the dataset returns
 * to the row it was on.
 */
#include "platform/report/layout.h"

#include "platform/core/clock.h"
#include "platform/report/value_format.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <limits>
#include <map>

namespace report {

QFont toQFont(const Font& f) {
    QFont q(f.family);
    q.setPointSizeF(f.pointSize);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    // Hinting would fit glyph widths to one resolution; without it a text measured here keeps its
    // proportions on other devices.
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

namespace {

constexpr double kMeasureDpi = kMeasureResolution;
/// A text that comes within this many millimetres of its element's width wraps too (what a device's rounding may add).
constexpr double kCutTolerance = 0.05;
/// Millimetres kept blank between a text that runs on into free room and the next text of its line.
constexpr double kGap = 1.0;

const QImage& measureImage() {
    // One pixel is enough, as the image serves only to carry the resolution. Qt wants dots per
    // metre, hence the division by 0.0254, and the 0.5 rounds to the nearest integer.
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(int(kMeasureDpi / 0.0254 + 0.5));
        i.setDotsPerMeterY(int(kMeasureDpi / 0.0254 + 0.5));
        return i;
    }();
    return img;
}

} // namespace

namespace {

/// The text laid out in lines of at most `width` millimetres (at word boundaries, and inside a word only when the
/// word alone is wider); the height the lines take, in millimetres.
double wrappedHeight(const QString& text, const Font& font, double width) {
    const double toPx = kMeasureDpi / 25.4;
    // An empty text is laid out as a blank and so has the height of one line.
    QTextLayout layout(text.isEmpty() ? QStringLiteral(" ") : text, toQFont(font), measureDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // At least one pixel, so that a zero or negative width still gives a usable line.
        line.setLineWidth(std::max(width * toPx, 1.0));
        height += line.height();
    }
    layout.endLayout();
    return height / toPx;
}

} // namespace

// Qt takes a non-const device even for measuring; the image is not painted on here.
QPaintDevice* measureDevice() { return &const_cast<QImage&>(measureImage()); }

double textHeight(const QString& text, const Font& font, double width) { return wrappedHeight(text, font, width); }

double textWidth(const QString& text, const Font& font) {
    QFontMetricsF fm(toQFont(font), measureDevice());
    // The width of the text on a single line, from pixels back to millimetres.
    return fm.horizontalAdvance(text) / (kMeasureDpi / 25.4);
}

QStringList Page::texts() const {
    std::vector<const Item*> t;
    for (const Item& it : items)
        if (it.kind == Item::Kind::Text && !it.text.isEmpty()) t.push_back(&it);
    // Puts the texts in reading order. Tops up to half a millimetre apart count as one line, so
    // items at 10.0 and 10.3 are ordered by their left edges.
    std::stable_sort(t.begin(), t.end(), [](const Item* a, const Item* b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 0.5) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const Item* it : t) out << it->text;
    return out;
}

namespace {

// Made for a single run: doc_ and pending_ start empty and run does not clear them.
class Generator {
public:
    explicit Generator(Report& r) : r_(r) {}

    Document run() {
        // The report's hook comes first, so it can still change the title, page size, groups or
        // dataset, all of which are read after it.
        if (r_.beforePrint) r_.beforePrint(r_);
        doc_.title = r_.title;
        doc_.pageSize = r_.pageSize();
        doc_.orientation = r_.orientation;
        printed_ = core::localNow();
        sums_.assign(r_.groups.size() + 1, {});

        db::Dataset* ds = r_.dataset;
        const bool hasRows = ds && ds->active() && ds->recordCount() > 0;
        // Without rows the result has a title and a page size but no pages, unless the report asks
        // to be printed empty.
        if (!hasRows && !r_.printIfEmpty) return doc_;

        // Kept because the loop moves the dataset's own cursor; -1 means there is nothing to
        // restore.
        const int keep = ds && ds->active() ? ds->recNo() : -1;
        startPage();
        if (hasRows) {
            const int n = ds->recordCount();
            std::vector<int> groupFields;
            // A field that is not found gives -1. Such a group starts no break itself and follows
            // the groups outside it.
            for (const Group& g : r_.groups) groupFields.push_back(ds->fieldIndex(g.field));
            for (int row = 0; row < n; ++row) {
                ds->moveTo(row);
                // The first changed level reopens with all levels inside it. With groups region
                // and city, a new region gives 0 and prints both headers, a new city alone gives
                // 1, and no change gives 2 and prints none.
                int firstChanged = row == 0 ? 0 : changedLevel(groupFields, row - 1, row);
                for (int g = firstChanged; g < int(r_.groups.size()); ++g) printBand(r_.groups[g].header, g + 1);
                printBand(r_.detail, -1);
                // The row is added after its detail band and before the footers, so a footer's
                // totals include the last row of its group.
                accumulate();
                // The last row closes every group; otherwise the next row decides how many end
                // here.
                int closing = row + 1 == n ? 0 : changedLevel(groupFields, row, row + 1);
                // Inner groups close before outer ones. The dataset is still on the group's last
                // row, so fields in a footer show that group's values. Clearing comes after
                // printing and leaves the outer levels' totals alone.
                for (int g = int(r_.groups.size()) - 1; g >= closing; --g) {
                    printBand(r_.groups[g].footer, g + 1);
                    sums_[g + 1].clear();
                }
            }
        }
        // Level 0 is not cleared between groups, so the summary shows totals of the whole report.
        printBand(r_.summary, 0);
        finishPage();
        if (keep >= 0) ds->moveTo(keep);

        // Page counts are known only now.
        const int pages = doc_.pageCount();
        for (auto& [page, index, value, prefix] : pending_) {
            Item& it = doc_.pages[page].items[index];
            it.text = prefix + (value == SystemValue::PageCount ? QString::number(pages)
                                                                : QStringLiteral("%1 de %2").arg(page + 1).arg(pages));
        }
        return doc_;
    }

private:
    int changedLevel(const std::vector<int>& fields, int a, int b) const {
        for (int g = 0; g < int(fields.size()); ++g) {
            if (fields[g] < 0) continue;
            // Values are compared as display text, and both rows are read without moving the
            // cursor.
            if (r_.dataset->valueAt(a, fields[g]).toString() != r_.dataset->valueAt(b, fields[g]).toString()) return g;
        }
        return int(fields.size());
    }

    void accumulate() {
        db::Dataset* ds = r_.dataset;
        for (int f = 0; f < ds->fieldCount(); ++f) {
            db::Value v = ds->value(f);
            // Nulls and text are not numeric and add nothing. The rest goes to every level at
            // once, whether or not a band shows that field.
            if (!v.isNumeric()) continue;
            for (auto& level : sums_) level[f] += v.toDouble();
        }
    }

    static bool isText(const Element& e) {
        return e.kind != Element::Kind::Line && e.kind != Element::Kind::Box && e.kind != Element::Kind::Image;
    }

    /// Where the next thing drawn on an element's line starts: an image or box at its left edge, a text where its
    /// text begins (a right-aligned number leaves the blank before it free); an empty text takes no room.
    double drawnLeft(const Element& f, int sumLevel) const {
        if (!isText(f)) return f.rect.left();
        const QString text = elementText(f, sumLevel);
        // The largest double leaves the minimum taken in widthOf unchanged.
        if (text.isEmpty()) return std::numeric_limits<double>::max();
        const double w = std::min(textWidth(text, f.font), f.rect.width());
        // A right edge at 100 and a text 20 wide give 100 - 20 - 1 = 79: the room to the left of
        // the number is free up to there.
        if (f.alignment & Qt::AlignRight) return f.rect.right() - w - kGap;
        if (f.alignment & Qt::AlignHCenter) return f.rect.center().x() - w / 2 - kGap;
        return f.rect.left();
    }

    /// The width a text takes: its element's, or, for a left-aligned text wider than that, the blank room to its
    /// right on its line (up to the next thing drawn there, or the printable width) when the text fits there.
    double widthOf(const Band& b, const Element& e, const QString& text, int sumLevel) const {
        const double needed = textWidth(text, e.font) + kCutTolerance;
        // Right, centred and justified texts are placed by their own rectangle, and widening it
        // would shift them.
        if (needed <= e.rect.width() || (e.alignment & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify)))
            return e.rect.width();
        double room = r_.printableWidth();
        for (const Element& f : b.elements) {
            if (&f == &e || !f.visible || f.kind == Element::Kind::Line) continue;
            // Two elements share a line as soon as their vertical extents overlap; their tops need
            // not agree.
            const bool sameLine = f.rect.top() < e.rect.bottom() && f.rect.bottom() > e.rect.top();
            // The hundredth of a millimetre lets a neighbour that just touches the right edge
            // count in spite of rounding.
            if (sameLine && f.rect.left() >= e.rect.right() - 0.01) room = std::min(room, drawnLeft(f, sumLevel));
        }
        // With the left edge at 10, a width of 30 and the next drawing at 70, the room is 60: a
        // text needing 50 gets 60, one needing 65 keeps 30 and wraps.
        return needed <= room - e.rect.left() ? room - e.rect.left() : e.rect.width();
    }

    /// A text wider than the width it may take wraps, and its band grows to hold it: a printed text is never cut.
    bool wraps(const Band& b, const Element& e, const QString& text, int sumLevel) const {
        return isText(e) && (e.wordWrap || textWidth(text, e.font) + kCutTolerance > widthOf(b, e, text, sumLevel));
    }

    double bandHeight(const Band& b, int sumLevel) const {
        double h = b.height;
        for (const Element& e : b.elements) {
            if (!e.visible || !isText(e)) continue;
            const QString text = elementText(e, sumLevel);
            if (!wraps(b, e, text, sumLevel)) continue;
            // Measured at the element's own width, which a wrapped item keeps in output. An
            // element at 2 whose text takes 12 needs 14, and a band 6 high grows to that; a band
            // does not shrink below its set height.
            const double needed = e.rect.top() + textHeight(text, e.font, e.rect.width());
            h = std::max(h, needed);
        }
        return h;
    }

    // Called several times for one printed band: to measure it, to find the room beside a
    // neighbour and to draw it. An expression must therefore give the same text each time and have
    // no side effects that count calls.
    QString elementText(const Element& e, int sumLevel) const {
        switch (e.kind) {
        case Element::Kind::Text: return e.text;
        case Element::Kind::Expression: return e.expression ? e.expression() : QString();
        case Element::Kind::Field: {
            db::Dataset* ds = r_.dataset;
            if (!ds || !ds->active() || ds->isEmpty()) return QString();
            const int idx = ds->fieldIndex(e.text);
            if (idx < 0) return QString();
            // The element's own format wins over the display format of the field.
            return formatValue(ds->value(idx), e.format.isEmpty() ? ds->fieldDef(idx).displayFormat : e.format);
        }
        case Element::Kind::Sum: {
            db::Dataset* ds = r_.dataset;
            const int idx = ds ? ds->fieldIndex(e.text) : -1;
            // The detail band is printed with level -1, so a sum placed there stays blank.
            if (idx < 0 || sumLevel < 0) return QString();
            auto it = sums_[sumLevel].find(idx);
            // A field that has had no numeric value since the last clearing has no entry and
            // totals 0.
            const double total = it == sums_[sumLevel].end() ? 0.0 : it->second;
            return formatValue(db::Value(total), e.format.isEmpty() ? ds->fieldDef(idx).displayFormat : e.format);
        }
        case Element::Kind::System:
            switch (e.system) {
            // The page being filled is already in the document, so the count so far is its number.
            case SystemValue::PageNumber: return e.text + QString::number(doc_.pageCount());
            case SystemValue::DateTime: return e.text + printed_.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            case SystemValue::Date: return e.text + printed_.toString(QStringLiteral("dd/MM/yyyy"));
            // Totals of pages are not known yet; run puts the number after this prefix at the end.
            default: return e.text;
            }
        default: return QString();
        }
    }

    double contentBottom() const {
        // The lowest point a band may reach; a hidden footer gives its room to the content.
        return doc_.pageSize.height() - r_.margins.bottom() - (r_.pageFooter.visible ? footerHeight_ : 0.0);
    }

    void startPage() {
        // The page is added first because output writes to the last page and page numbers count
        // it.
        doc_.pages.emplace_back();
        y_ = r_.margins.top();
        footerHeight_ = r_.pageFooter.height;
        place(r_.pageHeader);
        // The title stands on the first page only, between the page header and the column header.
        if (doc_.pageCount() == 1) place(r_.titleBand);
        place(r_.columnHeader);
        // Headers do not count as content, so this is reset after they are placed. printBand
        // relies on it to see a fresh page.
        pageHasContent_ = false;
    }

    void finishPage() {
        const double keepY = y_;
        // The footer is placed from the bottom margin upward, wherever the content ended; the
        // cursor is put back afterwards.
        y_ = doc_.pageSize.height() - r_.margins.bottom() - r_.pageFooter.height;
        place(r_.pageFooter);
        y_ = keepY;
    }

    void printBand(Band& band, int sumLevel) {
        // The hook may hide the band or change its elements, so it runs before anything is tested
        // or measured.
        if (band.beforePrint) band.beforePrint(band);
        if (!band.visible || band.empty()) return;
        const double h = bandHeight(band, sumLevel);
        // On a page without content the band is printed even if it is too tall, since a new page
        // would offer no more room. The tiny allowance absorbs rounding in the summed heights.
        if (y_ + h > contentBottom() + 1e-6 && pageHasContent_) {
            finishPage();
            startPage();
        }
        output(band, sumLevel, h);
        pageHasContent_ = true;
    }

    // Page-frame bands run their hook and print where the cursor is.
    void place(Band& band) {
        if (band.beforePrint) band.beforePrint(band);
        if (!band.visible || band.empty()) return;
        output(band, 0, bandHeight(band, 0));
    }

    void output(const Band& band, int sumLevel, double h) {
        Page& page = doc_.pages.back();
        const double x0 = r_.margins.left();
        for (const Element& e : band.elements) {
            if (!e.visible) continue;
            Item it;
            it.rect = e.rect.translated(x0, y_);
            it.color = e.color;
            it.penWidth = e.penWidth;
            switch (e.kind) {
            case Element::Kind::Line: it.kind = Item::Kind::Line; break;
            case Element::Kind::Box: it.kind = Item::Kind::Box; break;
            case Element::Kind::Image:
                // A missing image produces no item at all.
                if (e.image.isNull()) continue;
                it.kind = Item::Kind::Image;
                it.image = e.image;
                break;
            default:
                it.kind = Item::Kind::Text;
                it.text = elementText(e, sumLevel);
                it.font = e.font;
                it.alignment = e.alignment;
                it.wordWrap = wraps(band, e, it.text, sumLevel);
                // A wrapped text may use the rest of the grown band below its top; one on a single
                // line may instead widen into the free room to its right.
                if (it.wordWrap) it.rect.setHeight(std::max(e.rect.height(), h - e.rect.top()));
                else it.rect.setWidth(widthOf(band, e, it.text, sumLevel));
                if (e.kind == Element::Kind::System &&
                    (e.system == SystemValue::PageCount || e.system == SystemValue::PageOfPages))
                    pending_.push_back({doc_.pageCount() - 1, int(page.items.size()), e.system, e.text});
                break;
            }
            page.items.push_back(std::move(it));
        }
        // The cursor moves by the full band height, including any part left blank.
        y_ += h;
    }

    struct Pending {
        int page;
        int index;
        SystemValue value;
        QString prefix;
    };

    Report& r_;
    Document doc_;
    QDateTime printed_;
    double y_ = 0;
    double footerHeight_ = 0;
    bool pageHasContent_ = false;
    std::vector<std::map<int, double>> sums_; // [0] the report, [g + 1] group g
    std::vector<Pending> pending_;
};

} // namespace

Document generate(Report& report) { return Generator(report).run(); }

} // namespace report
