// GraphicViewTyphra: converting the selected text graphics between
// paragraph text and Super Text, as one undo step.

#include "canvas/graphic_view_typhra.h"

#include "canvas/convert_text_change.h"

#include "effects/ty_graphic.h"

#include "graphics/text_graphic.h"

namespace moldra {

void GraphicViewTyphra::convertTextType(Object*)
{
    const GraphicList selection = slist_;
    GraphicList converted, made;
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
        const GraphicPtr& g = *it;
        if (const auto* superText = dynamic_cast<const TYGraphic*>(g.get())) {
            // The top edge stays where it was; the text gets room round it.
            auto text = std::make_shared<TextGraphic>();
            text->init();
            const Font font = superText->font();
            text->setTextFont(superText->stringValue(), font.isValid() ? &font : nullptr);
            const Rect b = superText->bounds();
            text->setBounds(Rect(b.origin.x, b.origin.y - 24, b.size.width + 24, b.size.height + 24));
            converted.push_back(g);
            made.push_back(text);
        } else if (const auto* paragraph = dynamic_cast<const TextGraphic*>(g.get())) {
            auto text = std::make_shared<TYGraphic>();
            text->init();
            text->setStringValue(paragraph->stringValue());
            if (const Font font = paragraph->font(); font.isValid())
                text->setFont(font);
            text->getDrawRectFromScratch();
            text->getReadyToDisplay();
            const Rect b = paragraph->bounds();
            const Point upperLeft(b.origin.x, b.origin.y + b.size.height);
            text->moveUpperLeftTo(&upperLeft);
            converted.push_back(g);
            made.push_back(text);
        }
    }
    if (converted.empty())
        return;
    // The change puts the originals back at their places in page order, the
    // order of the selection; the walk above went the other way.
    const GraphicList inPageOrder(converted.rbegin(), converted.rend());
    const auto change = std::make_shared<ConvertTextGraphicsChange>(this, inPageOrder, made);
    change->startChange();
    removeGraphics(converted);
    addGraphics(made);
    change->endChange();
    updateInspector();
}

} // namespace moldra
