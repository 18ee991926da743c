// TYGraphic: Super Text, one line of display text drawn glyph by glyph with
// every effect of an effect graphic, laid out straight, as a rose, round a
// full circle, or along an inner or an outer arc (`effect` 0 to 4).
//
// What it adds to MetaGraphic: the text, its font and one kerning value per
// 16-bit unit of the text; the size rules that keep the graphic's centre
// while its size follows the text; editing in place with the window's field
// editor; its archive and the reader of the earlier product's Super Text
// record.
//
// Geometry: the bounds are the copy rectangle's size (getCopyRect) centred
// on the graphic; the text is drawn about their centre, in the straight
// layout with a shadow moved off it so that text and shadow together are
// centred. `drawRect_`, the layout's size (getEffectedSize), stands where
// the text is drawn, so that the knobs frame the text.
//
// The kerning array, when there is one, always holds exactly one value per
// 16-bit unit of the text: every change of the text resizes it (new entries
// zero), so no index the text reaches lies outside it.
//
// Text is drawn with `show` and `charpath` on bytes, one composed character
// at a time wherever kerning is on, in the font and with the bytes of its
// GlyphEncoding (effects/glyph_encoding.h): the font re-encoded by glyph
// name for characters its own encoding lacks.
//
// The operations are grouped by source file:
//   ty_graphic.cpp           fields, init, text, font, colour, kerning
//   ty_graphic_metrics.cpp   glyph metrics and the size and centre rules
//   ty_graphic_layout.cpp    the PostScript of the five layouts, where each
//                            glyph stands on the page, the layout size and
//                            the copy rectangle
//   ty_graphic_editing.cpp   creation on the page and editing in place
//   ty_graphic_archive.cpp   the archive, its older layout, and the earlier
//                            product's Super Text record and image files
#pragma once

#include "effects/glyph_encoding.h"
#include "effects/meta_graphic.h"

#include "graphics/text_editing_role.h"
#include "graphics/text_export_role.h"

#include "platform/font_metrics.h"
#include "platform/ps_context.h"

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QTextEdit>
#include <QTransform>
#include <QWidget>
#include <QString>

#include <memory>
#include <optional>
#include <vector>


namespace moldra {

class PSServerPool;

// A kerning request: the characters `start` to `end` (16-bit units of the
// text, both included) and the amount in points. `start` -1 means no range.
struct KernRange {
    std::int32_t start = -1;
    std::int32_t end = -1;
    float amount = 0;
};

class TYGraphic : public MetaGraphic, public InPlaceEditingRole, public TextExportRole {
    MOLDRA_OBJECT(TYGraphic)
public:
    // The layouts.
    enum Layout : int { Straight = 0, Rose = 1, FullCircle = 2, InnerArc = 3, OuterArc = 4 };

    // The point sizes a Super Text takes: from the least its size control
    // offers to one letter as high as the largest page. Setters hold a size
    // to them; readers replace one beyond them (and say so), so that nothing
    // derived from the size (widths, radii, the picture) can overflow.
    static constexpr float smallestPointSize = 1;
    static constexpr float largestPointSize = 14400;
    static float heldPointSize(float size);
    // The largest radius of the round layouts: a circle of it, with letters
    // of the largest size round it, stays within the coordinates a graphic
    // keeps (largestCoordinate).
    static constexpr float largestRadius = largestCoordinate / 4;

    TYGraphic();
    ~TYGraphic() override;

    // ===== Set-up, identity, text, font, kerning (ty_graphic.cpp) =====

    Graphic* init() override;
    bool noSpecialEffects() const override;
    void setInitialBounds() override;
    const ClassInfo* plainGraphic() const override;
    bool isEditable() const override { return true; }
    const GraphicCursor* cursor() const override;
    QString title() const override;
    bool isValid() override { return true; }
    bool hasText() const override { return true; }
    // YES exactly when the canvas's tool is the paragraph text class.
    bool canBeEditedBy(GraphicView* view) const override;
    void takeEffectsFrom(const Graphic* other) override;

