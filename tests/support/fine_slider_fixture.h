// A fine slider 112 pixels wide (one pixel of track per unit on 0 to 100)
// with its number field and step buttons, set up as an inspector sets one
// up, and an owner that records its up actions.
#pragma once

#include "framework/slider_dual_acting.h"
#include "platform/matrix.h"
#include "platform/number_field.h"
#include "support/action_recorder.h"
#include "support/typing.h"

#include <QTest>

namespace moldra::test {

struct FineSlider {
    FineSlider()
    {
        content.resize(300, 60);
        slider = new SliderDualActing(&content);
        slider->setGeometry(0, 0, 112, 18);
        field = new NumberField(&content);
        field->setGeometry(120, 0, 60, 22);
        steps = makeStepButtons(slider, &content);
        steps->move(190, 0);
        slider->setTextPal(field);
        slider->finalInit();
        slider->setUpTargetAction(&owner, "sliderUp:");
    }
    void stepUp() { QTest::mouseClick(steps, Qt::LeftButton, {}, steps->cellFrameAtRowColumn(0, 1).center()); }
    void stepDown() { QTest::mouseClick(steps, Qt::LeftButton, {}, steps->cellFrameAtRowColumn(0, 0).center()); }
    void type(const QString& text) { typeAndReturn(field, text); }

    QWidget content;
    SliderDualActing* slider = nullptr;
    NumberField* field = nullptr;
    Matrix* steps = nullptr;
    ActionRecorder owner;
};

} // namespace moldra::test
