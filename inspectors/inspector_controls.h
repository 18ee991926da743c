// What the page and box inspectors share in building their grey controls
// and turning a slider's drag into one edit.
#pragma once

class QWidget;

namespace moldra {

class ColorWell;
class Matrix;
class Slider;

// Four grey swatches in a row, tagged 0 to 3 for the grey levels tag x 1/3
// (black, dark grey, light grey, white); no cell is selected at first.
Matrix* makeGreySwatches(QWidget* parent);
// A slider from 0 to 1 that sends its action while its knob is dragged.
Slider* makeGreySlider(QWidget* parent);

// True while the event being handled is a drag of the left mouse button.
bool mouseIsDragging();
// The well takes the slider's grey (opaque). Answers whether the edit is
// due: not while the knob is dragged (the well alone follows it), but once
// the mouse goes up or the slider is keyed, so a drag is one edit.
bool wellFollowsGreySlider(const Slider& slider, ColorWell& well);

} // namespace moldra
