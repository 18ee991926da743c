// GraphicViewKestrin: the framework's layer of the page canvas, the class of
// every page object (the product's page class and the pattern editor's canvas
// derive from it).
//
// On top of GraphicView it adds the page background, the choice between
// drawing through the page cache and drawing directly (above the default
// "FastZoomAbove", or while the page is too big to cache), the drawing of the
// page (background, grid, page border, template image, guides, graphics),
// the zoom commands with their ladder and the undoable zoom, stepping the
// selection through the graphics, selection-wide text attributes, the ruler
// units, its guides, and the page's part in the web export (html()).
//
// The operations are grouped by the source file that defines them:
//   graphic_view_kestrin_drawing.cpp  set-up, the cache policy, drawing the
//                                     page, background colour, zoom
//   graphic_view_kestrin.cpp          the class definition and actions, the
//                                     small operations
//   graphic_view_kestrin_selection.cpp  stepping the selection, the zoom
//                                     tool's rectangle
//   graphic_view_kestrin_attributes.cpp  selection-wide readers, the text
//                                     commands, messages to every graphic
//   graphic_view_kestrin_windows.cpp  rulers, mouse-moved, windows, image
//                                     lists, the nudge inspector
//   graphic_view_kestrin_guides.cpp   the guides: adding, finding, snapping,
//                                     drawing them with the template image
//   graphic_view_kestrin_arrange.cpp  align and distribute, flips, box and
//                                     mask groups, selecting by class, the
//                                     insertions, and the layer's validation
//   graphic_view_kestrin_mouse.cpp    the page's mouse-down and the zoom tool
//   graphic_view_archive.cpp          the framework layer's archive block
//   graphic_view_kestrin_embedding.cpp  graphics embedded in EPS, paste
//   graphic_view_pending.cpp          what later work builds: path commands
#pragma once

#include "canvas/graphic_view.h"

#include "framework/ruler_view.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace moldra {

class Guide;
class TYGraphic;
class GraphicViewHtml;

// The framework layer's flag word.
struct GVKNFlags {
    std::uint16_t useBgColor : 1 = 0;      // the background colour is not white (set when archived)
    std::uint16_t displayDisabled : 1 = 0; // stored and archived; clearing it redraws the page
    std::uint16_t tooBigToCache : 1 = 0;   // the page is drawn directly
    std::uint16_t units : 2 = 0;           // ruler units: 0 inches, 1 cm, 2 points, 3 picas
    std::uint16_t unused : 11 = 0;
};

// The align and distribute settings; not archived.
struct GVKAlignment {
    std::uint16_t toWhat : 1 = 0;
    std::uint16_t topBottom : 2 = 0;
    std::uint16_t leftRight : 2 = 0;
    std::uint16_t unused : 11 = 0;
};

// The rulers of the page's scroll view read its units and bounds and drop
// guides on it (RulerClientRole).
class GraphicViewKestrin : public GraphicView, public ZoomTargetRole, public RulerClientRole {
    MOLDRA_OBJECT(GraphicViewKestrin)
public:
    GraphicViewKestrin();
    ~GraphicViewKestrin() override;

    // ===== Set-up, cache policy, drawing, zoom (graphic_view_kestrin_drawing.cpp) =====

    // The base canvas, a white background, the application's ruler units,
    // zoom 1, and the whole page rendered into the cache.
    GraphicView* initWithFrame(const Rect& frame) override;

