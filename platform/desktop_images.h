// Pictures the desktop and the platform give: a file's icon, as the file
// manager shows it, and the link button that stands for a linked file on a
// page (plain, and highlighted while it is pressed).
#pragma once

#include <QImage>
#include <QString>

namespace moldra {

// The size of a file's icon, in pixels (one pixel a point).
constexpr int kFileIconSize = 48;

// The desktop's icon for the file's kind (its MIME type's icon in the
// current icon theme), drawn on a transparent ground; a plain page with a
// folded corner when the theme has none. Never null.
QImage iconForFile(const QString& path);

// The link button: a small rounded button showing two links of a chain.
// Never null.
QImage linkButtonImage(bool highlighted);

} // namespace moldra
