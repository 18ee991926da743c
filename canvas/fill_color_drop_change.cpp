/*
 * Adds two fill-mode bits and the fill-if-needed switch of each graphic to what SelectorChange
 * records. saveBeforeChange() fills before_ and the first undo fills after_; both are matched to
 * graphics() by index, so that list must keep its order.
 */
#include "canvas/fill_color_drop_change.h"

#include "graphics/graphic.h"

namespace moldra {

MOLDRA_DEFINE_CLASS(FillColorDropChange, SelectorChange, 0)

namespace {

// The fill-mode bits of the first flag word: even-odd (bit 2) and non-zero
// (bit 12).
constexpr std::uint32_t fillBitsMask = 1u << 2 | 1u << 12;

} // namespace

FillColorDropChange::FillColorDropChange(GraphicView* view)
    : SelectorChange(view, "color", "changeColor:", 4, QStringLiteral("Basic Color"))
{
}

FillColorDropChange::FillState FillColorDropChange::stateOf(const Graphic& graphic)
{
    return { graphic.gFlags() & fillBitsMask, graphic.fillIfNeeded() };
}

void FillColorDropChange::restore(Graphic& graphic, const FillState& state)
{
    // Replaces just the two fill bits; the graphic's other flags keep their current values.
    graphic.setGFlags((graphic.gFlags() & ~fillBitsMask) | state.fillBits);
    graphic.changeFillIfNeeded(state.fillIfNeeded);
}

void FillColorDropChange::saveBeforeChange()
{
    SelectorChange::saveBeforeChange();
    before_.clear();
    for (const auto& g : graphics())
        before_.push_back(stateOf(*g));
}

void FillColorDropChange::undoDetails()
{
    // Must precede the base class's undo, which changes the graphics. Later undos keep the state
    // read at the first.
    if (after_.empty()) {
        for (const auto& g : graphics())
            after_.push_back(stateOf(*g));
    }
    SelectorChange::undoDetails();
    for (std::size_t i = 0; i < graphics().size() && i < before_.size(); ++i)
        restore(*graphics()[i], before_[i]);
}

void FillColorDropChange::redoDetails()
{
    SelectorChange::redoDetails();
    for (std::size_t i = 0; i < graphics().size() && i < after_.size(); ++i)
        restore(*graphics()[i], after_[i]);
}

} // namespace moldra
