/*
 * Draws a ruler for the paragraph at a rich-text editor's cursor and turns mouse drags on it into
 * changes of paragraph formats. No margin or tab position is kept here: painting and hit-testing
 * both ask markerX, which reads the format afresh, and edits go through apply into the document. A
 * press picks a marker or adds a tab stop and sets drag_, moves rewrite the format through dragTo,
 * and the release ends the drag, sorting the tab stops only then. Margins and indents are handled
 * in layout pixels, tab stops in points that zoom() scales.
 */
#include "platform/text_ruler.h"

#include "platform/rich_text.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <array>
#include <cmath>

namespace moldra {

namespace {

// Ticks of a unit: points between labelled ticks, ticks between them, and
// the count a labelled tick adds to its label.
struct TickTable {
    double pointsPerMajor;
    int subdivisions;
    int labelStep;
};

// The order is that of the unit numbers setUnits takes, since units_ indexes this array. Inches
// tick every 72 / 8 = 9 points; picas tick every 72 / 6 = 12 points and are labelled 0, 6, 12.
constexpr std::array<TickTable, 4> kTicks { {
    { 72.0, 8, 1 }, // inches
    { 72.0 / 2.54, 2, 1 }, // centimetres
    { 50.0, 5, 50 }, // points
    { 72.0, 6, 6 }, // picas
} };

// Only the preferred height: painting and mouse handling use the actual height(), while the marker
// rows below are fixed distances from the top.
constexpr int kHeight = 24;
// The rows the markers stand in: the first line's above the margins'.
constexpr int kFirstLineTop = 6;
// Shared by markerAt and paintEvent, so what is drawn and what can be grabbed move together: y 6
// to 13 takes the first-line marker, y 14 and below the margins and tab stops.
constexpr int kMarginTop = 14;
constexpr int kMarkerHalfWidth = 4;

// Triangles with their point at (x, tip).
QPolygon downTriangle(int x, int top)
{
    // Here `top` is the flat edge and the point lies 6 pixels lower; in upTriangle `top` is the
    // point itself.
    return QPolygon({ QPoint(x - kMarkerHalfWidth, top), QPoint(x + kMarkerHalfWidth, top), QPoint(x, top + 6) });
}

QPolygon upTriangle(int x, int top)
{
    return QPolygon({ QPoint(x, top), QPoint(x + kMarkerHalfWidth, top + 6), QPoint(x - kMarkerHalfWidth, top + 6) });
}

} // namespace

TextRuler::TextRuler(QWidget* parent)
    : QWidget(parent)
{
    // The fill uses the palette's Window colour, so the grey set below shows only with this
    // switched on.
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0xd8, 0xd8, 0xd8));
    setPalette(grey);
    QFont small = font();
    small.setPointSizeF(7);
    setFont(small);
}

QSize TextRuler::sizeHint() const
{
    return QSize(200, kHeight);
}

void TextRuler::setEditor(QTextEdit* editor)
{
    if (editor_ == editor)
        return;
    if (editor_) {
        // The refresh lambdas were connected with this ruler as their context, which is what lets
        // them be removed by receiver here.
        disconnect(editor_, nullptr, this, nullptr);
        disconnect(editor_->document(), nullptr, this, nullptr);
    }
    editor_ = editor;
    // A drag names a marker, perhaps a tab index, of the old editor's paragraph and means nothing
    // in the new one.
    drag_.reset();
    if (editor_) {
        const auto refresh = [this] { update(); };
        connect(editor_, &QTextEdit::cursorPositionChanged, this, refresh);
        connect(editor_->document(), &QTextDocument::contentsChanged, this, refresh);
    }
    update();
}

void TextRuler::setUnits(int units)
{
    // Falling back to 0 keeps units_ a valid index into kTicks for paintEvent.
    units_ = (units >= 0 && units < int(kTicks.size())) ? units : 0;
    update();
}

double TextRuler::zoom() const
{
    // The editor lays out at 72 dots an inch at zoom 1.
    const QTextDocument* text = editor_ ? editor_->document() : nullptr;
    return text ? paragraphLengthScale(*text) : 1.0;
}

double TextRuler::textOriginX() const
{
    if (!editor_)
        return 0;
    // The two widgets are siblings at best, so the point goes up to the window and down again;
    // this needs the ruler and the editor to be in the same window.
    QWidget* viewport = editor_->viewport();
    const QPoint inWindow = viewport->mapTo(viewport->window(), QPoint(0, 0));
    return mapFrom(window(), inWindow).x();
}

double TextRuler::lineWidth() const
{
    const QTextDocument* text = editor_ ? editor_->document() : nullptr;
    if (!text)
        return 0;
    // A document with no set text width reports a value that is not positive; the visible width
    // then stands in for the line.
    return text->textWidth() > 0 ? text->textWidth() : editor_->viewport()->width();
}

QTextBlockFormat TextRuler::currentFormat() const
{
    return editor_ ? editor_->textCursor().blockFormat() : QTextBlockFormat();
}

