// Group: structure, making a group, queries, the operations passed on to the
// components, copies and the archive.

#include "graphics/group.h"

#include "graphics/drawing_support.h"
#include "graphics/finite_geometry.h"

#include "framework/app_kestrin.h"
#include "framework/defaults_helpers.h"

#include "platform/accessors.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace moldra {

// setLineColor goes through a lambda because the class also brings in Graphic's functions of that
// name by a using declaration, which can leave a bare member pointer ambiguous.
MOLDRA_DEFINE_CLASS(Group, Graphic, 420,
    // Operations only groups answer, by name, so that a group inside a group
    // passes them on as well.
    registerSetter<Group>(info, "setLineColor:", [](Group& g, const Color& c) { g.setLineColor(c); });
    registerSetter<Group>(info, "useCacheWithDepth:", &Group::useCacheWithDepth);)

namespace {

// A pointer for the length of one call that owns nothing, for an object that
// no shared pointer may hold (an action's sender).
ObjectPtr borrowed(Object* object)
{
    if (!object)
        return nullptr;
    // An object that some shared pointer already owns is passed with real ownership; only the
    // others get the non-owning form below.
    if (ObjectPtr owned = object->weak_from_this().lock())
        return owned;
    // The aliasing constructor with an empty owner gives a non-null pointer with no reference
    // count. It never deletes the object, so the object must outlive the call it is passed to.
    return ObjectPtr(ObjectPtr(), object);
}

} // namespace

// The answer is stored in hasTextGraphic_, which keeps isCacheable false whatever setCacheable is
// told.
bool checkForTextGraphic(const GraphicList& list)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const Graphic* g = it->get();
        if (!g)
            continue;
        if (g->isKindOf("TextGraphic"))
            return true;
        // A nested group answers from its stored flag, so its tree is not searched for text again.
        // When the flag is false the group still reaches the pattern test below, which asks its
        // components.
        if (const auto* group = dynamic_cast<const Group*>(g); group && group->hasTextGraphic())
            return true;
        if (g->usePattern())
            return true;
    }
    return false;
}

Group::Group() = default;

// The comparison with this spares a component that has since been given to another group.
Group::~Group()
{
    // A component someone else still holds must not name a group that is gone.
    for (const auto& c : components_)
        if (c && c->group() == this)
            c->setGroup(nullptr);
}

// The recorded zoom and PostScript text go together with the image, so that no record describes a
// picture that no longer exists.
void Group::dropCache()
{
    cache_ = QImage();
    pictureZoom_ = 0;
    pictureText_.clear();
}

// ----- Making a group --------------------------------------------------------------------

Graphic* Group::init()
{
    Graphic::init();
    // With a FastZoomAbove of 4, a zoom of 4 already turns caching off and 3.9 does not. The zoom
    // is looked at here once; setCacheable can change the flag afterwards.
    dontCache_ = KNGetDefaultBoolValue(QStringLiteral("Dont_Cache_Graphics"))
        || KNGetDefaultFloatValue(QStringLiteral("FastZoomAbove")) <= drawing_detail::applicationZoom();
    return this;
}

int Group::nestingOf(const Graphic& graphic)
{
    // Walked with a list of its own rather than by recursion: the depth is
    // what is being found out.
    int deepest = 0;
    // Each entry pairs a graphic with the number of groups above it. For a group holding a group
    // holding a line, the outer group counts 1, the inner one 2, and the line adds nothing, so the
    // answer is 2.
    std::vector<std::pair<const Graphic*, int>> todo { { &graphic, 0 } };
    while (!todo.empty()) {
        const auto [g, above] = todo.back();
        todo.pop_back();
        const auto* group = dynamic_cast<const Group*>(g);
        if (!group)
            continue;
        deepest = std::max(deepest, above + 1);
        for (const auto& c : group->components_)
            if (c)
                todo.emplace_back(c.get(), above + 1);
    }
    return deepest;
}

bool Group::canGroup(const GraphicList& list)
{
    int deepest = 0;
    for (const auto& g : list)
        if (g)
            deepest = std::max(deepest, nestingOf(*g));
    // The 1 is the group about to be made: members nesting 63 deep still fit, members nesting 64
    // deep are refused. An empty list passes.
    return deepest + 1 <= maximumNesting;
}

