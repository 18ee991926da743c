// Reads the PostScript the program writes for the screen and turns it into
// marks QPainter can paint (ps_paint_list.h), without the PostScript server.
//
// It knows a fixed vocabulary: numbers, strings, literal names and number
// arrays; the arithmetic and stack operators the program's own sequences
// use (add sub mul div neg pop exch dup copy index roll sqrt atan, def);
// booleans and control flow (true false eq ne lt le gt ge and or not, if
// ifelse loop exit on procedures in braces, a procedure defined under a
// name run by it, bind); dictionaries (dict begin end) and strings (length
// getinterval);
// the graphics state (gsave grestore, gray, RGB and CMYK colours, constant
// alpha, line width, cap, join, mitre limit, dash, flatness); the
// coordinate system (translate rotate scale concat, matrix
// defaultmatrix currentmatrix setmatrix invertmatrix transform itransform);
// path construction (moveto lineto curveto and their relative forms, arc
// arcn closepath newpath currentpoint flattenpath pathforall); painting and
// clipping (stroke fill eofill rectfill rectstroke clip eoclip rectclip);
// user paths (a procedure in braces holding setbbox and path operators,
// run by ufill, ueofill or ustroke; exec and the like are not known); and
// text in the standard fonts (findfont scalefont makefont setfont
// selectfont currentfont show xshow glyphshow charpath stringwidth), and
// fonts as dictionaries, enough to re-encode one (forall over a font or a
// dictionary, array, copy of an array, put, currentdict, definefont: see
// ps_paint_fonts.cpp), each glyph
// an outline read with FreeType from the URW face the name stands for,
// unhinted, at the point the PostScript gives (its advance from the font's
// metrics). Procedures are not compiled
// in: they are read from a procedure set's text (PSPaintProcedures) and run
// token by token, so whatever the set defines with that vocabulary is known
// too, and anything else is not.
//
// The first token it does not know, or an operator without the operands it
// needs, stops it: failed() then tells, and failedToken() names the token.
// Whoever paints for it paints only what ran to its end (a graphic is
// never painted half-understood). Everything it is asked to do is bounded: a number that is no finite number, a coordinate
// far outside any raster, and more saves, path elements, marks, glyphs,
// loop turns, dictionaries or dash segments than any drawing of the
// program makes stop it with a
// "limitcheck" or "undefinedresult" reason.
#pragma once

#include "painter/ps_paint_list.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace moldra {

class PSGlyphRun;

// Procedures read from a procedure set's text: each "/name {body} def" and
// each alias "/name /operator load def" at its outer level. Anything else
// in the text is passed over.
class PSPaintProcedures {
public:
    static PSPaintProcedures fromText(QByteArrayView text);

    // The body's tokens; nullptr for a name the set does not define.
    const std::vector<QByteArray>* body(QByteArrayView name) const;
    // The names defined, in no particular order.
    std::vector<QByteArray> names() const;

    // The bodies read once more for running: each token a number or a name
    // already looked up (ps_paint_interpreter.cpp).
    struct Step;
    struct Entry;
    struct Compiled;

private:
    friend class PSPaintInterpreter;
    // The procedure the set defines under the name; nullptr for none, and
    // then `*op` the built-in operator the name is (-1 for none).
    const Entry* entry(QByteArrayView name, int* op) const;

    std::map<QByteArray, std::vector<QByteArray>, std::less<>> bodies_;
    std::shared_ptr<const Compiled> compiled_;
};

class PSPaintInterpreter {
public:
    // `deviceFromUser` maps user space, as it stands when the interpreter
    // starts (the default matrix), onto device pixels. `procedures` may be
    // null: then only the built-in vocabulary and the procedure set's
    // one-letter aliases and SU are known.
    explicit PSPaintInterpreter(const QTransform& deviceFromUser, const PSPaintProcedures* procedures = nullptr);
    ~PSPaintInterpreter();
    PSPaintInterpreter(const PSPaintInterpreter&) = delete;
    PSPaintInterpreter& operator=(const PSPaintInterpreter&) = delete;

    // Runs the text on from where the last run stopped; false once it has
    // failed (now or before). A text ends on a token's end.
    bool run(QByteArrayView text);

