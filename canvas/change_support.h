// Small services every undo record of the canvas shares: its name from the
// operations table, and what the canvas and the inspector do after an undo
// or redo step.
#pragma once

#include <QString>

#include <cstddef>
#include <functional>

namespace moldra {

class Change;
class GraphicView;

// An undo title given as a string literal template argument (the templates
// of attribute and page changes take their names this way); its text is
// the key of operationName.
template <std::size_t N>
struct UndoTitle {
    constexpr UndoTitle(const char (&title)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = title[i];
    }
    char text[N];
};

// The localized undo name: `key` (the English name) looked up in the table
// "kestrinLibOperations", the key itself when the table has none.
QString operationName(const char* key);

// Runs `write` with the change's undo list not recording (when it has one):
// a change that puts a page setting back goes through the canvas's own
// setters, which would record changes of their own.
void writeUnrecorded(Change& change, const std::function<void()>& write);

// The canvas's window shows what the step redrew.
void flushCanvasWindow(GraphicView* view);

// The inspector controller reloads its controls from the canvas's only
// selected graphic (none when the selection is empty or holds several).
void reloadInspectorFrom(GraphicView* view);

// The page inspector, while it shows, reads the canvas's own settings again.
void reloadPageInspectorOf(GraphicView& view);

} // namespace moldra
