// Small services every undo record of the canvas shares: its name from the
// operations table, and what the canvas and the inspector do after an undo
// or redo step.
#pragma once

#include <QString>

namespace moldra {

class GraphicView;

// The localized undo name: `key` (the English name) looked up in the table
// "kestrinLibOperations", the key itself when the table has none.
QString operationName(const char* key);

// The canvas's window shows what the step redrew.
void flushCanvasWindow(GraphicView* view);

// The inspector controller reloads its controls from the canvas's only
// selected graphic (none when the selection is empty or holds several).
void reloadInspectorFrom(GraphicView* view);

} // namespace moldra