    bool failed() const { return failed_; }
    const QByteArray& failedToken() const { return failedToken_; }
    // Why it stopped: "undefined" for a token it does not know,
    // "stackunderflow" or "typecheck" for missing or wrong operands,
    // "limitcheck", "rangecheck" or "undefinedresult" for numbers past its
    // bounds.
    const QByteArray& failureReason() const { return failureReason_; }

    const PSPaintList& marks() const { return marks_; }
    // The marks made so far, made ready to be painted again and again: runs
    // of wide strokes inked as one united where `uniteWideStrokes`
    // (PSPaintList::uniteWideStrokes), narrow strokes covered.
    PSPaintList takeMarks(bool uniteWideStrokes = true);

    // Back to the state it started in (graphics state, stacks, definitions,
    // failure), keeping the marks made so far.
    void restart();

    // The device pixels the marks will be painted on: glyphs that `show`,
    // `xshow` and `glyphshow` place wholly outside them make no mark (and
    // no mask or outline), though the current point moves past them as
    // ever. A glyph partly inside is drawn whole. Everything is drawn by
    // default.
    void setDrawnArea(const QRectF& pixels) { drawnArea_ = pixels; }
    // How the marks depend on the drawn area. Left out of it (glyphs that
    // show only outside it, pieces of curves outside it left as their
    // chords): the marks hold what shows in that area, and so in any area
    // within it. A path cut to it: the marks are those of that area alone
    // (a path refused for want of an area counts too). Marks with neither
    // are the same for any drawn area.
    bool leftOutOfDrawnArea() const { return leftOutGlyphs_ || leftCurvesCoarse_; }
    bool cutToDrawnArea() const { return cutToDrawnArea_; }

    // Lines thinner than this many device pixels (the width 0 among them)
    // are drawn this wide: by default one, the thinnest line a screen
    // shows. Marks painted n times finer than the screen they stand for
    // (to be reduced to it) take n, so that their lines are the screen's.
    void setThinnestLine(double pixels) { thinnestLine_ = pixels; }
    static constexpr double kThinnestLine = 1;

    // How many device pixels make the pixel flattenpath's chords are held
    // to: by default one. Marks painted n times finer than the screen they
    // stand for take n: flattenpath then cuts a curve into the screen's own
    // chords, and what a program walks along them (text set along a path,
    // each letter turned to the chord it stands on) stands and turns as on
    // the screen.
    void setFlatteningPixel(double pixels) { flatteningPixel_ = pixels; }

    // Whether `name` is one of the built-in operators.
    static bool isBuiltIn(QByteArrayView name);

    // Bounds of one run from restart to restart.
    static constexpr int kMaxSaveDepth = 256;
    static constexpr int kMaxCallDepth = 16;
    static constexpr int kMaxOperands = 10'000;
    static constexpr qsizetype kMaxPathElements = 500'000;
    static constexpr std::size_t kMaxMarks = 200'000;
    static constexpr qsizetype kMaxGlyphs = 100'000;
    static constexpr double kMaxDashSegments = 100'000;
    static constexpr int kMaxDashEntries = 64;
    // Turns of loops (loop) in one run, all loops together.
    static constexpr qint64 kMaxLoopTurns = 100'000;
    // Tokens run from procedures in braces in one run, and definitions
    // made in all dictionaries together.
    static constexpr qint64 kMaxProcedureTokens = 1'000'000;
    static constexpr int kMaxDefinitions = 10'000;
    // Fonts made (findfont, scalefont, makefont, selectfont, definefont)
    // in one run; elements of arrays made by `array` in one run, and in one.
    static constexpr std::size_t kMaxFonts = 1'000;
    static constexpr qint64 kMaxArrayElements = 1'000'000;
    static constexpr double kMaxArrayLength = 65'535;
    // Device coordinates beyond this are refused: no raster the program
    // makes comes near it, and the rasteriser's fixed point gives out past
    // it.
    static constexpr double kMaxDeviceCoordinate = 4'000'000;
    // Paths may reach this far, where the pixels drawn are known: a fill,
    // clip or stroke reaching past kMaxDeviceCoordinate is cut to those
    // pixels first (ps_paint_far_paths.h), so a huge graphic costs the
    // painter only what it shows.
    static constexpr double kFarthestDeviceCoordinate = 1e12;

