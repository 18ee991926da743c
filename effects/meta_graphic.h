// MetaGraphic: the base of every graphic that carries effects: outline and
// neon strokes, a stepped colour fill (or a tiling-pattern fill), offset
// copies, skew, a shadow, rose copies and a radius for radial layouts. A
// subclass supplies only its outline (drawPath and the two variants that fill
// or stroke it) and its own geometry; this class owns every effect setting,
// the archive, the drawing of the effects, the picture the graphic keeps of
// itself on screen, resizing by scale, hit testing and the colour drops.
//
// Geometry: `drawRect_` is where the subclass draws its outline, in page
// units, before the x and y scale of Graphic scale it about its centre;
// `bounds_` is the extent of every effect (getReadyToDisplay). Resizing
// changes the scales, not `drawRect_`, so that widths, offsets and steps stay
// in proportion to the shape.
//
// The operations are grouped by source file:
//   meta_graphic.cpp            fields, flags, init and defaults, copying effects
//   meta_graphic_archive.cpp    the archive and its older layouts
//   meta_graphic_rendering.cpp  the PostScript of the effects
//   meta_graphic_picture.cpp    extent, drawing entry points, the kept picture
//   meta_graphic_attributes.cpp the attribute operations inspectors call
//   meta_graphic_geometry.cpp   creation, resizing by scale, moving, sizing
//   meta_graphic_hits.cpp       hit testing, knobs, colour and pattern drops
#pragma once

#include "graphics/own_picture_role.h"
#include "graphics/finite_geometry.h"
#include "graphics/graphic.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>

namespace moldra {

class PageCanvasRole;

// The effect switches. Bits from 0 upwards, as the archive lists them.
struct TyFlags {
    std::uint16_t RESERVED0 : 1 = 0;
    std::uint16_t useOutline : 1 = 0;
    std::uint16_t useFill : 1 = 0;
    std::uint16_t useMultiple : 1 = 0;
    std::uint16_t useSkew : 1 = 0;
    std::uint16_t useShadow : 1 = 0;
    std::uint16_t useShadowOffset : 1 = 0;
    std::uint16_t shadowTopCopy : 1 = 0;
    std::uint16_t useKern : 1 = 0;
    std::uint16_t useNeon : 1 = 0;
    std::uint16_t fillIfNeeded : 1 = 0;
    std::uint16_t outlineTopCopy : 1 = 0;
    std::uint16_t fillTopCopy : 1 = 0;
    std::uint16_t RESERVED1 : 1 = 0;
    std::uint16_t useDefaultRadius : 1 = 0;
    std::uint16_t autoCenter : 1 = 0;

    std::uint16_t word() const;
    static TyFlags fromWord(std::uint16_t word);
};

// The cache and drawing switches.
struct Ty2Flags {
    std::uint16_t clipWithLines : 1 = 0;
    std::uint16_t fillUnderLines : 1 = 0;
    std::uint16_t mustResizeCache : 1 = 0;
    std::uint16_t mustRedrawCache : 1 = 0;
    std::uint16_t useLittle : 1 = 0;
    std::uint16_t wasResized : 1 = 0;
    std::uint16_t useBgColor : 1 = 0;
    std::uint16_t radiusIsRelative : 1 = 0;
    std::uint16_t dontCache : 1 = 0;
    std::uint16_t dash : 3 = 0;
    std::uint16_t usePattern : 1 = 0;
    std::uint16_t creating : 1 = 0;
    std::uint16_t unused : 2 = 0;

    std::uint16_t word() const;
    static Ty2Flags fromWord(std::uint16_t word);
};

// Counts that size arrays on every drawing (copies, neon strokes, fill
// steps, rose copies) are used up to this many, far above what any control
// offers; archives holding more than the second limit (or less than 0) are
// damaged.
inline constexpr int kEffectCountLimit = 1000;
inline constexpr int kEffectCountArchiveLimit = 1'000'000;

// The ranges of the other numbers, kept by the setters (fields, drags,
// pasted effects) and by the readers (documents, effect files, which
// replace a value beyond them and say so): lengths and offsets in points
// (widths, copy and shadow offsets, radii) as far as a graphic's own
// coordinates go; shears and the copies' reduction, factors, as far as a
// graphic's scales; the rose's angle in degrees. The layouts run from 0 to
// kLastEffectLayout.
inline constexpr float kLargestEffectLength = largestCoordinate;
inline constexpr float kLargestEffectFactor = largestScale;
inline constexpr float kLargestEffectAngle = 360000.0f;
inline constexpr int kLastEffectLayout = 4;

// The most drawing operations (fills, strokes and shows of paths) one effect
// graphic may take to draw: copies, neon strokes, fill steps, and for Super
// Text its characters and rose petals, multiply. A graphic beyond it is
// drawn as its outline only, and says so once in the log.
inline constexpr std::int64_t kDrawingWorkBudget = 2'000'000;

class MetaGraphic : public Graphic, public OwnPictureRole {
    MOLDRA_OBJECT(MetaGraphic)
public:
    using Graphic::draw;
    using Graphic::freeCache;