    // YES above the default "FastZoomAbove" (6 when unset) or while the page
    // is too big to cache.
    bool dontCache() const override;
    // A hook that exempts a subclass from tooBigToCache.
    virtual bool alwaysCache() const { return false; }
    bool tooBigToCache() const { return gvknFlags_.tooBigToCache; }
    void setTooBigToCache(bool value) { gvknFlags_.tooBigToCache = value ? 1 : 0; }
    // Every graphic drops its own cache; the page cache is made again for
    // the bounds unless the canvas does not cache.
    void changeCacheFrom(float oldZoom);
    // Through the cache: render the rectangle into it, then show it;
    // directly: draw the visible part of it. Tracked links are updated when
    // asked and not suspended.
    void cacheAndUpdateLinks(const Rect& rect, bool updateLinks) override;
    void recacheSelectionUpdateLinks(bool updateLinks) override;
    void redrawVisibleRect();
    // A page its document does not show keeps no picture of itself: it lets
    // go of its page cache, and makes it anew (empty) before it is shown
    // and rendered again.
    void releaseCache();
    void remakeCacheIfNeeded();
    void displayAnyway() override;
    bool displayDisabled() const { return gvknFlags_.displayDisabled; }
    void setDisplayDisabled(bool disabled);
    // freeCache to the selection, or to every graphic; no redraw.
    void tellGraphicsToRedisplay();
    void tellAllGraphicsToRedisplay() override;

    // The page: with `cacheing` set it renders into the cache, otherwise it
    // shows the cache (or draws directly above the limit); printing and
    // PostScript output get the graphics only.
    void drawRect(const Rect& rect) override;
    // Drawn above the background and grid and below the graphics: here
    // drawAdditionalGraphics.
    virtual void drawPageBorder(const Rect& rect);
    // The template image and the guides.
    virtual void drawAdditionalGraphics(const Rect& rect);

    const Color& bgColor() const { return bgColor_; }
    const Color* bgColorPtr() const { return &bgColor_; }
    // Not undoable; redraws the page when the colour changes.
    virtual void setBgColor(const Color& color);
    GraphicViewKestrin* focusView() { return this; }
    int borderType() const { return 0; }
    void setTheBorderType(int) { }

    // The zoom ladder: the next step up or down.
    static float zoomInStep(float zoom);
    static float zoomOutStep(float zoom);
    void zoomIn(Object* sender);
    void zoomOut(Object* sender);
    // The sender's selected tag / 100.
    void zoomFromTag(Object* sender);
    // setZoomAndScrollToSelectedNoCacheAbove with scrolling and the
    // "FastZoomAbove" limit. The zoom pop-up of the window sets it too.
    void setZoom(float zoom) override;
    // The undoable zoom: one ZoomChange; nothing for the current zoom.
    void setZoomAndScrollToSelectedNoCacheAbove(float zoom, bool scroll, float limit);
    virtual void modifyWindowSizeForOldZoom(float oldZoom);
    void tryToSynch();

    // ===== The rest of the framework layer (graphic_view_kestrin.cpp) =====

    void clean();
    static std::shared_ptr<GraphicViewKestrin> newFromGraphicView(GraphicView* view);
    bool becomeFirstResponder() { return true; }
    bool zoomToRect(Rect* rect);
    // The zoom tool's rubber band; answers whether it zoomed.
    bool zoomInWith(const Event& event);
    Graphic* nextGraphicFromNext(int start, bool forward) const;
    void selectGraphicAtNext(int start, bool forward);
    // Then the inspector shows the new selection.
    void delete_(Object* sender) override;
    void selectAll(Object* sender) override;
    virtual void selectNext(Object* sender);
    virtual void selectPrev(Object* sender);
    const GraphicList& slist() const { return slist_; }
    // -1 for an empty or mixed selection.
    int readIntAttribute(std::string_view getter) const;
    // Minus the dark-grey level (-1/3) for an empty or mixed selection.
    float readFloatAttribute(std::string_view getter) const;
    int textAlignment() const;
    int textBorder() const;
    Color textColor() const;
    Color textBgColor() const;
    void setTextAlignment(int alignment);
    void setTextBorder(int border);
    void setTextColor(const Color& color);
    void glistTryToPerform(std::string_view selector);
    void glistTryToPerformWith(std::string_view selector, const AttributeValue& argument);
    bool eitherRulerIsVisible() const;
    void mouseMoved(const Event& event);
    void moveWindowToFit(Window* window);
    void readNewImageList(const GraphicList& list);
    int units() const override { return gvknFlags_.units; }
    void setUnits(int units) override { gvknFlags_.units = std::uint16_t(units & 3); }
    Rect bounds() const override { return bounds_; }
    void nudgeInspector(Object* sender);
    virtual void checkIfNeedToLoadTYG();
    int highestIdentifier() const;
    // The page's part in the web export: its own HTML settings, the table
    // preview, addresses dropped on graphics (graphic_view_html.h).
    GraphicViewHtml& html() const { return *html_; }
    // The class-wide flag set while a paste runs.
    static bool inPaste() { return inPaste_; }