    struct Object;
    struct State;
    struct FontRef;

private:
    // Runs one token; `plain` holds its value when it was read as a plain
    // decimal (nextToken in ps_paint_interpreter.cpp).
    bool token(QByteArrayView text, int depth, std::optional<double> plain = std::nullopt);
    bool execute(QByteArrayView name, int depth);
    // Runs a procedure of the set (or its alias of an operator) called by
    // `name`, and one step of a procedure's body.
    bool call(const PSPaintProcedures::Entry& entry, QByteArrayView name, int depth);
    bool step(const PSPaintProcedures::Step& step, int depth);
    // Runs the built-in operator `op`, through the function of its family.
    bool builtIn(int op);
    bool pathConstruction(int op);
    bool paintingAndClipping(int op);
    bool graphicsState(int op);
    bool stackAndArithmetic(int op);
    bool coordinates(int op);
    bool logicAndControl(int op);
    bool definitionsAndCollections(int op);
    bool text(int op);
    // Pushes the number; false once the run has failed.
    bool pushedNumber(double value);
    // rectfill's, rectstroke's and rectclip's rectangle in device space,
    // and whether its points are within bounds.
    QPainterPath rectanglePath(double x, double y, double w, double h) const;
    bool rectangleOk(const QPainterPath& path);
    bool fail(QByteArrayView token, const char* reason);
    // The value defined for the name in the dictionaries begun, innermost
    // first, then in the outermost one; nullptr for none.
    const Object* lookUp(QByteArrayView name) const;
    // Runs a procedure's tokens (an Object::Type::UserPath's bytes), called
    // at `depth`, until its end or an exit.
    bool runProcedure(const QByteArray& body, QByteArrayView name, int depth);
    bool popProcedure(QByteArray* body);
    bool popBoolean(bool* value);
    void pushBoolean(bool value);
    // flattenpath: curves cut into chords within the flatness.
    bool flattenPath();
    // pathforall: the path's elements, in user space, to four procedures.
    bool pathForAll(int depth);

    bool popNumbers(int count, double* out);
    bool popArray(std::vector<double>* out);
    bool popMatrix(QTransform* out);
    void pushNumber(double value);
    void pushArray(std::vector<double> values);
    void pushMatrix(const QTransform& m);

    bool deviceOk(QPointF p);
    // deviceOk for the points of a path, which may reach past the raster.
    bool pathPointOk(QPointF p);
    bool coordinatesWithin(QPointF p, double limit);
    static bool withinRaster(const QRectF& box);
    // The rectangle a path reaching past the raster is cut to: the pixels
    // drawn grown by `reach`; none (a limitcheck) where they are not known.
    std::optional<QRectF> farPathArea(double reach);
    bool addElement();
    bool moveTo(QPointF device);
    bool lineTo(QPointF device);
    bool curveTo(QPointF c1, QPointF c2, QPointF end);
    bool arc(double cx, double cy, double r, double from, double to, bool clockwise);
    void newPath();
    bool stroke();
    // A stroke of a path reaching past the raster (or dashed past the bound
    // on dashes), cut near the pixels drawn; dashes keep their phase.
    bool strokeFarPath();
    // The outline of the current stroke along `devicePath`, its dashes
    // (if any) begun at `dashOffset` (user space); `linesAlone`, when
    // given, tells whether it holds lines alone, cut into chords already.
    bool strokeOutline(
        const QPainterPath& devicePath, double dashOffset, QPainterPath* outline, bool* linesAlone = nullptr);
    bool addStrokeMark(QPainterPath&& outline, bool linesAlone = false);
    // A device path to fill or clip with, its curves cut into fine chords
    // where they may show.
    QPainterPath inChords(const QPainterPath& devicePath);
    // The glyphs shown since the last mark made into marks; false when the
    // list has no room for them.
    bool settlePendingGlyphs();
    // How far the current stroke may colour past its path, in device pixels.
    double strokeReach() const;
    // How many dashes and gaps the current pattern makes along the path, at
    // most.
    double dashSegments(const QPainterPath& devicePath) const;
    bool fill(const QPainterPath& path, Qt::FillRule rule);
    // A fill's mark in the current colour and clip, reaching a pixel past
    // `box`, without its path.
    PSPaintMark fillMark(const QRectF& box) const;
    // The same, in `color` (fillColor's), set on a mark made elsewhere.
    void makeFillMark(PSPaintMark& mark, const QRectF& box, const QColor& color) const;
    // The colour fills are made in: the current colour at the fill's alpha.
    QColor fillColor() const;
    // rectfill of a rectangle along the axes, given by opposite corners in
    // device pixels: the mark fill() makes of the rectangle's path, made
    // from the corners alone where they lie plainly apart and the fill is
    // opaque (`filled` then set); otherwise nothing, for fill() to fill the
    // path.
    bool fillAlongAxes(QPointF from, QPointF to, bool* filled);
    bool clip(Qt::FillRule rule);
    // Draws the bytes' glyphs in the current font (in `face` instead when
    // given: a named glyph's, see PSPaintGlyphs::namedGlyphFace).
    bool show(QByteArrayView bytes, const std::vector<double>* displacements, const QByteArray* face = nullptr);
    // Whether a glyph whose outline at size 1 has the box `unitBox`, drawn
    // under `glyphToDeviceLinear` from `origin`, may ink a pixel of the
    // drawn area (setDrawnArea).
    bool mayInkDrawnArea(const QRectF& unitBox, const QTransform& glyphToDeviceLinear, QPointF origin) const;
    // Adds the bytes' glyph outlines to the current path (charpath).
    bool charPath(QByteArrayView bytes);
    // The current font's glyph space (one unit the font's size 1) to device
    // pixels, without translation; false when there is no font.
    bool glyphToDevice(QTransform* linear);
    enum class UserPathAction { Fill, EOFill, Stroke };
    // Runs the user path on the stack and fills or strokes it (ufill,
    // ueofill, ustroke).
    bool userPath(UserPathAction action);
    bool addMark(PSPaintMark&& mark);
    // Whether the list may take one more mark; fails with limitcheck if not.
    bool roomForMark();
    // Defines the key in a dictionary, within the bounds on definitions.
    bool define(std::map<QByteArray, Object, std::less<>>& into, const QByteArray& key, Object value);

