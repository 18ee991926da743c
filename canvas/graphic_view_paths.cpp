// GraphicViewKestrin: the commands that edit point paths, their menu
// validation, and the animation that keeps loosening the selected paths.
//
// Each command is one undo step: the point commands record each path's
// points (canvas/points_changes.h), joining, splitting and making splines
// record the graphics replaced and made (canvas/many_to_one_change.h,
// canvas/one_to_many_change.h).

#include "canvas/graphic_view_kestrin.h"
#include "canvas/graphic_view_selection.h"

#include "canvas/many_to_one_change.h"
#include "canvas/one_to_many_change.h"
#include "canvas/points_changes.h"

#include "effects/mbezier.h"
#include "effects/mpoly_bez.h"
#include "effects/paint_brush.h"
#include "effects/path_text.h"
#include "effects/ty_graphic.h"

#include "platform/event_pump.h"
#include "platform/alert.h"
#include "platform/menu_item.h"
#include "platform/string_table.h"

#include <algorithm>

namespace moldra {

namespace {

// The test for an empty list is needed because std::all_of is true for one, which would enable
// commands with nothing selected. Subclasses of T count as T.
template <class T>
bool allOfKind(const GraphicList& list)
{
    return !list.empty()
        && std::all_of(list.begin(), list.end(), [](const GraphicPtr& g) { return dynamic_cast<T*>(g.get()); });
}

bool canMakeSplineOf(const Graphic& g)
{
    // An MBezier, or a subclass of it, already has the form that makeSpline produces, so it is
    // excluded.
    return dynamic_cast<const MetaGraphic*>(&g) && !dynamic_cast<const MBezier*>(&g);
}

MPoly* onlySelectedPath(const GraphicList& slist)
{
    // Null for no selection, several graphics or another kind of graphic. The pointer is borrowed
    // from the list and is valid while the list or another owner holds the graphic.
    return slist.size() == 1 ? dynamic_cast<MPoly*>(slist.front().get()) : nullptr;
}

// Tells the user why the command did nothing.
void refuse(const char* command, const char* why)
{
    const QString table = QStringLiteral("kestrinLib");
    // The English texts themselves are the lookup keys in the string table, and they are read as
    // Latin-1, so callers must pass Latin-1 literals.
    auto text = [&table](const char* key) { return localizedString(table, QString::fromLatin1(key)); };
    runAlert(text(command), text(why), text("OK"));
}

} // namespace

void GraphicViewKestrin::registerPathCommands(ClassInfo& info)
{
    // The names registered here are the ones validatePathCommand compares against; a command
    // renamed in one place has to be renamed in the other.
    info.addAction("joinPaths:", actionOf(&GraphicViewKestrin::joinPaths));
    info.addAction("tighten:", actionOf(&GraphicViewKestrin::tighten));
    info.addAction("loosen:", actionOf(&GraphicViewKestrin::loosen));
    info.addAction("collapse:", actionOf(&GraphicViewKestrin::collapse));
    info.addAction("animate:", actionOf(&GraphicViewKestrin::animate));
    info.addAction("addPoint:", actionOf(&GraphicViewKestrin::addPoint));
    info.addAction("deletePoint:", actionOf(&GraphicViewKestrin::deletePoint));
    info.addAction("reversePath:", actionOf(&GraphicViewKestrin::reversePath));
    info.addAction("splitPath:", actionOf(&GraphicViewKestrin::splitPath));
    info.addAction("makeSpline:", actionOf(&GraphicViewKestrin::makeSpline));
    info.addAction("makeOutline:", actionOf(&GraphicViewKestrin::makeOutline));
    info.addAction("bindText:", actionOf(&GraphicViewKestrin::bindText));
}

// ----- Validation ---------------------------------------------------------------------------

bool GraphicViewKestrin::canMakeSpline() const
{
    // One graphic that cannot be converted rules out the whole selection. makeSpline uses this
    // same test as its guard, so menu and command agree.
    return !slist_.empty()
        && std::all_of(slist_.begin(), slist_.end(), [](const GraphicPtr& g) { return canMakeSplineOf(*g); });
}

// The empty optional means that the item is not a path command and leaves the decision to the
// caller; false means that it is one and is disabled now.
std::optional<bool> GraphicViewKestrin::validatePathCommand(const MenuItem& item) const
{
    const std::string& action = item.action();
    if (action == "joinPaths:")
        return slist_.size() == 2 && allOfKind<MPoly>(slist_);
    if (action == "addPoint:") {
        const MPoly* path = onlySelectedPath(slist_);
        return path && path->canAddPoint();
    }
    if (action == "deletePoint:") {
        const MPoly* path = onlySelectedPath(slist_);
        return path && path->canDeletePoint();
    }
    if (action == "splitPath:") {
        const MPoly* path = onlySelectedPath(slist_);
        return path && path->canBeSplit();
    }
    if (action == "makeSpline:")
        return canMakeSpline();
    if (action == "makeOutline:")
        return slist_.size() == 1 && dynamic_cast<const TYGraphic*>(slist_.front().get());
    if (action == "bindText:")
        return canBind(slist_);
    if (action == "reversePath:")
        return allOfKind<MPoly>(slist_);
    if (action == "tighten:" || action == "loosen:" || action == "animate:" || action == "collapse:")
        return allOfKind<MBezier>(slist_);
    return std::nullopt;
}

// ----- Join ------------------------------------------------------------------------------------

void GraphicViewKestrin::joinPaths(Object* sender)
{
    // The command repeats the menu's condition because it can be reached without the menu having
    // been validated.
    if (slist_.size() != 2 || !allOfKind<MPoly>(slist_))
        return;
    // These copies keep both paths alive while they are erased from the page's lists below.
    const GraphicPtr first = slist_[0], second = slist_[1];
    // A text set along either path runs along the joined one; two texts
    // would leave one behind.
    const auto* firstText = dynamic_cast<const PathText*>(first.get());
    const auto* secondText = dynamic_cast<const PathText*>(second.get());
    if (firstText && secondText) {
        refuse("Join Paths", "Two paths that both carry text cannot be joined: one text would be lost.");
        return;
    }
    // A joined path has one line width: a brush stroke's would be lost.
    if (dynamic_cast<const PaintBrush*>(first.get()) || dynamic_cast<const PaintBrush*>(second.get())) {
        refuse("Join Paths",
            "A brush stroke cannot be joined: its changing width would be lost. Make Spline turns it into its "
            "outline, which can be joined.");
        return;
    }
    // Null when neither path carries text, which then selects the plain joined path.
    const PathText* carried = firstText ? firstText : secondText;
    const auto change = std::make_shared<JoinPathsChange>(this);
    change->startChangeIn(this);
    // PathText is a kind of MPolyBez, so the joining and the list handling below are the same for
    // both.
    std::shared_ptr<MPolyBez> joined = carried ? std::make_shared<PathText>() : std::make_shared<MPolyBez>();
    // The page has not been touched yet, so a failed join only has to disable its change and end
    // it.
    if (!joined->initFromFirstSecond(static_cast<MPoly&>(*first), static_cast<MPoly&>(*second))) {
        change->disable();
        change->endChange();
        return;
    }
    // The text is handed over after the path has been joined and before the bounds are taken, so
    // that the redrawn area also covers the text.
    if (carried)
        carried->giveTextTo(static_cast<PathText&>(*joined));
    change->noteGraphic(joined);
    Rect area = joined->extendedBounds();
    // The braces hold their own references, so erasing from the lists cannot destroy a graphic in
    // the middle of its turn. The area grows to cover both old paths as well as the new one, or
    // remains of them would stay on screen.
    for (const GraphicPtr& g : { second, first }) {
        area = unionRect(area, g->extendedBounds());
        std::erase(glist_, g);
        std::erase(slist_, g);
        g->deselect();
        g->wasRemovedFrom(this);
    }
    selection().deselectSlist(nullptr);
    joined->select();
    glist_.insert(glist_.begin(), joined);
    slist_ = { joined };
    joined->wasAddedTo(this);
    selection().setGroupInSlist(false);
    cache(area);
    // A call the page makes with itself as the sender does not flush, leaving that to the calling
    // code.
    if (sender != this)
        flushWindow();
    change->endChange();
    updateInspector();
}

// ----- Commands on each selected path -------------------------------------------------------------

void GraphicViewKestrin::changeEachSelected(const std::shared_ptr<Change>& change, const GraphicMessage& message)
{
    // The change starts before any points are edited, while the old points are still there to be
    // recorded.
    change->startChangeIn(this);
    const GraphicList paths = slist_;
    // The bounds from before the edit cannot be had afterwards, and mendPointEdits needs them
    // along with the edited paths.
    const std::vector<Rect> before = extendedBoundsOf(paths);
    for (const GraphicPtr& g : paths) {
        // What an earlier edit noted is dropped first, so the change area a path reports belongs
        // to this message.
        if (auto* path = dynamic_cast<MPoly*>(g.get()))
            path->forgetPointsChangeArea();
        message(*g);
    }
    mendPointEdits(*this, paths, before);
    flushWindow();
    change->endChange();
}

void GraphicViewKestrin::tighten(Object*)
{
    // The guard comes before the change is created, so an unsuitable selection leaves nothing in
    // the undo history.
    if (allOfKind<MBezier>(slist_))
        changeEachSelected(std::make_shared<TightenPointsChange>(this), [](Graphic& g) { g.tighten(); });
}

void GraphicViewKestrin::loosen(Object*)
{
    if (allOfKind<MBezier>(slist_))
        changeEachSelected(std::make_shared<LoosenPointsChange>(this), [](Graphic& g) { g.loosen(); });
}

void GraphicViewKestrin::collapse(Object*)
{
    if (allOfKind<MBezier>(slist_))
        changeEachSelected(std::make_shared<CollapsePointsChange>(this), [](Graphic& g) { g.collapse(); });
}

void GraphicViewKestrin::reversePath(Object*)
{
    // Reversing is open to every MPoly, where tightening, loosening and collapsing ask for an
    // MBezier.
    if (!allOfKind<MPoly>(slist_))
        return;
    changeEachSelected(std::make_shared<ReversePathChange>(this), [](Graphic& g) {
        if (auto* path = dynamic_cast<MPoly*>(&g))
            path->reversePath();
    });
}

void GraphicViewKestrin::animate(Object*)
{
    if (!allOfKind<MBezier>(slist_))
        return;
    // One change spans the whole loop, so a single undo takes back the animation however many
    // rounds it ran.
    const auto change = std::make_shared<LoosenPointsChange>(this);
    change->startChangeIn(this);
    EventPump& pump = EventPump::shared();
    for (;;) {
        // A look without waiting; the press that ends the animation is
        // used up.
        const Event e = pump.nextEventMatchingMask(LeftMouseDownMask | KeyDownMask, 0);
        // A left press or a key ends the loop. An empty selection ends it too, since there would
        // be nothing left to loosen.
        if (e || slist_.empty())
            break;
        graphicsPerformAndDraw([](Graphic& g) { g.loosen(); }, true);
        // Flushing in each round is what makes the single steps visible; otherwise only the final
        // shape would appear.
        flushWindow();
    }
    flushWindow();
    change->endChange();
}

// ----- One path's points ------------------------------------------------------------------------------

void GraphicViewKestrin::addPoint(Object*)
{
    MPoly* path = onlySelectedPath(slist_);
    // changeEachSelected sends the message to the whole selection, which here is the one path.
    // That onlySelectedPath found an MPoly is also what makes the static_cast valid.
    if (path && path->canAddPoint())
        changeEachSelected(std::make_shared<AddPointChange>(this), [](Graphic& g) { static_cast<MPoly&>(g).addPoint(); });
}

void GraphicViewKestrin::deletePoint(Object*)
{
    if (onlySelectedPath(slist_))
        changeEachSelected(
            std::make_shared<DeletePointChange>(this), [](Graphic& g) { static_cast<MPoly&>(g).deletePoint(); });
}

// ----- Split and make spline ----------------------------------------------------------------------------

void GraphicViewKestrin::splitPath(Object*)
{
    MPoly* path = onlySelectedPath(slist_);
    if (!path || !path->canBeSplit())
        return;
    // This reference keeps the path alive after it leaves the page's lists; `path` is only a
    // borrowed pointer to the same object.
    const GraphicPtr source = slist_.front();
    const auto change = std::make_shared<SplitPathChange>(this);
    change->startChangeIn(this);
    MPoly::GraphicList pieces;
    if (path->splitIntoList(pieces) && pieces.size() == 2) {
        // The pieces stand where the path stood, the second selected.
        const auto at = std::find(glist_.begin(), glist_.end(), source);
        // The index is taken before the path is erased, because erasing it invalidates the
        // iterator.
        const std::size_t place = std::size_t(at - glist_.begin());
        // The area takes in the source and both pieces, measured while the source is still on the
        // page.
        const Rect area = unionRect(source->extendedBounds(),
            unionRect(pieces[0]->extendedBounds(), pieces[1]->extendedBounds()));
        change->noteComponents(pieces);
        std::erase(glist_, source);
        source->wasRemovedFrom(this);
        selection().deselectSlist(nullptr);
        pieces[0]->deselect();
        pieces[1]->select();
        // Inserting the pieces in reverse at the same index leaves them in order. With A, P, B the
        // place is 1; erasing P gives A, B, then the second piece goes in at 1 and the first at 1
        // before it: A, first, second, B.
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
            glist_.insert(glist_.begin() + std::ptrdiff_t(std::min(place, glist_.size())), *it);
            (*it)->wasAddedTo(this);
        }
        // slist_ is not assigned here: the selection is gathered again from the selected state
        // just given to the pieces.
        getSelection();
        selection().resetGroupInSlist();
        cache(area);
        flushWindow();
        updateInspector();
    }
    change->endChange();
}

