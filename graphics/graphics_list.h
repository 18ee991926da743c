// The graphics list: the exchange form of any set of graphics — clip-art
// files ("moldraImage"), the program's private pasteboard type and the
// graphics carried inside EPS files.
//
// One archive whose root is an array of two arrays: the patterns the
// graphics use, then the graphics (index 0 frontmost, as on a page). The
// older form, still read, has an object of the old list class as its root:
// the pattern list when it is empty or starts with a pattern, followed by
// the graphics list as the archive's next object; otherwise the graphics
// list alone.
//
// Every list comes from outside (a file, another program, a file someone
// sent), so the reader takes only what the archiver's allow-list makes, only
// data of a sane size, only a root of one of the two forms holding graphics
// (and patterns where patterns go), and nothing after it. Anything else is
// an ArchiveError; the callers turn it into their message.
#pragma once

#include "platform/object.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace moldra {

class Archiver;
class Graphic;
class Unarchiver;

using GraphicList = std::vector<std::shared_ptr<Graphic>>;

inline constexpr const char* kClipArtExtension = "moldraImage";
// The largest list read, as for documents: a list may hold a whole page of
// a large document.
inline constexpr qint64 kLargestGraphicsList = qint64(256) * 1024 * 1024;

struct GraphicsListContents {
    std::vector<ObjectPtr> patterns;
    GraphicList graphics;
};

// Writes the root array of the patterns and the graphics.
void writeGraphicsList(Archiver& coder, const GraphicList& graphics, const std::vector<ObjectPtr>& patterns);
// The whole archive.
QByteArray graphicsListArchive(const GraphicList& graphics, const std::vector<ObjectPtr>& patterns);

// Reads a root of either form from the coder (and, for the older form with
// patterns, the graphics list after it). Throws ArchiveError: UnexpectedClass
// for a root of another class, Malformed for an array of the wrong shape, a
// missing graphic or a member that is no graphic (or no pattern).
GraphicsListContents readGraphicsList(Unarchiver& coder);
// The same from data that must hold the list and nothing else; data above
// kLargestGraphicsList is refused (BadLength) before it is read.
GraphicsListContents graphicsListFromData(const QByteArray& data);

// The bytes of a graphics-list file: only a regular file of at most
// kLargestGraphicsList bytes is read. None, with the reason, otherwise.
std::optional<QByteArray> readGraphicsListFile(const QString& path, QString* error = nullptr);

// True when the list is empty or starts with a pattern.
bool isPatternList(const std::vector<ObjectPtr>& list);

} // namespace moldra
