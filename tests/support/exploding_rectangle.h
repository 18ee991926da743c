// A rectangle that cannot be archived: a save of its document fails while
// writing. Registered in tests/product/document_save_test.cpp.
#pragma once

#include "graphics/rectangle.h"
#include "platform/archive_error.h"

namespace moldra::test {

class ExplodingRectangle : public Rectangle {
    MOLDRA_OBJECT(ExplodingRectangle)
public:
    void encodeWithCoder(Archiver&) const override
    {
        throw ArchiveError(ArchiveErrorKind::Malformed, "this rectangle cannot be written");
    }
};

} // namespace moldra::test
