#include "platform/report/layout.h"

#include "platform/core/clock.h"
#include "platform/report/value_format.h"

#include <QFontMetricsF>
#include <algorithm>
#include <map>

namespace report {

QFont toQFont(const Font& f) {
    QFont q(f.family);
    q.setPointSizeF(f.pointSize);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}

namespace {

constexpr double kMeasureDpi = 1200.0;

const QImage& measureDevice() {
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(int(kMeasureDpi / 0.0254 + 0.5));
        i.setDotsPerMeterY(int(kMeasureDpi / 0.0254 + 0.5));
        return i;
    }();
    return img;
}

} // namespace

double textHeight(const QString& text, const Font& font, double width) {
    QFontMetricsF fm(toQFont(font), const_cast<QImage*>(&measureDevice()));
    const double toPx = kMeasureDpi / 25.4;
    QRectF r = fm.boundingRect(QRectF(0, 0, width * toPx, 1e7), Qt::TextWordWrap, text.isEmpty() ? QStringLiteral(" ") : text);
    return r.height() / toPx;
}

QStringList Page::texts() const {
    std::vector<const Item*> t;
    for (const Item& it : items)
        if (it.kind == Item::Kind::Text && !it.text.isEmpty()) t.push_back(&it);
    std::stable_sort(t.begin(), t.end(), [](const Item* a, const Item* b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 0.5) return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QStringList out;
    for (const Item* it : t) out << it->text;
    return out;
}

namespace {

class Generator {
public:
    explicit Generator(Report& r) : r_(r) {}

    Document run() {
        if (r_.beforePrint) r_.beforePrint(r_);
        doc_.title = r_.title;
        doc_.pageSize = r_.pageSize();
        doc_.orientation = r_.orientation;
        printed_ = core::localNow();
        sums_.assign(r_.groups.size() + 1, {});

        db::Dataset* ds = r_.dataset;
        const bool hasRows = ds && ds->active() && ds->recordCount() > 0;
        if (!hasRows && !r_.printIfEmpty) return doc_;

        const int keep = ds && ds->active() ? ds->recNo() : -1;
        startPage();
        if (hasRows) {
            const int n = ds->recordCount();
            std::vector<int> groupFields;
            for (const Group& g : r_.groups) groupFields.push_back(ds->fieldIndex(g.field));
            for (int row = 0; row < n; ++row) {
                ds->moveTo(row);
                int firstChanged = row == 0 ? 0 : changedLevel(groupFields, row - 1, row);
                for (int g = firstChanged; g < int(r_.groups.size()); ++g) printBand(r_.groups[g].header, g + 1);
                printBand(r_.detail, -1);
                accumulate();
                int closing = row + 1 == n ? 0 : changedLevel(groupFields, row, row + 1);
                for (int g = int(r_.groups.size()) - 1; g >= closing; --g) {
                    printBand(r_.groups[g].footer, g + 1);
                    sums_[g + 1].clear();
                }
            }
        }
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
            if (r_.dataset->valueAt(a, fields[g]).toString() != r_.dataset->valueAt(b, fields[g]).toString()) return g;
        }
        return int(fields.size());
    }

    void accumulate() {
        db::Dataset* ds = r_.dataset;
        for (int f = 0; f < ds->fieldCount(); ++f) {
            db::Value v = ds->value(f);
            if (!v.isNumeric()) continue;
            for (auto& level : sums_) level[f] += v.toDouble();
        }
    }

    double bandHeight(const Band& b) const {
        double h = b.height;
        for (const Element& e : b.elements) {
            if (!e.visible || !e.wordWrap) continue;
            const double needed = e.rect.top() + textHeight(elementText(e, 0), e.font, e.rect.width());
            h = std::max(h, needed);
        }
        return h;
    }

    QString elementText(const Element& e, int sumLevel) const {
        switch (e.kind) {
        case Element::Kind::Text: return e.text;
        case Element::Kind::Expression: return e.expression ? e.expression() : QString();
        case Element::Kind::Field: {
            db::Dataset* ds = r_.dataset;
            if (!ds || !ds->active() || ds->isEmpty()) return QString();
            const int idx = ds->fieldIndex(e.text);
            if (idx < 0) return QString();
            return formatValue(ds->value(idx), e.format.isEmpty() ? ds->fieldDef(idx).displayFormat : e.format);
        }
        case Element::Kind::Sum: {
            db::Dataset* ds = r_.dataset;
            const int idx = ds ? ds->fieldIndex(e.text) : -1;
            if (idx < 0 || sumLevel < 0) return QString();
            auto it = sums_[sumLevel].find(idx);
            const double total = it == sums_[sumLevel].end() ? 0.0 : it->second;
            return formatValue(db::Value(total), e.format.isEmpty() ? ds->fieldDef(idx).displayFormat : e.format);
        }
        case Element::Kind::System:
            switch (e.system) {
            case SystemValue::PageNumber: return e.text + QString::number(doc_.pageCount());
            case SystemValue::DateTime: return e.text + printed_.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
            case SystemValue::Date: return e.text + printed_.toString(QStringLiteral("dd/MM/yyyy"));
            default: return e.text;
            }
        default: return QString();
        }
    }

    double contentBottom() const {
        return doc_.pageSize.height() - r_.margins.bottom() - (r_.pageFooter.visible ? footerHeight_ : 0.0);
    }

    void startPage() {
        doc_.pages.emplace_back();
        y_ = r_.margins.top();
        footerHeight_ = r_.pageFooter.height;
        place(r_.pageHeader);
        if (doc_.pageCount() == 1) place(r_.titleBand);
        place(r_.columnHeader);
        pageHasContent_ = false;
    }

    void finishPage() {
        const double keepY = y_;
        y_ = doc_.pageSize.height() - r_.margins.bottom() - r_.pageFooter.height;
        place(r_.pageFooter);
        y_ = keepY;
    }

    void printBand(Band& band, int sumLevel) {
        if (band.beforePrint) band.beforePrint(band);
        if (!band.visible || band.empty()) return;
        const double h = bandHeight(band);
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
        output(band, 0, bandHeight(band));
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
                if (e.image.isNull()) continue;
                it.kind = Item::Kind::Image;
                it.image = e.image;
                break;
            default:
                it.kind = Item::Kind::Text;
                it.text = elementText(e, sumLevel);
                it.font = e.font;
                it.alignment = e.alignment;
                it.wordWrap = e.wordWrap;
                if (e.wordWrap) it.rect.setHeight(std::max(e.rect.height(), h - e.rect.top()));
                if (e.kind == Element::Kind::System &&
                    (e.system == SystemValue::PageCount || e.system == SystemValue::PageOfPages))
                    pending_.push_back({doc_.pageCount() - 1, int(page.items.size()), e.system, e.text});
                break;
            }
            page.items.push_back(std::move(it));
        }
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