// Graphics are replaced one by one, and what was replaced and made is noted along the way. The
// selection is in flux during the loop and is rebuilt after it.
void GraphicViewKestrin::makeSpline(Object*)
{
    if (!canMakeSpline())
        return;
    // The loop changes slist_, so it walks a copy, which also keeps the replaced graphics alive.
    const GraphicList list = slist_;
    const auto change = std::make_shared<MakeSplineChange>(this);
    change->startChangeIn(this);
    Rect area;
    // Until this is set, `area` holds an empty default rectangle, which must not enter a union. It
    // also decides at the end whether there is a step to record.
    bool any = false;
    // New splines go in at the front, so walking from the back keeps their relative order: A, B
    // become B' first and then A' ahead of it.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const GraphicPtr& g = *it;
        // Text turns into many outlines instead of one spline, and replaceByOutlines does its own
        // list handling, so this branch notes the result and moves on.
        if (auto text = std::dynamic_pointer_cast<TYGraphic>(g)) {
            const Rect before = text->extendedBounds();
            const GraphicList outlines = replaceByOutlines(text);
            if (outlines.empty())
                continue;
            const Rect here = unionRect(before, getBBoxOfArray(outlines));
            area = any ? unionRect(area, here) : here;
            any = true;
            change->noteReplaced(g);
            change->noteComponents(outlines);
            continue;
        }
        auto spline = std::make_shared<MBezier>();
        // A graphic that has no spline form stays on the page as it is, and the others go on being
        // converted.
        if (!spline->initFromGraphic(g.get()))
            continue;
        const Rect here = unionRect(g->extendedBounds(), spline->extendedBounds());
        area = any ? unionRect(area, here) : here;
        any = true;
        std::erase(glist_, g);
        std::erase(slist_, g);
        g->deselect();
        g->wasRemovedFrom(this);
        selection().deselectSlist(nullptr);
        spline->select();
        glist_.insert(glist_.begin(), spline);
        // Each round leaves just its own spline in slist_; the earlier ones are selected again
        // after the loop.
        slist_ = { spline };
        spline->wasAddedTo(this);
        change->noteReplaced(g);
        change->noteComponents({ spline });
    }
    // Every spline made stays selected, with what had no spline form.
    for (const GraphicPtr& g : list)
        if (std::find(glist_.begin(), glist_.end(), g) != glist_.end())
            g->select();
    // The earlier splines were deselected by later rounds, so they are selected again from the
    // change's own record before getSelection collects them.
    for (const GraphicPtr& g : change->madeGraphics())
        g->select();
    getSelection();
    selection().resetGroupInSlist();
    // The splines were noted from back to front, so the record is put into the page's order before
    // the change ends.
    change->orderMadeAsIn(glist_);
    if (!any)
        change->disable();
    change->endChange();
    if (any)
        cache(area);
    flushWindow();
    updateInspector();
}

