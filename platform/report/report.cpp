/*
 * Builds report elements and looks them up by name. The factories start from a default Element and
 * set what their kind needs, several by calling a simpler factory and then replacing the kind.
 * Band::add stores the result, and the find methods hand back pointers into the bands' own
 * vectors, so a change made through them alters the report itself.
 */
#include "platform/report/report.h"

namespace report {

Element Element::label(const QString& name, const QRectF& rect, const QString& text, Font font, Qt::Alignment align) {
    Element e;
    e.kind = Kind::Text;
    e.name = name;
    e.rect = rect;
    e.text = text;
    e.font = font;
    e.alignment = align;
    return e;
}

Element Element::field(const QString& name, const QRectF& rect, const QString& fieldName, Font font,
                       Qt::Alignment align, const QString& format) {
    // label() puts the field name in `text`; only the kind tells it from fixed text, so it must be
    // set after the call.
    Element e = label(name, rect, fieldName, font, align);
    e.kind = Kind::Field;
    e.format = format;
    return e;
}

Element Element::expr(const QString& name, const QRectF& rect, std::function<QString()> fn, Font font,
                      Qt::Alignment align) {
    Element e = label(name, rect, QString(), font, align);
    e.kind = Kind::Expression;
    // Only stored here; the function is not called while the element is built.
    e.expression = std::move(fn);
    return e;
}

Element Element::sys(const QString& name, const QRectF& rect, SystemValue value, const QString& prefix, Font font,
                     Qt::Alignment align) {
    Element e = label(name, rect, prefix, font, align);
    e.kind = Kind::System;
    e.system = value;
    return e;
}

Element Element::sum(const QString& name, const QRectF& rect, const QString& fieldName, const QString& format,
                     Font font, Qt::Alignment align) {
    // Goes through field() and so label(): `text` ends up holding the field name and `format` the
    // display format.
    Element e = field(name, rect, fieldName, font, align, format);
    e.kind = Kind::Sum;
    return e;
}

Element Element::picture(const QString& name, const QRectF& rect, const QImage& image) {
    Element e;
    e.kind = Kind::Image;
    e.name = name;
    e.rect = rect;
    e.image = image;
    return e;
}

Element Element::hline(const QString& name, double left, double top, double width, double penWidth) {
    Element e;
    e.kind = Kind::Line;
    e.name = name;
    // Height 0 puts the top-left and bottom-right corners at the same y, which keeps the line
    // horizontal.
    e.rect = QRectF(left, top, width, 0);
    e.penWidth = penWidth;
    return e;
}

Element Element::box(const QString& name, const QRectF& rect, double penWidth) {
    Element e;
    e.kind = Kind::Box;
    e.name = name;
    e.rect = rect;
    e.penWidth = penWidth;
    return e;
}

Element& Band::add(Element e) {
    elements.push_back(std::move(e));
    // The reference points into the vector: a later add() may reallocate it, so finish using it
    // before adding another element.
    return elements.back();
}

Element* Band::find(const QString& elementName) {
    // Case is ignored, and of duplicate names the one added first wins.
    for (Element& e : elements)
        if (e.name.compare(elementName, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

QSizeF Report::pageSize() const {
    return orientation == Orientation::Portrait ? QSizeF(210, 297) : QSizeF(297, 210);
}

// With the default margins of 10, portrait gives 210 - 10 - 10 = 190 and landscape 277.
double Report::printableWidth() const { return pageSize().width() - margins.left() - margins.right(); }

Element* Report::find(const QString& elementName) {
    // The fixed bands are searched before the groups, so a name used in both resolves to the fixed
    // band's element.
    for (Band* b : {&titleBand, &pageHeader, &columnHeader, &detail, &summary, &pageFooter})
        if (Element* e = b->find(elementName)) return e;
    for (Group& g : groups) {
        if (Element* e = g.header.find(elementName)) return e;
        if (Element* e = g.footer.find(elementName)) return e;
    }
    return nullptr;
}

} // namespace report
