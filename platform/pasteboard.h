// Pasteboards: the system clipboard, pasteboards kept in this process by
// name, and read-only views of dragged data, behind one interface.
//
// Types are named as the program names them ("Kestrin Graphic ListType",
// "application/postscript"); one table maps each name to the MIME type that
// travels through Qt (pasteboardMimeType). A name outside the table is a MIME
// type already.
//
// Declaring types with a provider makes the pasteboard's contents lazy: a
// type that has no data yet is asked of the provider the first time anybody
// reads it, in this process or, through the window system's clipboard, in
// another program (QMimeData::retrieveData). So a copy writes only what is
// cheap and renders the rest when it is wanted.
//
// The change count goes up with every declaration on the pasteboard and
// whenever another program takes the system clipboard, so a reader can tell
// whether the contents are still those it saw.
#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace moldra {

// The program's own type names.
inline constexpr const char* kGraphicsListPboardType = "Kestrin Graphic ListType";
inline constexpr const char* kPatternDragPboardType = "Kestrin Pattern Drag and Drop Type";
inline constexpr const char* kQZEPboardType = "Moldra_QZE";
inline constexpr const char* kQZEApplicationInfoPboardType = "QZE_ApplicationInfoPboardType";
inline constexpr const char* kDataLinkPboardType = "Kestrin Data Link Type";
// The system's types: their names are their MIME types.
inline constexpr const char* kPostScriptPboardType = "application/postscript";
inline constexpr const char* kTIFFPboardType = "image/tiff";
inline constexpr const char* kRTFPboardType = "text/rtf";
inline constexpr const char* kStringPboardType = "text/plain";
inline constexpr const char* kFilenamesPboardType = "text/uri-list";
inline constexpr const char* kColorPboardType = "application/x-color";

// The MIME type a type name travels as, and back.
QString pasteboardMimeType(const QString& type);
QString pasteboardTypeForMimeType(const QString& mimeType);
// The picture types an image can be made from, in the order they are
// preferred: TIFF, EPS, then the pictures other programs put on the
// clipboard (PNG, JPEG, GIF, BMP).
const QStringList& imagePasteboardTypes();

class Pasteboard;

// Contents whose declared types are provided when first read.
class LazyMimeData : public QMimeData {
public:
    LazyMimeData(QStringList mimeTypes, std::function<void(const QString& mimeType)> provider);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;
    // Stores the data of a declared type.
    void store(const QString& mimeType, const QByteArray& data);
    // The declared types that have data now (set, or provided when read).
    QStringList providedFormats() const { return QMimeData::formats(); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QStringList mimeTypes_;
    std::function<void(const QString&)> provider_;
    QStringList asked_;
};

class Pasteboard {
public:
    // Asked for the data of a declared type nobody set yet; it sets it with
    // setDataForType (or leaves the type without data).
    using Provider = std::function<void(Pasteboard& pasteboard, const QString& type)>;

    // The system clipboard.
    static Pasteboard& generalPasteboard();
    // A pasteboard of this process, made on first use and kept.
    static Pasteboard& pasteboardWithName(const QString& name);
    // A fresh pasteboard of this process for one exchange (a service call).
    static std::unique_ptr<Pasteboard> pasteboardWithUniqueName();
    // A read-only view of data someone else holds (a drag's data): types
    // and data read, nothing declared or set. The data must outlive it.
    static std::unique_ptr<Pasteboard> pasteboardForData(const QMimeData* data);

    ~Pasteboard();
    Pasteboard(const Pasteboard&) = delete;
    Pasteboard& operator=(const Pasteboard&) = delete;

    int changeCount() const;
    // The type names on the pasteboard, in the order they were declared.
    QStringList types() const;
    bool includesType(const QString& type) const;
    // Whether it offers a picture (one of imagePasteboardTypes, or an image
    // another part of this program put there).
    bool holdsPicture() const;
    // New contents of the given types: what was there goes. Answers the new
    // change count; 0 (nothing changed) on a read-only view.
    int declareTypesOwner(const QStringList& types, Provider provider = {});
    // The data of a declared type, while the contents are still the ones
    // this process declared; false otherwise.
    bool setDataForType(const QByteArray& data, const QString& type);
    // The data of a type; a null array when the pasteboard has none. A lazy
    // type is provided first.
    QByteArray dataForType(const QString& type) const;
    // What the pasteboard holds now; none when it is empty.
    const QMimeData* mimeData() const;

private:
    enum class Kind { General, Private, View };
    explicit Pasteboard(Kind kind, const QMimeData* view = nullptr);
    // The contents this process declared and that are still current.
    LazyMimeData* ownContents() const;
    void noteExternalChange();

    Kind kind_;
    const QMimeData* view_ = nullptr;
    // The general pasteboard's contents are owned by the clipboard; a
    // private pasteboard owns its own.
    QPointer<LazyMimeData> declared_;
    std::unique_ptr<LazyMimeData> owned_;
    int changeCount_ = 0;
};

} // namespace moldra