    // ===== Archive (graphic_view_archive.cpp) =====

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;
    void writeKestrinInfo(Archiver& coder) const;
    void readKestrinInfo(Unarchiver& coder);
    void writeGVKNFlags(Archiver& coder) const;
    void readGVKNFlags(Unarchiver& coder);

    // ===== Guides (graphic_view_kestrin_guides.cpp) =====

    // Snaps a drag step of the selection to the guides: its first graphic's
    // left, right or centre to a vertical guide, its bottom, top or centre
    // to a horizontal one. Nothing with an empty selection, without guides
    // or visible rulers, or with Command held.
    void validateOffset(float* dx, float* dy, float offsetX, float offsetY) override;
    // A guide across the page at the location; the page is redrawn. No undo.
    void guideInsertedAtIsVertical(float location, bool vertical) override;
    // The guide whose knob is under the event, the last added first.
    Guide* guideHit(const Event& event) const;
    // The last added guide of that orientation within 7 points, or none.
    Guide* verticalGuideNear(Point p) const;
    Guide* horizontalGuideNear(Point p) const;
    bool hasGuides() const override;
    // Snapped to the guides near it (while a ruler shows and Command is not
    // held), else to the grid.
    Point gridOrGuide(Point p) const override;
    // The guides follow the page's size, except while a zoom resizes it.
    void setFrameSize(Size size) override;
    const std::vector<std::shared_ptr<Guide>>& guideList() const { return guideList_; }

    // ===== Align and distribute (graphic_view_kestrin_arrange.cpp) =====

    // The settings the Align & Distribute inspector sets before it asks for
    // align or distribute (not archived, 0 for a new page):
    //   toWhat      1: the first selected graphic snaps to the grid first;
    //               reads 0 whenever grid snapping is off
    //   leftRight   0 none, 1 left edges, 2 centres, 3 right edges
    //   topBottom   0 none, 1 tops, 2 centres, 3 bottoms
    int alignToWhat() const { return gridIsEnabled() ? alignment_.toWhat : 0; }
    int alignLeftRight() const { return alignment_.leftRight; }
    int alignTopBottom() const { return alignment_.topBottom; }
    void setAlignToWhat(int value) { alignment_.toWhat = std::uint16_t(value & 1); }
    void setAlignLeftRight(int value) { alignment_.leftRight = std::uint16_t(value & 3); }
    void setAlignTopBottom(int value) { alignment_.topBottom = std::uint16_t(value & 3); }
    // The selection's first graphic is the reference: (after snapping it to
    // the grid, with toWhat 1) every other selected graphic that may move
    // takes its chosen edges or centres. One "Align" step; nothing with an
    // empty selection.
    void align(Object* sender);
    // Moves the first selected graphic so that its chosen edges or centres
    // (codes as above, 0 leaves that axis) lie on the nearest grid lines;
    // on whole points when snapping is off or there is no grid spacing.
    void gridAlignVertHorz(int vertical, int horizontal);
    // With three or more selected: the chosen edges or centres of the
    // selected graphics evenly spaced between the outermost two on each
    // chosen axis, each move rounded up to whole points. One "Distribute"
    // step; nothing with fewer than three.
    void distribute(Object* sender);
    // The selection in ascending order of the horizontal (vertical) key of
    // leftRight (topBottom), into `list`; among equal keys the later
    // selected graphic comes first.
    void sortXList(GraphicList& list) const;
    void sortYList(GraphicList& list) const;
    // The steps between the keys of the outermost graphics (left and right,
    // bottom and top bounds) over count - 1 gaps.
    void getDxDyOfLeftRightBottomTopCount(float* dx, float* dy, const Rect* left, const Rect* right,
        const Rect* bottom, const Rect* top, int count) const;

