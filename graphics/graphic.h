// Graphic: the base of every object that lives on a page.
//
// A graphic holds what every shape shares: its frame (`bounds_`, and the
// frame turned by its rotation, `outerBounds_`), rotation and scale, line
// width, fill and line colours, three words of flags, its layer, its
// identifier, its note and the optional link and animation records. It
// archives itself under class version 421 and reads every older layout.
//
// The operations are grouped by the source file that defines them:
//   graphic.cpp             fields, flags, class-wide state, init, archive, copying
//   graphic_attributes.cpp  selection, locking, line and fill, colours, identity,
//                           links, notes, inspectors, colour drops, text defaults
//   graphic_effects.cpp     the effect properties every graphic answers with a
//                           plain default (effect graphics override them)
//   graphic_drawing.cpp     drawing and the graphics state
//   graphic_knobs.cpp       knobs, handles and hit testing
//   graphic_geometry.cpp    creation, resizing, direct moves and sizing
//   graphic_transforms.cpp  rotation, scale, mirroring and the transform functions
//
// Naming: each operation keeps its message name with the keywords joined
// (`moveCorner:to:constrain:` is moveCornerToConstrain). Floats and points
// that inspectors and undo records pass travel by address, and a null
// address changes nothing; integers, booleans and colours travel by value.
// Getters ending in Ptr answer the address of the value, so that undo
// records read and write it in place.
//
// Construction makes an empty graphic (what an archive reads into); `init`
// gives a new graphic the user's defaults, a fresh identifier and the
// current layer. Subclasses that override one overload of `draw`,
// `freeCache` or `setFillColor` add `using Graphic::draw;` (and so on) to
// keep the other visible.
#pragma once

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QImage;

namespace moldra {

class AnimationRecord;
class AnimationRecordBase;
class Archiver;
class Cursor;
class Font;
class Group;
class GraphicView;
class PageCanvasRole;
class HTMLRecord;
class HtmlRecordBase;
class Unarchiver;
struct Event;

// The cursor type the application hands out for tools.
using GraphicCursor = Cursor;

// Knob codes: four times the horizontal part (0 the left edge moves, 1 none,
// 3 the right edge) plus the vertical part (0 the bottom moves, 1 none, 3 the
// top); the lower-left corner, which would be 0, is 16.
enum KnobCode : int {
    KnobNone = -1,
    KnobBody = 0,
    KnobLeft = 1,
    KnobUpperLeft = 3,
    KnobBottom = 4,
    KnobTop = 7,
    KnobLowerRight = 12,
    KnobRight = 13,
    KnobUpperRight = 15,
    KnobLowerLeft = 16,
    KnobCreating = 32,
};

// The first flag word. Bits are allocated from bit 0 upwards, a two-bit
// field with its lower bit first; word() and fromWord() give the stored
// layout whatever the compiler does with bit-fields.
struct GFlags {
    std::uint32_t selected : 1 = 0;     // bit 0: shows its knobs
    std::uint32_t active : 1 = 0;       // bit 1: takes part in drawing and hit testing
    std::uint32_t eofill : 1 = 0;       // bit 2: filled, even-odd rule (fill mode 1)
    std::uint32_t isFramed : 1 = 0;     // bit 3: the outline is stroked
    std::uint32_t downhill : 1 = 0;     // bit 4: lines run from upper left to lower right
    std::uint32_t initialized : 1 = 0;  // bit 5: point paths and stars have their points
    std::uint32_t linewidthSet : 1 = 0; // bit 6: the archive holds the line width
    std::uint32_t graySet : 1 = 0;      // bit 7: archives of version 1 or less: a gray follows
    std::uint32_t linejoin : 2 = 0;     // bits 8-9: PostScript line join 0-2
    std::uint32_t linecap : 2 = 0;      // bits 10-11: PostScript line cap 0-2
    std::uint32_t fill : 1 = 0;         // bit 12: filled, non-zero rule (fill mode 2)
    std::uint32_t locked : 1 = 0;       // bit 13: ignored by hit testing
    std::uint32_t arrow : 2 = 0;        // bits 14-15: arrow heads 0-3
    std::uint32_t unused : 16 = 0;