    QString string() const override { return string_; }
    QString stringValue() const override { return string_; }
    void setStringValue(const QString& string) override;
    // A null string only marks the picture for a new size.
    void setStringValueAndFree(const QString& string, bool free);
    bool isEmpty() const override;
    int numChars() const { return numChars_; }
    int getNumCharsInString();
    void reestablishVars();
    void checkIfUnicode();
    bool isUnicode() const { return isUnicode_; }
    void checkForBadChars();
    // The text as bytes of the platform's 8-bit encoding ('?' where it has
    // no code), and the same as the font's `show` draws it.
    QByteArray eightBitString() const;
    // How many bytes one character of the text takes: 2 for a font the user
    // marked as double-byte (a boolean default named after the font).
    int numBytesInChar(const char* ignored = nullptr) const;

    void writeASCIIToData(QByteArray& data) override;

    Font font() const override { return font_; }
    float fontSize() const override { return float(font_.pointSize()); }
    // The address of one float shared by all Super Text graphics, filled
    // with this graphic's size; valid until the next call.
    float* fontSizePtr() const;
    // The font, at a size held to the range above.
    void setFont(const Font& font) override;
    // The font of the same name at the new size (held to the range above);
    // kerning scales with it.
    void getNewFontSize(const float* size) override;
    void changeFontSize(const float* size) override { getNewFontSize(size); }
    // The font panel's action: `sender` holds the font (FontHolderRole).
    void changeFont(Object* sender) override;

    // The colour of the text: what color() and textColor() answer.
    Color color() const override { return textColor_; }
    Color textColor() const override { return textColor_; }
    void setTextColor(const Color& color) override;
    void changeTextColor(const Color& color) override { setTextColor(color); }
    void changeColor(const Color& color) override { setTextColor(color); }
    void setEffect(int effect) override;
    // A radius that is no positive number is refused: the radial layouts
    // divide by it.
    void changeRadius(const float* radius) override;

    // Kerning.
    bool useKern() const override { return tyFlags_.useKern; }
    void changeUseKern(bool use) override;
    void resetKernArray() { changeUseKern(false); }
    float kernForWhere(int index) const override;
    void kernBy(const KernRange* range);
    void kernTo(const KernRange* range);
    void factorKernArray(const float* factor);
    float kernTotal() const;
    // A fresh array of zeros, one per 16-bit unit of the text (none for an
    // empty text).
    void getKernArray();
    void newKernArray(int count);
    void growKernArrayToSize(int count);
    // Takes the values; the array keeps the text's length (missing values
    // are zero, extra ones dropped).
    void setKernArray(const std::vector<float>& values);
    const std::optional<std::vector<float>>& kernArray() const { return kernArray_; }
    // The switch and the values exactly as given (undo); the values keep
    // the text's length.
    void restoreKerning(bool use, const std::optional<std::vector<float>>& values);
    bool kerningActive() const { return tyFlags_.useKern && kernArray_.has_value(); }

    // ===== Metrics, size and centre (ty_graphic_metrics.cpp) =====

    // One composed character of the text: its 16-bit units, its first
    // index, the bytes that draw it, its advance and the offsets of its
    // glyphs' box from the advance (left: box x; right: box right - advance).
    struct Character {
        QString text;
        int index = 0;
        QByteArray bytes;
        float width = 0;
        float left = 0;
        float right = 0;
    };
    std::vector<Character> characters() const;
    // The composed character that holds the 16-bit unit `index`.
    static QString getNextChar(const QString& text, int index);

    void getLowestTallest(float* lowest, float* tallest) const;
    void getXYAboveBelowYOff(float* x, float* y, float* above, float* below, float* yOff) const;
    void getBBoxOffsetsForChar(float* left, float* right, const Character& character) const;
    float baseline() const;
    // The width `show` advances over the whole text, without kerning.
    float stringWidth() const;

