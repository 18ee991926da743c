// One graphic's scales, rotation and flips before and after a reset, the
// "after" read when the change is undone.
//
// The reset goes to the selected graphic itself, a group included, and may
// resize it (a group's frame goes back to its members' box, an image to its
// natural size). So the detail keeps the values of the graphic that is reset
// (no sub-details for members) and its bounds as well; otherwise undoing the
// reset of a turned group or of a resized image could not give them back.
#pragma once

#include "canvas/change_detail.h"

#include "platform/geometry.h"

namespace moldra {

class Reset100Detail : public ChangeDetail {
    MOLDRA_OBJECT(Reset100Detail)
public:
    bool useNestedDetails() const override { return false; }
    void recordIt() override;
    void undoIt() override;
    void redoIt() override;

    struct Matrix {
        float xScale = 1, yScale = 1, rotation = 0;
        int hFlip = 0, vFlip = 0;
        Rect bounds;
    };
    const Matrix& oldMatrix() const { return old_; }
    const Matrix& newMatrix() const { return new_; }

private:
    Matrix read() const;
    void write(const Matrix& matrix);

    Matrix old_;
    Matrix new_;
};

} // namespace moldra