    // ===== Path commands (graphic_view_paths.cpp) =====

    // Each is one undo step named as its record is; each does nothing when
    // its menu item would be disabled (validatePathCommand).
    // "Join Paths": the two selected paths, newest selected first, become
    // one poly-spline in front of everything, selected alone.
    void joinPaths(Object* sender);
    // The handle commands of every selected Bézier path.
    void tighten(Object* sender);
    void loosen(Object* sender);
    void collapse(Object* sender);
    // Loosens the selected Bézier paths again and again, drawing each step,
    // until a mouse button or a key is pressed (that press is used up);
    // one "Loosen Points" step.
    void animate(Object* sender);
    void addPoint(Object* sender);
    void deletePoint(Object* sender);
    void reversePath(Object* sender);
    // The selected path becomes two at its active point, where it stood.
    void splitPath(Object* sender);
    // Every selected effect graphic with a Bézier form is replaced by it,
    // a Super Text by its outlines, all in one step.
    void makeSpline(Object* sender);
    bool canMakeSpline() const;
    // "Make Outlines": the one selected Super Text replaced by the glyph
    // outlines of its text, in front and selected. A text with no characters
    // is left alone and nothing is recorded.
    void makeOutline(Object* sender);
    // The text's outlines put on the page in front (each character's holes
    // white in front of its outer contour, processAddList) and the text
    // taken off; answers what was made, frontmost first (nothing for an
    // empty text, which stays).
    GraphicList replaceByOutlines(const std::shared_ptr<TYGraphic>& text);
    // One character's contours: the widest and highest last, and those
    // lying within it white, unfilled, in front of it.
    static void putBiggestLast(GraphicList& list);
    static void processAddList(GraphicList& list);
    // "Bind Text": a selected Super Text and Bézier path (either order)
    // replaced by one text on the path, in front and selected. A text with
    // no 8-bit form is refused with an alert, nothing changed.
    void bindText(Object* sender);
    static bool canBind(const GraphicList& slist);
    // Whether a path command's menu item is enabled; none for another
    // action.
    std::optional<bool> validatePathCommand(const MenuItem& item) const;
    // The path commands' actions into the class's table.
    static void registerPathCommands(ClassInfo& info);
    // One step of the change: the message to every selected graphic, drawn.
    void changeEachSelected(const std::shared_ptr<Change>& change, const GraphicMessage& message);

    // Mirror every selected graphic; one "Flip Horizontal" ("Flip
    // Vertical") step.
    void flipH(Object* sender);
    void flipV(Object* sender);
    // The selection replaced by a box group of its bounding box; one "Box
    // Group" step. Nothing with an empty selection.
    void boxGroup(Object* sender);
    // The selection replaced by a mask group whose mask is the first
    // selected graphic, with the mask's bounds; one "Mask Group" step.
    // Nothing unless canClipGroup says the selection can make one.
    void clipGroup(Object* sender);
    // The base canvas's commands, then the inspector shows the selection.
    void group(Object* sender) override;
    void ungroup(Object* sender) override;
    // Selects every unlocked graphic of exactly that class, and nothing
    // else (no graphic is told it was deselected).
    void selectAllOfClass(const ClassInfo& graphicClass);
    // With exactly one graphic selected: every graphic of the page of
    // exactly its class, locked ones included.
    void selectAllOfType(Object* sender);
    // Putting graphics on the page without the creation path (no undo
    // record); none does nothing. In front, selected, not redrawn; in
    // front, deselected, not redrawn; at the back, redrawn.
    void insertGraphicNoDraw(const GraphicPtr& graphic);
    void insertGraphicAndDeselect(const GraphicPtr& graphic);
    void insertGraphicAtBottom(const GraphicPtr& graphic);
    // The rows of this layer's commands, then the base canvas's.
    bool validateMenuItem(MenuItem& item) override;