// ----- Outlines of Super Text ---------------------------------------------------------------------------

void GraphicViewKestrin::putBiggestLast(GraphicList& list)
{
    if (list.size() < 2)
        return;
    // Paths are compared by the rectangle of their end points and not by their bounds, which
    // processAddList uses for its containment test as well.
    auto endPoints = [](const GraphicPtr& g) {
        const auto* path = dynamic_cast<const MBezier*>(g.get());
        return path ? path->getEndPointsRect() : g->bounds();
    };
    // The search starts from the last shape, so when no other is larger the list stays as it is.
    std::size_t biggest = list.size() - 1;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const Rect a = endPoints(list[i]), b = endPoints(list[biggest]);
        // Both sides must be strictly larger: 10 by 30 does not displace 20 by 20. With 5x5,
        // 20x20, 8x8 the middle one wins over the last, and the result is 5x5, 8x8, 20x20.
        if (a.size.width > b.size.width && a.size.height > b.size.height)
            biggest = i;
    }
    if (biggest != list.size() - 1) {
        // A reference of its own keeps the shape alive while its place in the list is erased. The
        // other shapes keep their order.
        GraphicPtr moved = list[biggest];
        list.erase(list.begin() + std::ptrdiff_t(biggest));
        list.push_back(std::move(moved));
    }
}

