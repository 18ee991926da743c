// BoxGroup: a group drawn on a box background, a raised button, a groove or
// a white bezel, in the standard look of the type or, when user-defined, in
// the group's own line and fill colours (bezel_drawing.h). Its components
// are drawn at their own size, mirrored with the group, at the group's
// origin: resizing a box group resizes the box only. It never turns. The
// box graphic inspector edits it.
#pragma once

#include "graphics/group.h"

#include <cstdint>

namespace moldra {

class BoxGroup : public Group {
    MOLDRA_OBJECT(BoxGroup)
public:
    using Group::draw;

    // Group::init, then a button in the standard look.
    Graphic* init() override;

    // The box type: 0 button, 1 groove, 2 white bezel; other values are kept
    // and draw no box. Setting it drops the picture.
    int graphicType() const override { return type_; }
    void setGraphicType(int type) override;
    // 1 when the box is drawn in the group's own colours; any value other
    // than 0 turns that on. Setting it drops the picture.
    int graphicStyle() const override { return userDefined_ ? 1 : 0; }
    void setGraphicStyle(int style) override;

    // A box group never turns: the angle is ignored.
    void setRotation(float angle) override;
    void changeRotation(const float* angle) override;
    float rotation() const override;

    // Graphic's colour change; in the group's own colours the box shows it,
    // so the picture is dropped.
    void changeColor(const Color& color) override;
    void changeBorderColor(const Color& color) override;

    // The controller's box inspector (also the default one) and its
    // scale-and-rotation inspector; none without a controller.
    Object* firstInspector() const override;
    Object* defaultInspector() const override;
    Object* secondInspector() const override;

    // Group's transform without scale, then the box behind the components.
    void doCTM(bool intoPicture) override;
    // While a resize loop runs only the box follows the mouse.
    bool draw() override;
    // In the group's coordinates: a dark gray frame when locked drawing the
    // minimum; else the user-defined box, or the standard look of the type.
    virtual void drawBackground();

    // Group's part, then "ci": userDefined, type. Read the same for every
    // version.
    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

protected:
    bool scalesComponents() const override { return false; }

    std::int32_t type_ = 0;
    bool userDefined_ = false;
};

} // namespace moldra
