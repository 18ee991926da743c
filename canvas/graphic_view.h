// GraphicView: the canvas of one page.
//
// It owns the page's graphics list `glist` (index 0 frontmost; drawing runs
// from the last index to 0) and the selection `slist` (kept in `glist`
// order), renders the page at the current zoom into its page cache through
// the PostScript server pool, shows the cache on screen, and offers the
// operations through which every other part of the system edits a page:
// insert, remove, select, send a message to the selection, redraw after a
// change. Its framework layer is GraphicViewKestrin (graphic_view_kestrin.h)
// and the product's page class derives from that; every page object is at
// least a GraphicViewKestrin, whose drawRect does the drawing.
//
// Coordinates. Page coordinates are PostScript points, y upwards. `bounds`
// stay in page points at every zoom; the frame (the widget) is the page in
// device pixels: page point (x, y) lies at widget pixel
// ((x - bounds.x) * zoom, (bounds.maxY - y) * zoom).
//
// It is a Qt widget and a responder of our platform: `window()` answers the
// model Window whose top-level widget holds the canvas (Qt's own top-level
// widget stays QWidget::window()). Like every object of the model it is held
// by std::shared_ptr (archives make it by class name); whoever shows it
// inside another widget takes it out again (setParent(nullptr)) before that
// widget is deleted.
//
// Naming: each operation keeps its message name with the keywords joined
// (`placeGraphic:at:move:` is placeGraphicAtMove); `delete:` is delete_.
// Commands take their sender; "flush unless the sender is the canvas" tests
// the sender against the canvas itself.
//
// The operations are grouped by the source file that defines them:
//   graphic_view.cpp                lifecycle, lists and selection, the message
//                                   fan-out, bounding boxes and group checks,
//                                   placing and deleting, the small operations
//                                   of the commands (selecting one graphic, the
//                                   inspector, scrolling, accessors)
//   graphic_view_cache.cpp          the page cache, the selection cache, frame
//                                   changes, painting the widget, the render of
//                                   page areas through the server pool
//   graphic_view_grid.cpp           the grid: spacing, colour, switches,
//                                   snapping, the grid path
//   graphic_view_records.cpp        the undo records the canvas makes itself
//   graphic_view_archive.cpp        the archive and the PostScript page output
//   graphic_view_mouse.cpp          mouse editing: the click, the drag of the
//                                   selection, the rubber band
//   graphic_view_commands.cpp       the menu commands on the selection and the
//                                   page (lock, stacking, group, alignment,
//                                   grid, inspector) and their validation
//   graphic_view_pending.cpp        what later work builds (layers,
//                                   pasteboard, links, template image, path
//                                   commands); until then each does nothing
//                                   and answers the neutral value
#pragma once

#include "framework/link_page_role.h"

#include "framework/app_roles.h"
#include "framework/document_view_role.h"
#include "graphics/page_canvas_role.h"
#include "graphics/paragraph_editing_role.h"

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/responder.h"
#include "platform/services.h"

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class QMimeData;
class QKeyEvent;
class QPainter;
class QMouseEvent;
class QPaintEvent;
class QTextDocument;

namespace moldra {

class Archiver;
class AttributeValue;
class BackgroundImage;
class Change;
class DataLink;
class DataLinkManager;
class DraggingInfo;
class FlippedView;
class Font;
class Graphic;
class Group;
class Image;
class GroupGraphicsChange;
class GraphicViewLayers;
class GraphicViewLinks;
class GraphicViewPasteboard;
class GraphicViewSelection;
class Layer;
class PageIndex;
class MenuItem;
class Pasteboard;
class PageRenderer;
class Pattern;
class PSServerPool;
class Unarchiver;
class Window;
struct Event;

using GraphicPtr = std::shared_ptr<Graphic>;
using GraphicList = std::vector<GraphicPtr>;
// A message sent to graphics by the canvas's own code: every graphic
// answers it.
using GraphicMessage = std::function<void(Graphic&)>;

// The first flag word. Bits from bit 0 upwards; word() and fromWord() give
// the stored layout.
struct GVFlags {
    std::uint16_t groupInSlist : 1 = 0;      // bit 0: the selection may hold a group-like graphic
    std::uint16_t cacheing : 1 = 0;          // bit 1: drawRect renders into the page cache
    std::uint16_t suspendLinkUpdate : 1 = 0; // bit 2: redraws leave tracked links alone
    std::uint16_t grid : 8 = 0;              // bits 3-10: kept only for old archives
    std::uint16_t showGrid : 1 = 0;          // bit 11: the grid is drawn
    std::uint16_t locked : 1 = 0;            // bit 12: some graphic of the page is locked
    std::uint16_t gridDisabled : 1 = 0;      // bit 13: snapping is off
    std::uint16_t readAnotherFlag : 1 = 0;   // bit 14: the framework layer's archive block follows
    std::uint16_t unused : 1 = 0;

    std::uint16_t word() const;
    static GVFlags fromWord(std::uint16_t word);
};

// The second flag word.
struct GV2Flags {
    std::uint16_t selectAll : 1 = 0;              // bit 0: the selection is a whole Select All
    std::uint16_t dragCopyOk : 1 = 0;             // bit 1
    std::uint16_t dragLinkOk : 1 = 0;             // bit 2
    std::uint16_t didPrintCustomDefs : 1 = 0;     // bit 3
    std::uint16_t serviceActsOnSelection : 1 = 0; // bit 4
    std::uint16_t isZooming : 1 = 0;              // bit 5: a zoom change resizes the frame
    std::uint16_t hasFXFile : 1 = 0;              // bit 6
    std::uint16_t unused : 9 = 0;

    std::uint16_t word() const;
    static GV2Flags fromWord(std::uint16_t word);
};

// The third flag word (32 bits in old archives).
struct GV3Flags {
    std::uint32_t hasGuides : 1 = 0; // bit 0
    std::uint32_t hasLayers : 1 = 0; // bit 1
    std::uint32_t unused : 30 = 0;