Group* Group::initListBounds(const GraphicList& list, const Rect& bounds)
{
    // This must come before init and before the first move, because a refusal has to leave both
    // the graphics and this group as they were.
    if (!canGroup(list))
        return nullptr;
    init();

    GraphicList members;
    members.reserve(list.size());
    for (const auto& g : list)
        if (g)
            members.push_back(g);

    // Whole points, and exactly so: moving by a zoom's screen pixels would
    // leave the members off their places in the group's frame.
    const Point delta(std::ceil(-bounds.origin.x), std::ceil(-bounds.origin.y));
    // The first member visited sets the arrow and line width outright, so values the group held
    // before take no part in the maximum.
    bool first = true;
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        Graphic& g = **it;
        const float s = std::max(g.xscale(), g.yscale());
        {
            // The inner braces limit this guard's life to the one move, so the calls after it run
            // without it.
            const ExactMoves exact;
            // A box origin of (10.4, -3.2) gives a delta of (-10, 4), so a member at x 12.4 lands
            // at 2.4 and keeps its fraction.
            g.moveBy(&delta);
        }
        g.setCacheable(false);
        g.deselect();
        // A line width of 2 on a graphic scaled (1, 3) counts as 6.
        const float width = g.lineWidth() * s;
        if (first) {
            gFlags_.arrow = std::uint32_t(g.lineArrow()) & 3;
            linewidth_ = width;
            first = false;
        } else {
            if (std::uint32_t(g.lineArrow()) > gFlags_.arrow)
                gFlags_.arrow = std::uint32_t(g.lineArrow()) & 3;
            if (width > linewidth_)
                linewidth_ = width;
        }
    }

    components_ = std::move(members);
    hasTextGraphic_ = checkForTextGraphic(components_);

    bounds_ = bounds;
    for (const auto& c : components_)
        c->setGroup(this);
    // The group's own number is set again for the sake of the override, which hands it to the
    // components; components_ must be filled by now.
    setLayerNumber(layerNumber_);
    recalcOuterBounds();
    // Later changes of size are measured against lastRect_. Making it equal to the frame means
    // that no scaling is pending, so the new group stands at scale 1.
    lastRect_ = bounds_;
    return this;
}

// ----- Queries ---------------------------------------------------------------------------

Group* Group::setSubGraphics(GraphicList list)
{
    // Group pointers, hasTextGraphic_ and the kept picture do not follow the new list; a caller
    // that needs them in step has to see to it.
    components_ = std::move(list);
    return this;
}

bool Group::usePattern() const
{
    // Components are dereferenced unchecked here and in most loops below. initListBounds leaves
    // null entries out and componentsFrom refuses them, so a list put in by setSubGraphics must
    // hold none either.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it)
        if ((*it)->usePattern())
            return true;
    return false;
}

bool Group::isCacheable() const
{
    return !dontCache_ && !hasTextGraphic_;
}

void Group::setCacheable(bool cacheable)
{
    // Turning caching on makes no picture at once; it only permits one, and only while
    // hasTextGraphic_ is false.
    dontCache_ = !cacheable;
    if (!cacheable)
        dropCache();
}

Font Group::font() const
{
    Font shared;
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        const Font f = (*it)->font();
        // Components without a font do not break agreement: fonts A, none, A give A, while A, B
        // give no font.
        if (!f.isValid())
            continue;
        if (!shared.isValid())
            shared = f;
        else if (!(shared == f))
            return Font();
    }
    return shared;
}

int Group::graphicCount() const
{
    int count = 0;
    for (const auto& c : components_)
        count += c->graphicCount();
    // Nested groups add their contents and not themselves: two shapes that count 1 each beside a
    // group of three such shapes give 5.
    return count;
}

QString Group::identifierString() const
{
    // Group 7 whose components answer "3" at index 0 and "5" at index 1 gives "7 5 3". A nested
    // group's string is joined in flat, without marking where it ends.
    QString s = QString::number(identifier_);
    for (auto it = components_.rbegin(); it != components_.rend(); ++it)
        s += QLatin1Char(' ') + (*it)->identifierString();
    return s;
}

Graphic* Group::graphicIdentifiedBy(int identifier)
{
    if (identifier == identifier_)
        return this;
    for (auto it = components_.rbegin(); it != components_.rend(); ++it)
        if (Graphic* found = (*it)->graphicIdentifiedBy(identifier))
            return found;
    return nullptr;
}

Graphic* Group::graphicLinkedBy(const Object* link)
{
    Graphic* answer = nullptr;
    int answers = 0;
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        Graphic* found = (*it)->graphicLinkedBy(link);
        if (!found)
            continue;
        // A nested group answers with itself when several of its own components match. That ends
        // the search here, even if a plain graphic was found earlier.
        if (dynamic_cast<Group*>(found))
            return found;
        answer = found;
        ++answers;
    }
    if (answers > 1)
        return this;
    return answer;
}

