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
// as they were when it was made. Drawing through the group's own picture,
// its transforms and ungrouping belong to a later stage of the class.
#pragma once

#include "graphics/graphic.h"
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

class Group : public Graphic, public TextExportRole {
    MOLDRA_OBJECT(Group)
public:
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
    // Graphic's outer bounds; the picture is dropped.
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
    // The archive copy of the group with a deep copy of each component in
    // its place, with no picture. None when a copy cannot be read back.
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

protected:
    // Fields after Graphic's, in the order of the data model.
    std::unique_ptr<QImage> cache_; // the group's picture at its zoom; none yet
    GraphicList components_;
    Rect lastRect_;
    bool dontCache_ = false;
    bool hasTextGraphic_ = false;

private:
    void dropCache();
};

} // namespace moldra
