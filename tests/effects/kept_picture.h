// Pictures of graphics rendered by the PostScript server and compared with
// the pictures kept in tests/effects/data, each checked once by eye.
// MOLDRA_WRITE_GRAPHIC_FIXTURES set writes the pictures instead.
#pragma once

#include "graphics/graphic.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace moldra::test {

// The graphics drawn for print, back to front, rendered by the server on a
// white page of `width` by `height` points at 2 pixels a point.
QImage renderPage(const std::vector<std::shared_ptr<Graphic>>& graphics, int width, int height);
// The largest difference of one colour channel; 256 for pictures of
// different sizes.
int largestDifference(const QImage& a, const QImage& b);
// The picture equals the kept one named `name` to one step a channel.
void expectKept(const QImage& picture, const QString& name);

} // namespace moldra::test