    MetaGraphic();
    ~MetaGraphic() override;

    // ===== Fields, flags, init, copying (meta_graphic.cpp) =====

    // The effect-less class Command makes with this class's tool: the plain
    // rectangle for this class; each shape names its own.
    const ClassInfo* plainGraphic() const override;
    // YES: a new effect graphic starts with its outline on.
    virtual bool noSpecialEffects() const;
    Graphic* init() override;
    // The defaults of a new graphic, then getMetaColors.
    virtual void getDefaultValues();
    // Every colour from the product's initial colour defaults.
    virtual void getMetaColors();
    // Colours for the blocks an archive did not carry.
    virtual void getDefaultColors();
    // The fixed values of the blocks an archive did not carry, one block at
    // a time; reading never depends on the reader's settings.
    void getUnstoredBlockDefaults(bool outline, bool fill, bool multiple, bool shadow, bool rose, bool radius);

    std::uint16_t tyFlags() const { return tyFlags_.word(); }
    std::uint16_t ty2Flags() const { return ty2Flags_.word(); }
    void setTyFlags(std::uint16_t word) { tyFlags_ = TyFlags::fromWord(word); }
    void setTy2Flags(std::uint16_t word) { ty2Flags_ = Ty2Flags::fromWord(word); }

    // Pasting effects and applying an effect file: every effect but the
    // layout, the rose settings and the radius.
    void takeEffectsFrom(const Graphic* other) override;
    // Graphic's becomeLike, then unturned and unscaled, drawn in the bounds.
    void becomeLike(const Graphic* other) override;

    Rect drawRect() const { return drawRect_; }
    void setDrawRect(const Rect& rect);
    Rect copyRect() const { return copyRect_; }
    Point translate() const { return translate_; }

    // ===== Archive (meta_graphic_archive.cpp) =====

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;
    // The version the archive recorded for this graphic's own class, else
    // for "Graphic", else 420.
    int versionForStream(const Unarchiver& coder) const;
    void writeinfo(Archiver& coder) const;
    void readinfo(Unarchiver& coder);
    // Values read beyond the ranges above are held to them (and reported);
    // a layout out of range becomes the plain one (and is reported).
    void repairReadValues();
    // The bounds reach round the outline with every effect: made again
    // (getReadyToDisplay) before the graphic is next drawn.
    bool boundsAreDerived() const override { return true; }

    // ===== Drawing the effects (meta_graphic_rendering.cpp) =====

    // The note, the line cap and join, the outline width, flatness and
    // miter limit, and the dash, in a saved graphics state.
    void setGraphicsState() override;
    // The dash of the index `dash` as the current dash.
    void emitDash() const;
    // The shadow, the copies back to front, and for each copy its fill and
    // its outline, through the subclass's three outline hooks.
    virtual void emitPS();
    // How many drawing operations emitPS takes, about (see kDrawingWorkBudget).
    virtual std::int64_t drawingWork() const;
    // emitPS within the budget; beyond it the outline alone.
    void emitBoundedPS();
    // The graphic's outline, stroked once in its outline colour.
    virtual void drawOutlineOnly();
    // Places the graphic's coordinate system at the back copy (`half` is
    // half the copies beyond the first).
    void doTransforms(float half) override;
    // Undoes doTransforms after clipping to the graphic's path.
    void inverseTransforms(float half) override;
    virtual void prepAndDrawShadowDxDy(int copies, float dx, float dy);
    // Where the front copy draws a point of the outline's own coordinates
    // (origin at the lower left of `drawRect_`) on the page, and where it
    // moves a vector of them (the copy offsets).
    Point outlinePointOnPage(Point p) const;
    Point outlineVectorOnPage(Point v) const;
    // The step from one copy to the next on the page.
    Point copyStepOnPage() const { return outlineVectorOnPage(copyStep()); }
    virtual void drawShadow();
    // The rectangle of the stepped fill in the graphic's own coordinates.
    virtual void getFillRect(Rect* rect) const;
    // The stepped fill inside the current path.
    virtual void clipAndFillRectWith(const Rect& rect, const std::vector<Color>& colors);