    // Fonts as dictionaries (ps_paint_fonts.cpp). A new font of the name
    // (one definefont made, else a standard one) at `scale`, its index in
    // fonts_; -1, and failed, when there is none or too many.
    int addFontNamed(const QByteArray& name, const QTransform& scale);
    // The font's entries as forall gives them.
    std::vector<std::pair<QByteArray, Object>> fontEntries(int font);
    bool forAll(int depth);
    bool makeArray();
    bool copyArray();
    bool put();
    bool currentDict();
    bool defineFont();

    QTransform defaultMatrix_;
    const PSPaintProcedures* procedures_;
    std::unique_ptr<State> state_;
    std::vector<State> saved_;
    std::vector<Object> stack_;
    std::map<QByteArray, Object, std::less<>> definitions_;
    // Dictionaries made by dict (at most 1,000 a run), and those begun.
    std::vector<std::map<QByteArray, Object, std::less<>>> dictionaries_;
    std::vector<int> begun_;
    qint64 loopTurns_ = 0;
    qint64 procedureTokens_ = 0;
    int definitionCount_ = 0;
    // Loops (and pathforalls) running, and whether an exit is leaving one.
    int loops_ = 0;
    bool exiting_ = false;
    // The depth of the procedure running the current operator.
    int callDepth_ = 0;
    std::vector<FontRef> fonts_;
    // Fonts definefont made, by their keys: indexes in fonts_.
    std::map<QByteArray, int, std::less<>> definedFonts_;
    qint64 arrayElements_ = 0;
    PSPaintList marks_;
    qsizetype glyphs_ = 0;
    std::optional<QRectF> drawnArea_;
    bool leftOutGlyphs_ = false;
    bool leftCurvesCoarse_ = false;
    bool cutToDrawnArea_ = false;
    double thinnestLine_ = kThinnestLine;
    double flatteningPixel_ = 1;
    // Glyphs shown and not yet made into marks, with their colour and clip.
    std::unique_ptr<PSGlyphRun> pendingGlyphs_;
    PSPaintMark pendingGlyphsStyle_;
    bool inArray_ = false;
    std::vector<double> building_;
    // A procedure in braces being read: its depth and its tokens.
    int braces_ = 0;
    qsizetype userPathTokens_ = 0;
    QByteArray buildingPath_;
    // Running a user path, and the box its setbbox gave.
    bool inUserPath_ = false;
    std::optional<QRectF> userBox_;
    bool failed_ = false;
    QByteArray failedToken_;
    QByteArray failureReason_;
    QByteArrayView currentToken_;
};

} // namespace moldra
