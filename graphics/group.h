// Group: an ordered list of graphics, its components, that behaves on the
// page as one graphic. Index 0 is the frontmost component.
//
// The components keep their own coordinates, measured from the origin of
// the group's frame; a new group has scale 1 and its frame is the
// components' bounding box. The group owns its components; each component's
// group pointer names the group without owning it. Components never keep a
// picture of their own while they are inside a group.
//
// Attribute changes sent to a group reach every component, by the name of
// the operation (makeGraphicsPerformWith); the group's own attributes stay
// as they were when it was made.
//
// Drawing (group_drawing.cpp). The group's transform maps a component's
// point p onto the page: scale by (xscale, yscale), mirror and turn by the
// rotation about (w / 2, h / 2) of the frame, move by the frame's origin.
// On screen the group draws through a picture of its own (OwnPictureRole,
// group_picture.cpp), made by the server on a transparent ground at the
// page's zoom and laid in its place by the page renderer; print, EPS and
// TIFF draw the components directly, as does the screen while a resize loop
// runs, for a locked group drawing its minimum, for a group with text or
// patterns, with caching off, and when the picture would be too large.
//
// Transforms (group_transforms.cpp). Scaling, turning and mirroring change
// only the group's frame and flags; the components follow at drawing time.
// The scale is kept lazily: resizing changes the frame, and the next
// drawing (or syncScale) turns the change of size since lastRect into the
// scales. Everything that reads or sets the scale syncs first, so the frame
// always is the components' box times the scale. Ungrouping
// (transferSubGraphicsToAt) hands the components back to a page list with
// the group's transform applied to each.
#pragma once

#include "graphics/graphic.h"
#include "graphics/own_picture_role.h"
#include "graphics/text_export_role.h"

#include "platform/attribute_value.h"

#include <memory>
#include <string_view>
#include <vector>

class QImage;

namespace moldra {

using GraphicList = std::vector<std::shared_ptr<Graphic>>;

// True when a graphic of the list, examined from the last to the first, is a
// text graphic, a group holding one, or a graphic that fills with a pattern.
bool checkForTextGraphic(const GraphicList& list);

class Group : public Graphic, public TextExportRole, public OwnPictureRole {
    MOLDRA_OBJECT(Group)
public:
    using Graphic::draw;
    using Graphic::freeCache;
    using Graphic::setFillColor;
    using Graphic::setLineColor;

    // What an archive reads into; code makes groups with initListBounds.
    Group();
    // Clears the group pointer of every component still in the group.
    ~Group() override;

    // ----- Making a group --------------------------------------------------------

    // How many groups deep graphics may nest. Every group level is two levels
    // of an archive (the group and its list of components), so a page of
    // groups this deep, with whatever its innermost graphics hold, stays well
    // within what a document, a pasteboard or a file can be read back with
    // (kMaximumArchiveDepth).
    static constexpr int maximumNesting = 64;
    // How many groups the graphic is: 0 for a graphic that is no group, one
    // more than its deepest component for a group.
    static int nestingOf(const Graphic& graphic);
    // True when a group of the list stays within maximumNesting. Whatever
    // makes a group asks this first, and refuses with a message when not.
    static bool canGroup(const GraphicList& list);

    // Graphic::init; the group never makes a picture of itself when
    // "Dont_Cache_Graphics" is on or the current zoom is at or above
    // "FastZoomAbove".
    Graphic* init() override;
    // A group of the graphics (page order, index 0 frontmost) whose bounding
    // box is `bounds`: each graphic moves by (ceil(-x), ceil(-y)) for the
    // box's origin (x, y), exactly, at any zoom; stops caching; is
    // deselected; its group becomes this group and its layer the group's.
    // The group's line width is the largest line width times the larger of
    // a component's scales, its arrow mode the largest arrow mode. Null
    // entries are left out. None, with the graphics untouched, when the group
    // would nest deeper than maximumNesting (canGroup).
    Group* initListBounds(const GraphicList& list, const Rect& bounds);

    // ----- Queries ---------------------------------------------------------------------

    // The components themselves (not a copy): undo records and the canvas
    // walk them.
    GraphicList& subGraphics() { return components_; }
    const GraphicList& subGraphics() const { return components_; }
    // The group takes the list as its components (no copy, no other change).
    Group* setSubGraphics(GraphicList list);

