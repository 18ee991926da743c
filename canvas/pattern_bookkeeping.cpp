#include "canvas/pattern_bookkeeping.h"

#include "canvas/graphic_view.h"
#include "effects/pattern.h"

#include "platform/ps_context.h"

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

} // namespace moldra