    std::uint32_t word() const;
    static GFlags fromWord(std::uint32_t word);
    bool operator==(const GFlags& other) const { return word() == other.word(); }
};

// The second flag word.
struct G2Flags {
    std::uint32_t rotationSet : 1 = 0;      // bit 0: rotation differs from 0
    std::uint32_t borderGraySet : 1 = 0;    // bit 1: kept in the archive only
    std::uint32_t colorSet : 1 = 0;         // bit 2: the archive holds the fill colour
    std::uint32_t borderColorSet : 1 = 0;   // bit 3: the archive holds the line colour
    std::uint32_t xscaleSet : 1 = 0;        // bit 4: the archive holds the x scale
    std::uint32_t yscaleSet : 1 = 0;        // bit 5: the archive holds the y scale
    std::uint32_t closepath : 1 = 0;        // bit 6: the path is closed
    std::uint32_t hasMiter : 1 = 0;         // bit 7: an effect graphic stores a miter limit
    std::uint32_t hasFlat : 1 = 0;          // bit 8: an effect graphic stores a flatness
    std::uint32_t flipV : 1 = 0;            // bit 9: mirrored vertically
    std::uint32_t flipH : 1 = 0;            // bit 10: mirrored horizontally
    std::uint32_t hidden : 1 = 0;           // bit 11: neither drawn nor hit
    std::uint32_t layerNotZero : 1 = 0;     // bit 12: the archive holds the layer number
    std::uint32_t drawMode : 1 = 0;         // bit 13: a drawing-mode switch
    std::uint32_t cantMove : 1 = 0;         // bit 14: moveByIfCan leaves it in place
    std::uint32_t lockDrawsMinimum : 1 = 0; // bit 15: locked while "LockDrawsMinimum" was on
    std::uint32_t unused : 16 = 0;

    std::uint32_t word() const;
    static G2Flags fromWord(std::uint32_t word);
    bool operator==(const G2Flags& other) const { return word() == other.word(); }
};

// The third flag word; not archived.
struct G3Flags {
    std::uint32_t screen : 5 = 0;       // bits 0-4: declared, never used
    std::uint32_t transfer : 5 = 0;     // bits 5-9: declared, never used
    std::uint32_t isSavingTiff : 1 = 0; // bit 10: being rendered for a TIFF file
    std::uint32_t unused : 21 = 0;

    std::uint32_t word() const;
    static G3Flags fromWord(std::uint32_t word);
    bool operator==(const G3Flags& other) const { return word() == other.word(); }
};

class Graphic : public Object {
    MOLDRA_OBJECT(Graphic)
public:
    // An empty graphic, as an archive reads it: no identifier taken, no
    // defaults read. Runs the class set-up on first use.
    Graphic();
    ~Graphic() override;
    Graphic(const Graphic&) = delete;
    Graphic& operator=(const Graphic&) = delete;

    // ===== Fields, class-wide state, init, archive, copying (graphic.cpp) =====

    // Class set-up: the knob size from the stored "KnobSize" through
    // setKnobWidth (so the user's setting survives a restart) and the knob
    // colour from "SelectionHandleColor". Runs once by itself before the
    // class state is first used; calling it again re-reads the defaults.
    static void initialize();

    // Knob size rule: half = floor(n / 2), at least 2; width = height =
    // 2 half + 1, at most 19. So 1, 5, 6, 18, 40 give 5, 5, 7, 19, 19.
    static void setKnobWidth(int n);
    // The same rule per axis; a height above 19 makes both 19.
    static void setKnobSize(Size size);
    // The knob width, at least 3.
    static float knobWidth();
    static void setHandleColor(const Color& color);
    static Color handleColor();
    // Identifiers run from 1 to this; a file's identifier outside is given a
    // new one when it is read, so the counter never passes it and never
    // overflows.
    static constexpr int largestIdentifier = 1000000000;
    // The identifier counter: the next identifier to hand out.
    static int currentGraphicIdentifier();
    // The counter's value; the counter then moves on.
    static int nextCurrentGraphicIdentifier();
    // Raises the counter to n when n is greater, up to largestIdentifier + 1
    // (documents do this after loading so that identifiers stay unique).
    static void updateCurrentGraphicIdentifier(int n);
    // Derives the knob size from "KnobSize" only while the knob width is 0,
    // which class set-up never leaves it; kept because every init and every
    // archive read runs it.
    static void initClassVars();

    // Knob size in screen pixels (page units for hit testing); odd.
    static inline float KNOB_WIDTH = 7.0f;
    static inline float KNOB_HEIGHT = 7.0f;
    // 1 while a graphic runs its resize loop, else 0; subclasses draw more
    // cheaply while it is 1.
    static inline int DrawStatus = 0;

    // New graphic: selected, active, framed; the default line width and
    // colours; no rotation, scale 1; a fresh identifier; the application's
    // current layer. Answers this graphic.
    virtual Graphic* init();
    // Both colours from the product's initial colour defaults.
    virtual Graphic* getBasicColors();

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;
    // The two flag groups of the archive: "CCCCCCCCIICCI", then sixteen "C".
    virtual void writeGraphicFlags(Archiver& coder) const;
    virtual void readGraphicFlags(Unarchiver& coder);
    // A length "i" and, when not 0, that many "c". A null string writes 0.
    void writeUserDataPtr(Archiver& coder, const char* string) const;
    // The same read back; a null QByteArray for length 0. The length is
    // checked against the stream before anything is allocated.
    void readUserDataPtr(Unarchiver& coder, QByteArray* string);

