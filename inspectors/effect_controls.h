// The controls the effect inspectors build their panels from, each made one
// way: named (tests and the panel find them by name), with its target and
// action.
#pragma once

#include <initializer_list>

class QGridLayout;
class QWidget;

namespace moldra {

class Button;
class ColorWell;
class LineWidthView;
class Matrix;
class NumberField;
class Object;
class SliderDualActing;

NumberField* makeNumberField(QWidget* parent, const char* name, Object* target, const char* action);
Button* makePushButton(QWidget* parent, const char* name, const char* title, Object* target, const char* action);
// The small button between two wells that swaps their colours
// ("flipColors:").
Button* makeFlipButton(QWidget* parent, Object* target);
Button* makeSwitch(QWidget* parent, const char* name, const char* title, Object* target, const char* action);
// The line-width strip, wide enough for 25 segments.
LineWidthView* makeLineWidth(QWidget* parent, const char* name, Object* target, const char* action);
ColorWell* makeWell(QWidget* parent, const char* name, Object* target, const char* action);
// A row of cells tagged 0, 1, ... with the titles.
Matrix* makeChoiceRow(QWidget* parent, const char* name, std::initializer_list<const char*> titles, Object* target,
    const char* action);
// The step methods of stepped effects, tagged by method: linear, sine,
// exponential, logarithmic.
Matrix* makeStepMethodRow(QWidget* parent, const char* name, Object* target, const char* action);

// A fine slider with its number partner (named "<name>Field") and step
// buttons, in a row of its own answered as `row`; the caller sets up its
// range and up action.
SliderDualActing* makeFineSlider(QWidget* parent, const char* name, QWidget** row);
// The same row put in a grid's row after a label.
SliderDualActing* makeLabelledFineSlider(QWidget* parent, QGridLayout* grid, int row, const char* name,
    const char* label);

} // namespace moldra
