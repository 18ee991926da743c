// The undo record of an edit that sets two colours of the selected graphics
// at once (the swap of a start and an end colour): a SelectorChange with a
// second getter and setter. Only a graphic that answers both getters and both
// setters takes part; undo and redo set both colours of each.
#pragma once

#include "canvas/selector_change.h"

namespace moldra {

class FlipSelChange : public SelectorChange {
    MOLDRA_OBJECT(FlipSelChange)
public:
    FlipSelChange() = default;
    // initGraphicView:get1:get2:set1:set2:type:name:. The details always
    // hold two colours, whatever the type code says.
    FlipSelChange(GraphicView* view, std::string get1, std::string get2, std::string set1, std::string set2,
        int type, QString name);
    ~FlipSelChange() override;

    const std::string& getSelector2() const { return getSelector2_; }
    const std::string& setSelector2() const { return setSelector2_; }

    // Always SelFlipColorDetail.
    const ClassInfo* changeDetailClass() const override;
    bool graphicTakesPart(const Graphic& graphic) const override;

protected:
    void readOld(SelectorDetail& detail) override;
    void readNew(SelectorDetail& detail) override;
    void setOld(SelectorDetail& detail) override;
    void setNew(SelectorDetail& detail) override;

private:
    std::string getSelector2_;
    std::string setSelector2_;
};

} // namespace moldra
