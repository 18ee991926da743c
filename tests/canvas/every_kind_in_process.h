// The fixture of the painter's tests: every kind of graphic the painter
// knows is painted by it, whatever kinds the page renderer trusts it with
// on a user's page.
#pragma once

#include "canvas_fixture.h"

#include "canvas/page_renderer.h"

namespace moldra::test {

class EveryKindInProcessTest : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        PageRenderer::setEveryKindInProcess(true);
    }
    void TearDown() override
    {
        PageRenderer::setEveryKindInProcess(false);
        CanvasTest::TearDown();
    }
};

} // namespace moldra::test