// Works on the shapes of one character. The biggest goes to the end of the list, behind the rest,
// and shapes lying inside it are coloured white, so the inside of an "o" looks open although it is
// a separate graphic.
void GraphicViewKestrin::processAddList(GraphicList& list)
{
    if (list.size() < 2)
        return;
    putBiggestLast(list);
    const auto* outer = dynamic_cast<const MBezier*>(list.back().get());
    if (!outer)
        return;
    const Rect box = outer->getEndPointsRect();
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        const auto* inner = dynamic_cast<const MBezier*>(list[i].get());
        // A shape that is not wholly inside the biggest one keeps its look, as the dot of an "i"
        // does beside its stem.
        if (!inner || !containsRect(box, inner->getEndPointsRect()))
            continue;
        list[i]->changeUseFill(false);
        list[i]->changeColor(Color::white());
        list[i]->changeFillIfNeeded(true);
    }
}

// The caller must have started a change and must note the result in it. An empty result has two
// meanings: null or empty text was left in place, while text without visible outlines, such as
// blanks, has been taken off the page.
GraphicList GraphicViewKestrin::replaceByOutlines(const std::shared_ptr<TYGraphic>& text)
{
    if (!text || text->isEmpty())
        return {};
    selection().deselectSlist(nullptr);
    GraphicList made;
    for (GraphicList& shapes : text->outlinesOfCharacters(serverPool())) {
        processAddList(shapes);
        // Going from the last shape to the first puts the biggest in before the shapes that lie on
        // it.
        for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
            (*it)->getReadyToDisplay();
            // Nothing is drawn per shape; the callers redraw the whole area once.
            insertGraphicNoDraw(*it);
            (*it)->wasAddedTo(this);
        }
        // Later characters go ahead of earlier ones: for "Hi" the list holds the shapes of "i" and
        // then those of "H".
        made.insert(made.begin(), shapes.begin(), shapes.end());
    }
    std::erase(glist_, std::static_pointer_cast<Graphic>(text));
    std::erase(slist_, std::static_pointer_cast<Graphic>(text));
    text->deselect();
    // The text is still valid here because the caller holds a reference to it, although both lists
    // have let it go.
    text->wasRemovedFrom(this);
    return made;
}

