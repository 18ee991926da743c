// A group of graphics (a Group, BoxGroup or ClipGroup) made as the group
// commands make one, framed by its members' bounds or by a frame of its
// own, not selected and on no page.
#pragma once

#include "graphics/group.h"

#include "platform/geometry.h"

#include <memory>
#include <optional>

namespace moldra::test {

// The group of `members` (page order), framed by their bounds or by `frame`.
template <class T>
std::shared_ptr<T> grouped(const GraphicList& members, std::optional<Rect> frame = std::nullopt)
{
    Rect box = members.front()->bounds();
    for (const auto& m : members)
        box = unionRect(box, m->bounds());
    auto group = std::make_shared<T>();
    group->init();
    group->initListBounds(members, frame ? *frame : box);
    group->deselect();
    return group;
}

} // namespace moldra::test
