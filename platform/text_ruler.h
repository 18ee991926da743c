// The ruler of a rich text being edited: a strip that shows the paragraph
// under the editor's cursor -- its left and right margins, the indent of its
// first line and its left tab stops -- lined up with the text at the zoom the
// editor lays out at, with ticks in the page's units. Dragging a marker
// changes every paragraph the editor's selection touches, so the text (and
// the RTF written from it) takes the new layout.
//
// Markers: the left margin (a triangle pointing up, bottom left) moves the
// whole paragraph, its first line along; the first-line indent (a triangle
// pointing down, top left) moves the first line alone; the right margin (up,
// bottom right) narrows the lines from the right. A click on the ruler's
// lower half where no marker is adds a left tab stop; a tab stop dragged off
// the ruler is removed.
#pragma once

#include <QList>
#include <QPointer>
#include <QTextOption>
#include <QWidget>

#include <optional>

class QTextBlockFormat;
class QTextEdit;

namespace moldra {

class TextRuler : public QWidget {
public:
    enum class Marker { LeftMargin, FirstLine, RightMargin, Tab };

    explicit TextRuler(QWidget* parent = nullptr);

    // The editor whose paragraphs the ruler shows and changes; none shows
    // only the ticks.
    void setEditor(QTextEdit* editor);
    QTextEdit* editor() const { return editor_; }
    // 0 inches, 1 centimetres, 2 points, 3 picas; another value is inches.
    void setUnits(int units);
    int units() const { return units_; }

    // Where a marker of the current paragraph stands, in the ruler's pixels
    // (for a tab stop, the one at `tabIndex`); none without an editor or
    // such a tab.
    std::optional<int> markerX(Marker marker, int tabIndex = 0) const;
    // The zoom the editor lays its text out at (pixels per point).
    double zoom() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Drag {
        Marker marker;
        int tabIndex = 0;
    };
    // The text's left edge (the editor's viewport) in the ruler's pixels.
    double textOriginX() const;
    double lineWidth() const;
    QTextBlockFormat currentFormat() const;
    // A point on the page (relative to the text's left edge) for a pixel of
    // the ruler, in whole points.
    double pointsAt(int x) const;
    std::optional<Drag> markerAt(QPoint position) const;
    void dragTo(QPoint position);
    // Merges the format into every paragraph of the editor's selection,
    // with the tab stops given (in points) or else each paragraph's own.
    void apply(const QTextBlockFormat& changes, const std::optional<QList<QTextOption::Tab>>& tabStops = std::nullopt);

    QPointer<QTextEdit> editor_;
    int units_ = 0;
    std::optional<Drag> drag_;
};

} // namespace moldra