    // The whole flag words, as undo records save and restore them.
    std::uint32_t gFlags() const { return gFlags_.word(); }
    std::uint32_t g2Flags() const { return g2Flags_.word(); }
    std::uint32_t g3Flags() const { return g3Flags_.word(); }
    void setGFlags(std::uint32_t word) { gFlags_ = GFlags::fromWord(word); }
    void setG2Flags(std::uint32_t word) { g2Flags_ = G2Flags::fromWord(word); }
    void setG3Flags(std::uint32_t word) { g3Flags_ = G3Flags::fromWord(word); }

    // A new graphic made by archiving this one and reading the archive back:
    // equal, independent, with the same identifier, note and records. None
    // when the graphic cannot be read back (which would be a fault).
    virtual std::shared_ptr<Graphic> deepCopy() const;
    // Memory zones are not modelled; the zone is ignored.
    std::shared_ptr<Graphic> deepCopyFromZone(void* zone) const;
    std::shared_ptr<Graphic> copy() const { return deepCopy(); }
    std::shared_ptr<Graphic> copyWithZone(void* zone) const { return deepCopyFromZone(zone); }
    // The three flag words, the line width and copies of both colours.
    virtual void takeEffectsFrom(const Graphic* other);
    // takeEffectsFrom, then rotation, scales and bounds (outer bounds untouched).
    virtual void becomeLike(const Graphic* other);

    // ===== Drawing and graphics state (graphic_drawing.cpp) =====

    // Draws the graphic when it is active, visible and meets the rectangle
    // (an empty rectangle draws without the test); answers whether it drew.
    virtual bool draw(const Rect& rect);
    virtual void setGraphicsState();
    Graphic* setLineColor();
    Graphic* setFillColor();
    // The default drawing: the unit square scaled to the bounds.
    virtual bool draw();
    virtual void unitDraw();
    virtual void drawPath();
    virtual void drawPathAndStroke();
    virtual void doTransforms(float unused);
    virtual void inverseTransforms(float unused);
    virtual void clipDraw();
    virtual void strokeDraw();
    virtual bool drawLocked();
    // Whether the quick frame of a drag (DrawStatus 1) uses only the marks a
    // PSPainterContext paints (paths, colours, line widths, the coordinate
    // system), so that the canvas paints it in this process instead of having
    // the PostScript server render it each frame. A frame it cannot paint is
    // still rendered by the server. Point paths and stars say yes.
    virtual bool paintsQuickFrameInProcess() const { return false; }
    // The note as comment lines, into output that is not for the screen.
    virtual void outputNote();
    virtual bool isOpaque() const;
    // A page rectangle inside which the graphic's drawing paints every point
    // in an opaque flat colour, so that nothing behind it shows there: a
    // render leaves out what lies wholly hidden behind such rectangles. A
    // curved outline answers a rectangle inside the curve; the renderer
    // keeps a device pixel clear of its edges. Empty where no part is sure
    // (the default).
    virtual Rect opaqueInterior() const;
    virtual void freeCache();
    virtual Object* freeCache(void* unused);
    virtual bool isCacheable() const;
    virtual void setCacheable(bool cacheable);
    virtual void getReadyToDisplay();
    virtual void zoomGraphicToFrom(const float* newZoom, const float* oldZoom);
    virtual void setIsSavingTiff(bool saving);
    static void prepareCacheAlpha(QImage* image, bool alpha);
    void prepareCache(QImage* image);
    virtual void possiblyDrawLink();

    // ===== Knobs, handles and hit testing (graphic_knobs.cpp) =====

    // Bit n set: the knob with code n is shown and can be hit.
    virtual int cornerMask() const;
    virtual void drawHandles();
    // The knobs alone, in the coordinate system drawing the graphic leaves
    // in force when it draws them: the screen paints knobs over the page
    // instead of rendering them into it. A graphic whose drawing leaves
    // another system for its knobs sets that up here.
    virtual void drawHandlesOnly();
    virtual void drawNormalHandles();
    virtual void drawOuterHandles();
    virtual void drawRotationalRect(const Rect& rect);
    // The centre mark, when "DrawCenterMarks" is set.
    static void drawXAt(float x, float y);
    // What the graphic may touch, knobs and arrow heads included.
    virtual Rect extendedBounds() const;
    virtual int checkIfKnobHit(Point p) const;
    virtual int knobHit(Point p) const;
    virtual bool hit(Point p) const;
    virtual bool nearEdge(Point p) const;
    static bool withinTolLine(float tolerance, float a, float b);
    static bool withinTolPoints(float tolerance, const Point* p, Point q);

    // ===== Creation, resizing, moving (graphic_geometry.cpp) =====