    std::uint32_t word() const;
    static GV3Flags fromWord(std::uint32_t word);
};

// It takes the roles through which the graphics' own mouse loops
// (PageCanvasRole) and the framework's document (DocumentViewRole) reach it.
class GraphicView : public QWidget, public Responder, public CanvasRole, public PageCanvasRole,
                    public DocumentViewRole, public ParagraphEditingCanvasRole, public ServicesRequestorRole,
                    public LinkPageRole {
    MOLDRA_OBJECT(GraphicView)
public:
    // The class version written into archives.
    static constexpr int classVersion = 420;

    // An empty canvas, as an archive reads it; initWithFrame makes a usable
    // page of it.
    GraphicView();
    // dealloc: the lists, caches and buffers go with the object; the edit
    // view is deleted unless it was put into another widget.
    ~GraphicView() override;

    // The model window whose widget holds the canvas; none while it is in
    // no window.
    Window* window() const override;
    // QWidget::move stays reachable beside the drag loop `move:`.
    using QWidget::move;

    // ===== Lifecycle, lists and selection (graphic_view.cpp) =====

    // Zoom 1, empty lists, the page cache at the frame's size, grid spacing
    // 10 with snapping off, grid colour white 5/6, the procedure set into the
    // current PostScript context, the edit view, the class's shared state,
    // the drag types. The frame is in device pixels, which at zoom 1 are
    // page points; bounds become (0, 0, frame size). Answers the canvas.
    GraphicView* initWithFrame(const Rect& frame) override;
    // Class set-up (services types, once).
    static void initClassVars();
    // The page raster of a page of `size`: floor(zoom * width) by
    // floor(zoom * height) pixels.
    QSize cacheRasterOf(Size size) const;
    // A new FlippedView covering the canvas, as its child.
    FlippedView* createEditView();

    bool isEmpty() const override { return glist_.empty(); }
    bool hasEmptySelection() const override { return slist_.empty(); }
    // The application's current tool class; none for the selection tool.
    virtual const ClassInfo* currentGraphic() const;
    virtual void setCurrentGraphic(const ClassInfo* tool);
    // The document of the canvas's window hears that it changed
    // (ChangeManager::dirty); isDirty is the window's edited mark.
    void dirty();
    bool isDirty() const;

    // None is ignored. Selected graphics go first into the selection too.
    void insertGraphic(const GraphicPtr& graphic) override;
    // Ignored for none or a graphic that is not on the page.
    void removeGraphic(const GraphicPtr& graphic) override;
    // Lists of graphics in and out of the page (graphic_view_lists.cpp);
    // none records an undo step, callers wrap them in a change of their
    // own. addGraphics puts the graphics in front of everything and selects
    // exactly them: with reverseOrder the list's last one ends frontmost,
    // without it the first. removeGraphics takes them off the page and out
    // of the selection.
    void addGraphics(const GraphicList& list) { addGraphicsReverseOrder(list, true); }
    void addGraphicsReverseOrder(const GraphicList& list, bool reverseOrder);
    void removeGraphics(const GraphicList& list);
    // Rebuilds `slist` from the graphics' own selected flags.
    void getSelection() override;
    // Selecting one graphic, emptying the selection, the note of a
    // group-like graphic in it (graphic_view_selection.h).
    GraphicViewSelection& selection() const { return *selection_; }
    void selectAll(Object* sender) override;
    void deselectAll(Object* sender) override;
    void resetLockedFlag();
    bool locked() const { return gvFlags_.locked; }
    void setLocked(bool locked) { gvFlags_.locked = locked ? 1 : 0; }
    virtual void delete_(Object* sender);
    void deleteForward(Object* sender);
    void deleteBackward(Object* sender);

    // The message fan-out. By name (platform/accessors.h): only graphics
    // that answer the setter receive it; an argument in the setter's form
    // travels as an AttributeValue (floats, sizes, points and rectangles by
    // value: the setter gets the address of a copy). The GraphicMessage forms
    // send a message every graphic answers.
    //   draw NO:  to the selection from its last to its first graphic;
    //   draw YES: the union of the old and new extended bounds of the
    //             selection is redrawn, so nothing leaves a trace.
    void graphicsPerformAndDraw(std::string_view selector, bool draw);
    void graphicsPerformWithAndDraw(std::string_view selector, const AttributeValue& argument, bool draw);
    void graphicsPerform(std::string_view selector) { graphicsPerformAndDraw(selector, true); }
    void graphicsPerformWith(std::string_view selector, const AttributeValue& argument)
    {
        graphicsPerformWithAndDraw(selector, argument, true);
    }
    void graphicsPerformAndDraw(const GraphicMessage& message, bool draw) override;
    void graphicsPerform(const GraphicMessage& message) { graphicsPerformAndDraw(message, true); }

    // The undo records' way of changing the model: `agentPerforms` is the
    // change's undo or redo step; the union of the graphics' extended
    // bounds before and after it is redrawn. With an empty list only the
    // step runs.
    virtual void redrawGraphicsAfterChangeAgentPerforms(const GraphicList& graphics,
        const std::function<void()>& agentPerforms);
    // Moves the selection by the vector under one MoveGraphicsChange; with
    // draw NO no redraw at all (the drag loop redraws itself).
    void moveGraphicsByAndDraw(Point vector, bool draw);

    // ===== Bounding boxes and group checks (graphic_view.cpp) =====

    // The union of the graphics' extended bounds (extended YES) or bounds;
    // an empty list gives the zero rectangle; integral unless the default
    // "Extra_Precise" is set. getBBoxOfArray is the extended form and serves
    // as the class operation of the same name.
    static Rect getBBoxOfArrayExtended(const GraphicList& list, bool extended);
    static Rect getBBoxOfArray(const GraphicList& list) { return getBBoxOfArrayExtended(list, true); }
    // The same with each graphic's extended bounds only where
    // needExtendedBounds says so.
    static Rect getBestBBoxOfArray(const GraphicList& list);
    // A Group or a class derived from it, or a PathText.
    bool isGroupLike(const Graphic* graphic) const;

    // ===== Placing new graphics (graphic_view.cpp) =====

    // Centres it on p (centre YES), brings it inside the page, gives it a
    // fresh identifier, and inserts it as the only selection under one
    // CreateGraphicsChange. Answers the graphic, or none when there was none
    // or the user cancelled scaling.
    GraphicPtr placeGraphicAtMove(const GraphicPtr& graphic, Point p, bool centre);
    GraphicPtr placeGraphicAt(const GraphicPtr& graphic, Point p) { return placeGraphicAtMove(graphic, p, true); }
    GraphicPtr placeGraphic(const GraphicPtr& graphic) { return placeGraphicAtMove(graphic, Point(), false); }
    // Answers the canvas, or none when the user cancelled (the graphic is
    // then dropped). Asks about graphics larger than the page.
    virtual GraphicView* scaleGraphicAsNeeded(Graphic* graphic);
    // Brings the canvas's window to the front and asks "Load Image" whether
    // to scale a graphic too large for the page ("Scale", "Don't Scale",
    // "Cancel"); answers the alert's return.
    // While answersWithoutAsking, answers the default ("Scale") at once.
    int askToScaleGraphic();
    // While another program's request is placing on the page nothing may
    // wait on the user: questions take their default answer and what cannot
    // be read is left to the request to tell, never shown in a panel.
    void setAnswersWithoutAsking(bool without) { answersWithoutAsking_ = without; }
    bool answersWithoutAsking() const { return answersWithoutAsking_; }
    void raiseWindow();
    // True when a group of the graphics may be made (Group::canGroup);
    // otherwise says "Group" that groups nest no deeper, and answers false.
    // Every command that makes a group asks this first.
    static bool checkGroupNesting(const GraphicList& list);

    // ===== Hooks of subclasses (graphic_view.cpp) =====

    virtual bool firstChanceInMove() { return true; }
    virtual bool lastChanceInMove() { return true; }
    virtual bool firstChanceInNudge() { return true; }
    virtual bool lastChanceInNudge() { return true; }
    virtual void beforeResize() { }
    virtual void afterResize() { }
    // `validate::offset::`: adjusts a drag step (the framework layer snaps
    // it to guides).
    virtual void validateOffset(float* dx, float* dy, float offsetX, float offsetY);
    virtual bool isDragSelectable(Graphic* graphic) const;
    virtual bool handleCommandClickAtPoint(const Event& event, Point* p);
    virtual bool graphicIsQZEAt(Graphic* graphic, Point* p);

    // ===== The commands' small operations and accessors (graphic_view.cpp) =====

    // The inspector panel loads the inspectors for the selection; in the
    // main window also the links panel and the font panel.
    void updateInspector() override;
    // The font panel shows the selection's font.
    void updateFontManager();
    bool graphicHasFont(const Graphic* graphic) const;
    // Redraws the whole page through the cache and flushes.
    void cleanUpDirt(Object* sender) override;

    // Scrolling (through the QScrollArea that shows the canvas, if any).
    void scrollPointToVisible(Point p) override;
    void scrollPointToCenter(Point p);
    void scrollGraphicToVisible(Graphic* graphic);
    // Scrolls the page rectangle into view; answers whether anything moved.
    bool scrollRectToVisible(const Rect& rect);
    bool canScroll() const override;

    const GraphicList& glist() const { return glist_; }
    GraphicList& glist() { return glist_; }
    const GraphicList& graphics() const { return glist_; }
    GraphicList& graphics() { return glist_; }
    const GraphicList& selectedGraphics() const { return slist_; }
    GraphicList& selectedGraphics() { return slist_; }
    // Empties the list without telling the graphics.
    void forgetGlist() { glist_.clear(); }
    float zoom() const override { return zoom_; }
    FlippedView* editView() const;
    bool hasGuides() const override { return gv3Flags_.hasGuides; }
    void setHasGuides(bool has) { gv3Flags_.hasGuides = has ? 1 : 0; }
    // The framework layer draws directly above "FastZoomAbove".
    virtual bool dontCache() const { return false; }
    virtual bool acceptsFirstMouse(const Event*) const { return true; }
    virtual bool acceptsFirstResponder() const { return true; }
    virtual bool isClipRectSelected() const { return false; }
    virtual Object* clipRect() const { return nullptr; }
    // The template image when the page has one, else none.
    BackgroundImage* backgroundImage() const;

    // ===== Menu commands and their validation (graphic_view_commands.cpp) =====

    // Each is one undo step named from the operations table where it edits,
    // and does nothing where its menu item would be disabled.
    // Locks the selection and deselects it.
    void lock(Object* sender);
    // Unlocks every graphic and every layer of the page.
    void unlock(Object* sender);
    // The selection in front of (behind) everything, in its order; one
    // place nearer the front (the back) each.
    void bringToFront(Object* sender);
    void sendToBack(Object* sender);
    void bringCloser(Object* sender);
    void sendFurther(Object* sender);
    // The selection replaced by one new group, made frontmost and selected.
    virtual void group(Object* sender);
    // Each selected group replaced by its components, selected, at its
    // place.
    virtual void ungroup(Object* sender);
    // Every selected graphic to its natural aspect ratio.
    void changeAspectRatio(Object* sender);
    // Every selected graphic's place (and size) snapped to the grid.
    void alignToGrid(Object* sender);
    void sizeToGrid(Object* sender);
    // The selection lined up on the edge or centre line of its first
    // graphic, as the Align & Distribute inspector lines it up (one "Align"
    // step; a graphic marked as not movable stays). Vertical centres stand
    // on one vertical line, horizontal centres on one horizontal line.
    void alignLeftEdges(Object* sender);
    void alignRightEdges(Object* sender);
    void alignBottomEdges(Object* sender);
    void alignTopEdges(Object* sender);
    void alignVerticalCenters(Object* sender);
    void alignHorizontalCenters(Object* sender);
    // Every selected graphic after the first moved so that the lines the
    // codes name (alignment_keys.h) meet the first graphic's: vertically
    // first, then horizontally. Graphics marked as not movable stay.
    void alignSelectionToFirst(int topBottom, int leftRight);
    // Snapping and the grid's display toggled (undoable through the grid's
    // setters); the page inspector's grid controls follow.
    void enableGrid(Object* sender);
    void hideGrid(Object* sender);
    // The sender's value (a slider or number field) as every selected
    // graphic's corner radius or turn.
    void takeRadiusValueFrom(Object* sender);
    void takeRotationValueFrom(Object* sender);
    // One selected graphic: its default inspector; else the page's.
    void defaultInspector(Object* sender);
    // The items of the commands above, of the selection's commands and of
    // the pasteboard's: enabled as the selection and the pasteboard allow,
    // the grid items titled as toggles.
    bool validateMenuItem(MenuItem& item) override;
    // The six toggle titles, once a run ("kestrinLib").
    static void initMenuItemStrings();

    // The common part of the group commands: the selection (in page order)
    // taken off the page into `group` with the frame `frame` under `change`;
    // the group goes in front as the only selection; `redraw` is redrawn.
    void groupSelectionInto(const std::shared_ptr<Group>& group, const std::shared_ptr<GroupGraphicsChange>& change,
        const Rect& frame, const Rect& redraw, Object* sender);

    // ===== Geometry of the view (graphic_view_cache.cpp) =====

    Rect bounds() const override { return bounds_; }
    // Origin in the parent widget, size in device pixels.
    Rect frame() const;
    // The part of the page the canvas shows: the bounds clipped by the
    // parent widget (a scroll area's viewport); the whole bounds without one.
    Rect visibleRect() const override;
    // Between page points and widget pixels.
    QPointF widgetPointFromPage(Point p) const;
    Point pagePointFromWidget(const QPointF& p) const;
    QRectF widgetRectFromPage(const Rect& r) const override;
    Rect pageRectFromWidget(const QRectF& r) const override;
    // The event's location in page coordinates.
    Point pagePointOfEvent(const Event& event) const override;

    // ===== The page cache (graphic_view_cache.cpp) =====

    // cacheAndUpdateLinks with YES.
    void cache(const Rect& rect) { cacheAndUpdateLinks(rect, true); }
    // Redraws a rectangle of the page; empty here, the framework layer
    // renders it.
    void cacheAndUpdateLinks(const Rect& rect, bool updateLinks) override;
    void cacheAndFlush(const Rect& rect);
    // Draws the list, back to front and without knobs, into the image at
    // the current zoom, the box (getBestBBoxOfArray tight, else
    // getBBoxOfArray) at the image's lower-left corner, on a transparent or
    // white ground; an image too small for the box is enlarged first.
    virtual void cacheListIntoWithTransparentBackgroundTight(const GraphicList& list, QImage& image,
        bool transparent, bool tight);
    void cacheListIntoWithTransparentBackground(const GraphicList& list, QImage& image, bool transparent)
    {
        cacheListIntoWithTransparentBackgroundTight(list, image, transparent, false);
    }
    void cacheListInto(const GraphicList& list, QImage& image)
    {
        cacheListIntoWithTransparentBackgroundTight(list, image, true, false);
    }
    // The selection cache: the picture of the selection on a transparent
    // ground, its extended bounding box at the image's lower-left corner.
    void cacheSelection();
    // Draws the selection's area into the page cache and onto the screen.
    virtual void recacheSelectionUpdateLinks(bool updateLinks);
    void recacheSelection() override { recacheSelectionUpdateLinks(true); }
    // Shows the selection cache over the page with its lower-left corner at
    // r's origin, until the screen under it is redrawn (drawRect).
    void compositeSelection(const Rect& r);
    void moveDrawing(const Rect& r) { compositeSelection(r); }
    // Draws the graphic on top of the page cache.
    void cacheGraphic(Graphic* graphic);
    // The framework layer draws; this one only logs.
    void drawRect(const Rect& rect) override;
    // The frame in device pixels; re-renders the page unless a zoom change
    // is resizing it.
    void setFrameSize(Size size) override;

    // The shared selection-cache image, sized to the page at the zoom on
    // every call (createCacheImage).
    QImage& selectionCache();
    // The image resized (or made) to ceil(zoom * width) by ceil(zoom *
    // height) of the bounds; the plain bounds size when the canvas does not
    // cache.
    QImage createCacheImage(const QImage* image) const;

    // The page cache and what the screen shows, for the framework layer, the
    // mouse loops and tests.
    const QImage& cacheImage() const { return cacheImage_; }
    // The part of the page raster the page cache holds, in the widget's
    // pixels (page_cache_window.h): the whole raster unless the page is
    // zoomed in far.
    QRect cacheWindow() const { return cacheWindow_; }
    // Where the page's graphics lie now: the page's index, brought up to
    // date with the page list and its graphics' bounds when asked.
    const PageIndex& pageIndex();
    // Where every canvas renders: the pool set here, else one made on first
    // use for the whole program. The pool's prologue becomes the procedure
    // set before a canvas renders.
    static void setServerPool(PSServerPool* pool);
    static PSServerPool& serverPool();
    // Anti-aliased rendering (on by default).
    static void setAntialias(bool antialias);
    static bool antialias();
    // The page rendered in one piece, as a reference for what the cache
    // should hold: the page area (page coordinates) at the current zoom, in
    // the cache's pixels.
    QImage renderPageArea(const Rect& area, bool transparent, const GraphicList* only = nullptr);
    // The screen picture in the widget's pixels: the cache composited as
    // paintEvent shows it (with the selection picture, the knobs and
    // instance drawing).
    QImage screenImage();
    // A picture of the page (the cache, or a full render) as the screen
    // shows it: with the selection's knobs painted over it, in the screen's
    // format. The reference tests and benchmarks compare the screen with.
    QImage withKnobsOver(const QImage& page) const;
    // Instance drawing: a path (page coordinates) stroked with a hairline
    // over everything else until it is cleared or the screen under it is
    // redrawn. The rubber band and the guide drag draw with it.
    void drawInstance(const QPainterPath& pagePath, const Color& color, const QList<qreal>& dashes = {}) override;
    void clearInstance() override;

    // ===== The grid (graphic_view_grid.cpp) =====

    // The step to snap to: 1 with snapping off, a stored spacing below 1, or
    // Command held in the current event; else the stored spacing.
    float gridSpacing() const override;
    float gridSpacingRegardless() const { return gridSpacing_; }
    float gridSpacingIfRequired() const;
    bool gridIsVisible() const { return gvFlags_.showGrid; }
    bool gridIsEnabled() const { return !gvFlags_.gridDisabled; }
    bool snapToGrid() const { return gridIsEnabled(); }
    Color gridColor() const { return gridColor_; }
    // Undoable setters, each under one GridChange.
    void setGridSpacing(float spacing);
    void setGridVisible(bool visible);
    void setGridEnabled(bool enabled);
    void setSnapToGrid(bool snap) { setGridEnabled(snap); }
    void setGridColor(const Color& color);
    void setGridSpacingAndColor(float spacing, const Color& color);
    // The point snapped to the grid (to whole points with snapping off;
    // unchanged with Command held). A stored spacing of 0 or less snaps to
    // whole points.
    Point grid(Point p) const override;
    // Rebuilds the grid path when a step is at least 4 device pixels.
    void resetGUP();
    // The grid path, for drawing.
    const std::vector<float>& gupCoords() const { return gupCoords_; }
    const std::vector<std::uint8_t>& gupOps() const { return gupOps_; }
    int gupLength() const { return gupLength_; }

    // ===== Undo records the canvas makes (graphic_view_records.cpp) =====

    // Each a new change for this canvas, not started; none while that kind
    // of record does not exist (the edit then goes unrecorded).
    std::shared_ptr<Change> newCreateGraphicsChange(const GraphicPtr& graphic);
    std::shared_ptr<Change> newDeleteGraphicsChange();
    std::shared_ptr<Change> newMoveGraphicsChange(Point vector);
    std::shared_ptr<Change> newGridChange();
    std::shared_ptr<Change> newZoomChange();

    // ===== Archive and PostScript page output (graphic_view_archive.cpp) =====

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;
    void writeGViewFlags(Archiver& coder) const;
    void readGViewFlags(Unarchiver& coder);
    void writeThemOtherFlags(Archiver& coder) const;
    void readThemOtherFlags(Unarchiver& coder);
    // The distinct patterns the list uses, first met walking back to front
    // (into groups).
    static void getPatternListOfInto(const GraphicList& list, std::vector<std::shared_ptr<Pattern>>& into);
    static void outputPatternProcs(const GraphicList& list);
    static void checkAndLoadPatterns(const std::vector<std::shared_ptr<Pattern>>& patterns);
    void blastOutDefs();
    void endPrologue();
    // Ends the page (showpage for EPS); a pattern tile ends without it.
    virtual void beginTrailer();
    void doShowPage();
    void emitPatternIn(Graphic* graphic);
    void emitPatternsInList(const GraphicList& list);
    void writePatternsOfTo(const GraphicList& list, Archiver& coder) const;
    void readPatternsOfFrom(const GraphicList& list, Unarchiver& coder);
    bool okToDeletePatternNamed(const QString& name) override;
    // A null QString when the page has no title.
    const QString& pageTitle() const { return pageTitle_; }
    // Empty or null: no title.
    void setPageTitle(const QString& title);

    // ===== Mouse editing and keyboard nudge (graphic_view_mouse.cpp, graphic_view_nudge.cpp) =====

    // --- Mouse editing ---
    void mouseDown(const Event& event) override;
    // `move:`: drags the selection; true when the mouse was dragged.
    virtual bool move(const Event& event);
    Object* dragSelect(const Event& event);
    // The action receives the final rectangle's address; its answer is
    // answered.
    Object* dragSelectSelector(const Event& event, const std::function<Object*(Rect*)>& action);
    Object* dragSelectThisRect(Rect* rect);
    bool tryToEditTextWith(Point* p, const Event& event);
    bool handleDoubleClick(const Event& event);
    std::shared_ptr<Change> resizeChangeFor(const GraphicPtr& graphic);

    // --- Keyboard nudge ---
    virtual void keyDown(const Event& event);
    void moveLeft(Object* sender);
    void moveRight(Object* sender);
    void moveUp(Object* sender);
    void moveDown(Object* sender);

    // ===== Later work's operations (placeholders in graphic_view_pending.cpp; the pictures in graphic_view_data.cpp) =====

    // --- Layers (graphic_view_layers.cpp, graphic_view_layers.h) ---
    // The page's layers. The layer last selected in the layers panel is a
    // hook here: the product's page keeps it.
    GraphicViewLayers& layers() const { return *layers_; }
    virtual void setLastLayerSelected(int number);
    virtual int lastLayerSelected() const;

    // --- Graphics lists and clip-art files (graphic_view_graphics_list.cpp) ---
    // The archive of graphics/graphics_list.h: the list with the patterns it
    // uses (found through the canvas; none without one).
    static void coreWriteListView(Archiver& coder, const GraphicList& list, GraphicView* view);
    // The graphics of a list; registers the patterns that came with it.
    // Throws ArchiveError for anything that is no list of graphics.
    static GraphicList coreRead(Unarchiver& coder);
    // The archive appended to `data` (true), or written to a clip-art file
    // atomically (false, with the system's reason, when it fails).
    static bool writeMoldraListToDataForView(const GraphicList& list, QByteArray& data, GraphicView* view);
    static bool writeMoldraListToFileForView(const GraphicList& list, const QString& path, GraphicView* view,
        QString* error = nullptr);
    // One graphic of a list read from data or a file (graphicFromList); none,
    // with the reason, for data or a file that holds no readable list.
    static GraphicPtr loadMoldraListFromData(const QByteArray& data, QString* error = nullptr);
    static GraphicPtr graphicFromFile(const QString& path, QString* error = nullptr);
    // Places the file's graphic on the page as one "New" step, the document
    // marked changed; false (nothing changed) when the file holds no list.
    static bool loadMoldraListFromFileForView(const QString& path, GraphicView* view, QString* error = nullptr);
    // Each graphic unlocked; the only one of a list of one, else a new group
    // of them all; none for an empty list, and none (after the message of
    // checkGroupNesting) when the group would nest too deep.
    static GraphicPtr graphicFromList(const GraphicList& list);
    // addGraphics, the graphics first moved as one towards the middle of
    // the page (floor of half the room left on each axis where the list's
    // box is smaller than the page).
    void addGraphicsToCenter(const GraphicList& list);

    // --- Pasteboard (graphic_view_pasteboard.cpp, graphic_view_pasteboard.h) ---
    // The page's copy, cut and paste. The Paste action and the hook below
    // stay here for the subclasses to override.
    GraphicViewPasteboard& pasteboard() const { return *pasteboard_; }
    // Pastes the general pasteboard as GraphicViewPasteboard::pasteAndLink
    // with no link.
    virtual void paste(Object* sender);
    // Every graphic of the page hears whether it may be pasted here; the
    // page moves graphics of missing layers to layer 0.
    virtual bool allowPasteOf(Graphic* graphic);

    // --- Text in reading order (graphic_view_text_export.cpp) ---
    // The RTF of every text graphic, from the top of the page down and left
    // to right, appended to the document; true.
    bool writeRTFToText(QTextDocument& text);
    // The same as RTF data, and as plain text.
    void appendRTFToData(QByteArray& data);
    void appendASCIIToData(QByteArray& data);
    static bool hasText(const Graphic* graphic);
    static bool textGraphicIn(const GraphicList& list);
    // Reading order: higher tops first, equal tops from left to right,
    // equal keys in their order.
    static GraphicList sort(const GraphicList& list);
    // The members of `list` that pass the test, sorted, in front of `out`;
    // then each group in `out` whose members pass the list test replaced by
    // its own sorted members, every group removed.
    static void groupSortIntoUsingGraphicTestAndListTest(const GraphicList& list, GraphicList& out,
        const std::function<bool(const Graphic*)>& graphicTest,
        const std::function<bool(const GraphicList&)>& listTest);
    // The page's text graphics in reading order, groups opened.
    GraphicList textGraphicsInReadingOrder() const;

    // --- Services (graphic_view_pasteboard.cpp) ---
    Object* validRequestorForSendTypeReturnType(const QString& sendType, const QString& returnType) override;
    bool writeSelectionToPasteboardTypes(Pasteboard& pasteboard, const QStringList& types) override;
    // The service's result as one "Service Call" step, in place of the
    // selection when the service took it. Answers whether a graphic was
    // placed; a call that neither placed nor deleted anything is no step.
    bool readSelectionFromPasteboard(Pasteboard& pasteboard) override;
    // EPS and TIFF of the graphics list (graphic_view_data.cpp), at zoom 1:
    // EPS of the best bounding box grown by a point to the right and
    // downwards; TIFF of the best bounding box at one pixel per point, in the
    // application's bitDepth and wantsAlpha. Null data when there is nothing
    // to draw or the picture is refused (exportError tells why).
    QByteArray dataForPS() override;
    QByteArray dataForTIFF() override;
    // The picture the TIFF holds (at `depth`, 0 the default, on a
    // transparent ground with `alpha`); null where the TIFF would be.
    QImage pictureForTIFFDepthAlpha(int depth, bool alpha);
    // The same for any list, put in place of the graphics list for the call.
    QByteArray dataForPSUsingList(const GraphicList& list);
    QByteArray dataForTIFFUsingList(const GraphicList& list);
    // The picture of a list at the application's depth, on a transparent
    // ground with `alpha`, as pictures are handed to the JPEG and GIF writers.
    QImage pictureForTIFFUsingList(const GraphicList& list, bool alpha);
    // Why the last EPS or TIFF was not made; empty when it was.
    static const QString& exportError();
    // The largest TIFF made, in pixels (a picture of 4 bytes a pixel), and
    // in either direction.
    static constexpr double maxTIFFPixels = 60e6;
    static constexpr double maxTIFFSide = 32767;
    // Whether a TIFF of that many pixels (whole numbers) may be made.
    static constexpr bool isTIFFSizeAllowed(double width, double height)
    {
        return width >= 1 && height >= 1 && width * height <= maxTIFFPixels && width <= maxTIFFSide
            && height <= maxTIFFSide;
    }
    // Hooks around an EPS: the product's page goes to zoom 1 and back.
    virtual void saveZoom();
    virtual void restoreZoom();

    // --- Drag and drop (graphic_view_drag.cpp): colours ---
    virtual void registerForDragging();
    // The dragging steps; the answers are operation masks (0 none, 1 copy,
    // 2 link, 4 generic).
    virtual int draggingEntered(DraggingInfo* info);
    virtual int draggingUpdated(DraggingInfo* info);
    virtual bool performDragOperation(DraggingInfo* info);
    virtual void concludeDragOperation(DraggingInfo* info);
    // Whether a graphic at the point takes the colour; with a colour, it
    // takes it as one undo step. None only asks.
    bool acceptsColorAtPoint(const Color* color, Point p);
    // The undo record of a colour dropped on the graphic at the point, or
    // none for a region the table does not name.
    std::shared_ptr<Change> colorChangeForGraphicAt(Graphic* graphic, Point* p);
    // Whether a graphic at the point takes a pattern; with a pattern, the
    // library's pattern of its name (an unknown one entered through the
    // palette first) fills it as one undo step ("Pattern"). None only asks.
    bool acceptsPatternAtPoint(const std::shared_ptr<Pattern>& pattern, Point p);
    // Whether dragged data carries a pattern.
    static bool isPatternDrag(const QMimeData* data);
    // Whether the page takes the effect file at the point: none only asks.
    // The modifiers are those of the drag (Control, Alternate or Command
    // ask for the file's graphic itself). No here; the product's page
    // applies effect files.
    virtual bool acceptsEffectAtPoint(const QString* path, Point p, std::uint32_t modifiers);
    // The extension of an effect file, compared exactly.
    static bool isEffectFile(const QString& path);

    // --- Drag and drop: files, text and fonts (graphic_view_drag_files.cpp) ---
    // The file as a graphic placed at `p`: clip art ("moldraImage"), the
    // earlier product's images ("TYimage"), EPS carrying graphics, text
    // files, pictures (centred at p, brought to the zoom). Answers 1 when
    // placed, 0 when nothing was done or shown, -1 after an alert. A link
    // wish needs a link manager; without one the file is placed as without
    // it. A linked picture names its file.
    virtual int loadFileExtensionDoLinkAtIcon(const QString& path, const QString& extension, bool doLink, Point p);
    // Kinds 1 (clip art) and 2 (earlier product); 0 silently when there is no
    // graphic. With a link the user chooses the contents, the icon or the
    // link button; linked clip art shows as the picture of its graphics,
    // the earlier product's contents are placed unlinked.
    int createImageForDraggedFileAtAndLinkType(const QString& path, Point p, bool link, int kind);
    // A link that never updates, shown as the icon (the given one, else the
    // file's) or the link button as the user chooses.
    int createLinkToDraggedFileAtImage(const QString& path, Point p, const QImage& icon);
    // An image graphic made at zoom 1 brought to the page's zoom.
    void bringImageToZoom(Graphic& graphic);
    // Pictures and text files; alert "Unable to import that image into
    // Moldra." (-1) when the graphic cannot be made or placed, 0 for a file
    // that cannot be shown.
    // With a link (on a page with a link manager) the user chooses how the
    // link looks: the file's contents (pictures and text files only), its
    // icon or the link button.
    int createGraphicForDraggedFileAtAndLink(const QString& path, Point p, bool link);
    // A link file dropped: a graphic filled from the link's source at once
    // and linked to it (result codes as above; 0 without a link manager).
    int createGraphicForDraggedLinkAt(const QString& path, Point p);
    // A link file: its extension is the link files'.
    static bool isLinkFile(const QString& path);
    // A file shown as a text graphic (RTF or plain text), read whole up to
    // this size.
    static bool isTextFile(const QString& path);
    static constexpr qint64 kLargestTextFile = 16 * 1024 * 1024;
    enum class LinkedFileLook { Contents, Icon, LinkButton };
    LinkedFileLook askLinkedFileLook(bool canShowContents);
    // An image showing the file's icon or the link button.
    GraphicPtr linkImageForFile(const QString& path, LinkedFileLook look);
    // A picture file as an image graphic (through importOtherImageType for
    // the kinds only a subclass reads); none, logged, when it cannot be
    // read. The framework page answers an EPS that carries its graphics
    // with them.
    virtual GraphicPtr graphicForImageFileIsLink(const QString& path, bool link);
    // A linked graphic was just made from a dropped or imported file.
    virtual void linkedGraphicWasJustDropped(Graphic* graphic);
    GraphicPtr graphicForMoldraImageFile(const QString& path, QString* error = nullptr);
    // The earlier product's Super Text, one point to the right of where its
    // reader puts it.
    GraphicPtr graphicForTyphraImageFileAt(const QString& path, Point p);
    // A picture: a type the image graphics read, "ps", or another kind the
    // page reads.
    virtual bool isNXImageFile(const QString& path) const;
    // Picture files the page reads besides TIFF and EPS: none here.
    virtual bool canImportOtherImageType(const QString&) const { return false; }
    virtual GraphicPtr importOtherImageType(const QString&) { return nullptr; }
    // The frontmost text graphic hit at the point (window coordinates) takes
    // the font panel's font as one "Font Change"; none only asks.
    bool acceptFontAtPoint(const Font* font, Point windowPoint);
    // The canvas offers no drag of its own.
    bool dragOutEPSFrom(const Event&) { return false; }

    // --- Object links (graphic_view_links.cpp, graphic_view_links.h) ---
    // The page's links; the role calls below forward to it.
    GraphicViewLinks& links() const { return *links_; }
    void startTrackingLink(const std::shared_ptr<DataLink>& link) override;
    void stopTrackingLink(const DataLink* link) override;
    void updateTrackedLinks(const Rect& rect) override;
    DataLinkManager* linkManager() const { return linkManager_; }
    Object* linkManagerObject() const override;
    virtual void updateLinksPanel();
    // The document's link manager, once: the page's graphics revive their
    // links in it (a link-only image reads its picture from its file).
    void setLinkManager(Object* manager);
    bool importFileAt(const QString& path, const QByteArray& selection) override;
    bool pasteFromPasteboardAt(Pasteboard& pasteboard, const QByteArray& selection) override;
    bool namesGraphicsOfSelection(const QByteArray& selection) const override;
    std::shared_ptr<DataLink> linkToCurrentSelection() override;
    bool copyToPasteboardAtCheapCopyAllowed(Pasteboard& pasteboard, const QByteArray& selection, bool cheap) override;
    bool showSelection(const QByteArray& selection) override;
    void breakLinkAndRedrawOutlines(DataLink* link) override;
    // Show Links: the tag of the sender (a menu item or a check box) says
    // whether the outlines of linked graphics are framed on screen.
    void showLinks(Object* sender);

    // --- Template image (graphic_view_template.cpp) ---
    // What the template's undo records keep: the picture (shared: it never
    // changes but for its dissolve, kept here), its file and the flags.
    struct TemplateState {
        bool hasImage = false;
        bool imageVisible = false;
        std::shared_ptr<BackgroundImage> image;
        QString path;
        float dissolve = 1;
    };
    TemplateState templateState() const;
    // Puts the state back, redraws the page and marks the document edited.
    void setTemplateState(const TemplateState& state);
    // Menu commands, each one undo step: choose a picture file (an open
    // panel), remove the template, show or hide it.
    void loadTemplateImage(Object* sender);
    void removeTemplateImage(Object* sender);
    void hideShowBgImage(Object* sender);
    // Makes the file the template image as one undo step. A file that is no
    // picture shows the "Background Image" alert and leaves the page's
    // template as it was.
    bool initTemplateFromFile(const QString& path);
    // The template of an old page, read again from its file at loading; a
    // missing file is found again by the user or the template dropped.
    bool reinitTemplateFromFile(const QString& path);
    bool findTemplate(const QString& path);
    void unlinkTemplate();
    // The dissolve, as one undo step.
    void setTemplateDissolve(float dissolve);
    const QString& templateImagePath() const { return templateImagePath_; }
    bool backgroundImageVisible() const { return hasImage_ && imageVisible_; }

    // --- Images ---
    // `loadImageFromData:at:allowAlpha:`: an image of the picture data placed
    // at p (brought to the zoom), one undo step; false when the data is no
    // picture. The alpha flag is not consulted.
    bool loadImageFromDataAtAllowAlpha(const QByteArray& data, Point p, bool allowAlpha);

    // ===== What the roles add (graphic_view_roles.cpp) =====

    // "updateRulers:" up the responder chain.
    void markRulers(KNRect* mark) override;
    // The graphic drawn alone into the selection cache, which is shown
    // over the page cache at the graphic's extended bounds.
    void showOverPageCache(Graphic* graphic) override;
    QImage cachePixels(const Rect& area) const override;
    bool restoreCachePixels(const Rect& area, const QImage& pixels) override;
    void setNeedsDisplay() override;
    QWidget* textEditingView() const override;
    // Editing in place (graphic_view_text_editing.cpp).
    Responder* canvasResponder() override { return this; }
    std::shared_ptr<Graphic> graphicOnPage(const Graphic* graphic) const override;
    void takeOutOfSelection(Graphic& graphic) override;
    void editingViewChanged() override;
    void flushCanvasWindow() override { flushWindow(); }
    void recordStartEditing(const std::shared_ptr<Graphic>& graphic, short type,
        const std::function<void()>& edit) override;
    void recordEndEditing(const std::shared_ptr<Graphic>& graphic, short type,
        const std::function<void()>& edit) override;

    // ===== Flag words, for the archive and the undo records =====

    GVFlags& gvFlags() { return gvFlags_; }
    const GVFlags& gvFlags() const { return gvFlags_; }
    GV2Flags& gv2Flags() { return gv2Flags_; }
    const GV2Flags& gv2Flags() const { return gv2Flags_; }
    GV3Flags& gv3Flags() { return gv3Flags_; }
    const GV3Flags& gv3Flags() const { return gv3Flags_; }

protected:
    // The canvas's window shows what was drawn. A subclass may count it.
    virtual void flushWindow();
    void paintEvent(QPaintEvent* event) override;
    // The dragging steps (graphic_view_drag.cpp) take Qt's drag events.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // What a drag of an effect file answers: copy when it asks for the
    // file's graphic, generic for its effects, none where nothing takes it.
    unsigned effectOperation(const DraggingInfo& info);
    // Built with the mouse editing and the keyboard nudge: they turn Qt's
    // events into mouseDown and keyDown.
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The mouse editing's steps (graphic_view_mouse.cpp): a graphic
    // leaves the selection and shows unselected; a new graphic of the tool
    // (its plain twin with Command) is tracked and inserted under one change.
    void deselectAndForget(const GraphicPtr& graphic);
    void createWith(const ClassInfo& tool, const Event& event, bool command, bool extend);

    // Renders a page area into the page cache: the ground (background,
    // grid, page border, template image, guides) and every graphic that
    // meets it, rounded out to whole device pixels.
    void renderIntoCache(const Rect& area);
    // A white page cache for a page raster of `raster` pixels, holding the
    // part page_cache_window.h keeps for what the window shows.
    void resetCache(QSize raster);
    // Moves the page cache's window to what the window shows, where the
    // rule asks, keeping the pixels it held and rendering the rest at once
    // (before anything of it is painted).
    void followShownArea();
    // The page rectangle the page cache holds.
    Rect cachedPageRect() const;
    // Renders a page area drawn by drawRect in direct mode into the screen
    // picture.
    void renderDirect(const Rect& area);
    // Marks a page area of the widget for repainting from the cache.
    void updateScreen(const Rect& area);

    // The ground: what the framework layer draws under the graphics, as
    // PostScript into the current context. Empty here.
    virtual void drawGround(const Rect& rect);
    // Which part of the ground drawGround writes: all of it, or the part
    // under the template image's picture (below) or over it (above).
    enum class GroundPart { All, Below, Above };
    GroundPart groundPart_ = GroundPart::All;
    // The template image's picture over the page (a painter that maps page
    // coordinates to the raster), when the page shows one as a picture.
    virtual std::function<void(QPainter&)> templatePainter() const { return {}; }
    // Gives the renderer the ground of the area, split round the template
    // image's picture.
    void setUpGround(PageRenderer& renderer, const Rect& rect);
    // The font panel takes the selection's font; nothing until there is a
    // font panel.
    virtual void setSelectedFontIsMultiple(const Font& font, bool multiple);

    // Fields, in the order of the data model.
    GraphicList glist_;
    GraphicList slist_;
    std::vector<std::shared_ptr<Pattern>> patternList_;
    QImage cacheImage_;
    // The part of the page raster `cacheImage_` holds, and the whole raster.
    QRect cacheWindow_;
    QSize cacheRaster_;
    // Whether the cache was rendered whole in this process or all on the
    // server (PageRenderer::pagesPaintedHere); unknown until then. A mended
    // area must be painted as its surroundings were.
    std::optional<bool> cacheInProcess_;
    // Where the page's graphics lie, for the renders of the page
    // (page_index.h); made at the first render.
    std::shared_ptr<PageIndex> pageIndex_;
    float gridSpacing_ = 0;
    GVFlags gvFlags_;
    GV2Flags gv2Flags_;
    GV3Flags gv3Flags_;
    bool hasImage_ = false;
    bool imageVisible_ = false;
    std::shared_ptr<BackgroundImage> templateImage_;
    QString templateImagePath_;
    std::vector<float> gupCoords_;
    int gupLength_ = 0;
    std::vector<std::uint8_t> gupOps_;
    float gupBBox_[4] = { 0, 0, 0, 0 };
    Color gridColor_;
    QPointer<FlippedView> editView_;
    DataLinkManager* linkManager_ = nullptr; // not owned
    std::optional<Rect> invalidRect_;
    std::optional<Rect> dragRect_;
    QString pageTitle_;
    ObjectPtr ivarDictionary_;
    int spellDocTag_ = 0;
    float zoom_ = 1;

    // The page in points and the frame in device pixels.
    Rect bounds_;
    Size frameSize_;

private:
    bool answersWithoutAsking_ = false;
    friend class GraphicViewKestrin;

    // The GraphicView block of archives below class version 400
    // (graphic_view_archive_legacy.cpp).
    void readOldBaseBlock(Unarchiver& coder, int version);

    // The steps of a mouse-down (graphic_view_mouse.cpp), each answering
    // whether it took the click: the first responder's (a multiple click
    // while text is edited, a double click), a graphic's own handler, a
    // Command click or the tool's (editing text, creating), then selecting:
    // a knob's resize, a click on the selection (a drag moves it), on an
    // unselected graphic, else the rubber band. selectWithClick answers
    // whether the rubber band's rectangle stays.
    bool clickGoesToFirstResponder(const Event& event);
    bool clickTakenByGraphicOrTool(const Event& event, const GraphicList& graphics, Point* p);
    bool selectWithClick(const Event& event, const GraphicList& graphics, Point p);
    bool resizeAtKnob(const Event& event, const GraphicList& graphics, Point p);
    // A click on a selected graphic that neither moved it nor met an opaque
    // one passes through to the graphics behind.
    enum class SelectedClick { Missed, Done, PassedThrough };
    SelectedClick clickOnSelection(const Event& event, const GraphicList& graphics, Point p, bool extend);
    bool clickOnUnselected(const Event& event, const GraphicList& graphics, Point p, bool extend,
        bool passedThrough, bool* hitNothing);
    // The steps of move: the selection taken off the page into its picture
    // (answers its box), the picture dragged until the release (answers
    // where it stands; `current` ends as the last event), and the model
    // moved once and the page rendered where it was and is.
    Rect liftSelectionForMove(const GraphicList& moving);
    Rect trackSelectionMove(Event& current, Point last, const GraphicList& moving, const Rect& m0);
    void settleMovedSelection(const Rect& m, const Rect& m0, double elapsed);

    // What paintEvent draws over the cache.
    struct Overlay {
        bool selectionShown = false;
        Rect selectionRect;          // page coordinates
        QPainterPath instancePath;   // page coordinates
        Color instanceColor;
        QList<qreal> instanceDashes;
    };
    void dropOverlaysMeeting(const Rect& area);
    // Marks for repainting where knobs were shown and where they now
    // belong, when the two differ (graphic_view_knobs.cpp).
    void refreshKnobs();
    // The knobs of the selection, painted over the page where they meet
    // `area` (widget pixels). The page cache never holds them.
    void paintKnobs(QPainter& painter, const QRect& area) const;
    std::vector<QRect> knobRects() const;
    // The PostScript of the graphics of a list that meet the area, back to
    // front, for rendering on screen.
    QByteArray screenTextOf(const GraphicList& list, const Rect& area, bool withGround, bool* usesAlpha);

    Overlay overlay_;
    friend class GraphicViewLinks;
    std::unique_ptr<GraphicViewLinks> links_;
    friend class GraphicViewPasteboard;
    std::unique_ptr<GraphicViewPasteboard> pasteboard_;
    friend class GraphicViewLayers;
    std::unique_ptr<GraphicViewLayers> layers_;
    friend class GraphicViewSelection;
    std::unique_ptr<GraphicViewSelection> selection_;
    // The framework page's HTML part (graphic_view_html.h) reads the
    // template flag and flushes the window.
    friend class GraphicViewHtml;
    // Where knobs were last shown, widget pixels.
    std::vector<QRect> shownKnobRects_;
    // Widget pixels marked for repainting since the last flush.
    QRegion pendingRepaint_;
    // The picture of the page in direct mode (above "FastZoomAbove"): the
    // visible part only, in widget pixels.
    QImage directImage_;
    QRect directWindow_; // in the page raster at the zoom
};

// Free functions on rectangles: results are normalised (no negative size).
Rect regionFromCorners(Point a, Point b);
void getRectFromBBox(Rect* r, float x1, float y1, float x0, float y0);
void addPointToRegion(const Point* p, Rect* r);
// True when a strictly contains b (every edge of b strictly inside a).
bool rectContainsRect(const Rect& a, const Rect& b);
// Moves r so that it covers w (centred on w where narrower); false when r
// already strictly contains w.
bool ASContainRect(Rect* r, const Rect* w);

// Group checks.
bool needExtendedBounds(const Graphic* graphic);
bool canBeGrouped(const GraphicList& list);
bool canGroup(const GraphicList& list);
bool checkForGroup(const GraphicView* view, const GraphicList& list);

// True when there is an event and Command is held in it.
bool overrideGrid(const Event* event);
// A copy of the periodic event standing at the point (window coordinates).
Event periodicEventWithLocationSetToPoint(const Event& event, Point p);
// A toggle item of the canvas: the first title and tag 0 when the condition
// holds, else the second title and tag 1. Answers YES, which leaves the
// item enabled.
bool updateMenuItem(MenuItem& item, const QString& firstTitle, const QString& secondTitle, bool condition);

} // namespace moldra
