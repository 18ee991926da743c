#include "effects_fixture.h"

#include "canvas/graphic_view.h"

#include "support/ps_interpreter.h"

namespace moldra::test {

void EffectsTest::SetUp()
{
    defaults.setUp();
    GraphicView::setServerPool(&testServerPool());
    Graphic::DrawStatus = 0;
    Graphic::setKnobWidth(7);
    previous = Application::shared();
    app = std::make_unique<AppKestrin>();
}

void EffectsTest::TearDown()
{
    app.reset();
    Application::setShared(previous);
    GraphicView::setServerPool(nullptr);
    defaults.tearDown();
}

QByteArray EffectsTest::printed(Graphic& g)
{
    PSTextContext context;
    PSContextScope scope(context);
    g.draw(Rect());
    return context.takeText();
}

int occurrences(const QByteArray& text, const QByteArray& needle)
{
    return int(text.count(needle));
}

} // namespace moldra::test