    // ===== Mouse editing and guide dragging (graphic_view_kestrin_mouse.cpp, _guides.cpp) =====

    void mouseDown(const Event& event) override;
    void moveGuide(const Event& event, Guide* guide);

    // ===== Graphics embedded in EPS (graphic_view_kestrin_embedding.cpp) =====

    // The graphics list being drawn (the page's, or the list an EPS of a
    // copy put in its place) archived, compressed and encoded, kept for the
    // output being made; nothing when it cannot be compressed (logged).
    void encodeSelection();
    // The kept block into the current PostScript output, once.
    void writeEncodedObjects();
    // Shared by every page: set, no output carries graphics.
    static void setShouldNotEmbed(bool value) { shouldNotEmbed_ = value; }
    static bool shouldNotEmbed() { return shouldNotEmbed_; }
    // The graphic (one, or a group of several) of the block an EPS or
    // PostScript file carries; none for a file without a valid block.
    static GraphicPtr graphicForEmbeddedFile(const QString& path);
    // An EPS ("ps", "eps") carrying graphics opens as them.
    GraphicPtr graphicForImageFileIsLink(const QString& path, bool link) override;

    // Paste with the class-wide inPaste flag set, then the inspector.
    void paste(Object* sender) override;

    // ===== Printing and EPS (graphic_view_kestrin_printing.cpp) =====

    // Prints the page through the print panel with the settings of its
    // document (the shared ones without a document).
    virtual void print(Object* sender);
    // Pagination: a page that knows its pages answers YES with the first and
    // last page; the platform then asks rectForPage for each. NO here: the
    // page is cut into sheets.
    virtual bool knowsPagesFirstLast(int* first, int* last) const;
    virtual Rect rectForPage(int page) const;
    // On each printed sheet, in the sheet's coordinates: the document's file
    // name and the date when the default "PrintFileNameAndDate" is on.
    void drawSheetBorderWithSize(Size size);
    // The file name and the date in 8-point Courier from (20, 28), the date
    // 10 points after the name.
    void outputFileAndDate(const QString& fileName);
    // The file name the sheets carry: the document's, else "UNTITLED".
    QString printedFileName() const;
    // An EPS file of the graphics, clipped to `rect`, its bounding box the
    // rectangle rounded out to whole points; drawn at the current zoom's
    // page coordinates (callers bring the page to zoom 1 first).
    QByteArray dataWithEPSInsideRect(const Rect& rect);
    // After the EPS header comments: the embedded graphics, when encoded.
    void endHeaderComments();

    GVKNFlags& gvknFlags() { return gvknFlags_; }
    const GVKNFlags& gvknFlags() const { return gvknFlags_; }

protected:
    // Background, grid and page border as PostScript.
    void drawGround(const Rect& rect) override;
    std::function<void(QPainter&)> templatePainter() const override;
    // A move without a button pressed (the widget tracks the mouse while a
    // ruler shows) becomes mouseMoved.
    void mouseMoveEvent(QMouseEvent* event) override;

    // Fields, in the order of the data model.
    std::vector<std::shared_ptr<Guide>> guideList_;
    GVKNFlags gvknFlags_;
    Color bgColor_;
    GVKAlignment alignment_;

    // Graphics embedded in EPS are left out while set.
    static inline bool shouldNotEmbed_ = false;

    static inline bool inPaste_ = false;

private:
    std::unique_ptr<GraphicViewHtml> html_;
};

// The list is not empty and every graphic is of the class (by name) or
// derived from it.
bool listAllFactory(const GraphicList& list, std::string_view className);
// The list can make a mask group: at least two graphics, the first an
// effect graphic or a group of paths only.
bool canClipGroup(const GraphicList& list);

} // namespace moldra
