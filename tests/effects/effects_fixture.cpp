#include "effects_fixture.h"

#include "canvas/graphic_view.h"

#include "framework/defaults_kn.h"
#include "product/defaults_mx.h"

#include "platform/user_defaults.h"

#include "support/ps_interpreter.h"

namespace moldra::test {

void EffectsTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    savedHome = qgetenv("HOME");
    qputenv("HOME", dir.path().toUtf8());
    UserDefaults::useStorageFile(dir.path() + "/defaults.ini");
    DefaultsKN::resetForTests();
    DefaultsMX::registerDefaults();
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
    DefaultsKN::resetForTests();
    Color::setIgnoresAlpha(false);
    UserDefaults::useStorageFile(dir.path() + "/unused.ini");
    qputenv("HOME", savedHome);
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
