// One outgoing link a page tracks: the area of the page its source covers,
// so that an edit there tells the link its source changed. The link is held
// weakly: a link that went away is dropped from the page's records.
#pragma once

#include "platform/geometry.h"

#include <memory>

namespace moldra {

class DataLink;

struct LinkRectObject {
    Rect linkRect;
    std::weak_ptr<DataLink> link;
    bool dragged = false; // the source is a rectangle: linkRect stays put
    bool all = false;     // the source is the whole page
};

} // namespace moldra
