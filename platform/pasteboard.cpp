/*
 * Puts one interface over three stores: the system clipboard, contents a pasteboard owns itself,
 * and a borrowed QMimeData that can only be read. Callers use pasteboard type names, which are
 * translated to MIME types on the way in and back on the way out. Writing starts with
 * declareTypesOwner, which installs a LazyMimeData listing the promised types; data follows
 * through setDataForType, either at once or when a read makes the provider run. The change count
 * rises with each declaration and with clipboard changes made elsewhere.
 */
#include "platform/pasteboard.h"

#include "platform/url_pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHash>

#include <map>

namespace moldra {

// ----- The table of type names ----------------------------------------------------------

namespace {

struct TypeRow {
    const char* name;
    const char* mimeType;
};

// The program's own types; every other name is a MIME type already.
const TypeRow typeTable[] = {
    { kGraphicsListPboardType, "application/x-kestrin-graphic-list" },
    { kPatternDragPboardType, "application/x-kestrin-pattern" },
    { kQZEPboardType, "application/x-moldra-qze" },
    { kQZEApplicationInfoPboardType, "application/x-qze-application-info" },
    { kDataLinkPboardType, "application/x-kestrin-data-link" },
    { "KestrinLinkPBoard", "application/x-kestrin-text-links" },
    // Web addresses: never "text/uri-list", which names files to the desktop.
    { kURLPboardType, "application/x-wevrin-uri" },
    { kURLTitlePboardType, "application/x-wevrin-uri-title" },
};

} // namespace

// A name outside the table passes through unchanged, as does an unknown MIME type in the reverse
// function, so such types survive the round trip.
QString pasteboardMimeType(const QString& type)
{
    for (const TypeRow& row : typeTable)
        if (type == QLatin1String(row.name))
            return QString::fromLatin1(row.mimeType);
    return type;
}

QString pasteboardTypeForMimeType(const QString& mimeType)
{
    for (const TypeRow& row : typeTable)
        if (mimeType == QLatin1String(row.mimeType))
            return QString::fromLatin1(row.name);
    return mimeType;
}

const QStringList& imagePasteboardTypes()
{
    static const QStringList types {
        QString::fromLatin1(kTIFFPboardType),
        QString::fromLatin1(kPostScriptPboardType),
        QStringLiteral("image/png"),
        QStringLiteral("image/jpeg"),
        QStringLiteral("image/gif"),
        QStringLiteral("image/bmp"),
    };
    return types;
}

// ----- Lazy contents ---------------------------------------------------------------------

LazyMimeData::LazyMimeData(QStringList mimeTypes, std::function<void(const QString&)> provider)
    : mimeTypes_(std::move(mimeTypes))
    , provider_(std::move(provider))
{
}

// Lists the promised types, with or without data. QMimeData::formats(), called by its qualified
// name in retrieveData, lists only those whose data has been stored.
QStringList LazyMimeData::formats() const
{
    return mimeTypes_;
}

bool LazyMimeData::hasFormat(const QString& mimeType) const
{
    return mimeTypes_.contains(mimeType);
}

void LazyMimeData::store(const QString& mimeType, const QByteArray& data)
{
    setData(mimeType, data);
}

QVariant LazyMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (!mimeTypes_.contains(mimeType))
        return QVariant();
    // Each type is asked of the provider once: a provider that leaves it
    // without data is not asked again for every read.
    if (!QMimeData::formats().contains(mimeType) && provider_ && !asked_.contains(mimeType)) {
        auto* self = const_cast<LazyMimeData*>(this);
        // Noted before the provider is called, so a provider that reads the same type while
        // answering does not call itself again.
        self->asked_.append(mimeType);
        // The provider returns nothing: it is expected to store the data through setDataForType,
        // and the check below finds out whether it did.
        provider_(mimeType);
    }
    if (!QMimeData::formats().contains(mimeType))
        return QVariant();
    return QMimeData::retrieveData(mimeType, type);
}

// ----- Pasteboards ------------------------------------------------------------------------

Pasteboard::Pasteboard(Kind kind, const QMimeData* view)
    : kind_(kind)
    , view_(view)
{
}

Pasteboard::~Pasteboard() = default;

Pasteboard& Pasteboard::generalPasteboard()
{
    // Never destroyed: the clipboard may ask for data while the program
    // ends.
    static Pasteboard* general = [] {
        auto* pasteboard = new Pasteboard(Kind::General);
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            QObject::connect(clipboard, &QClipboard::dataChanged, clipboard,
                [pasteboard] { pasteboard->noteExternalChange(); });
        return pasteboard;
    }();
    return *general;
}

Pasteboard& Pasteboard::pasteboardWithName(const QString& name)
{
    // The map is never destroyed and nothing here removes an entry, so the reference returned
    // stays valid for the whole run, and the same name gives the same pasteboard.
    static auto* named = new std::map<QString, std::unique_ptr<Pasteboard>>();
    std::unique_ptr<Pasteboard>& slot = (*named)[name];
    if (!slot)
        slot.reset(new Pasteboard(Kind::Private));
    return *slot;
}

