/*
 * Holds the table of built-in bookmarks, which the controller copies into its list at start, and a
 * lookup in a list of type names.
 */
#include "vannet/url_item.h"

#include <QStringList>

namespace vannet {

// Each entry gives the title first, while UrlItem's constructor takes the address first. The count
// is fixed in the header and must change with the table: a shorter table would end in null
// pointers.
const Bookmark kBuiltInBookmarks[kBuiltInBookmarkCount] = {
    { "Debian", "https://www.debian.org/" },
    { "Debian Packages", "https://packages.debian.org/" },
    { "Qt Documentation", "https://doc.qt.io/" },
    { "GNU Project", "https://www.gnu.org/" },
    { "Free Software Foundation", "https://www.fsf.org/" },
    { "The Linux Kernel Archives", "https://www.kernel.org/" },
    { "Ghostscript", "https://www.ghostscript.com/" },
    { "FreeType", "https://freetype.org/" },
    { "libtiff", "https://libtiff.gitlab.io/libtiff/" },
    { "libjpeg-turbo", "https://libjpeg-turbo.org/" },
    { "giflib", "https://giflib.sourceforge.net/" },
    { "FFmpeg", "https://ffmpeg.org/" },
    { "Hunspell", "https://hunspell.github.io/" },
    { "CMake", "https://cmake.org/" },
    { "Ninja", "https://ninja-build.org/" },
    { "LLVM and Clang", "https://llvm.org/" },
    { "GoogleTest", "https://google.github.io/googletest/" },
    { "W3C", "https://www.w3.org/" },
    { "IETF", "https://www.ietf.org/" },
};

bool IncludesType(const QStringList& types, const QString& type)
{
    // The match is exact and case-sensitive.
    return types.contains(type);
}

} // namespace vannet
