// Test helpers for Graphic: a subclass that opens the fields to the test,
// and a fixture with the product's registered defaults in a private store.
#pragma once

#include "framework/app_kestrin.h"
#include "graphics/graphic.h"
#include "platform/application.h"
#include "support/private_defaults.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <memory>

namespace moldra {

// Archived under its own class name, with Graphic's part as its superclass's.
class ProbeGraphic : public Graphic {
    MOLDRA_OBJECT(ProbeGraphic)
public:
    using Graphic::animationRecord_;
    using Graphic::borderColor_;
    using Graphic::bounds_;
    using Graphic::color_;
    using Graphic::g2Flags_;
    using Graphic::g3Flags_;
    using Graphic::gFlags_;
    using Graphic::htmlRecord_;
    using Graphic::identifier_;
    using Graphic::layerNumber_;
    using Graphic::linewidth_;
    using Graphic::note_;
    using Graphic::rotation_;
    using Graphic::xscale_;
    using Graphic::yscale_;
};

// The product's defaults registered over a private store; HOME points into
// a temporary folder so that nothing of the user's is read or written.
class GraphicDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    test::PrivateDefaults defaults;
};

// A graphics test with an application of its own (an App) in place of the
// shared one while it runs: graphics read the zoom, the inspector and the
// like through it.
template <class App = AppKestrin>
class OwnApplicationTest : public GraphicDefaultsTest {
protected:
    void SetUp() override
    {
        GraphicDefaultsTest::SetUp();
        previous_ = Application::shared();
        Application::setShared(nullptr);
        app = std::make_unique<App>();
    }
    void TearDown() override
    {
        app.reset();
        Application::setShared(previous_);
        GraphicDefaultsTest::TearDown();
    }

    // The zoom comes from the application; setting a loading zoom is the
    // one way to choose it without a canvas.
    void setZoom(float zoom)
    {
        app->setIsLoadingDocument(true);
        app->setLoadZoom(zoom);
    }

    std::unique_ptr<App> app;

private:
    Application* previous_ = nullptr;
};

} // namespace moldra
