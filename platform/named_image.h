// Images of the program by name: the image files of the resources' image
// folder, looked up by the name the code knows them under. The extension
// of the name does not matter ("RotSliderBall.tiff" finds RotSliderBall.png).
#pragma once

#include <QImage>
#include <QString>

namespace moldra {

// The named image; a null image when there is none.
QImage imageNamed(const QString& name);

} // namespace moldra