double TextRuler::pointsAt(int x) const
{
    // Lengths of the paragraph are the layout's; kept to whole points.
    const double z = zoom();
    // Rounds in points but answers in layout pixels, ready for a block format. At zoom 1.5, a
    // pixel 100 right of the origin is 66.67 points, rounds to 67 and gives 100.5.
    return std::round((x - textOriginX()) / z) * z;
}

std::optional<int> TextRuler::markerX(Marker marker, int tabIndex) const
{
    if (!editor_)
        return std::nullopt;
    const QTextBlockFormat format = currentFormat();
    const double origin = textOriginX();
    double at = 0;
    switch (marker) {
    case Marker::LeftMargin:
        at = format.leftMargin();
        break;
    case Marker::FirstLine:
        at = format.leftMargin() + format.textIndent();
        break;
    case Marker::RightMargin:
        at = lineWidth() - format.rightMargin();
        break;
    case Marker::Tab: {
        const QList<QTextOption::Tab> tabs = tabStopsInPoints(format, zoom());
        // A drag can outlive its tab stop if the text changes meanwhile, so the index is checked
        // on each call.
        if (tabIndex < 0 || tabIndex >= tabs.size())
            return std::nullopt;
        at = tabs[tabIndex].position * zoom();
        break;
    }
    }
    return int(std::lround(origin + at));
}

std::optional<TextRuler::Drag> TextRuler::markerAt(QPoint position) const
{
    if (!editor_)
        return std::nullopt;
    const auto near = [&](Marker marker, int index = 0) {
        const std::optional<int> x = markerX(marker, index);
        return x && std::abs(position.x() - *x) <= kMarkerHalfWidth;
    };
    // The first-line marker has a row of its own, so it can be grabbed even when it stands exactly
    // above the left margin.
    if (position.y() >= kFirstLineTop && position.y() < kMarginTop)
        return near(Marker::FirstLine) ? std::optional<Drag>(Drag { Marker::FirstLine }) : std::nullopt;
    if (position.y() < kMarginTop)
        return std::nullopt;
    // Where markers overlap, the first match wins: left margin, then right margin, then tab stops
    // in list order.
    if (near(Marker::LeftMargin))
        return Drag { Marker::LeftMargin };
    if (near(Marker::RightMargin))
        return Drag { Marker::RightMargin };
    const qsizetype tabs = currentFormat().tabPositions().size();
    for (int i = 0; i < tabs; ++i)
        if (near(Marker::Tab, i))
            return Drag { Marker::Tab, i };
    return std::nullopt;
}

void TextRuler::apply(const QTextBlockFormat& changes, const std::optional<QList<QTextOption::Tab>>& tabStops)
{
    if (!editor_)
        return;
    // Every paragraph the selection touches. Tab stops are counted from the
    // paragraph's edge whatever its indents, so each paragraph keeps its
    // own (or takes the ones given) in points across a change of margins.
    const double z = zoom();
    const QTextCursor selection = editor_->textCursor();
    QTextDocument* text = editor_->document();
    // Without a selection both ends fall in the same block and just the cursor's paragraph
    // changes. The block holding the selection's end is included.
    const QTextBlock last = text->findBlock(selection.selectionEnd());
    QTextCursor cursor(text);
    // Groups the changes to all the paragraphs into a single undo step.
    cursor.beginEditBlock();
    for (QTextBlock block = text->findBlock(selection.selectionStart()); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        // Given stops replace those of every touched paragraph, so dragging one tab stop gives the
        // whole selection the current paragraph's list.
        const QList<QTextOption::Tab> stops = tabStops ? *tabStops : tabStopsInPoints(format, z);
        format.merge(changes);
        setTabStopsInPoints(format, stops, z);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(format);
        if (block == last)
            break;
    }
    cursor.endEditBlock();
    update();
}

void TextRuler::dragTo(QPoint position)
{
    if (!drag_ || !editor_)
        return;
    const QTextBlockFormat format = currentFormat();
    const double width = lineWidth();
    // A line keeps at least this much room between its margins.
    const double room = 9 * zoom();
    const double at = pointsAt(position.x());
    QTextBlockFormat changes;
    switch (drag_->marker) {
    case Marker::LeftMargin: {
        // Neither margin nor first line goes left of the text's edge.
        const double lowest = std::max(0.0, -format.textIndent());
        // The outer max keeps the upper bound from falling below the lower one on a very narrow
        // line, which std::clamp does not allow. With width 400, right margin 20 and zoom 1 the
        // limit is 371.
        const double highest = std::max(lowest, width - format.rightMargin() - room);
        changes.setLeftMargin(std::clamp(at, lowest, highest));
        break;
    }
    case Marker::FirstLine: {
        const double highest = std::max(0.0, width - format.rightMargin() - room);
        // The indent is relative to the left margin: a marker dropped at 30 with a left margin of
        // 50 gives -20, a hanging first line.
        changes.setTextIndent(std::clamp(at, 0.0, highest) - format.leftMargin());
        break;
    }
    case Marker::RightMargin: {
        // Measured from whichever starts further right, the first line or the rest, so both keep
        // their room.
        const double leftmost = std::max(format.leftMargin(), format.leftMargin() + format.textIndent()) + room;
        changes.setRightMargin(std::max(0.0, width - std::clamp(at, std::min(leftmost, width), width)));
        break;
    }
    case Marker::Tab: {
        QList<QTextOption::Tab> tabs = tabStopsInPoints(format, zoom());
        if (drag_->tabIndex >= tabs.size())
            return;
        // The list keeps its order here even if this stop passes another, because drag_->tabIndex
        // must go on naming the same stop until release.
        tabs[drag_->tabIndex].position = std::clamp(at, 0.0, std::max(0.0, width)) / zoom();
        apply(changes, tabs);
        return;
    }
    }
    apply(changes);
}

void TextRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !editor_)
        return;
    const QPoint position = event->position().toPoint();
    // A press on a marker only starts the drag; nothing in the text changes until a move or the
    // release.
    drag_ = markerAt(position);
    if (drag_ || position.y() < height() / 2)
        return;
    // A new left tab stop where the click is.
    QList<QTextOption::Tab> tabs = tabStopsInPoints(currentFormat(), zoom());
    const double at = pointsAt(position.x());
    if (at < 0 || at > lineWidth())
        return;
    tabs.append(QTextOption::Tab(at / zoom(), QTextOption::LeftTab));
    apply(QTextBlockFormat(), tabs);
    // The new stop was appended, so its index is the last one, and the same press can go on to
    // drag it into place.
    drag_ = Drag { Marker::Tab, int(tabs.size()) - 1 };
}

void TextRuler::mouseMoveEvent(QMouseEvent* event)
{
    dragTo(event->position().toPoint());
}

void TextRuler::mouseReleaseEvent(QMouseEvent* event)
{
    if (!drag_ || event->button() != Qt::LeftButton)
        return;
    // Copied because drag_ is cleared before the tab clean-up, yet has to be set for the last
    // dragTo.
    const Drag ended = *drag_;
    dragTo(event->position().toPoint());
    drag_.reset();
    if (ended.marker != Marker::Tab || !editor_)
        return;
    // Tab stops stay in order; one dragged off the ruler is gone.
    QList<QTextOption::Tab> tabs = tabStopsInPoints(currentFormat(), zoom());
    const int y = event->position().toPoint().y();
    // Only leaving by the top or bottom removes a stop; sideways, dragTo has already held it
    // within the line. Removal comes before the sort, while the index still fits the list.
    if ((y < 0 || y >= height()) && ended.tabIndex < tabs.size())
        tabs.removeAt(ended.tabIndex);
    std::sort(tabs.begin(), tabs.end(), [](const QTextOption::Tab& a, const QTextOption::Tab& b) { return a.position < b.position; });
    apply(QTextBlockFormat(), tabs);
}

void TextRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor(0x55, 0x55, 0x55));
    painter.drawLine(0, height() - 1, width(), height() - 1);

    // Ticks from the text's left edge, in the page's units at the zoom.
    const TickTable& table = kTicks[std::size_t(units_)];
    const double origin = textOriginX();
    const double step = table.pointsPerMajor * zoom() / table.subdivisions;
    // Ticks closer than two pixels would run together and are left out; the test also keeps a zero
    // step from reaching the divisions below.
    if (step >= 2) {
        // Begins left of the text's edge to fill the ruler's whole width: with the origin at 20
        // and a step of 9, the first tick is -3.
        const int first = int(std::floor(-origin / step));
        const int last = int(std::ceil((width() - origin) / step));
        for (int i = first; i <= last; ++i) {
            const int x = int(std::lround(origin + i * step));
            const bool major = i % table.subdivisions == 0;
            // The middle tick of a unit is 5 long, such as the half inch at i = 4 of 8. Points
            // have 5 subdivisions and so no middle tick.
            const int length = major ? 8 : (i % table.subdivisions * 2 == table.subdivisions ? 5 : 3);
            painter.drawLine(x, 0, x, length);
            // Labels start at the text's edge. In points, tick 10 is the second labelled one and
            // reads 10 / 5 * 50 = 100.
            if (major && i >= 0)
                painter.drawText(x + 2, 9, QString::number(i / table.subdivisions * table.labelStep));
        }
    }
    if (!editor_)
        return;

    painter.setBrush(QColor(0x30, 0x30, 0x30));
    if (const std::optional<int> x = markerX(Marker::FirstLine))
        painter.drawPolygon(downTriangle(*x, kFirstLineTop + 1));
    for (Marker margin : { Marker::LeftMargin, Marker::RightMargin })
        if (const std::optional<int> x = markerX(margin))
            painter.drawPolygon(upTriangle(*x, kMarginTop + 1));
    const qsizetype tabs = currentFormat().tabPositions().size();
    for (int i = 0; i < tabs; ++i) {
        // Dereferenced unchecked, which relies on tabStopsInPoints giving markerX as many stops as
        // the format's tabPositions() counted here.
        const int x = *markerX(Marker::Tab, i);
        // A left tab: an L whose corner marks the stop.
        painter.drawLine(x, height() - 7, x, height() - 2);
        painter.drawLine(x, height() - 2, x + 4, height() - 2);
    }
}

} // namespace moldra
