// The white, sunken face of the small preview controls of the inspectors.
#pragma once

class QPainter;
class QWidget;

namespace moldra {

// Fills the widget's bounds white and draws the style's sunken frame round them.
void paintSunkenWell(QWidget& widget, QPainter& painter);

} // namespace moldra