    virtual bool createIn(const Event& event, GraphicView* view);
    // The end of a creation: a valid graphic is selected and active; one
    // too small is neither, and the page under it is drawn again.
    bool keepIfValid(PageCanvasRole* view);
    virtual void resizeByIn(const Event& event, int corner, GraphicView* view);
    virtual int moveCornerToConstrain(int corner, Point p, bool constrain);
    virtual int reallyMoveCornerToConstrain(int corner, Point p, bool constrain);
    virtual void constrainCornerToAspectRatio(int corner, float ratio);
    virtual bool constrainByDefault() const;
    virtual Point extraPointConvertInResize(Point p);
    virtual void afterConstrainInResize();
    virtual void afterResize();
    virtual float naturalAspectRatio() const;
    virtual bool isValid();
    // `event` may be null: the canvas starts editing a new text without one.
    virtual bool editIn(const Event* event, GraphicView* view);
    virtual bool handleEventAtInView(const Event& event, Point p, GraphicView* view);

    virtual Rect bounds() const;
    virtual void setBounds(const Rect& rect);
    Point origin() const;
    Size size() const;
    virtual void getCenter(Point* center) const;
    virtual void moveBy(const Point* delta);
    // What moveBy moves by for the displacement d: d itself when
    // "Extra_Precise" is set or while moveTo places the graphic at whole
    // points; otherwise each component rounded down to whole screen pixels
    // at the current zoom, floor(zoom * d) / zoom. Overrides of moveBy that
    // move more than the frame move it by the same amount.
    static Point moveDisplacement(Point d);
    // While one lives, moveDisplacement answers d itself, as while moveTo
    // places a graphic: for moves already in whole points that must not
    // depend on the zoom (a group moving its members into its frame).
    class ExactMoves {
    public:
        ExactMoves();
        ~ExactMoves();
        ExactMoves(const ExactMoves&) = delete;
        ExactMoves& operator=(const ExactMoves&) = delete;
    };
    virtual void moveTo(Point p);
    void changeOrigin(Point p);
    void moveByIfCan(const Point* delta);
    bool canMove() const;
    void setCanMove(bool canMove);
    void moveUpperLeftTo(const Point* p);
    void centerAt(Point p);
    void moveLeftEdgeTo(const float* v);
    void moveRightEdgeTo(const float* v);
    void moveTopEdgeTo(const float* v);
    void moveBottomEdgeTo(const float* v);
    void moveHorizontalCenterTo(const float* v);
    void moveVerticalCenterTo(const float* v);
    virtual void sizeTo(Size size);
    void sizeToSize(const Size* size);
    void changeSizeBy(const Size* delta);
    void scaleTo(const float* factor);
    virtual void sizeToNaturalAspectRatio();
    virtual void alignToGrid(GraphicView* view);
    virtual void sizeToGrid(GraphicView* view);
    virtual bool moveIntoBounds(const Rect& rect);
    void showRulerPointIn(Point p, GraphicView* view);

    // ===== Rotation, scale, mirroring (graphic_transforms.cpp) =====

    virtual float rotation() const;
    float* rotationPtr();
    virtual void setRotation(float angle);
    virtual void changeRotation(const float* angle);
    void setRotationWithPtr(const float* angle);
    virtual void rotateIn(const Event& event, GraphicView* view);

    virtual float xscale() const;
    virtual float yscale() const;
    virtual float* xscalePtr();
    virtual float* yscalePtr();
    virtual void changeXscale(const float* scale);
    virtual void changeYscale(const float* scale);
    virtual void setXscaleYScale(float x, float y);
    // The address of one buffer shared by all graphics (x, y), filled with
    // this graphic's scales; the next call overwrites it.
    virtual Point* xscaleAndYscale();
    virtual void changeXscaleAndYscale(Point scales);
    void changeXscaleAndYscalePtr(const Point* scales);
    virtual void scaleBy(const float* factor);

    // Toggle the mirror bits.
    virtual void flipH();
    virtual void flipV();
    bool hFlip() const;
    bool vFlip() const;
    virtual void revertToDefaultMatrix();
    // The scales as xscale() and yscale() answer them.
    void getXScaleYScaleRotationHFlipVFlip(float* xs, float* ys, float* rot, int* hflip, int* vflip) const;
    virtual void setXScaleYScaleRotationHFlipVFlip(float xs, float ys, float rot, int hflip, int vflip);

    virtual void recalcOuterBounds();
    // True when the bounds follow from the graphic's other numbers (an
    // effect graphic's reach round its outline) and are worked out again
    // after reading, rather than kept as they were stored.
    virtual bool boundsAreDerived() const { return false; }
    virtual Point convertPointFromView(Point p) const;
    void getSkewedRectOfIntoSkewXSkewY(const Rect& source, Rect* result, float kx, float ky) const;
    void getRotRect(Rect* rect) const;

