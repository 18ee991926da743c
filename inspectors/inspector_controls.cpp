/*
 * Builds the grey swatches and slider and decides, from the event being handled, whether a slider
 * change should become an edit yet.
 */
#include "inspectors/inspector_controls.h"

#include "platform/color.h"
#include "platform/color_well.h"
#include "platform/event_pump.h"
#include "platform/matrix.h"
#include "platform/slider.h"

#include <QApplication>
#include <QImage>

namespace moldra {

Matrix* makeGreySwatches(QWidget* parent)
{
    ButtonCell prototype;
    prototype.setButtonType(PushOnPushOffButton);
    auto* matrix = new Matrix(1, 4, prototype, parent);
    matrix->setCellSize(QSize(24, 20));
    matrix->setIntercellSpacing(QSize(2, 2));
    for (int tag = 0; tag < 4; ++tag) {
        ButtonCell* cell = matrix->cellAtRowColumn(0, tag);
        cell->setTag(tag);
        QImage swatch(14, 12, QImage::Format_RGB32);
        // The cast keeps the division from being done in integers, where tags 0 to 2 would all
        // give 0. Tag 1 gives about 0.33 and tag 3 gives 1.
        swatch.fill(Color::calibratedWhite(float(tag) / 3).toQColor());
        cell->setImage(swatch, QStringLiteral("grey%1").arg(tag));
    }
    matrix->sizeToCells();
    // Fixed only after sizeToCells, so the size kept is the one the four cells need.
    matrix->setFixedSize(matrix->size());
    return matrix;
}

Slider* makeGreySlider(QWidget* parent)
{
    auto* slider = new Slider(parent);
    slider->setMinValue(0);
    slider->setMaxValue(1);
    slider->setContinuous(true);
    slider->setFixedSize(112, 18);
    return slider;
}

bool mouseIsDragging()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    return EventPump::shared().currentEvent().is(EventType::LeftMouseDragged);
}

bool wellFollowsGreySlider(const Slider& slider, ColorWell& well)
{
    // The well is coloured before the drag test, so it follows the knob even when the answer is
    // false.
    well.setColor(Color::calibratedWhite(slider.floatValue(), 1));
    return !mouseIsDragging();
}

} // namespace moldra
