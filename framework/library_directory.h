// The per-user library folder: <home>/Library/Kestrin/<process name>.
//
// Each level, "Library" included, is made when missing, mode 0700. Answers
// the empty text when the home folder is the root or a level cannot be made
// (or exists as something other than a folder). The registered value of the
// default "DefaultSavePath".
#pragma once

#include <QString>

namespace moldra {

QString userLibraryDirectory();
// The same for a given home folder and process name.
QString userLibraryDirectoryFor(const QString& home, const QString& processName);

// The name of the running program, as the library folder uses it.
QString processName();

} // namespace moldra