    // The outline hooks, in the graphic's own coordinates (origin at the
    // lower left of `drawRect_`); the base only says each shape must
    // draw itself.
    void drawPath() override;
    void drawPathAndStroke() override;
    virtual void drawPathAndFill();

    // ===== Extent, drawing, the kept picture (meta_graphic_picture.cpp) =====

    // The canvas's entry point: the effects in the graphics state, the
    // knobs when selected and on screen.
    bool draw(const Rect& rect) override;
    // The effects drawn directly where they stand (print, EPS, and the
    // screen whenever no picture is used); the cheap frame while a resize
    // loop runs. Nothing below one device pixel.
    bool draw() override;
    // The frame shown while resizing.
    virtual void drawResizing();
    // The pen of the path shown while it is being drawn: a grey hairline
    // when locked and drawing the minimum, a black one without an outline,
    // else the outline's (its neon end's) colour and width.
    void setPenWhileCreating();
    // A graphic about to be drawn with the mouse starts unturned, at unit
    // scale, with a thin line.
    void startPlainForCreation();
    // The picture at the zoom, made again only when a flag says so or its
    // size changed; none while a resize runs, while locked and drawing the
    // minimum, when not cacheable, when pattern-filled or when it would be
    // larger than the picture limit (the graphic then draws directly).
    QImage pictureAtZoom(float zoom, Rect* pageRect) override;
    QImage preparePicture(float zoom, Rect* pageRect, OwnPictureJob* job) override;
    QImage takePicture(const OwnPictureJob& job, QImage made, Rect* pageRect) override;
    bool drawsPictureAtZoom(float zoom) const override;
    // How many pictures the graphic has made (each one a server job).
    int picturesMade() const { return picturesMade_; }
    const QImage& picture() const { return picture_; }
    // The largest picture made, in device pixels per side and in all.
    static constexpr int kPictureSideLimit = kOwnPictureSideLimit;
    static constexpr qint64 kPicturePixelLimit = kOwnPicturePixelLimit;

    bool isCacheable() const override;
    void setCacheable(bool cacheable) override;
    void freeCache() override;
    // Forgets the picture without releasing it (copies of another graphic's
    // fields must not share its picture).
    void disposeOfPointers() override;
    void setMustResizeCache(bool must);
    bool mustResizeCache() const { return ty2Flags_.mustResizeCache; }
    bool mustRedrawCache() const { return ty2Flags_.mustRedrawCache; }
    bool useCacheWithDepth(int depth) const;

    // The bounds of the outline and every effect at these scales, relative
    // to the origin of `drawRect_`, before any rounding to whole points.
    Rect extentAtScales(float sx, float sy) const;
    // copyRect_: the extent at the graphic's scales, out to whole points of
    // the page unless "Extra_Precise" is set.
    virtual void getCopyRect();
    void getReadyToDisplay() override;
    virtual void updateRects();
    virtual void display();
    virtual void niceDisplay();
    void recalcOuterBounds() override;
    Rect extendedBounds() const override;
    void getCenter(Point* center) const override;
    // The rectangle transformed about the point as the outline is placed:
    // by scale and skew, then by the rotation and the flips.
    void getTransformedRectAroundPoint(Rect* rect, float x, float y) const;
    void flipH() override;
    void flipV() override;
    virtual void resetDefaults();
    void resetDefaultsAndDisplay(bool display);
    void getShadowRectForAngleCapHeightYoffset(Rect* rect, float shadX, float shadY, float angle, float capHeight,
        float yoffset) const;

    // ===== Attribute operations (meta_graphic_attributes.cpp) =====

    int effect() const override { return effect_; }
    void setEffect(int effect) override;
    bool isRadialEffect() const { return effect_ >= 2 && effect_ <= 4; }

