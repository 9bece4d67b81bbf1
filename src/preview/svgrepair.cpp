/*
 * Prepares MathJax SVG for drawing: viewBoxRect and viewBoxSize read and check the outer viewBox,
 * and flattenNestedSvg rewrites each <svg> inside the outer one as plain paths in the outer
 * coordinates. Flattening streams the document from QXmlStreamReader to QXmlStreamWriter, copying
 * everything outside nested <svg>s as it is; inside them it composes the viewport and group
 * transforms, turns each path or rect into a QPainterPath through parsePathData, maps and clips it
 * in writeFlattened and writes it back as path data from pathDataOf. Any other element there is
 * left out, and an unreadable document comes back unchanged.
 */
#include "preview/svgrepair.h"

#include <QPainterPath>
#include <QRectF>
#include <QRegularExpression>
#include <QTransform>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <optional>

namespace formulox::preview {
namespace {

// Parses SVG path data (every command but the elliptical arc) into a painter path.
std::optional<QPainterPath> parsePathData(QStringView data) {
    QPainterPath path;
    qsizetype at = 0;
    const auto skipSeparators = [&] {
        while (at < data.size() && (data[at].isSpace() || data[at] == u','))
            ++at;
    };
    // Reads a sign, digits with at most one dot and an optional exponent; a second dot ends the
    // number, so "0.5.5" reads as 0.5 then .5. Nothing readable fails the whole path.
    const auto number = [&]() -> std::optional<double> {
        skipSeparators();
        const qsizetype start = at;
        if (at < data.size() && (data[at] == u'-' || data[at] == u'+'))
            ++at;
        bool dot = false;
        while (at < data.size() && (data[at].isDigit() || (data[at] == u'.' && !dot))) {
            dot = dot || data[at] == u'.';
            ++at;
        }
        if (at < data.size() && (data[at] == u'e' || data[at] == u'E')) {
            ++at;
            if (at < data.size() && (data[at] == u'-' || data[at] == u'+'))
                ++at;
            while (at < data.size() && data[at].isDigit())
                ++at;
        }
        bool ok = false;
        const double value = data.sliced(start, at - start).toDouble(&ok);
        return ok ? std::optional(value) : std::nullopt;
    };
    QChar command;
    QPointF current;
    QPointF lastControl; // of the previous curve, for the smooth forms
    QChar previous;
    // The command stays set after its numbers, so "L 1 2 3 4" draws two lines.
    while (true) {
        skipSeparators();
        if (at >= data.size())
            break;
        if (data[at].isLetter())
            command = data[at++];
        else if (command.isNull())
            return std::nullopt;
        const bool relative = command.isLower();
        // Relative points are measured from the point where this segment began.
        const QPointF origin = relative ? current : QPointF();
        const auto point = [&]() -> std::optional<QPointF> {
            const auto x = number();
            const auto y = number();
            if (!x || !y)
                return std::nullopt;
            return QPointF(*x, *y) + origin;
        };
        const QChar upper = command.toUpper();
        if (upper == u'Z') {
            path.closeSubpath();
            current = path.currentPosition();
            previous = upper;
            // Clearing the command makes numbers right after a Z fail the path.
            command = QChar();
            continue;
        }
        if (upper == u'M' || upper == u'L') {
            const auto p = point();
            if (!p)
                return std::nullopt;
            if (upper == u'M') {
                path.moveTo(*p);
                // Further pairs after a moveto are line-tos, absolute or relative as the moveto
                // was.
                command = relative ? u'l' : u'L';
            } else {
                path.lineTo(*p);
            }
            current = *p;
        } else if (upper == u'H' || upper == u'V') {
            const auto v = number();
            if (!v)
                return std::nullopt;
            if (upper == u'H')
                current.setX(*v + (relative ? current.x() : 0));
            else
                current.setY(*v + (relative ? current.y() : 0));
            path.lineTo(current);
        } else if (upper == u'Q' || upper == u'T') {
            std::optional<QPointF> control;
            if (upper == u'Q')
                control = point();
            else
                control =
                    (previous == u'Q' || previous == u'T') ? 2 * current - lastControl : current;
            const auto end = point();
            if (!control || !end)
                return std::nullopt;
            path.quadTo(*control, *end);
            lastControl = *control;
            current = *end;
        } else if (upper == u'C' || upper == u'S') {
            std::optional<QPointF> first;
            if (upper == u'C')
                first = point();
            else
                first =
                    (previous == u'C' || previous == u'S') ? 2 * current - lastControl : current;
            const auto second = point();
            const auto end = point();
            if (!first || !second || !end)
                return std::nullopt;
            path.cubicTo(*first, *second, *end);
            lastControl = *second;
            current = *end;
        } else {
            // Arcs and unknown letters fail the whole path.
            return std::nullopt;
        }
        previous = upper;
    }
    return path;
}

// The transform lists MathJax writes: translate, scale and matrix, in any sequence.
QTransform parseTransform(QStringView text) {
    // Each item is a name and its parenthesised numbers, split on spaces and commas.
    static const QRegularExpression item(QStringLiteral(R"((\w+)\s*\(([^)]*)\))"));
    static const QRegularExpression separator(QStringLiteral(R"([\s,]+)"));
    QTransform result;
    for (const QRegularExpressionMatch& match : item.globalMatch(text)) {
        QList<double> v;
        for (const QString& part : match.captured(2).split(separator, Qt::SkipEmptyParts))
            v.append(part.toDouble());
        const QString name = match.captured(1);
        QTransform step;
        // A single translate value moves along x only; a single scale value scales both axes.
        // Unknown names and wrong counts add nothing.
        if (name == u"translate" && !v.isEmpty())
            step.translate(v[0], v.value(1));
        else if (name == u"scale" && !v.isEmpty())
            step.scale(v[0], v.size() > 1 ? v[1] : v[0]);
        else if (name == u"matrix" && v.size() == 6)
            step = QTransform(v[0], v[1], v[2], v[3], v[4], v[5]);
        // The later item applies first, closest to the content.
        result = step * result;
    }
    return result;
}

QString pathDataOf(const QPainterPath& path) {
    QString data;
    const auto add = [&data](QChar command, const QPointF& p) {
        if (!command.isNull())
            data += command;
        // Seven significant digits per coordinate, each followed by a space.
        data += QString::number(p.x(), 'g', 7) + u' ' + QString::number(p.y(), 'g', 7) + u' ';
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            add(u'M', e);
            break;
        case QPainterPath::LineToElement:
            add(u'L', e);
            break;
        case QPainterPath::CurveToElement:
            add(u'C', e);
            // A cubic is one CurveToElement holding the first control point, followed by two data
            // elements holding the second control and the end point.
            add(QChar(), path.elementAt(i + 1));
            add(QChar(), path.elementAt(i + 2));
            i += 2;
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    data += u'Z';
    return data;
}

double attribute(const QXmlStreamAttributes& attributes, const char* name) {
    // A missing or unreadable attribute reads as 0.
    return attributes.value(QLatin1StringView(name)).toDouble();
}

// One nested <svg> being rewritten: its box in its parent's coordinates, and the transform
// from its content's coordinates to its parent's.
struct Nested {
    QRectF clip;
    QTransform toParent;
};

void writeAttributes(QXmlStreamWriter& out, const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& a : attributes)
        out.writeAttribute(a.qualifiedName().toString(), a.value().toString());
}

// Writes an element inside a nested <svg> as a path in the parent's coordinates, clipped to
// the nested box. `within` maps the element's coordinates to the nested content.
void writeFlattened(QXmlStreamWriter& out, QStringView name, const QXmlStreamAttributes& in,
                    const QTransform& within, const Nested& nested) {
    std::optional<QPainterPath> shape;
    if (name == u"path") {
        shape = parsePathData(in.value(QLatin1StringView("d")));
    } else if (name == u"rect") {
        shape.emplace();
        // A rect becomes a closed four-sided path; missing sizes read as 0.
        shape->addRect(attribute(in, "x"), attribute(in, "y"), attribute(in, "width"),
                       attribute(in, "height"));
    }
    if (!shape)
        return;
    // Element to nested content first, then nested content to the parent.
    QPainterPath placed = (within * nested.toParent).map(*shape);
    // Paths wholly inside the nested box are written as they are, without an intersection.
    if (!nested.clip.contains(placed.boundingRect())) {
        QPainterPath clip;
        clip.addRect(nested.clip);
        placed = placed.intersected(clip);
    }
    out.writeStartElement(QStringLiteral("path"));
    // Paint attributes such as fill and stroke are kept; the geometry is replaced by the mapped d.
    for (const QXmlStreamAttribute& a : in) {
        const QStringView key = a.qualifiedName();
        if (key != u"d" && key != u"transform" && key != u"x" && key != u"y" && key != u"width" &&
            key != u"height")
            out.writeAttribute(key.toString(), a.value().toString());
    }
    out.writeAttribute(QStringLiteral("d"), pathDataOf(placed));
    out.writeEndElement();
}

} // namespace

QByteArray flattenNestedSvg(const QByteArray& svg) {
    // With fewer than two "<svg" in the text nothing is nested, and the input is returned as it
    // is; with none, the second search starts at 0 and also finds none.
    if (svg.indexOf("<svg", svg.indexOf("<svg") + 1) < 0)
        return svg;
    QXmlStreamReader in(svg);
    // Namespace declarations then come through as the attributes they were written as.
    in.setNamespaceProcessing(false);
    QByteArray result;
    QXmlStreamWriter out(&result);
    int depth = 0;            // of open <svg> elements
    QList<Nested> nested;     // the enclosing nested <svg>s, innermost last
    QList<QTransform> within; // per open element inside them: to the nested content
    while (!in.atEnd()) {
        switch (in.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QStringView name = in.qualifiedName();
            const QXmlStreamAttributes attributes = in.attributes();
            // depth counts before the increment, so the outer <svg> is copied and only deeper ones
            // are flattened.
            if (name == u"svg" && depth++ > 0) {
                const QRectF box(attribute(attributes, "x"), attribute(attributes, "y"),
                                 attribute(attributes, "width"), attribute(attributes, "height"));
                QTransform toBox;
                toBox.translate(box.x(), box.y());
                const QList<QStringView> view =
                    attributes.value(QLatin1StringView("viewBox")).split(u' ', Qt::SkipEmptyParts);
                // Maps the viewBox onto the box: with x 5, y 0, width 20, height 10 and viewBox
                // "100 0 1000 500", the point (600, 250) goes to (15, 5).
                if (view.size() == 4 && view[2].toDouble() > 0 && view[3].toDouble() > 0) {
                    toBox.scale(box.width() / view[2].toDouble(),
                                box.height() / view[3].toDouble());
                    toBox.translate(-view[0].toDouble(), -view[1].toDouble());
                }
                if (nested.isEmpty()) {
                    nested.append({box, toBox});
                    // The outermost nested <svg> becomes one <g> without attributes, holding all
                    // the flattened paths.
                    out.writeStartElement(QStringLiteral("g"));
                } else {
                    // Deeper nesting maps straight to the outermost nested box's parent.
                    const QTransform outer = within.last() * nested.last().toParent;
                    nested.append(
                        {outer.mapRect(box).intersected(nested.last().clip), toBox * outer});
                }
                // Each nested <svg>'s content starts from its own coordinates.
                within.append(QTransform());
                break;
            }
            if (!nested.isEmpty()) {
                const QTransform own =
                    parseTransform(attributes.value(QLatin1StringView("transform")));
                if (name == u"g") {
                    // A group's own transform applies first, then those of the groups around it.
                    within.append(own * within.last());
                } else {
                    writeFlattened(out, name, attributes, own * within.last(), nested.last());
                    // Skipping consumes the shape's children and its end tag, which is why no
                    // within entry is pushed for it.
                    in.skipCurrentElement();
                }
                break;
            }
            out.writeStartElement(name.toString());
            writeAttributes(out, attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (in.qualifiedName() == u"svg")
                --depth;
            if (nested.isEmpty()) {
                out.writeEndElement();
            } else if (in.qualifiedName() == u"svg") {
                nested.removeLast();
                within.removeLast();
                // Only closing the outermost nested <svg> closes the <g> written for it.
                if (nested.isEmpty())
                    out.writeEndElement();
            } else {
                within.removeLast();
            }
            break;
        case QXmlStreamReader::Characters:
            // Text inside nested <svg>s is dropped.
            if (nested.isEmpty())
                out.writeCharacters(in.text().toString());
            break;
        default:
            break;
        }
    }
    // On any XML error the input is returned whole.
    return in.hasError() ? svg : result;
}

std::optional<QSizeF> viewBoxSize(const QByteArray& svg) {
    const std::optional<QRectF> box = viewBoxRect(svg);
    return box ? std::optional<QSizeF>(box->size()) : std::nullopt;
}

std::optional<QRectF> viewBoxRect(const QByteArray& svg) {
    QXmlStreamReader in(svg);
    // The first element must be the <svg> itself.
    while (!in.atEnd() && !in.isStartElement())
        in.readNext();
    if (in.qualifiedName() != u"svg")
        return std::nullopt;
    const QList<QStringView> box =
        in.attributes().value(QLatin1StringView("viewBox")).split(u' ', Qt::SkipEmptyParts);
    if (box.size() != 4)
        return std::nullopt;
    bool read[4] = {};
    const QRectF rect(box[0].toDouble(&read[0]), box[1].toDouble(&read[1]),
                      box[2].toDouble(&read[2]), box[3].toDouble(&read[3]));
    const bool finite = std::isfinite(rect.x()) && std::isfinite(rect.y()) &&
                        std::isfinite(rect.width()) && std::isfinite(rect.height());
    // All four numbers must read, be finite and give a positive size: "0 -750 1200 1000" gives
    // 1200 × 1000.
    if (!(read[0] && read[1] && read[2] && read[3]) || !finite ||
        !(rect.width() > 0 && rect.height() > 0))
        return std::nullopt;
    return rect;
}

} // namespace formulox::preview