    void getDrawRect();
    void getDrawRectFromScratch();
    void fixUpRects();
    // Where the text is drawn from the bounds' centre, on the page: off the
    // centre by the room a straight layout's shadow takes.
    Point textOffset() const;
    // `drawRect_` (what the knobs frame) where the text is drawn.
    void placeDrawRectOnTheText();
    void getReadyToDisplay() override;
    // The bounds follow the text about their centre, not the extent's layout.
    bool boundsAreTheExtent() const override { return false; }
    void updateScaleAfterResize() override;
    void unscale(GraphicView* view) override;
    bool hit(Point p) const override;

    // ===== Layouts (ty_graphic_layout.cpp) =====

    void emitPS() override;
    // The effect graphic's count for each character and rose petal.
    std::int64_t drawingWork() const override;
    void doTransforms(float ignored) override;
    void inverseTransforms(float ignored) override;
    void getBasicSizeCapHeightAndAdjust(Size* size, float* capHeight, float* adjust) const;
    void getEffectedSize(Size* size) const;
    void getCopyRect() override;
    // The radius a radial layout draws with, for a text of ink width `ink`:
    // always a positive number.
    float layoutRadius(float ink) const;
    // The step between rose petals, for m petals spread over the angle.
    static float roseStep(float angle, int petals);
    // The text centred on the origin as a path (drawPath), and stroked.
    void drawPath() override;
    void drawPathAndStroke() override;
    void drawPathAndFill() override;
    // The kerned text at the current point: shown, or added to the path.
    void kernShow();
    void kernCharpathAndFill(bool charPathFlag);
    // The stepped fill of one character's rectangle, clipped to the current
    // path. Within one drawing the steps of a rectangle's size are written
    // once, as a procedure of the drawing's own dictionary, and every
    // character, copy and petal of that size calls it where it stands (all
    // sizes share one when the steps stretch with the width).
    void clipAndFillRectWith(const Rect& rect, const std::vector<Color>& colors) override;

    // ===== Outlines (ty_graphic_outlines.cpp) =====

    // Each glyph of the top copy as the page shows it (ty_graphic_layout.cpp),
    // every petal's of a rose: the character and the matrix from the
    // glyph's own space (the font's size, its pen at the origin) to the
    // page, through the layout, the graphic's turn, scales and flips and
    // the font's shear.
    struct GlyphPlace {
        Character character;
        QTransform toPage;
    };
    std::vector<GlyphPlace> glyphPlaces() const;
    // The graphic's frame on the page: what doTransforms sets.
    QTransform frameToPage() const;

    // The glyph outlines of each glyph place, as the server's fonts give
    // them: one list of closed poly-splines a place (empty for a space, or
    // for a character whose outline came back damaged, which is logged),
    // standing where the page shows the glyph.
    std::vector<std::vector<std::shared_ptr<Graphic>>> outlinesOfCharacters(PSServerPool& pool) const;
    // The PostScript that selects the drawing font (re-encoded when the
    // text needs it).
    QByteArray fontSetupPS() const;

    // ===== Creation and editing in place (ty_graphic_editing.cpp) =====

    // Placed where the mouse goes up; answers whether that is on the page.
    bool createIn(const Event& event, GraphicView* view) override;
    bool autoCreateIn(GraphicView* view);
    bool editIn(const Event* event, GraphicView* view) override;
    void prepareFieldEditor() override;
    void resignFieldEditor() override;
    // Ending the editing (textDidEndEditing) also gives the graphic the
    // inspector panel's values; an editor put away by undo or redo does not.
    void resignFieldEditorTakingPanelValues(bool takePanelValues);
    // The text, font, kerning and place.
    std::shared_ptr<const EditedTextState> editedTextState() const override;
    void restoreEditedTextState(const EditedTextState& state) override;
    void textDidEndEditing();
    void editorFrameChanged();
    void updateEditingViewRect(const Rect& pageRect);
    void updateTheInspector();
    void adjustCursor() { }
    QTextEdit* fieldEditor() const { return fe_.data(); }
    GraphicView* graphicView() const { return graphicView_; }

    Object* defaultInspector() const override;
    Object* firstInspector() const override;
    Object* secondInspector() const override;