    bool hasTextGraphic() const { return hasTextGraphic_; }
    // True when a component (asked from the last) fills with a pattern.
    bool usePattern() const override;
    // False when the group must not make a picture of itself: caching is
    // off, or a component holds text or a pattern.
    bool isCacheable() const override;
    // Caching off drops the picture.
    void setCacheable(bool cacheable) override;
    const Rect& lastRect() const { return lastRect_; }
    bool dontCache() const { return dontCache_; }

    // The font all components that have one share; no font when two differ
    // or none has one.
    Font font() const override;
    // The sum over the components; an empty group counts 0.
    int graphicCount() const override;
    // The group's identifier, then each component's identifierString from
    // the last to the first, separated by single blanks.
    QString identifierString() const override;
    // This group for its own identifier, else the first component (asked
    // from the last) that answers.
    Graphic* graphicIdentifiedBy(int identifier) override;
    // The components are asked from the last: one that answers with a group
    // is answered at once; else the group when more than one answered, the
    // one answer when one did, none when none did.
    Graphic* graphicLinkedBy(const Object* link) override;
    bool mightBeLinked() const override { return true; }
    bool hasText() const override { return true; }
    // True when every component is a Bézier path (an empty group too): only
    // then can the group clip a mask group.
    bool canClipGroup() const;

    // ----- Operations passed on to the components ---------------------------------

    // Each component receives the named operation with the value: the setter
    // of that name in its accessor table (platform/accessors.h), or, when it
    // has none, the action of that name with the value's object as sender.
    // A component that answers neither is left out. The picture is dropped.
    void makeGraphicsPerformWith(std::string_view operation, const AttributeValue& argument);
    // The same without a value: setters that take none (flipH), or actions
    // with no sender.
    void makeGraphicsPerform(std::string_view operation);

    // The components receive the same operation through
    // makeGraphicsPerformWith; the group's own value stays. A null address
    // reaches no component. The picture is dropped.
    void setLineWidth(const float* width) override;
    void setGray(const float* gray) override;
    void setFillColor(const Color& color) override;
    void setFill(int mode) override;
    // Passed on by name only: plain graphics have no such setter.
    void setLineColor(const Color& color);
    void setLineCap(int cap) override;
    void setLineArrow(int arrow) override;
    void setLineJoin(int join) override;
    // The font panel's action, passed on as an action with its sender.
    void changeFont(Object* sender) override;
    void changeFlat(const float* flat) override;
    void changeMiterLimit(const float* limit) override;
    void patternWillBeRemoved(const QString& name) override;
    // Pasted effects are the components' look: each component takes them,
    // as a graphic on the page would; the group's own look stays (what the
    // undo of a paste records are the components). The picture is dropped.
    void takeEffectsFrom(const Graphic* other) override;

    // Graphic's version on the group, then the same on every component.
    void lockGraphic() override;
    void unlockGraphic() override;
    void setLayerNumber(int number) override;
    void setIsSavingTiff(bool saving) override;
    void resetIdentifier() override;

    // Passed on to every component.
    void readInByView(GraphicView* view) override;
    void reviveLink(Object* manager) override;
    void wasAddedTo(GraphicView* view) override;
    // Passed on; the picture is dropped.
    void wasRemovedFrom(GraphicView* view) override;
    // Passed on by name to the components that take it; answers true.
    bool useCacheWithDepth(int depth);
    // Drops the picture and the components' pictures.
    void freeCache() override;
    // Passed on to the components that might be linked, from the last.
    void readLinkFromPasteboardUsingManagerUseNewIdentifier(Object* pasteboard, Object* manager,
        bool useNewIdentifier) override;
    // Passed on; the group forgets its picture (a fresh copy shares none).
    void disposeOfPointers() override;
    // The frame turned about its centre; the picture is dropped.
    void recalcOuterBounds() override;
    // Groups of older documents kept their components in page coordinates:
    // the picture is dropped, then each component (from the last, a group
    // converting its own first) moves by the negated origin of this group's
    // bounds.
    virtual void translateGraphics();
    // Whether the components stand in page coordinates rather than
    // relative to the group's frame: a compound path's do (it holds paths
    // joined end to start where they stand), so converting older pages and
    // ungrouping leave them where they are.
    virtual bool componentsInPageCoordinates() const { return false; }