    float flat() const override { return flat_; }
    float* flatPtr() { return &flat_; }
    void changeFlat(const float* flat) override;
    float miterLimit() const override { return miterLimit_; }
    float* miterLimitPtr() { return &miterLimit_; }
    void changeMiterLimit(const float* limit) override;
    void setRotation(float angle) override;
    void changeRotation(const float* angle) override;
    void changeXscale(const float* scale) override;
    void changeYscale(const float* scale) override;

    Color bgColor() const override { return bgColor_; }
    void changeBgColor(const Color& color) override;
    Color textColor() const override { return textColor_; }
    void changeTextColor(const Color& color) override;
    void changeColor(const Color& color) override;

    float deltaX() const override { return deltaX_; }
    float deltaY() const override { return deltaY_; }
    virtual float* deltaXPtr() { return &deltaX_; }
    virtual float* deltaYPtr() { return &deltaY_; }
    void changeDeltaX(const float* value) override;
    void changeDeltaY(const float* value) override;
    // The address of a pair shared by all effect graphics, filled with this
    // graphic's values; valid until the next call.
    virtual Point* deltaXAndY();
    void changeDeltaXandY(const Point* value) override;
    int number() const override { return numCopies_; }
    void changeNumber(int value) override;
    Color multipleStartColor() const override { return multipleStartColor_; }
    Color multipleEndColor() const override { return multipleEndColor_; }
    void changeMultipleStartColor(const Color& color) override;
    void changeMultipleEndColor(const Color& color) override;
    int multipleStepMethod() const override { return multipleStepMethod_; }
    void changeMultipleStepMethod(int method) override;
    float multipleReduction() const override { return multipleReduction_; }
    float* multipleReductionPtr() { return &multipleReduction_; }
    void changeMultipleReduction(const float* value) override;

    float outWidth() const override { return outWidth_; }
    float* outWidthPtr() override { return &outWidth_; }
    void changeOutWidth(const float* width) override;
    float outEndWidth() const override { return outEndWidth_; }
    float* outEndWidthPtr() { return &outEndWidth_; }
    void changeOutEndWidth(const float* width) override;
    Color outColor() const override { return outColor_; }
    void changeOutColor(const Color& color) override;
    Color outEndColor() const override { return outEndColor_; }
    void changeOutEndColor(const Color& color) override;
    int outlineNeonStepMethod() const override { return outlineNeonStepMethod_; }
    void changeOutlineNeonStepMethod(int method) override;
    int outlineNeonNumber() const override { return outlineNeonNumber_; }
    void changeOutlineNeonNumber(int number) override;
    int outStepMethod() const override { return outStepMethod_; }
    void changeOutStepMethod(int method) override;

    int fillMethod() const override { return fillMethod_; }
    void changeFillMethod(int method) override;
    int fillDirection() const override { return fillDirection_; }
    void changeFillDirection(int direction) override;
    int numFillSteps() const override { return numFillSteps_; }
    void changeNumFillSteps(int steps) override;
    float fillLineWidth() const override { return fillLineWidth_; }
    float* fillLineWidthPtr() { return &fillLineWidth_; }
    void changeFillLineWidth(const float* width) override;
    Color fillStartColor() const override { return fillStartColor_; }
    Color fillEndColor() const override { return fillEndColor_; }
    Color fillUnderLineColor() const override { return fillUnderLineColor_; }
    void changeFillStartColor(const Color& color) override;
    void changeFillEndColor(const Color& color) override;
    void changeFillUnderLineColor(const Color& color) override;
    Point* fillOffset() override { return &fillOffset_; }
    void changeFillOffset(const Point* offset) override;

    float xShear() const override { return xShear_; }
    float yShear() const override { return yShear_; }
    float* xShearPtr() { return &xShear_; }
    float* yShearPtr() { return &yShear_; }
    Point* xAndYShearPtr();
    void changeXShear(const float* shear) override;
    void changeYShear(const float* shear) override;
    void changeXShearAndY(const Point* shear) override;

    float shadX() const override { return shadX_; }
    float shadY() const override { return shadY_; }
    float* shadXPtr() { return &shadX_; }
    float* shadYPtr() { return &shadY_; }
    Point* xAndYShadPtr();
    void changeShadX(const float* value) override;
    void changeShadY(const float* value) override;
    void changeShadXandY(const Point* value) override;
    Color shadColor() const override { return shadColor_; }
    void changeShadColor(const Color& color) override;
    float shadOff() const override { return shadOff_; }
    float* shadOffPtr() { return &shadOff_; }
    void changeShadOff(const float* value) override;

