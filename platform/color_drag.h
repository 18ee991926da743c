// Colours on the move: what a colour dragged from a well (or anywhere in
// the program) carries. Qt's own colour type (16 bits a channel, any
// program reads it) goes beside an exact copy of our own, the colour space
// and the components as C-locale numbers, so that a CMYK or calibrated
// colour arrives as it left.
#pragma once

#include "platform/color.h"

#include <optional>

class QMimeData;

namespace moldra {

void writeColorToMimeData(QMimeData& data, const Color& color);
// The exact colour when the data holds ours, else Qt's colour type, else
// none.
std::optional<Color> colorFromMimeData(const QMimeData* data);

} // namespace moldra
