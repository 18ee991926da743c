// KNRect carries one rectangle where only objects can be passed: chiefly the
// argument of the rulers' "updateRulers:" action, which tracking loops send
// up the responder chain on every step so that the rulers mark what is being
// dragged (no object at all tells them to hide their marks). A point travels
// as a rectangle of zero width and height.
//
// It is immutable: made whole, never changed, never archived. The rectangle
// is carried exactly as given, negative extents included.
#pragma once

#include "platform/geometry.h"
#include "platform/object.h"

#include <memory>

namespace moldra {

class KNRect : public Object {
    MOLDRA_OBJECT(KNRect)
public:
    explicit KNRect(const Rect& rectangle) { initRect(rectangle); }

    // The factory and the accessor share the name `rect`: the factory is the
    // class method `rect:` and the accessor the instance method `rect`, and
    // their argument lists tell them apart (KNRect::rect(r) makes one,
    // carrier->rect() reads it).
    static std::shared_ptr<KNRect> rect(const Rect& rectangle);
    Rect rect() const { return r; }

private:
    // Private so that nothing can change a carrier once it is made.
    void initRect(const Rect& rectangle) { r = rectangle; }

    Rect r;
};

} // namespace moldra
