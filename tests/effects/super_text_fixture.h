// What the Super Text tests share: a Super Text graphic with a text in a
// font and a layout, centred on a point.
#pragma once

#include "effects_fixture.h"

#include "effects/ty_graphic.h"

namespace moldra::test {

class SuperTextTest : public EffectsTest {
protected:
    static std::shared_ptr<TYGraphic> superText(const QString& text, int layout = TYGraphic::Straight,
        Point centre = Point(110, 110), const char* fontName = "Times-Bold", float size = 24)
    {
        auto g = std::make_shared<TYGraphic>();
        g->init();
        g->setFont(*Font::fontWithNameSize(QString::fromLatin1(fontName), size));
        g->setEffect(layout);
        g->setStringValue(text);
        g->getReadyToDisplay();
        g->centerAt(centre);
        g->deselect();
        return g;
    }
};

} // namespace moldra::test