std::unique_ptr<Pasteboard> Pasteboard::pasteboardWithUniqueName()
{
    return std::unique_ptr<Pasteboard>(new Pasteboard(Kind::Private));
}

std::unique_ptr<Pasteboard> Pasteboard::pasteboardForData(const QMimeData* data)
{
    // The data is borrowed, not copied, so it must outlive the pasteboard returned.
    return std::unique_ptr<Pasteboard>(new Pasteboard(Kind::View, data));
}

void Pasteboard::noteExternalChange()
{
    // Our own declarations count when they are made; what the clipboard
    // holds now is someone else's.
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Counts unless the clipboard still holds the contents declared here. One declaration thus
    // adds 1, in declareTypesOwner, and the signal it sets off adds nothing when it arrives with
    // those contents in place.
    if (!clipboard || !declared_ || clipboard->mimeData() != declared_.data())
        ++changeCount_;
}

int Pasteboard::changeCount() const
{
    return changeCount_;
}

const QMimeData* Pasteboard::mimeData() const
{
    switch (kind_) {
    case Kind::General: {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->mimeData() : nullptr;
    }
    case Kind::Private:
        return owned_.get();
    case Kind::View:
        return view_;
    }
    return nullptr;
}

LazyMimeData* Pasteboard::ownContents() const
{
    if (kind_ == Kind::Private)
        return owned_.get();
    // Once another program or another part of this one has replaced the clipboard's contents, the
    // comparison fails and there is nothing left to write into.
    if (kind_ == Kind::General && declared_ && mimeData() == declared_.data())
        return declared_.data();
    return nullptr;
}

QStringList Pasteboard::types() const
{
    QStringList names;
    // Listing the types does not run the provider, since LazyMimeData::formats() answers from the
    // promised names. The same holds for the hasFormat tests in the methods below.
    if (const QMimeData* data = mimeData())
        for (const QString& mimeType : data->formats())
            names.append(pasteboardTypeForMimeType(mimeType));
    return names;
}

bool Pasteboard::includesType(const QString& type) const
{
    const QMimeData* data = mimeData();
    return data && data->hasFormat(pasteboardMimeType(type));
}

bool Pasteboard::holdsPicture() const
{
    const QMimeData* data = mimeData();
    if (!data)
        return false;
    if (data->hasImage())
        return true;
    for (const QString& type : imagePasteboardTypes())
        if (data->hasFormat(pasteboardMimeType(type)))
            return true;
    return false;
}

int Pasteboard::declareTypesOwner(const QStringList& types, Provider provider)
{
    if (kind_ == Kind::View)
        return 0;
    QStringList mimeTypes;
    // Duplicates are judged after translation: kURLPboardType and the MIME type it maps to, both
    // given, make one entry.
    for (const QString& type : types)
        if (!mimeTypes.contains(pasteboardMimeType(type)))
            mimeTypes.append(pasteboardMimeType(type));
    std::function<void(const QString&)> lazy;
    // Capturing this relies on the pasteboard outliving its contents: a private one owns them, and
    // the general one is never destroyed. The provider gets the table's name for the type, even
    // where the caller declared it by its MIME type.
    if (provider)
        lazy = [this, provider](const QString& mimeType) { provider(*this, pasteboardTypeForMimeType(mimeType)); };
    auto contents = std::make_unique<LazyMimeData>(mimeTypes, lazy);
    ++changeCount_;
    if (kind_ == Kind::Private) {
        // Frees the earlier contents, so a pointer obtained from mimeData() before this
        // declaration is no longer valid.
        owned_ = std::move(contents);
        return changeCount_;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return changeCount_;
    // Noted first, so that the clipboard's own signal of the change is not
    // counted a second time.
    declared_ = contents.get();
    // The clipboard takes ownership here; declared_ only observes. In the return above, without a
    // clipboard, the contents are freed instead, though the change has been counted.
    clipboard->setMimeData(contents.release());
    return changeCount_;
}

bool Pasteboard::setDataForType(const QByteArray& data, const QString& type)
{
    LazyMimeData* contents = ownContents();
    const QString mimeType = pasteboardMimeType(type);
    // Data is taken only for a type declared beforehand, and only while the contents are still
    // this pasteboard's own. A view has no contents of its own, so it always answers false.
    if (!contents || !contents->hasFormat(mimeType))
        return false;
    contents->store(mimeType, data);
    return true;
}

QByteArray Pasteboard::dataForType(const QString& type) const
{
    const QMimeData* data = mimeData();
    const QString mimeType = pasteboardMimeType(type);
    if (!data || !data->hasFormat(mimeType))
        return QByteArray();
    // For lazy contents this read reaches retrieveData, which may run the provider first. A
    // promised type left without data gives an empty array, just as an absent type does.
    return data->data(mimeType);
}

} // namespace moldra