    int roseStepMethod() const override { return roseStepMethod_; }
    void changeRoseStepMethod(int method) override;
    int numberRoseCopies() const override { return numRoseCopies_; }
    void changeNumberRoseCopies(int number) override;
    float roseAngle() const override { return roseAngle_; }
    float* roseAnglePtr() { return &roseAngle_; }
    void changeRoseAngle(const float* angle) override;
    Color roseStartColor() const override { return roseStartColor_; }
    Color roseEndColor() const override { return roseEndColor_; }
    void changeRoseStartColor(const Color& color) override;
    void changeRoseEndColor(const Color& color) override;

    float radius() const override { return radius_; }
    float* radiusPtr() override { return &radius_; }
    void setRadius(float radius) override;
    void changeRadius(const float* radius) override;

    // Switches.
    bool RESERVED0() const override { return tyFlags_.RESERVED0; }
    bool RESERVED1() const override { return tyFlags_.RESERVED1; }
    void changeRESERVED0(bool value) override;
    void changeRESERVED1(bool value) override;
    bool useOutline() const override { return tyFlags_.useOutline; }
    bool useFill() const override { return tyFlags_.useFill; }
    bool useMultiple() const override { return tyFlags_.useMultiple; }
    bool useSkew() const override { return tyFlags_.useSkew; }
    bool useShadow() const override { return tyFlags_.useShadow; }
    void changeUseOutline(bool use) override;
    void changeUseFill(bool use) override;
    void changeUseMultiple(bool use) override;
    void changeUseSkew(bool use) override;
    void changeUseShadow(bool use) override;
    bool useShadowOffset() const override { return tyFlags_.useShadowOffset; }
    bool shadowTopCopy() const override { return tyFlags_.shadowTopCopy; }
    void changeUseShadowOffset(bool use) override;
    void changeShadowTopCopy(bool top) override;
    bool useNeon() const override { return tyFlags_.useNeon; }
    void changeUseNeon(bool use) override;
    bool fillIfNeeded() const override { return tyFlags_.fillIfNeeded; }
    void changeFillIfNeeded(bool value) override;
    bool outlineTopCopy() const override { return tyFlags_.outlineTopCopy; }
    void changeOutlineTopCopy(bool top) override;
    bool fillTopCopy() const override { return tyFlags_.fillTopCopy; }
    void changeFillTopCopy(bool value) override;
    bool useKern() const override { return tyFlags_.useKern; }
    void changeUseKern(bool use) override;
    bool useDefaultRadius() const override { return tyFlags_.useDefaultRadius; }
    void changeUseDefaultRadius(bool use) override;
    bool autoCenter() const override { return tyFlags_.autoCenter; }
    void changeAutoCenter(bool center) override;
    bool fillUnderLines() const override { return ty2Flags_.fillUnderLines; }
    void changeFillUnderLines(bool value) override;
    bool clipWithLines() const override { return ty2Flags_.clipWithLines; }
    void changeClipWithLines(bool value) override;
    bool useBgColor() const override { return ty2Flags_.useBgColor; }
    void changeUseBgColor(bool use) override;
    bool useLittle() const override { return ty2Flags_.useLittle; }
    void changeUseLittle(bool use) override;
    bool radiusIsRelative() const override { return ty2Flags_.radiusIsRelative; }

    // 1 even-odd, 2 fill or fill-if-needed, else 0.
    int fill() const override;
    void setFill(int mode) override;
    bool closePath() const override;
    void changeClosePath(bool close) override;
    // The line inspectors drive the outline.
    Color borderColor() const override { return outColor_; }
    void changeBorderColor(const Color& color) override;
    float lineWidth() const override { return outWidth_; }
    float* lineWidthPtr() override { return &outWidth_; }
    void setLineWidth(const float* width) override;
    void setLineJoin(int join) override;
    void setLineCap(int cap) override;
    int dash() const override { return int(ty2Flags_.dash); }
    // Clamped to 0-7.
    void setDash(int dash) override;