void GraphicViewKestrin::makeOutline(Object*)
{
    if (slist_.size() != 1)
        return;
    auto text = std::dynamic_pointer_cast<TYGraphic>(slist_.front());
    if (!text)
        return;
    const auto change = std::make_shared<MakeOutlineChange>(this);
    change->startChangeIn(this);
    // Measured before the text is replaced, since the place it occupied has to be redrawn too.
    const Rect before = text->extendedBounds();
    const GraphicList outlines = replaceByOutlines(text);
    // Both tests are needed. Text made of blanks gives no outlines but has been removed from the
    // page, and that removal must stay recorded; empty text was not touched, so its change is
    // disabled.
    if (outlines.empty() && text->isEmpty()) {
        change->disable();
        change->endChange();
        return;
    }
    change->noteReplaced(text);
    change->noteComponents(outlines);
    change->orderMadeAsIn(glist_);
    getSelection();
    selection().resetGroupInSlist();
    change->endChange();
    // Without outlines there is nothing to unite with, and the place of the old text alone is
    // redrawn.
    cache(outlines.empty() ? before : unionRect(before, getBBoxOfArray(outlines)));
    flushWindow();
    updateInspector();
}

// ----- Text on a path ----------------------------------------------------------------------------------

bool GraphicViewKestrin::canBind(const GraphicList& slist)
{
    if (slist.size() != 2)
        return false;
    // The pointer argument supplies a type through decltype and is not dereferenced, which is why
    // the two null pointers below can be passed.
    auto is = [&slist](auto* kind, std::size_t i) {
        return dynamic_cast<decltype(kind)>(slist[i].get()) != nullptr;
    };
    const TYGraphic* text = nullptr;
    const MBezier* path = nullptr;
    // The order of selection does not matter: text then path and path then text are both accepted.
    return (is(text, 0) && is(path, 1)) || (is(path, 0) && is(text, 1));
}

