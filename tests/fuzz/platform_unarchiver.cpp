// Unarchives arbitrary bytes: damaged or hostile archives must raise
// ArchiveError, never crash, hang or allocate without bound.
//
// Two small classes are registered here so that objects with version-branching
// readers, counts, arrays and colours get exercised beside the built-in value
// objects. Run with MOLDRA_WRITE_FUZZ_SEEDS=<folder> to write the seed corpus
// (tests/fuzz/corpus/platform_unarchiver) and exit.
#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/print_info.h"
#include "platform/unarchiver.h"

#include "tests/fuzz/fuzz_support.h"
#include "tests/platform/archive_fixture_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace moldra {

// A node whose flags say which optional parts follow in the archive: 1 for the points, 2 for a
// colour, 4 for a legacy colour. The bounds come last in every case.
class FuzzNode : public Object {
    MOLDRA_OBJECT(FuzzNode)
public:
    std::int32_t flags = 0;
    ObjectPtr child;
    std::optional<QByteArray> name;
    std::vector<float> points;
    std::optional<Color> color;
    Rect bounds;

    // Writes in exactly the order initWithCoder reads, flags first, because the reader needs them
    // to know what follows. Nothing is written for flag 4, so a node to be archived here must not
    // have it set.
    void encodeWithCoder(Archiver& coder) const override
    {
        coder.encodeValuesOfObjCTypes("i@*", flags, child, name);
        if (flags & 1) {
            coder.encodeValuesOfObjCTypes("i", static_cast<std::int32_t>(points.size()));
            coder.encodeArrayOfObjCType("f", points.size(), points.data());
        }
        if (flags & 2)
            coder.encodeColor(color);
        coder.encodeRect(bounds);
    }
    void initWithCoder(Unarchiver& coder) override
    {
        coder.decodeValuesOfObjCTypes("i@*", flags, child, name);
        if (flags & 1) {
            std::int32_t count = 0;
            coder.decodeValuesOfObjCTypes("i", count);
            // The count comes from the archive and may be negative or huge, so it goes through
            // checkCount, with the size of one element, before the points are read.
            coder.decodeArrayOfObjCType("f", coder.checkCount(count, sizeof(float)), points);
        }
        if (flags & 2)
            color = coder.decodeColor();
        // With both 2 and 4 set, two colours are read and the legacy one stays.
        if (flags & 4)
            color = coder.decodeLegacyColor();
        bounds = coder.decodeRect();
    }
};

// Its old layout (version 1) had a legacy colour and no size.
class FuzzLeaf : public FuzzNode {
    MOLDRA_OBJECT(FuzzLeaf)
public:
    Size size;

    void encodeWithCoder(Archiver& coder) const override
    {
        FuzzNode::encodeWithCoder(coder);
        coder.encodeSize(size);
    }
    void initWithCoder(Unarchiver& coder) override
    {
        FuzzNode::initWithCoder(coder);
        // The version asked for is the one the archive states, not the one registered below. An
        // archive that states none counts as 0 and takes the old branch, where size keeps its
        // default and the colour replaces any that FuzzNode read.
        if (coder.versionForClassName("FuzzLeaf").value_or(0) >= 2)
            size = coder.decodeSize();
        else
            color = coder.decodeLegacyColor();
    }
};

// FuzzLeaf's version must stay at 2 or more while its writer stores a size, or initWithCoder would
// read that size as a legacy colour.
MOLDRA_DEFINE_CLASS(FuzzNode, Object, 3)
MOLDRA_DEFINE_CLASS(FuzzLeaf, FuzzNode, 2)

