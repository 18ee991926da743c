// The inspector panel with Super Text on the page: a Super Text put at a
// centre in a layout, the panel's Super Text inspector and its controls, and
// the check that the page shows what a full render gives.
#pragma once

#include "inspectors/inspector_panel_fixture.h"

#include "effects/ty_graphic.h"
#include "inspectors/font_kern_inspector.h"

#include "support/full_render.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace moldra::test {

class SuperTextPanelTest : public InspectorPanelTest {
protected:
    // A Super Text of Times-Bold at 24 points on the page, not selected.
    std::shared_ptr<TYGraphic> putSuperText(const QString& text, int layout, Point centre)
    {
        auto g = std::make_shared<TYGraphic>();
        g->init();
        g->setFont(*Font::fontWithNameSize(u"Times-Bold", 24));
        g->setEffect(layout);
        g->setStringValue(text);
        g->getReadyToDisplay();
        g->centerAt(centre);
        page()->insertGraphic(g);
        page()->deselectAll(nullptr);
        return g;
    }

    FontKernInspector* superTextInspector() const
    {
        return dynamic_cast<FontKernInspector*>(controller->existingChild(QStringLiteral("FontKern")));
    }

    void expectPageIsFullRender(const char* when)
    {
        QApplication::processEvents();
        EXPECT_LE(pageCacheDifferenceFromFullRender(*page()), 1) << when;
    }
};

} // namespace moldra::test