    virtual void groupScaled(Point factors);
    virtual void groupRotated(const float* angle);
    virtual void groupWillRotate(const float* angle);
    Group* group() const { return group_; }
    // Not a reference: the group owns its members.
    void setGroup(Group* group) { group_ = group; }

    // The transform functions shared by all graphics. Angles in degrees;
    // a null pivot coordinate is the centre of the points' bounding box on
    // that axis.
    static void transformPointsLengthScaleRotationTranslation(Point* points, int length, float sx, float sy,
        float angle, float tx, float ty);
    static void transformPointsLengthScaleRotationTranslationSkew(Point* points, int length, float sx, float sy,
        float angle, float tx, float ty, float k1, float k2);
    static void transformPointsLengthScaleRotationTranslationSkewAroundPoint(Point* points, int length, float sx,
        float sy, float angle, float tx, float ty, float k1, float k2, const float* cx, const float* cy);
    static void transformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(Point* points,
        int length, float sx, float sy, float angle, float tx, float ty, float k1, float k2, const float* cx,
        const float* cy, bool useSkew, bool flipH, bool flipV);
    static void transformRectScaleRotationTranslationSkew(Rect* rect, float sx, float sy, float angle, float tx,
        float ty, float k1, float k2);
    static void transformRectScaleRotationTranslationSkewAroundPoint(Rect* rect, float sx, float sy, float angle,
        float tx, float ty, float k1, float k2, const float* cx, const float* cy);
    static void transformRectScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(Rect* rect, float sx, float sy,
        float angle, float tx, float ty, float k1, float k2, const float* cx, const float* cy, bool useSkew,
        bool flipH, bool flipV);
    // Six floats [a b c d e f] for the concat operator.
    static void getConcatMatrixScaleRotationTranslationSkew(float* matrix, float sx, float sy, float angle, float tx,
        float ty, float k1, float k2);
    static void getConcatMatrixScaleRotationTranslationSkewAroundPoint(float* matrix, float sx, float sy, float angle,
        float tx, float ty, float k1, float k2, const float* cx, const float* cy);
    static void getConcatMatrixScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(float* matrix, float sx,
        float sy, float angle, float tx, float ty, float k1, float k2, const float* cx, const float* cy, bool useSkew,
        bool flipH, bool flipV);
    static void invTransformPointsLengthScaleRotationTranslation(Point* points, int length, float sx, float sy,
        float angle, float tx, float ty);
    static void invTransformPointsLengthScaleRotationTranslationSkew(Point* points, int length, float sx, float sy,
        float angle, float tx, float ty, float k1, float k2);
    static void invTransformPointsLengthScaleRotationTranslationSkewAroundPoint(Point* points, int length, float sx,
        float sy, float angle, float tx, float ty, float k1, float k2, const float* cx, const float* cy);
    static void invTransformPointsLengthScaleRotationTranslationSkewAroundPointUseSkewFlipHFlipV(Point* points,
        int length, float sx, float sy, float angle, float tx, float ty, float k1, float k2, const float* cx,
        const float* cy, bool useSkew, bool flipH, bool flipV);

    // ===== Attributes, identity, links, notes (graphic_attributes.cpp) =====

    bool isSelected() const { return gFlags_.selected; }
    bool isActive() const { return gFlags_.active; }
    bool isLocked() const { return gFlags_.locked; }
    void select() { gFlags_.selected = 1; }
    // Virtual: a point path forgets its active point on a real deselection.
    virtual void deselect() { gFlags_.selected = 0; }
    void activate() { gFlags_.active = 1; }
    void deactivate() { gFlags_.active = 0; }
    virtual void lockGraphic();
    virtual void unlockGraphic();
    void setLocked(bool locked);
    // Locked while "LockDrawsMinimum" was on: drawn as a frame alone.
    bool lockDrawsMinimum() const { return g2Flags_.lockDrawsMinimum; }
    void setLockDrawsMinimum(bool minimum) { g2Flags_.lockDrawsMinimum = minimum ? 1 : 0; }
    bool isVisible() const { return !g2Flags_.hidden; }
    void setVisible(bool visible);
    int layerNumber() const { return layerNumber_; }
    virtual void setLayerNumber(int number);
    bool drawMode() const { return g2Flags_.drawMode; }
    void setDrawMode(bool mode) { g2Flags_.drawMode = mode ? 1 : 0; }

