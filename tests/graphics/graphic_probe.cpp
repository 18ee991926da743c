/*
 * Defines ProbeGraphic under Graphic and sets up and tears down PrivateDefaults around each test.
 */
#include "graphic_probe.h"

#include "platform/color.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(ProbeGraphic, Graphic, 0)

void GraphicDefaultsTest::SetUp()
{
    defaults.setUp();
}

void GraphicDefaultsTest::TearDown()
{
    defaults.tearDown();
}

} // namespace moldra