void GraphicViewKestrin::bindText(Object* sender)
{
    if (!canBind(slist_))
        return;
    // canBind has established that one of the two is the text and the other the path, so this one
    // test settles both indexes and the static casts that follow.
    const bool textFirst = dynamic_cast<TYGraphic*>(slist_[0].get());
    const auto superText = std::static_pointer_cast<TYGraphic>(slist_[textFirst ? 0 : 1]);
    const auto path = std::static_pointer_cast<MBezier>(slist_[textFirst ? 1 : 0]);
    // Checked before the change starts, so refusing leaves the page and the undo history as they
    // were.
    if (!PathText::eightBitFormOf(*superText)) {
        refuse("Bind Text", "The text holds characters that cannot be set on a path.");
        return;
    }
    const auto change = std::make_shared<BindTextChange>(this);
    change->startChangeIn(this);
    // Taken while slist_ still holds the text and the path, whose old places must be redrawn.
    const Rect box = getBBoxOfArray(slist_);
    auto bound = std::make_shared<PathText>();
    // The new graphic is built from the two originals before they are removed from the page.
    bound->initFromTextAndPath(*superText, *path);
    // The loop erases from glist_ and leaves slist_ itself alone, so its iterators stay valid;
    // slist_ is replaced as a whole afterwards.
    for (auto it = slist_.rbegin(); it != slist_.rend(); ++it) {
        std::erase(glist_, *it);
        (*it)->deselect();
        (*it)->wasRemovedFrom(this);
    }
    change->noteGraphic(bound);
    bound->select();
    glist_.insert(glist_.begin(), bound);
    slist_ = { bound };
    bound->wasAddedTo(this);
    selection().setGroupInSlist(true);
    cache(unionRect(box, bound->extendedBounds()));
    if (sender != this)
        flushWindow();
    updateInspector();
    change->endChange();
}

} // namespace moldra