    virtual float lineWidth() const;
    virtual float* lineWidthPtr();
    virtual void setLineWidth(const float* width);
    // 0 no fill, 1 even-odd, 2 non-zero; other modes change nothing.
    virtual void setFill(int mode);
    virtual int fill() const;
    bool isFilled() const { return gFlags_.eofill || gFlags_.fill; }
    void setFramed(bool framed) { gFlags_.isFramed = framed ? 1 : 0; }
    bool isFramed() const { return gFlags_.isFramed; }
    // Values past 2 (arrow: past 3) are ignored.
    virtual void setLineCap(int cap);
    int lineCap() const { return int(gFlags_.linecap); }
    virtual void setLineJoin(int join);
    int lineJoin() const { return int(gFlags_.linejoin); }
    virtual void setLineArrow(int arrow);
    int lineArrow() const { return int(gFlags_.arrow); }
    virtual bool useOutline() const;
    virtual void changeUseOutline(bool use);
    virtual bool useFill() const;
    virtual void changeUseFill(bool use);
    bool usePlainFill() const { return isFilled(); }
    // Obsolete: say so and change nothing.
    virtual void setGray(const float* gray);
    float gray() const;

    virtual Color color() const;
    virtual Color fillColor() const;
    virtual Color borderColor() const;
    virtual Color lineColor() const;
    virtual void changeColor(const Color& color);
    virtual void changeBorderColor(const Color& color);
    virtual void setFillColor(const Color& color);

    int identifier() const { return identifier_; }
    virtual void resetIdentifier();
    virtual QString identifierString() const;
    virtual Graphic* graphicIdentifiedBy(int identifier);
    virtual int graphicCount() const;
    virtual QString title() const;

    // Object links. The base carries none.
    virtual ObjectPtr link() const;
    virtual void setLink(ObjectPtr link);
    // The description data of the link selection that names this graphic:
    // "1 <identifier>" and a terminating zero byte.
    QByteArray selection() const;
    virtual Graphic* graphicLinkedBy(const Object* link);
    virtual void reviveLink(Object* manager);
    virtual bool mightBeLinked() const;
    virtual void readLinkFromPasteboardUsingManagerUseNewIdentifier(Object* pasteboard, Object* manager,
        bool useNewIdentifier);
    virtual void wasAddedTo(GraphicView* view);
    virtual void wasRemovedFrom(GraphicView* view);

    // A null QString is no note.
    const QString& note() const { return note_; }
    // None or the empty string removes the note.
    void setNote(const QString& note);
    // The link and export record and the animation record; none for none.
    // Defined with the record classes (webexport/, product/).
    std::shared_ptr<HTMLRecord> htmlRecord() const;
    void setHtmlRecord(std::shared_ptr<HTMLRecord> record);
    std::shared_ptr<AnimationRecord> animationRecord() const;
    void setAnimationRecord(std::shared_ptr<AnimationRecord> record);
    // The address a graphic that writes its own web page HTML links to;
    // none (a null string) in the base graphic.
    virtual QString href() const { return QString(); }

    // Inspectors, from the application's inspector controller; none while
    // there is no controller.
    virtual Object* defaultInspector() const;
    virtual Object* firstInspector() const;
    virtual Object* secondInspector() const;
    // Remembered only when the controller says the inspector applies to
    // this graphic; otherwise the remembered one is cleared.
    void setLastFirstInspector(Object* inspector);
    void setLastSecondInspector(Object* inspector);

    // Colour drops.
    virtual Graphic* colorAcceptorAt(Point p);
    // 3 the outline (near an edge), 4 the fill.
    virtual int whatWillBeColoredAt(Point p) const;
    virtual void acceptColorAtPoint(const Color& color, Point p);

    // Text defaults; text graphics override them.
    virtual QString string() const;
    virtual QString stringValue() const;
    virtual void setStringValue(const QString& string);
    virtual Font font() const;
    virtual float fontSize() const;
    virtual void setFont(const Font& font);
    // The font panel's action.
    virtual void changeFont(Object* sender);
    virtual void changeFontSize(const float* size);
    virtual void getNewFontSize(const float* size);
    virtual Color textColor() const;
    virtual void setTextColor(const Color& color);
    virtual void changeTextColor(const Color& color);
    virtual Graphic* setGraphicTextColor(const Color& color);
    virtual int textAlignment() const;
    virtual void setTextAlignment(int alignment);
    virtual int textBorder() const;
    virtual void setTextBorder(int border);
    virtual bool isBackgroundTransparent() const;
    virtual Graphic* setBackgroundTransparent(bool transparent);
    virtual Color bgColor() const;
    virtual Color backgroundColor() const;
    virtual void changeBgColor(const Color& color);
    virtual void setBackgroundColor(const Color& color);
    // Nothing for none.
    virtual void changeBackgroundColor(const Color* color);
    virtual bool hasText() const;

    // Class-level questions. A subclass overrides the instance form; the
    // static form answers for a class by asking a prototype of it, and
    // answers the base's answer for a class that is no graphic.
    virtual const ClassInfo* plainGraphic() const;
    static const ClassInfo* plainGraphic(const ClassInfo& graphicClass);
    virtual const GraphicCursor* cursor() const;
    static const GraphicCursor* cursor(const ClassInfo& graphicClass);
    virtual bool isEditable() const;
    static bool isEditable(const ClassInfo& graphicClass);

