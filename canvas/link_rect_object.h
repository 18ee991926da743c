// One outgoing link a page tracks: the area of the page its source covers,
// so that an edit there tells the link its source changed. The link is held
// weakly: a link that went away is dropped from the page's records. A link
// that names graphics also keeps a digest of their archive: an edit in its
// area that left them as they were (another graphic moved across them) does
// not refresh its destination.
#pragma once

#include "platform/geometry.h"

#include <cstddef>
#include <memory>

namespace moldra {

class DataLink;

struct LinkRectObject {
    Rect linkRect;
    std::weak_ptr<DataLink> link;
    bool dragged = false; // the source is a rectangle: linkRect stays put
    bool all = false;     // the source is the whole page
    std::size_t contents = 0; // digest of the named graphics' archive
};

} // namespace moldra
