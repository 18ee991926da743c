/*
 * Reads the folder from the environment at each call; an empty variable counts as unset.
 */
#include "framework/shared_library.h"

#include <QtGlobal>

namespace moldra {

QString sharedLibraryFolder()
{
    const QString configured = qEnvironmentVariable("MOLDRA_SHARED_LIBRARY");
    return configured.isEmpty() ? QStringLiteral("/usr/local/share") : configured;
}

} // namespace moldra
