// Every kind of graphic a user makes, each made as a user makes it in a
// document of its own: with the tool bar's cells and real mouse events (the
// keys that choose a kind held), typed text, the menus (Group, Bind Text,
// Import..., Template Image..., the page-number and date markers, Paste and
// Link) and the setters the inspectors call (Super Text's layouts, outline
// and stepped fill, a turn; a pattern fill). A polyline drawn after it
// shares its page, for the commands that take two graphics, and its
// effects are copied, for Paste Effects; the document
// has a second, empty page and shows the first with the kind's graphic
// selected.
#pragma once

#include "product/app_fixture.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace moldra::test {

class EveryKindFixture;

struct Kind {
    std::string name;
    std::string testName;
    void (EveryKindFixture::*make)();
};

const std::vector<Kind>& everyKind();

// Types the file's whole path into a running open panel and presses Return.
void openInPanel(QWidget* dialog, const QString& file);

class EveryKindFixture : public AppTyphraTest {
public:
    void SetUp() override;
    void TearDown() override;

    // A new document in front, the kind made on its first page, a second
    // page added and the first shown again, the kind's graphic selected.
    void makeKind(const Kind& kind);
    // What is selected when a command is chosen: the kind's graphic alone;
    // a point of its path picked by a click on the point's knob (for the
    // commands that act on one point); the polyline added with Shift and a
    // click (for the commands that take two graphics).
    enum class Selection { Alone, PointPicked, WithPartner };
    // The first page shown with the selection made as a user makes it, the
    // document's window the key window; false when the kind has no such
    // selection.
    bool restoreSelection(Selection selection = Selection::Alone);
    // The document read again from its archive, in place of the one there.
    void rebuildFrom(const QByteArray& archive);
    // The picture file the template image is read from.
    QString templatePicture() const;

    // Each kind.
    void rectangle() { drawShape("MRectangle"); }
    void roundBox() { drawShape("MRoundBox"); }
    void circle() { drawShape("MCircle"); }
    void boxGraphic() { drawShape("BoxGraphic"); }
    void lineWithEffects() { drawLine("MLine", Qt::NoModifier); }
    void plainLine() { drawLine("MLine", Qt::ControlModifier); }
    void straightLineWithEffects() { drawLine("MLine", Qt::AltModifier); }
    void straightLine() { drawLine("StraightLine", Qt::NoModifier); }
    void curveWithEffects() { drawLine("MCurve", Qt::NoModifier); }
    void plainCurve() { drawLine("MCurve", Qt::ControlModifier); }
    void curveUp() { drawLine("CurveUp", Qt::NoModifier); }
    void scribble();
    void polygon();
    void polyline();
    void smoothedFreehand();
    void freehandLine();
    void brushStroke();
    void bezier();
    void polySpline();
    void pie();
    void openArc();
    void star();
    void paragraphText();
    void superText();
    void outlinedSuperText();
    void stepFilledSuperText();
    void turnedSuperText();
    void roundSuperText();
    void textOnAPath();
    // The typed text bound to a Bézier path with Bind Text.
    void textOnAPathOf(const QString& typed);
    void accentedTextOnAPath() { textOnAPathOf(QStringLiteral("Caf\u00e9 d'\u00e9t\u00e9 \u00e0 No\u00ebl")); }
    void group() { groupedWith("Group"); }
    void boxGroup() { groupedWith("Box Group"); }
    void maskGroup() { groupedWith("Mask Group"); }
    void copiedImage() { importPicture(false); }
    void linkedImage() { importPicture(true); }
    void templateImage();
    void patternFilled();
    void pageNumberMarker();
    void dateMarker();
    void linkDestination();

protected:
    // The item reached through the menus of `path` (top menu first),
    // validated as when it opens and chosen as the menu bar chooses it.
    void chooseItem(std::initializer_list<const char*> path, const char* title);
    // Draws with the cell's tool; answers the front graphic when the page
    // grew.
    GraphicPtr drawWith(const char* cell, const std::vector<Press>& presses, bool doubleClickAtEnd = false);
    void drawShape(const char* cell);
    void drawLine(const char* cell, Qt::KeyboardModifiers keys);
    // A Super Text made with its tool at the point, typed and ended with
    // Return.
    GraphicPtr typedSuperText(Point at, const QString& typed);
    void groupedWith(const char* command);
    void importPicture(bool link);
    // The kind's graphic: the front graphic of the first page.
    void keepFrontAsTheKind();

public:
    std::shared_ptr<DocumentTyphra> document;
    GraphicViewKestrin* kindPage = nullptr;
    // The kind's graphic's and the polyline's places in the first page's
    // list; -1 for none.
    int kindIndex = -1;
    int partnerIndex = -1;

private:
    // The document a link destination's source is in.
    std::shared_ptr<DocumentTyphra> source_;
};

} // namespace moldra::test
