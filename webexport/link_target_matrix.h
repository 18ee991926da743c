// The pair of buttons a link inspector chooses its link's kind with: a page
// of this document (tag 0) or an address (tag 1).
#pragma once

#include <string>

class QWidget;

namespace moldra {

class Matrix;
class Object;

// The matrix, sized to its cells, sending `action` to `target`.
Matrix* makeLinkTargetMatrix(QWidget* parent, Object* target, std::string action);

} // namespace moldra
