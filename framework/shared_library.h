// What stands for the shared "/LocalLibrary" on this system: shared
// templates and the local pattern folders lie below it.
#pragma once

#include <QString>

namespace moldra {

// The folder the environment variable MOLDRA_SHARED_LIBRARY names, else
// /usr/local/share.
QString sharedLibraryFolder();

} // namespace moldra
