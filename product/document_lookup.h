// Finding and opening document folders by path, as the application's
// commands and the command line do.
//
// documentTYInWindow (a window's DocumentTyphra) is declared with the
// document class.
//
// Nothing here changes the process's current folder: relative paths are
// made absolute against it first, so every later relative path still means
// what it meant when the program started.
#pragma once

#include "platform/object.h"

#include <QString>

namespace moldra {

// The open DocumentTyphra of `path` (the last such window in the window
// list), else none.
Object* docForName(const QString& path);
// Opens the document folder `path` (".moldra" is added when it lacks the
// extension). None, silently, when nothing exists there.
ObjectPtr openDocument(const QString& path, bool bringToFront);
// Opens the document `name` in `directory` (empty: the current folder): the
// open document of that path when there is one (brought to the front when
// asked), else the document read from it. A folder that is not there gives
// the alert "Open" / "Invalid path: %@".
ObjectPtr openFile(const QString& directory, const QString& name, bool bringToFront);

} // namespace moldra