    // ===== Archive and the earlier product's records (ty_graphic_archive.cpp) =====

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;
    // Reads the earlier product's Super Text record; a damaged one raises
    // ArchiveError.
    void readTYGinfo(Unarchiver& reader);
    // A graphic from the earlier product's image file, centred on `at`;
    // none when the file cannot be read or is refused.
    static std::shared_ptr<TYGraphic> newTYGfromTYImageFileAt(const QString& path, Point at);
    // The same from the bytes of such a file; none when refused or damaged.
    static std::shared_ptr<TYGraphic> newTYGfromTYImageDataAt(const QByteArray& data, Point at);
    // A graphic from a legacy record's bytes (exactly `length` of them);
    // the two scale numbers are not used. Raises ArchiveError when damaged.
    static std::shared_ptr<TYGraphic> newFromTyphraGraphic(const QByteArray& bytes, int length, float scaleX,
        float scaleY);

    // The font the text is drawn and measured with: the graphic's font, or
    // it re-encoded for the text's characters (see the file comment); and
    // the bytes that draw a stretch of the text in it.
    const Font& drawingFont() const;
    QByteArray textBytes(QStringView text) const;

private:
    const GlyphEncoding& glyphPlan() const;
    // Resizes an existing array to the text's length, new entries zero.
    void fitKernArrayToString();
    // kernBy (add) and kernTo over the range clamped to the text.
    void setKernOver(const KernRange* range, bool add);
    // The text centred on the origin as a path, filled or stroked.
    void textPath(bool charPathFlag);
    struct Steps;
    // The copies' count and spacing and the text's measures: what places
    // the characters. False when nothing is drawn.
    bool measureSteps(Steps& steps) const;
    // The radial layouts: each character's centre on the circle (degrees),
    // how far the circle stands off the graphic's centre, and the radius
    // the glyphs' baselines stand on.
    std::vector<double> radialCentres(const Steps& steps, float radius) const;
    float radialShift(const Steps& steps, float radius) const;
    float radialPenRadius(const Steps& steps, float radius) const;
    // Draws one copy of the whole text at the origin (straight and rose).
    void drawCopy(const Steps& steps, int copy, const Color* petalColor);
    // gsave, then the shadow's place, colour and shear.
    void beginShadow(const Steps& steps);
    void drawStraight(const Steps& steps);
    void drawRose(const Steps& steps);
    void drawRadial(const Steps& steps);
    // The fill procedures of the drawing under way (emitPS): which
    // rectangle each one fills, at x 0.
    struct FillProcedure {
        float y = 0, height = 0, width = 0;
    };
    std::optional<std::vector<FillProcedure>> fillProcedures_;
    void setTextFont() const;
    // Also sets the shadow's `translate_` for the straight layout.
    Rect straightCopyRect(float W, float tallest, float lowest, float dx, float dy, int n);
    // The box the straight layout's copies and shadow cover together, with
    // the text's centre at the origin (unscaled, unturned).
    Rect textAndShadowBox(float W, float tallest, float lowest, float dx, float dy, int n) const;
    Rect radialCopyRect(float W, float tallest, float lowest, float adjust, float dx, float dy, int n) const;
    Rect roseCopyRect(float W, float tallest, float dx, float dy, int n) const;
    void readFontOfFamily(const QByteArray& family, std::int32_t traits, std::int32_t weight, float size,
        bool alertWhenMissing);

    QString string_;
    std::optional<std::vector<float>> kernArray_;
    Font font_;
    bool isUnicode_ = false;
    std::int32_t numChars_ = 0;
    GraphicView* graphicView_ = nullptr; // not owned
    QPointer<QWidget> editView_;
    QPointer<QTextEdit> fe_;
    Rect lastEditingFrame_;
    QObject* editorWatcher_ = nullptr; // owned by the field editor
    mutable std::shared_ptr<const GlyphEncoding> glyphPlan_; // for the text and font it was made for
};

// Turns a point size into the field editor's font size at a zoom.
void setFieldEditorFont(QTextEdit& editor, const Font& font, float zoom);

} // namespace moldra