bool Group::canClipGroup() const
{
    return std::all_of(components_.begin(), components_.end(),
        [](const std::shared_ptr<Graphic>& c) { return c->isKindOf("MBezier"); });
}

// ----- Operations passed on to the components -------------------------------------------

void Group::makeGraphicsPerformWith(std::string_view operation, const AttributeValue& argument)
{
    // Only an object (or nothing) can be an action's sender.
    const ObjectPtr* object = argument.getIf<ObjectPtr>();
    // A number, color or string cannot be a sender, so with such a value a component lacking the
    // setter is skipped. An object, even a null one, or an empty value allows the fallback to an
    // action.
    const bool canBeAction = argument.isEmpty() || object;
    Object* sender = object ? object->get() : nullptr;
    for (const auto& c : components_) {
        // The setter has precedence, and a component that took the value through it is not sent
        // the action as well.
        if (setAttribute(*c, operation, argument))
            continue;
        if (canBeAction)
            c->performAction(operation, sender);
    }
    dropCache();
}

void Group::makeGraphicsPerform(std::string_view operation)
{
    makeGraphicsPerformWith(operation, AttributeValue());
}

void Group::setLineWidth(const float* width)
{
    // The value is passed on, not the address, so the components' setters are looked up with a
    // plain float.
    if (width)
        makeGraphicsPerformWith("setLineWidth:", *width);
    // With a width given, the picture is already gone by now; this call serves the null case. The
    // other setters that take an address work the same way.
    dropCache();
}

void Group::setGray(const float* gray)
{
    if (gray)
        makeGraphicsPerformWith("setGray:", *gray);
    dropCache();
}

void Group::setFillColor(const Color& color)
{
    makeGraphicsPerformWith("setFillColor:", color);
}

void Group::setFill(int mode)
{
    makeGraphicsPerformWith("setFill:", mode);
}

void Group::setLineColor(const Color& color)
{
    makeGraphicsPerformWith("setLineColor:", color);
}

void Group::setLineCap(int cap)
{
    makeGraphicsPerformWith("setLineCap:", cap);
}

void Group::setLineArrow(int arrow)
{
    makeGraphicsPerformWith("setLineArrow:", arrow);
}

void Group::setLineJoin(int join)
{
    makeGraphicsPerformWith("setLineJoin:", join);
}

void Group::changeFont(Object* sender)
{
    // Wrapping the sender as an object pointer is what lets makeGraphicsPerformWith send this as
    // an action; a null sender still goes out, as an action without one.
    makeGraphicsPerformWith("changeFont:", borrowed(sender));
}

void Group::changeFlat(const float* flat)
{
    if (flat)
        makeGraphicsPerformWith("changeFlat:", *flat);
    dropCache();
}

void Group::changeMiterLimit(const float* limit)
{
    if (limit)
        makeGraphicsPerformWith("changeMiterLimit:", *limit);
    dropCache();
}

void Group::patternWillBeRemoved(const QString& name)
{
    makeGraphicsPerformWith("patternWillBeRemoved:", name);
}

void Group::takeEffectsFrom(const Graphic* other)
{
    for (const auto& c : components_)
        c->takeEffectsFrom(other);
    dropCache();
}

void Group::lockGraphic()
{
    // The calls on the components are virtual, so a nested group passes the lock on in turn and
    // the whole tree is reached. The four methods after this one work alike.
    Graphic::lockGraphic();
    for (const auto& c : components_)
        c->lockGraphic();
}

void Group::unlockGraphic()
{
    Graphic::unlockGraphic();
    for (const auto& c : components_)
        c->unlockGraphic();
}

void Group::setLayerNumber(int number)
{
    Graphic::setLayerNumber(number);
    for (const auto& c : components_)
        c->setLayerNumber(number);
}

void Group::setIsSavingTiff(bool saving)
{
    Graphic::setIsSavingTiff(saving);
    for (const auto& c : components_)
        c->setIsSavingTiff(saving);
}

void Group::resetIdentifier()
{
    Graphic::resetIdentifier();
    for (const auto& c : components_)
        c->resetIdentifier();
}

void Group::readInByView(GraphicView* view)
{
    for (const auto& c : components_)
        c->readInByView(view);
}

void Group::reviveLink(Object* manager)
{
    for (const auto& c : components_)
        c->reviveLink(manager);
}

void Group::wasAddedTo(GraphicView* view)
{
    for (const auto& c : components_)
        c->wasAddedTo(view);
}

void Group::wasRemovedFrom(GraphicView* view)
{
    for (const auto& c : components_)
        c->wasRemovedFrom(view);
    dropCache();
}

