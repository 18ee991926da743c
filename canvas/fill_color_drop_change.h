// The undo record of a colour dropped on the plain fill of a graphic ("Basic
// Color"): the fill colour, and with it the fill switches the drop turns on
// (a plain graphic's fill mode, an outline-only effect graphic's fill of its
// outline). Undo puts all of them back in one step.
#pragma once

#include "canvas/selector_change.h"

#include <cstdint>
#include <vector>

namespace moldra {

class FillColorDropChange : public SelectorChange {
    MOLDRA_OBJECT(FillColorDropChange)
public:
    FillColorDropChange() = default;
    explicit FillColorDropChange(GraphicView* view);

    void saveBeforeChange() override;
    void undoDetails() override;
    void redoDetails() override;

private:
    struct FillState {
        std::uint32_t fillBits = 0;
        bool fillIfNeeded = false;
    };
    static FillState stateOf(const Graphic& graphic);
    static void restore(Graphic& graphic, const FillState& state);

    std::vector<FillState> before_;
    std::vector<FillState> after_;
};

} // namespace moldra
