// What the readers of the page archive share between their source files
// (graphic_view_archive.cpp and graphic_view_archive_legacy.cpp).
#pragma once

#include "canvas/graphic_view.h"

#include "platform/archive_error.h"
#include "platform/archive_objects.h"
#include "platform/unarchiver.h"

#include <memory>
#include <string>
#include <vector>

namespace moldra {
class Pattern;
}

namespace moldra::page_archive {

// The graphics of an archived list (an array or an old list), in order. A
// nil element is left out; any object that is not a graphic raises.
GraphicList graphicsOf(const Unarchiver& coder, const std::shared_ptr<ArrayObject>& list);

// The layers of an archived list, the same way.
std::vector<std::shared_ptr<Layer>> layersOf(const Unarchiver& coder, const std::shared_ptr<ArrayObject>& list);

// The patterns of an archived pattern list (an array or an old list), in
// order; a nil element is left out, anything that is no pattern raises.
std::vector<std::shared_ptr<Pattern>> patternsOf(const Unarchiver& coder, const std::shared_ptr<ArrayObject>& list);

// Old pages hand their zoom to the application while a document loads.
// A page of a layout without a zoom hands 0, which the application would
// answer as the zoom graphics draw at: only a positive, finite zoom is
// handed on.
void handZoomToApplication(float zoom);

// Refuses a page that holds a template image: the image's class is not
// part of this build yet, and reading the page without it would lose the
// image the next time the document is saved.

} // namespace moldra::page_archive