bool Group::useCacheWithDepth(int depth)
{
    // Whether a component took the value is ignored. Nested groups take it through the setter
    // registered at the top of the file and pass it on.
    for (const auto& c : components_)
        setAttribute(*c, "useCacheWithDepth:", depth);
    return true;
}

void Group::freeCache()
{
    for (const auto& c : components_)
        c->freeCache();
    dropCache();
}

void Group::readLinkFromPasteboardUsingManagerUseNewIdentifier(Object* pasteboard, Object* manager,
    bool useNewIdentifier)
{
    // A nested group always says it might be linked, so the call reaches it and it then asks its
    // own components.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it)
        if ((*it)->mightBeLinked())
            (*it)->readLinkFromPasteboardUsingManagerUseNewIdentifier(pasteboard, manager, useNewIdentifier);
}

void Group::disposeOfPointers()
{
    for (const auto& c : components_)
        c->disposeOfPointers();
    // A fresh copy holds no picture of its own; whatever the field holds
    // is not the copy's to keep.
    dropCache();
}

void Group::translateGraphics()
{
    dropCache();
    const Point delta(-bounds().origin.x, -bounds().origin.y);
    // An inner group must convert before it is moved, while its origin is still in page
    // coordinates. With the outer origin at x 100, an inner group at 130 and its component at 135,
    // the component becomes 5 and then the inner group 30. Moving first would take only 30 from
    // the component and leave it at 105.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        if (auto* inner = dynamic_cast<Group*>(it->get()))
            inner->translateGraphics();
        (*it)->moveBy(&delta);
    }
}

void Group::recalcOuterBounds()
{
    // Callers that change the frame and then call this need not drop the picture themselves.
    Graphic::recalcOuterBounds();
    dropCache();
}

// ----- Text, paths, replacement, copies ------------------------------------------------------

void Group::writeASCIIToData(QByteArray& data)
{
    // A nested group reports text and has the export role too, so its components' texts are
    // appended at its place in the order.
    for (const auto& c : components_)
        if (c->hasText())
            if (auto* text = dynamic_cast<TextExportRole*>(c.get()))
                text->writeASCIIToData(data);
}

void Group::writeRTFToData(QByteArray& data)
{
    for (const auto& c : components_)
        if (c->hasText())
            if (auto* text = dynamic_cast<TextExportRole*>(c.get()))
                text->writeRTFToData(data);
}

void Group::drawPath()
{
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) {
        Graphic& c = **it;
        // Each component's transform is undone before the next one is drawn, so placements do not
        // add up. The group's own transform is not applied here.
        c.doTransforms(0);
        c.drawPath();
        c.inverseTransforms(0);
    }
}

void Group::drawPathAndStroke()
{
    drawPath();
}

std::shared_ptr<Graphic> Group::replaceWithImage()
{
    // Counting down keeps the index valid: an erase at i shifts only entries that were already
    // handled.
    for (std::size_t i = components_.size(); i-- > 0;) {
        // This copy keeps the old component alive after its slot is erased or overwritten.
        const std::shared_ptr<Graphic> old = components_[i];
        std::shared_ptr<Graphic> replacement = old->replaceWithImage();
        if (replacement == old)
            continue;
        if (old->group() == this)
            old->setGroup(nullptr);
        if (!replacement) {
            components_.erase(components_.begin() + std::ptrdiff_t(i));
            continue;
        }
        // The newcomer is a member like the others.
        replacement->setCacheable(false);
        replacement->setGroup(this);
        components_[i] = std::move(replacement);
    }
    // The answer is null when no shared pointer owns this group.
    return std::static_pointer_cast<Graphic>(weak_from_this().lock());
}

std::shared_ptr<Graphic> Group::deepCopy() const
{
    // The archive copy holds a copy of every component, read back as each
    // component's own deep copy would be (the archive is what a deep copy
    // is), each naming the copy as its group.
    auto copy = std::dynamic_pointer_cast<Group>(Graphic::deepCopy());
    if (!copy)
        return nullptr;
    copy->disposeOfPointers();
    return copy;
}

// ----- Archive -------------------------------------------------------------------------------

void Group::encodeWithCoder(Archiver& coder) const
{
    Graphic::encodeWithCoder(coder);
    // The order of the values from here on is the format: initWithCoder reads the components, the
    // caching flag, lastRect and the text flag in the same sequence, so a change here needs a
    // matching one there.
    auto array = std::make_shared<ArrayObject>(std::vector<ObjectPtr>(components_.begin(), components_.end()));
    coder.encodeObject(array);
    coder.encodeValuesOfObjCTypes("c", char(dontCache_ ? 1 : 0));
    coder.encodeRect(lastRect_);
    coder.encodeValuesOfObjCTypes("c", char(hasTextGraphic_ ? 1 : 0));
}

