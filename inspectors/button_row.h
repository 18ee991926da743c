// A row of button cells as the inspectors and their panel use them: each
// cell tagged with its column and titled, the row sending one action.
#pragma once

#include "platform/matrix.h"

#include <initializer_list>

class QWidget;

namespace moldra {

class Object;

// Push-on cells show the choice made; momentary cells are plain buttons
// (arrows). No cell takes the keyboard focus.
Matrix* makeButtonRow(QWidget* parent, const char* name, std::initializer_list<const char*> titles, Object* target,
    const char* action, QSize cellSize, ButtonType type = PushOnPushOffButton);

} // namespace moldra