    bool usePattern() const override { return ty2Flags_.usePattern; }
    void changeUsePattern(bool use) override;
    void setPatternNameAndFreeAndAdjust(const std::optional<QByteArray>& name, bool adjust);
    void setPatternName(const QString& name) override;
    void setPatternNameOnly(const QString& name) override;
    // "Default_Pattern" when none is held.
    QString patternName() const override;
    // The name held, or none.
    const std::optional<QByteArray>& heldPatternName() const { return patternName_; }
    void patternWillBeRemoved(const QString& name) override;

    // ===== Creation, resizing, moving (meta_graphic_geometry.cpp) =====

    bool createIn(const Event& event, GraphicView* view) override;
    virtual void setInitialBounds();
    bool isValid() override;
    virtual bool scaleWhenCornerMoved() const;
    int moveCornerToConstrain(int corner, Point p, bool constrain) override;
    int reallyMoveCornerToConstrain(int corner, Point p, bool constrain) override;
    static void setDeltasForCornerUsingAndPointConstrain(int corner, float w, float h, Point p, bool constrain);
    virtual void updateScaleAfterResize();
    void resizeByIn(const Event& event, int corner, GraphicView* view) override;
    // Bounds set from outside (an undo record, the grid, a group) carry the
    // outline along, so that the next getReadyToDisplay keeps them: bounds
    // of the extent's size move the outline by as much; bounds of another
    // size, given to a graphic whose bounds are its extent, scale it by as
    // much, as sizeTo does. Bounds of a graphic not yet laid out (as when it
    // is being made) are taken as they come.
    void setBounds(const Rect& rect) override;
    void moveBy(const Point* delta) override;
    // Scales the outline so that its bounds take the size (whole points
    // unless "Extra_Precise"), with their origin kept, where the bounds are
    // the laid-out extent; by the bounds' proportion otherwise.
    void sizeTo(Size size) override;
    // The outline scaled to a square of its larger side on the page.
    void sizeToNaturalAspectRatio() override;
    void scaleBy(const float* factor) override;
    void revertToDefaultMatrix() override;
    // Scales 1, the outline keeping the size and place it has on the page.
    virtual void unscale(GraphicView* view);
    float naturalAspectRatio() const override;
    Object* firstInspector() const override;
    Object* secondInspector() const override;
    virtual void finalInit();

    // The resize in progress, shared by all effect graphics.
    static inline float dscaleX = 0;
    static inline float dscaleY = 0;
    static inline float dtransX = 0;
    static inline float dtransY = 0;

    // ===== Hit testing, knobs, drops (meta_graphic_hits.cpp) =====

    // The point in the graphic's own frame: centred on `drawRect_`,
    // unrotated, unskewed, unscaled and unflipped (the exact inverse of how
    // the outline is placed).
    Point convertPointFromView(Point p) const override;
    bool pointInDrawRect(const Point* p) const;
    bool hit(Point p) const override;
    int knobHit(Point p) const override;
    int checkIfKnobHit(Point p) const override;
    void drawHandles() override;
    void drawHandlesOnly() override;
    void doHandleTransforms() const;
    void drawAbnormalHandles() const;
    float rotateOffsetX() const override { return 0; }
    float rotateOffsetY() const override { return 0; }

