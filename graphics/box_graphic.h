// BoxGraphic: a rectangle drawn as a piece of interface furniture, a raised
// button, a groove or a white bezel. It draws either the standard bevel of
// its type (bezel_drawing.h) or, when user-defined, bevel edges in black,
// white, light gray and its line colour round an interior in its fill
// colour. It never rotates. The box graphic inspector edits it.
#pragma once

#include "graphics/graphic.h"

#include <cstdint>

namespace moldra {

class BoxGraphic : public Graphic {
    MOLDRA_OBJECT(BoxGraphic)
public:
    enum Type : int { Button = 0, Groove = 1, WhiteBezel = 2 };

    using Graphic::draw;

    // The class itself: a box graphic has no effect twin.
    const ClassInfo* plainGraphic() const override;
    float naturalAspectRatio() const override;
    // The controller's box graphic inspector (also the default one) and its
    // size-and-location inspector; none without a controller.
    Object* firstInspector() const override;
    Object* secondInspector() const override;
    Object* defaultInspector() const override;

    // Rotation is refused: setRotation ignores the angle and clears the
    // rotation-set bit, changeRotation does nothing, rotation answers 0.
    void setRotation(float angle) override;
    void changeRotation(const float* angle) override;
    float rotation() const override;

    // Graphic::init, then a groove drawn with the standard bevel.
    Graphic* init() override;

    // Unless the factor is missing or 0: width, height and both scales are
    // multiplied by it. The cache is freed in any case.
    void scaleBy(const float* factor) override;
    // Unless the new scale is missing: the width (height) grows by new / old
    // scale and the scale is stored; the origin stays. A side whose old
    // scale is 0 keeps its length (the ratio has no value).
    void changeYscale(const float* scale) override;
    void changeXscale(const float* scale) override;
    void changeXscaleAndYscale(Point scales) override;

    // The box type: 0 button, 1 groove, 2 white bezel; other values are kept
    // and draw nothing.
    int graphicType() const override;
    void setGraphicType(int type) override;
    // 1 when the bevel is drawn in the graphic's own colours, else 0; any
    // value other than 0 turns it on.
    int graphicStyle() const override;
    void setGraphicStyle(int style) override;

    // Locked with "lock draws minimum": the locked frame. Otherwise the
    // fancy box when user-defined, else the standard bevel of the type,
    // clipped to the bounds. Answers true (the locked frame: its answer).
    bool draw() override;
    // The edges of the type in black, white, light gray and the line colour,
    // from the outside in, then the interior in the fill colour.
    virtual void drawFancyBox();

    // Graphic's part, then "ci": userDefined, type. The same for every
    // version.
    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

protected:
    std::int32_t type_ = Groove;
    bool userDefined_ = false;
};

} // namespace moldra
