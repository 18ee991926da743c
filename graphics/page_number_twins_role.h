// What a page-number marker asks of the document that numbers it: the
// markers of a document are twins, and a change made to one is handed to
// the document, which makes it to the marker of every other page.
//
// The document (product/) takes the role; markers hold it weakly and reach it
// only through these operations.
#pragma once

#include "platform/geometry.h"

namespace moldra {

class Color;
class Object;
class PageNumText;

class PageNumberTwinsRole {
public:
    virtual ~PageNumberTwinsRole() = default;

    virtual void movePageNumsBy(PageNumText* marker, Point vector) = 0;
    virtual void sizePageNumsBy(PageNumText* marker, Size size) = 0;
    virtual void changeFontPageNumsWith(PageNumText* marker, Object* sender) = 0;
    virtual void setColorPageNumsWith(PageNumText* marker, const Color& color) = 0;
    virtual void setAlignPageNumsWith(PageNumText* marker, int alignment) = 0;
};

} // namespace moldra
