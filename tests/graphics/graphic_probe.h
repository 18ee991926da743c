// Test helpers for Graphic: a subclass that opens the fields to the test,
// and a fixture with the product's registered defaults in a private store.
#pragma once

#include "graphics/graphic.h"
#include "support/private_defaults.h"

#include <QByteArray>
#include <gtest/gtest.h>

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

} // namespace moldra