namespace {

void breakCycles(ObjectPtr root)
{
    breakCyclesWith(std::move(root), [](const ObjectPtr& o, std::vector<ObjectPtr>& todo) {
        auto node = std::dynamic_pointer_cast<FuzzNode>(o);
        if (!node)
            return false;
        todo.push_back(std::move(node->child));
        node->child = nullptr;
        return true;
    });
}

std::vector<std::pair<QString, QByteArray>> seeds()
{
    auto leaf = std::make_shared<FuzzLeaf>();
    // 3 is 1 | 2, so both the points and the colour are written.
    leaf->flags = 3;
    leaf->points = { 1, 2, 3.5f };
    leaf->color = Color::calibratedRGB(0.2f, 0.4f, 0.6f, 0.8f);
    leaf->name = QByteArray("leaf");
    leaf->size = Size(10, 20);
    auto root = std::make_shared<FuzzNode>();
    // The same leaf twice and a null give the reader a repeated reference and an empty one to
    // resolve.
    root->child = std::make_shared<ArrayObject>(std::vector<ObjectPtr> { leaf, leaf, nullptr,
        std::make_shared<StringObject>("text"), std::make_shared<ColorObject>(Color::deviceCMYK(0, 1, 0, 0)) });
    root->bounds = Rect(1, 2, 3, 4);

    auto cyclic = std::make_shared<FuzzNode>();
    cyclic->child = cyclic;
    QByteArray cycle = Archiver::archivedDataWithRootObject(cyclic);
    // The node owns itself through child; without this cut its count would never reach zero.
    cyclic->child = nullptr;

    auto info = std::make_shared<PrintInfo>();
    info->setJobDisposition(PrintInfo::JobDisposition::Save);
    info->setSavePath("/tmp/a.ps");

    auto dict = std::make_shared<DictionaryObject>(std::map<QString, ObjectPtr> {
        { "zooms", ArrayObject::withStrings({ "150", "300" }) },
        { "data", std::make_shared<DataObject>(QByteArray("\0\1\2", 3)) } });

    // Archiver writes the present layout, so the old one is put together by hand, with FuzzLeaf
    // stated as version 1.
    ArchiveFixtureWriter old;
    old.encodeObject(ArchiveFixtureWriter::legacyList({ ArchiveFixtureWriter::legacyObject(
        { { "FuzzLeaf", 1 }, { "FuzzNode", 3 } }, [](Archiver& a) {
            // Flags 4 makes FuzzNode read the first four floats as a legacy colour, then the
            // rectangle. Version 1 then makes FuzzLeaf read the last four as another, which is the
            // colour the object ends with.
            a.encodeValuesOfObjCTypes("i@*", std::int32_t(4), ObjectPtr(), std::optional<QByteArray>());
            a.encodeValuesOfObjCTypes("ffff", 1.0f, 0.0f, 0.0f, 1.0f);
            a.encodeRect(Rect(0, 0, 5, 5));
            a.encodeValuesOfObjCTypes("ffff", 0.0f, 1.0f, 0.0f, 1.0f);
        }) }));

    return {
        { "tree", Archiver::archivedDataWithRootObject(root) },
        { "cycle", cycle },
        { "print_info", Archiver::archivedDataWithRootObject(info) },
        { "dictionary", Archiver::archivedDataWithRootObject(dict) },
        { "old_list", old.archiverData() },
    };
}

void writeSeeds(const QString& folder)
{
    for (const auto& [name, data] : seeds()) {
        // Runs before the seed is written, and no handler here catches an ArchiveError, so a seed
        // that does not read stops the program instead of entering the corpus.
        breakCycles(Unarchiver::unarchiveObjectWithData(data)); // each seed must read back
        writeSeedFile(folder, name, data);
    }
}

} // namespace
} // namespace moldra

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // When seeds are asked for this call does not return, so no fuzzing starts.
    moldra::writeSeedsWhenAsked(moldra::writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        // What was read is dropped once its links are cut. ArchiveError is the one accepted
        // refusal; any other exception leaves this function and ends the run.
        moldra::breakCycles(moldra::Unarchiver::unarchiveObjectWithData(bytes));
    } catch (const moldra::ArchiveError&) {
    }
    return 0;
}
