// A pattern unlike any colour fill: black bars 4 points wide every 16
// points, drawn by one filled rectangle.
#pragma once

#include "effects/effect_shapes.h"
#include "effects/pattern.h"
#include "platform/color.h"

#include <QString>

#include <array>
#include <memory>

namespace moldra::test {

inline std::shared_ptr<Pattern> barsPattern(const QString& name)
{
    auto bar = std::make_shared<MRectangle>();
    bar->init();
    bar->setDrawRect(Rect(0, 0, 4, 16));
    bar->setBounds(Rect(0, 0, 4, 16));
    bar->changeUseFill(true);
    bar->changeFillStartColor(Color::black());
    bar->changeFillEndColor(Color::black());
    bar->getReadyToDisplay();
    bar->deselect();
    return std::make_shared<Pattern>(name, std::array<float, 4> { 0, 0, 16, 16 }, 1, 16, 16, GraphicList { bar });
}

} // namespace moldra::test