    // Remaining hooks.
    virtual std::shared_ptr<Graphic> replaceWithImage();
    virtual bool canBeEditedBy(GraphicView* view) const;
    virtual bool canBeGrouped() const;
    virtual bool canEmitEPS() const;
    virtual bool canEmitTIFF() const;
    // Whether the tracer can trace the graphic's picture (defined with the
    // tracer, webexport/tracer_graphics.cpp): no.
    virtual bool canBeTraced() const;
    virtual void setGraphicView(GraphicView* view);
    virtual void graphicWillMove();
    virtual void graphicDidMove();
    virtual void readInByView(GraphicView* view);
    virtual void disposeOfPointers();
    virtual void update();
    virtual int graphicStyle() const;
    virtual int graphicType() const;
    virtual void setGraphicStyle(int style);
    virtual void setGraphicType(int type);
    virtual Object* fieldRep() const;
    virtual Object* userClearedGraphic() const;
    virtual int dash() const;
    virtual void setDash(int dash);

    // ===== Effect properties with plain defaults (graphic_effects.cpp) =====

    virtual int effect() const;
    virtual void setEffect(int effect);

    virtual float deltaX() const;
    virtual float deltaY() const;
    virtual int number() const;
    virtual Color multipleStartColor() const;
    virtual Color multipleEndColor() const;
    virtual int multipleStepMethod() const;
    virtual float multipleReduction() const;
    virtual bool useMultiple() const;
    virtual void changeDeltaX(const float* value);
    virtual void changeDeltaY(const float* value);
    virtual void changeDeltaXandY(const Point* value);
    virtual void changeNumber(int value);
    virtual void changeMultipleStartColor(const Color& color);
    virtual void changeMultipleEndColor(const Color& color);
    virtual void changeMultipleStepMethod(int method);
    virtual void changeMultipleReduction(const float* value);
    virtual void changeUseMultiple(bool use);

    virtual float outWidth() const;
    virtual float* outWidthPtr();
    virtual float outEndWidth() const;
    virtual Color outColor() const;
    virtual Color outEndColor() const;
    virtual int outlineNeonStepMethod() const;
    virtual int outlineNeonNumber() const;
    virtual int outStepMethod() const;
    virtual bool useNeon() const;
    virtual bool outlineTopCopy() const;
    virtual void changeOutWidth(const float* width);
    virtual void changeOutColor(const Color& color);
    virtual void changeOutEndWidth(const float* width);
    virtual void changeOutEndColor(const Color& color);
    virtual void changeOutlineNeonStepMethod(int method);
    virtual void changeOutlineNeonNumber(int number);
    virtual void changeOutStepMethod(int method);
    virtual void changeUseNeon(bool use);
    virtual void changeOutlineTopCopy(bool top);

    virtual int fillMethod() const;
    virtual int fillDirection() const;
    virtual int numFillSteps() const;
    virtual float fillLineWidth() const;
    virtual Color fillStartColor() const;
    virtual Color fillEndColor() const;
    virtual Color fillUnderLineColor() const;
    // The address of one point shared by all plain graphics, (0.3, 0.3).
    virtual Point* fillOffset();
    virtual bool fillIfNeeded() const;
    virtual bool fillTopCopy() const;
    virtual bool fillUnderLines() const;
    virtual bool clipWithLines() const;
    virtual void changeFillStartColor(const Color& color);
    virtual void changeFillMethod(int method);
    virtual void changeFillDirection(int direction);
    virtual void changeNumFillSteps(int steps);
    virtual void changeFillLineWidth(const float* width);
    virtual void changeFillEndColor(const Color& color);
    virtual void changeFillUnderLineColor(const Color& color);
    virtual void changeFillOffset(const Point* offset);
    virtual void changeFillIfNeeded(bool value);
    virtual void changeFillTopCopy(bool value);
    virtual void changeFillUnderLines(bool value);
    virtual void changeClipWithLines(bool value);

    virtual float xShear() const;
    virtual float yShear() const;
    virtual bool useSkew() const;
    virtual void changeXShearAndY(const Point* shear);
    virtual void changeXShear(const float* shear);
    virtual void changeYShear(const float* shear);
    virtual void changeUseSkew(bool use);

    virtual float shadX() const;
    virtual float shadY() const;
    virtual Color shadColor() const;
    virtual float shadOff() const;
    virtual bool useShadow() const;
    virtual bool useShadowOffset() const;
    virtual bool shadowTopCopy() const;
    virtual void changeShadXandY(const Point* offset);
    virtual void changeShadX(const float* value);
    virtual void changeShadY(const float* value);
    virtual void changeShadColor(const Color& color);
    virtual void changeShadOff(const float* value);
    virtual void changeUseShadow(bool use);
    virtual void changeUseShadowOffset(bool use);
    virtual void changeShadowTopCopy(bool top);