    // ----- Text, paths, replacement, copies ---------------------------------------

    // Each component with text, from index 0 to the last, appends its text,
    // so the texts follow one another in page order.
    void writeASCIIToData(QByteArray& data) override;
    void writeRTFToData(QByteArray& data) override;
    // Every component's outline, from the last to the first, in its own
    // placement, into the current path; nothing is stroked.
    void drawPath() override;
    void drawPathAndStroke() override;
    // Each component, from the last, is asked for its replacement: another
    // graphic takes its place, none removes it. Answers this group.
    std::shared_ptr<Graphic> replaceWithImage() override;
    // The archive copy of the group, which holds a deep copy of each
    // component in its place, with no picture. None when a copy cannot be
    // read back.
    std::shared_ptr<Graphic> deepCopy() const override;

    // ----- Archive -----------------------------------------------------------------

    // Graphic's part; "@" the components (an array); "c" dontCache; "R"
    // lastRect; "c" hasTextGraphic.
    void encodeWithCoder(Archiver& coder) const override;
    // Class versions up to 399 hold the components in a legacy list, up to
    // 3 nothing after them. The components stop caching and take this
    // group. A component that is no graphic, none, the group itself or a
    // graphic met twice in the group's tree is refused (ArchiveError).
    void initWithCoder(Unarchiver& coder) override;

    // ----- Drawing (group_drawing.cpp) -----------------------------------------

    // Saves the graphics state, then sets up the group's transform: the
    // frame's origin (relative to the picture's origin while a picture is
    // made), the turn and mirroring about the frame's centre, the scale.
    virtual void doCTM(bool intoPicture);
    // Restores the state doCTM saved.
    virtual void invertTransforms(bool intoPicture);
    // Every component from the last to the first, each in its own graphics
    // state.
    virtual void drawCore();
    // The components drawn directly, without the picture.
    bool drawLocked() override;
    // Nothing below one device pixel (answers false); the frame alone while
    // a resize loop runs; the minimum when locked so; otherwise the
    // components through the group's transform.
    bool draw() override;
    // Graphic's test of the rectangle, the drawing, the state restored, then
    // the knobs of a selected group on screen.
    bool draw(const Rect& rect) override;
    // Unturned: the knobs of the frame; turned: the knobs of the frame
    // turned with it about the centre.
    void drawHandlesOnly() override;
    // Graphic's extended bounds united with what the components draw.
    Rect extendedBounds() const override;
    // The page area the components' drawing may touch: their extended
    // bounds through the group's transform.
    virtual Rect drawingExtent() const;
    // A rectangle of the components' coordinates mapped onto the page.
    Rect pageRectOfLocal(const Rect& local) const;
    // Whether the components are drawn in the page's own axes at their own
    // size, only moved (the group neither turned, mirrored nor scaled): text
    // among them is then set as it is on the page.
    bool drawsComponentsOnlyMoved() const;
    // Whether they are only moved and turned (neither mirrored nor scaled).
    bool drawsComponentsOnlyTurned() const;
    // Whether they are only moved and mirrored across or up and down (not
    // turned but by half a turn, not scaled).
    bool drawsComponentsOnlyMirrored() const;

    // ----- The picture (group_picture.cpp) ------------------------------------------

    QImage pictureAtZoom(float zoom, Rect* pageRect) override;
    // The kept picture while its zoom, its offset from the pixel grid and
    // the components' PostScript are what they were when it was made;
    // otherwise the job that makes it, or no picture (the group then draws
    // directly): see the file comment.
    QImage preparePicture(float zoom, Rect* pageRect, OwnPictureJob* job) override;
    QImage takePicture(const OwnPictureJob& job, QImage made, Rect* pageRect) override;
    bool drawsPictureAtZoom(float zoom) const override;
    // At most kFewShapes plain graphics, nested groups' counted one by one,
    // and none with a picture of its own.
    bool cheapAsPostScript() const override;
    static constexpr int kFewShapes = 8;
    // How many pictures the group has made (each one a server job).
    int picturesMade() const { return picturesMade_; }
    const QImage& picture() const { return cache_; }

    // ----- Transforms and ungrouping (group_transforms.cpp) ---------------------------

