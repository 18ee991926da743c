// What the page, box and radius inspectors share in building their
// controls and turning them into edits.
#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace moldra {

class Change;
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

// Starts the change, makes the edit, ends the change: one undo step (or
// none, when the change finds nothing to record).
void recordEdit(const std::shared_ptr<Change>& change, const std::function<void()>& edit);

} // namespace moldra