namespace {

[[noreturn]] void refuseGroup(const Unarchiver& coder, ArchiveErrorKind kind, const std::string& why)
{
    throw ArchiveError(kind, "group: " + why + " (at byte " + std::to_string(coder.offset()) + ")",
        coder.offset());
}

// The components as graphics; refused when one is none or no graphic, or
// when the tree below them holds the group itself or one graphic twice (a
// damaged archive can say so; drawing or counting it would never end).
GraphicList componentsFrom(const Unarchiver& coder, const Group* self, const ObjectPtr& collection)
{
    if (collection && !std::dynamic_pointer_cast<ArrayObject>(collection))
        refuseGroup(coder, ArchiveErrorKind::UnexpectedClass, "components of class " + collection->className());
    GraphicList list;
    for (const ObjectPtr& element : ArrayObject::elementsOf(collection)) {
        auto graphic = std::dynamic_pointer_cast<Graphic>(element);
        if (!graphic)
            refuseGroup(coder, ArchiveErrorKind::UnexpectedClass,
                element ? "component of class " + element->className() : std::string("component is nil"));
        list.push_back(std::move(graphic));
    }
    // The check covers the whole tree, so one shape shared by two different nested groups is
    // refused as well as one listed twice side by side.
    std::unordered_set<const Graphic*> seen;
    std::vector<const Graphic*> todo;
    for (const auto& g : list)
        todo.push_back(g.get());
    while (!todo.empty()) {
        const Graphic* g = todo.back();
        todo.pop_back();
        // A group receives its components only at the end of initWithCoder. A nested group that
        // refers back to one still being read therefore sees it empty, and the loop shows when the
        // outer group makes this check.
        if (g == self)
            refuseGroup(coder, ArchiveErrorKind::Malformed, "the group contains itself");
        if (!seen.insert(g).second)
            refuseGroup(coder, ArchiveErrorKind::Malformed, "a graphic is in the group twice");
        if (const auto* group = dynamic_cast<const Group*>(g))
            for (const auto& c : group->subGraphics())
                todo.push_back(c.get());
    }
    return list;
}

} // namespace

void Group::initWithCoder(Unarchiver& coder)
{
    Graphic::initWithCoder(coder);
    // An archive that names no version for the class is read as version 0, the oldest layout.
    const int v = coder.versionForClassName("Group").value_or(0);

    // Up to version 399 this is a legacy list; elementsOf reads either.
    const ObjectPtr collection = coder.decodeObject();
    GraphicList list = componentsFrom(coder, this, collection);

    // These versions store nothing after the components, so the text flag is worked out from the
    // list, and lastRect_ takes the frame so that no scaling is pending.
    if (v <= 3) {
        hasTextGraphic_ = checkForTextGraphic(list);
        lastRect_ = bounds_;
        dontCache_ = false;
    } else {
        char dontCache = 0;
        char hasText = 0;
        coder.decodeValuesOfObjCTypes("c", dontCache);
        lastRect_ = coder.decodeRect();
        coder.decodeValuesOfObjCTypes("c", hasText);
        dontCache_ = dontCache != 0;
        hasTextGraphic_ = hasText != 0;
        bool damaged = false;
        lastRect_ = finiteRect(lastRect_, damaged);
        // The members are scaled from their frame into the group's: frames
        // too far apart are damage, and the members' own bounds are their
        // frame again.
        bool outOfScale = false;
        // Only the flag is wanted from this first call. The size is corrected further down, once
        // lastRect_ may have been rebuilt from the members.
        frameWithinScale(bounds_.size, lastRect_.size, outOfScale);
        // An empty list has no bounds to rebuild from, so lastRect_ then stays as it was read.
        if (outOfScale && !list.empty()) {
            lastRect_ = list.front()->bounds();
            for (const auto& member : list)
                lastRect_ = unionRect(lastRect_, member->bounds());
        }
        bounds_.size = frameWithinScale(bounds_.size, lastRect_.size, outOfScale);
        damaged = damaged || outOfScale;
        if (damaged) {
            reportDamagedGeometry(*this);
            // The frame's size may have been corrected above, so the outer bounds must be worked
            // out again.
            recalcOuterBounds();
        }
    }

    // The components are taken over only after everything has been read and checked. If an error
    // is thrown earlier, this group holds no components and none of them names it.
    components_ = std::move(list);
    for (const auto& c : components_) {
        c->setCacheable(false);
        c->setGroup(this);
    }
}

} // namespace moldra
