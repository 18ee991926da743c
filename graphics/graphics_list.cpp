/*
 * Converts graphics and the patterns they use to one archive and back. Writing produces the
 * array-of-two form; reading tells the two forms apart by the class of the first decoded object.
 * Either way the elements go through the same per-member checks, so one wrong member refuses the
 * whole list and no partial contents are returned. Reading a file yields only undecoded bytes,
 * held to the same size limit as the decoding of data.
 */
#include "graphics/graphics_list.h"

#include "graphics/graphic.h"

#include "platform/archive_error.h"
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/files.h"
#include "platform/unarchiver.h"

namespace moldra {

namespace {

[[noreturn]] void refuse(ArchiveErrorKind kind, const char* what)
{
    throw ArchiveError(kind, what);
}

bool isOldList(const ObjectPtr& object)
{
    return std::dynamic_pointer_cast<LegacyList>(object) != nullptr;
}

std::vector<ObjectPtr> patternsOf(const ObjectPtr& array)
{
    std::vector<ObjectPtr> patterns = ArrayObject::elementsOf(array);
    for (const ObjectPtr& pattern : patterns)
        if (!pattern || !pattern->isKindOf("Pattern"))
            refuse(ArchiveErrorKind::Malformed, "the pattern list of a graphics list holds no pattern");
    return patterns;
}

// The cast gives null for a null element as well as for an object of another class, so both are
// refused. Order is kept, which keeps index 0 frontmost.
GraphicList graphicsOf(const ObjectPtr& array)
{
    GraphicList graphics;
    for (const ObjectPtr& element : ArrayObject::elementsOf(array)) {
        auto graphic = std::dynamic_pointer_cast<Graphic>(element);
        if (!graphic)
            refuse(ArchiveErrorKind::Malformed, "a graphics list holds something that is no graphic");
        graphics.push_back(std::move(graphic));
    }
    return graphics;
}

} // namespace

void writeGraphicsList(Archiver& coder, const GraphicList& graphics, const std::vector<ObjectPtr>& patterns)
{
    auto patternArray = std::make_shared<ArrayObject>(patterns);
    // The range copy converts each pointer to the base type; the array shares the graphics and
    // does not clone them.
    auto graphicArray = std::make_shared<ArrayObject>(std::vector<ObjectPtr>(graphics.begin(), graphics.end()));
    auto root = std::make_shared<ArrayObject>(std::vector<ObjectPtr> { patternArray, graphicArray });
    coder.encodeRootObject(root);
}

QByteArray graphicsListArchive(const GraphicList& graphics, const std::vector<ObjectPtr>& patterns)
{
    Archiver coder;
    writeGraphicsList(coder, graphics, patterns);
    return coder.archiverData();
}

GraphicsListContents readGraphicsList(Unarchiver& coder)
{
    const ObjectPtr root = coder.decodeObject();
    GraphicsListContents contents;
    if (isOldList(root)) {
        const std::vector<ObjectPtr> first = ArrayObject::elementsOf(root);
        if (isPatternList(first)) {
            contents.patterns = patternsOf(root);
            // The second list is the next object in the same coder, so it can be decoded only
            // after the root.
            const ObjectPtr graphics = coder.decodeObject();
            if (!isOldList(graphics))
                refuse(ArchiveErrorKind::UnexpectedClass, "the pattern list of a graphics list is followed by no list");
            contents.graphics = graphicsOf(graphics);
        } else {
            contents.graphics = graphicsOf(root);
        }
        return contents;
    }
    auto array = std::dynamic_pointer_cast<ArrayObject>(root);
    if (!array)
        refuse(ArchiveErrorKind::UnexpectedClass, "the archive holds no graphics list");
    // The size test comes first so that indexes 0 and 1 exist when the casts look at them.
    if (array->elements().size() != 2 || !std::dynamic_pointer_cast<ArrayObject>(array->elements()[0])
        || !std::dynamic_pointer_cast<ArrayObject>(array->elements()[1]))
        refuse(ArchiveErrorKind::Malformed, "a graphics list is not a pattern list and a graphics list");
    contents.patterns = patternsOf(array->elements()[0]);
    contents.graphics = graphicsOf(array->elements()[1]);
    return contents;
}

GraphicsListContents graphicsListFromData(const QByteArray& data)
{
    if (data.size() > kLargestGraphicsList)
        refuse(ArchiveErrorKind::BadLength, "the graphics list is too large");
    Unarchiver coder(data);
    GraphicsListContents contents = readGraphicsList(coder);
    // Checked here and not in readGraphicsList, which leaves the coder just after the list for a
    // caller that reads on.
    if (!coder.isAtEnd())
        refuse(ArchiveErrorKind::Malformed, "bytes follow the graphics list");
    return contents;
}

std::optional<QByteArray> readGraphicsListFile(const QString& path, QString* error)
{
    return readOutsideFile(path, kLargestGraphicsList, error);
}

bool isPatternList(const std::vector<ObjectPtr>& list)
{
    // Only the first element decides: a pattern followed by a graphic counts as a pattern list
    // here, and patternsOf then refuses it. A null first element gives false.
    return list.empty() || (list.front() && list.front()->isKindOf("Pattern"));
}

} // namespace moldra
