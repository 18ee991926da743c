// Effect files ("moldraFX"): one effect graphic archived as the single root
// object of an archive. The page writes them (Save Effects) and reads them
// (an effect file applied, dropped on a page or shown in the effects panel).
//
// A file comes from outside: it is read only when it is a regular file of a
// sane size, and only an archive whose root is a graphic is taken (an
// effect graphic where effects are wanted). Anything else is unreadable and
// gives none, with the reason in `error`; nothing is thrown.
#pragma once

#include <QString>

#include <memory>

namespace moldra {

class Graphic;
class MetaGraphic;

inline constexpr const char* kEffectFileExtension = "moldraFX";
// Effect files are a few kilobytes; anything larger is no effect file.
inline constexpr qint64 kLargestEffectFile = 16 * 1024 * 1024;

// The graphic archived alone, written atomically (a temporary name beside
// the file, renamed over it): a failed write leaves no partial file and
// whatever was there before. False with the system's reason.
bool saveGraphicToFXFile(const std::shared_ptr<const Graphic>& graphic, const QString& path, QString* error = nullptr);

// The root graphic of the file; none for an empty path (the file system is
// not touched), a file that cannot be read, a damaged archive or a root that
// is no graphic.
std::shared_ptr<Graphic> graphicFromFXFile(const QString& path, QString* error = nullptr);

// The same, and the root must be an effect graphic.
std::shared_ptr<MetaGraphic> effectGraphicFromFXFile(const QString& path, QString* error = nullptr);

// The bytes of an effect file read as above, when they hold an effect
// graphic; empty, with the reason, otherwise (a copy of the file is made
// from these, never from the file again).
QByteArray effectFileData(const QString& path, QString* error = nullptr);

// The same from bytes already read (the fuzz target reads this way).
std::shared_ptr<MetaGraphic> effectGraphicFromFXData(const QByteArray& data, QString* error = nullptr);

} // namespace moldra
