#include "canvas/pattern_bookkeeping.h"

#include "canvas/effect_transfer_changes.h"
#include "canvas/graphic_view.h"
#include "effects/pattern.h"
#include "framework/app_kestrin.h"
#include "framework/document_kestrin.h"
#include "graphics/group.h"

#include "platform/ps_context.h"
#include "platform/window.h"

#include <algorithm>

namespace moldra {

void definePatternsInCurrentContext(const std::vector<std::shared_ptr<Pattern>>& patterns)
{
    // Each defines itself (and the patterns its tile uses, first) where the
    // context lacks it; the drawing later finds them defined.
    if (!PSContext::current())
        return;
    for (std::size_t i = patterns.size(); i-- > 0;)
        if (patterns[i])
            patterns[i]->define();
}

GraphicList graphicsWithPatternsRegistered(const GraphicsListContents& contents)
{
    std::vector<std::shared_ptr<Pattern>> patterns;
    for (const ObjectPtr& object : contents.patterns)
        if (auto pattern = std::dynamic_pointer_cast<Pattern>(object))
            patterns.push_back(std::move(pattern));
    if (!patterns.empty())
        GraphicView::checkAndLoadPatterns(patterns);
    return contents.graphics;
}

namespace {

// Whether the graphic, or a member at any depth, names the pattern (used
// or kept for when the pattern is switched on again).
bool namesPattern(const Graphic& graphic, const QString& name)
{
    if (const auto* group = dynamic_cast<const Group*>(&graphic)) {
        const GraphicList& members = group->subGraphics();
        return std::any_of(members.begin(), members.end(),
            [&](const GraphicPtr& member) { return member && namesPattern(*member, name); });
    }
    return graphic.patternName() == name;
}

// The undo list of the page's document: its window's, or, for a page not
// on show, that of the open document whose pages hold it.
ChangeManager* undoListOfPage(GraphicView& page)
{
    if (Window* window = page.window())
        if (auto* list = dynamic_cast<ChangeManager*>(window->delegate()))
            return list;
    AppKestrin* app = AppKestrin::shared();
    if (!app)
        return nullptr;
    for (Window* window : app->windows()) {
        auto* document = dynamic_cast<DocumentKestrin*>(documentInWindow(window));
        const std::vector<ObjectPtr>* pages = document ? document->pageList() : nullptr;
        if (pages && std::any_of(pages->begin(), pages->end(), [&](const ObjectPtr& p) { return p.get() == &page; }))
            return document;
    }
    return nullptr;
}

} // namespace

bool GraphicView::okToDeletePatternNamed(const QString& name)
{
    // Every graphic hears of it; those that name the pattern (members of
    // groups included) switch to the default pattern as one "Pattern" step
    // of their document, so the user's graphics change only as an edit
    // they can undo.
    GraphicList naming;
    for (const GraphicPtr& graphic : glist_)
        if (graphic && namesPattern(*graphic, name))
            naming.push_back(graphic);
    std::shared_ptr<PatternChange> change;
    if (!naming.empty()) {
        change = std::make_shared<PatternChange>(this, naming);
        change->startChangeInList(undoListOfPage(*this));
    }
    // A copy: a graphic may change the list while it hears of the removal.
    const GraphicList graphics = glist_;
    for (std::size_t i = graphics.size(); i-- > 0;)
        if (graphics[i])
            graphics[i]->patternWillBeRemoved(name);
    if (change) {
        change->endChange();
        cleanUpDirt(nullptr);
    }
    return true;
}

} // namespace moldra
