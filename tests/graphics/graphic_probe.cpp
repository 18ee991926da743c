#include "graphic_probe.h"

#include "framework/defaults_kn.h"
#include "product/defaults_mx.h"

#include "platform/color.h"
#include "platform/user_defaults.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ProbeGraphic, Graphic, 0)

void GraphicDefaultsTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    savedHome = qgetenv("HOME");
    qputenv("HOME", dir.path().toUtf8());
    UserDefaults::useStorageFile(dir.path() + "/defaults.ini");
    DefaultsKN::resetForTests();
    DefaultsMX::registerDefaults();
}

void GraphicDefaultsTest::TearDown()
{
    DefaultsKN::resetForTests();
    Color::setIgnoresAlpha(false);
    UserDefaults::useStorageFile(dir.path() + "/unused.ini");
    qputenv("HOME", savedHome);
}

} // namespace moldra