    // The outer bounds while turned, else the frame.
    Rect bounds() const override;
    // Turned, the rectangle is taken as the outer bounds: the frame moves
    // (and, for another size, scales) so that they become the rectangle.
    void setBounds(const Rect& rect) override;
    // The scales the frame gives now (what the next drawing makes them).
    float xscale() const override;
    float yscale() const override;
    float* xscalePtr() override;
    float* yscalePtr() override;
    Point* xscaleAndYscale() override;
    // The drawing's step of the lazy scale: the scales grow by the frame's
    // change of size since lastRect, and the components hear of the new
    // scales. An axis whose old or new size is 0 or no finite number keeps
    // its scale and its last size.
    void syncScale();
    // A new x scale: the frame's width grows by new / old about its centre;
    // none only drops the picture. An old scale of 0 (or one that is no
    // finite number) leaves the width. changeYscale the same vertically.
    void changeXscale(const float* scale) override;
    void changeYscale(const float* scale) override;
    void setXscaleYScale(float x, float y) override;
    void changeXscaleAndYscale(Point scales) override;
    // The frame times the factor about its centre; none or 0 only drops
    // the picture.
    void scaleBy(const float* factor) override;
    // Unturned, scale 1 (the frame back to the components' box about its
    // centre), unmirrored.
    void revertToDefaultMatrix() override;
    // The scales through the frame, the turn through setRotation, then the
    // mirror bits: the state undo records put back.
    void setXScaleYScaleRotationHFlipVFlip(float xs, float ys, float rot, int hflip, int vflip) override;
    // Toggle the mirror bit; the components are not touched.
    void flipH() override;
    void flipV() override;
    // The components hear of the turn before (groupWillRotate) and after
    // (groupRotated) it, with the total turn of the groups around them.
    void setRotation(float angle) override;
    void groupRotated(const float* angle) override;
    void groupWillRotate(const float* angle) override;
    // The components receive the scale times the group's own.
    void groupScaled(Point factors) override;
    // Every component receives exactly (x, y) through groupScaled.
    void scaleComponents(float x, float y);
    // Whether a graphic that leaves a group caches again: not while
    // "Dont_Cache_Graphics" is on or at a zoom of "FastZoomAbove" or more.
    static bool componentsMayCacheOnPage();
    // Ungrouping: each component, from the last to the first, leaves the
    // group with the group's transform applied to it (placed, scaled,
    // mirrored and turned as it showed), selected, caching as the defaults
    // allow, and is inserted at `index`: they stand in their own order
    // from there. The group is empty afterwards.
    void transferSubGraphicsToAt(GraphicList& list, std::size_t index);
    // After components left the group: the frame becomes the box of those
    // that stay, at the same scale, turn and mirroring, placed where they
    // show, and they move within it by the answered offset so that nothing
    // that stays moves on the page. A box group keeps its box, and a group
    // whose components stand in page coordinates its frame (offset 0).
    Point fitFrameToComponents();
    // The frame as it is, and a frame put back at the scale the group has
    // (what undo of a fit restores). The picture is dropped.
    const Rect& frame() const { return bounds_; }
    void setFrameKeepingScale(const Rect& frame);

protected:
    // Fields after Graphic's, in the order of the data model.
    QImage cache_; // the group's picture at its zoom; null: none
    GraphicList components_;
    Rect lastRect_;
    bool dontCache_ = false;
    bool hasTextGraphic_ = false;

    void dropCache();
    // Whether the components are drawn at the group's scale; a box group
    // draws them at their own size.
    virtual bool scalesComponents() const { return true; }
    // The scale the components are drawn at now (syncScale's result
    // without syncing); 1 for a group that does not scale them.
    Point scaleNow() const;
    // The transform's matrix (without the scale) with the frame's origin
    // at `origin`.
    void frameMatrix(float* matrix, Point origin) const;

private:
    // What the kept picture was made from.
    float pictureZoom_ = 0;
    Rect pictureRect_;
    Point pictureOffset_;
    QByteArray pictureText_;
    int picturesMade_ = 0;
    // While a picture is made: the page point at its lower-left corner.
    bool drawingPicture_ = false;
    Point pictureOrigin_;
    // preparePicture to takePicture.
    Point pendingOffset_;
    QByteArray pendingText_;
};

} // namespace moldra