    virtual int roseStepMethod() const;
    virtual int numberRoseCopies() const;
    virtual float roseAngle() const;
    virtual Color roseStartColor() const;
    virtual Color roseEndColor() const;
    virtual void changeRoseStepMethod(int method);
    virtual void changeNumberRoseCopies(int number);
    virtual void changeRoseAngle(const float* angle);
    virtual void changeRoseStartColor(const Color& color);
    virtual void changeRoseEndColor(const Color& color);

    virtual float radius() const;
    virtual bool radiusIsRelative() const;
    virtual float radiusToRelative() const;
    // Addresses of floats shared by all plain graphics (10 and 20).
    virtual float* radiusPtr();
    virtual float* relativeRadiusPtr();
    virtual bool useDefaultRadius() const;
    virtual void setRadius(float radius);
    virtual void changeRadius(const float* radius);
    virtual void changeRelativeRadius(const float* radius);
    virtual void changeRadiusIsRelative(bool relative);
    virtual void changeUseDefaultRadius(bool use);

    virtual bool useKern() const;
    virtual float kernForWhere(int index) const;
    virtual float interHeight() const;
    // The address of a float shared by all plain graphics, 0 again at each call.
    virtual float* interHeightPtr();
    virtual bool autoCenter() const;
    virtual bool useBgColor() const;
    virtual bool useLittle() const;
    virtual void changeUseKern(bool use);
    virtual void setInterHeight(const float* height);
    virtual void changeInterHeight(const float* height);
    virtual void changeAutoCenter(bool center);
    virtual void changeUseBgColor(bool use);
    virtual void changeUseLittle(bool use);
    virtual void setUndoQueryType(Object* undoTarget, bool query, int type);
    virtual void tighten();
    virtual void loosen();
    virtual void collapse();

    virtual bool RESERVED0() const;
    virtual bool RESERVED1() const;
    virtual void changeRESERVED0(bool value);
    virtual void changeRESERVED1(bool value);

    virtual bool closePath() const;
    virtual void changeClosePath(bool close);

    virtual float flat() const;
    virtual float miterLimit() const;
    virtual void changeFlat(const float* flat);
    virtual void changeMiterLimit(const float* limit);

    virtual bool usePattern() const;
    virtual QString patternName() const;
    virtual bool acceptPatternAtPoint(Object* pattern, Point p);
    virtual Graphic* patternAcceptorAt(Point p);
    virtual void changeUsePattern(bool use);
    virtual void setPatternName(const QString& name);
    virtual void setPatternNameOnly(const QString& name);
    virtual void patternWillBeRemoved(const QString& name);

    virtual bool handledByGraphic(int code) const;
    virtual bool handledByMetaGraphic(int code) const;

    virtual float rotateOffsetX() const;
    virtual float rotateOffsetY() const;

protected:
    // Fields, in the order of the data model.
    Rect bounds_;
    Rect outerBounds_;
    float rotation_ = 0;
    float xscale_ = 1;
    float yscale_ = 1;
    float linewidth_ = 0;
    Color color_;       // fill colour
    Color borderColor_; // line colour
    GFlags gFlags_;
    G2Flags g2Flags_;
    G3Flags g3Flags_;
    std::int32_t layerNumber_ = 0;
    std::int32_t identifier_ = 0;
    std::shared_ptr<HtmlRecordBase> htmlRecord_; // graphics/graphic_records.h
    QString note_;
    std::shared_ptr<AnimationRecordBase> animationRecord_;
    Object* lastFirstInspector_ = nullptr;  // not owned
    Object* lastSecondInspector_ = nullptr; // not owned
    Group* group_ = nullptr;                // not owned

private:
    static void ensureClassSetUp();
    static void writeFlagGroups(Archiver& coder, const GFlags& g, const G2Flags& g2);

    static inline int currentGraphicIdentifier_ = 1;
    static inline Color handle_selection_color;
};

// Knob drawing at a zoom; the mask selects the knobs drawn (bit n: code n).
void drawKnobs(const Rect& rect, int mask, float zoom);
// The same in a coordinate system scaled by a and b, which the knob size
// cancels so that knobs keep their size on screen.
void drawRotKnobs(const Rect& rect, int mask, float a, float b, float zoom);
// Knobs as squares (lower-left corner, width and height in the current
// coordinates), each filled with black or white, whichever stands out from
// the handle colour, and framed in the handle colour with the thinnest
// line, so that they show on a graphic of any colour. The graphics state
// is left as it was.
void drawKnobSquares(const std::vector<Rect>& squares);
// True for exactly [1 0 0 1 0 0].
bool isIdentityMatrix(const float* matrix);

} // namespace moldra