    int quad(const Point* p) const;
    bool inShadow(const Point* p) const;
    bool nearOffset(const Point* p) const;
    bool fillStart(const Point* p) const;
    bool nearMultiple(const Point* p) const;
    int whatWillBeColoredAt(Point p) const override;
    void acceptColorAtPoint(const Color& color, Point p) override;
    bool acceptPatternAtPoint(Object* pattern, Point p) override;
    Graphic* patternAcceptorAt(Point p) override;

protected:
    // The steps the transforms of the effect graphics share. The bounds'
    // corner (taken relative to the picture being drawn) becomes the
    // origin, flipped as the graphic is; placeAtBounds's inverse.
    void placeAtBounds();
    void unplaceFromBounds();
    // The inverse of a scale and turn about the bounds' centre: back to the
    // bounds' corner, then unflipped.
    void unturnAboutCentre();
    // Said in the log that the graphic draws as its outline only.
    bool overBudgetSaid_ = false;
    // Whether `effect_` holds a layout (the reader holds it to the known
    // ones); a brush stroke keeps its margin there instead.
    virtual bool effectIsLayout() const { return true; }
    // The page area every effect covers, which the picture shows: the
    // bounds (the lines keep it in their outer bounds).
    virtual Rect pictureExtent() const { return bounds_; }
    // Where the outline stands on the page: a kept picture stays good while
    // this moves by whole device pixels.
    virtual Point pictureAnchor() const { return drawRect_.origin; }
    // The step from one copy to the next in the outline's own coordinates:
    // the copy offset divided by the scale, which the outline is drawn under.
    virtual Point copyStep() const;
    // The graphic's own coordinate system placed on the page: the matrix
    // the outline is drawn under for the front copy, with the origin of the
    // picture (or of the page) at (ox, oy).
    void placementMatrix(float* matrix, float ox, float oy) const;
    // The picture's page rectangle at the zoom, its origin on whole pixels.
    Rect pictureRectAtZoom(float zoom) const;
    // Nothing of the graphic's state keeps it from a picture at the zoom
    // (the extent aside).
    bool picturePossibleAtZoom(float zoom) const;
    // A rectangle of the outline's size (`drawRect_` on the page, or at the
    // origin of the graphic's own frame) scaled and skewed about its centre,
    // unturned: where the outline and its knobs stand before the rotation.
    Rect scaledAboutCentre(const Rect& rect) const;
    // Whether the bounds are the laid-out extent (getReadyToDisplay), which
    // sizeTo then sizes exactly; a graphic with bounds of its own answers no.
    virtual bool boundsAreTheExtent() const { return true; }
    // The scales, found from `start`, at which the extent has the size;
    // x NaN where none is found.
    Point scalesForExtentSize(Size wanted, Point start) const;
    // A page point brought into the graphic's unflipped, unturned frame
    // about the centre of `drawRect_` (the flips act after the rotation
    // where the outline is placed); in page units, relative to the centre.
    Point unturnedFromCentre(Point p) const;
    // Raises the flag only when the condition holds.
    void raiseResize(bool when = true);
    void raiseRedraw(bool when = true);

    // Fields, in the order of the data model.
    Rect drawRect_;
    std::int32_t effect_ = 0;
    float miterLimit_ = 10;
    float flat_ = 1;
    Color textColor_;
    Color bgColor_ = Color::white();
    std::int32_t numCopies_ = 4;
    std::int32_t multipleStepMethod_ = 0;
    float deltaX_ = 1;
    float deltaY_ = -1;
    float multipleReduction_ = 0;
    Color multipleEndColor_;
    Color multipleStartColor_;
    std::int32_t outStepMethod_ = 0;
    std::int32_t outlineNeonNumber_ = 4;
    std::int32_t outlineNeonStepMethod_ = 0;
    float outWidth_ = 1;
    float outEndWidth_ = 4;
    Color outColor_;
    Color outEndColor_;
    std::int32_t fillMethod_ = 0;
    std::int32_t fillDirection_ = 0;
    std::int32_t numFillSteps_ = 50;
    Point fillOffset_ { 0.3f, 0.25f };
    float fillLineWidth_ = 0.15f;
    Color fillStartColor_;
    Color fillEndColor_;
    Color fillUnderLineColor_ = Color::white();
    float xShear_ = 0;
    float yShear_ = 1;
    Color shadColor_;
    float shadOff_ = 0;
    float shadX_ = 1;
    float shadY_ = 1;
    std::int32_t numRoseCopies_ = 5;
    std::int32_t roseStepMethod_ = 0;
    float roseAngle_ = 360;
    Color roseStartColor_;
    Color roseEndColor_;
    float radius_ = 100;
    std::optional<QByteArray> patternName_;
    TyFlags tyFlags_;
    Ty2Flags ty2Flags_;
    Point translate_;
    Rect copyRect_;
    Rect oldRect_;

    // The kept picture, the zoom it was made at, and its page rectangle.
    QImage picture_;
    float pictureZoom_ = 0;
    Rect pictureRect_;
    int picturesMade_ = 0;
    // While the picture is drawn: the page point its lower-left corner
    // stands for (doTransforms places the graphic relative to it).
    bool drawingPicture_ = false;
    Point pictureOrigin_;
    // Where the outline stood in the picture when it was made, and where it
    // stands in the one being made (preparePicture to takePicture).
    Point pictureOffset_;
    Point pendingPictureOffset_;
};

} // namespace moldra
