// "Flip Horizontal", "Flip Vertical": the selection mirrored by the flag's
// setter (flipH, flipV), recorded as a SelectorChange of the flag. A path
// mirrors its points about its centre, and mirroring them back does not
// give the same floats: each path's points are kept before the flip and at
// undo, and put back exactly once the setter has run, so undo gives back
// what was there and redo what the flip made.
#pragma once

#include "canvas/path_points.h"
#include "canvas/selector_change.h"

#include <map>

namespace moldra {

class FlipChange : public SelectorChange {
    MOLDRA_OBJECT(FlipChange)
public:
    FlipChange() = default;
    // The flag's getter and setter (type code 3) and the untranslated name.
    FlipChange(GraphicView* view, std::string getter, std::string setter, QString name);
    ~FlipChange() override;

protected:
    void readOld(SelectorDetail& detail) override;
    void readNew(SelectorDetail& detail) override;
    void setOld(SelectorDetail& detail) override;
    void setNew(SelectorDetail& detail) override;

private:
    std::map<const SelectorDetail*, PathPoints> oldPoints_;
    std::map<const SelectorDetail*, PathPoints> newPoints_;
};

} // namespace moldra
