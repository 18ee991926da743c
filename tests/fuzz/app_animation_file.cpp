// Reads arbitrary bytes as an animation parameter file, in both of its forms:
// the raw form (the record's values straight in the stream) and the object
// form (the record as the root object), and as the Animator reads its files
// (recordFromParameterData: an AnimationRecord root, else the raw form whole,
// then the record's soundness; a sound record's tables are filled). Either
// must answer with an error or a record, never crash, hang or allocate
// without bound. The object form can
// name any registered class, so the HTML link records that graphics carry
// beside their animation record are read here too.
//
// Run with MOLDRA_WRITE_FUZZ_SEEDS=<folder> to write the seed corpus
// (tests/fuzz/corpus/app_animation_file) and exit.
#include "plugins/animator/frame_tables.h"
#include "product/animation_record.h"
#include "webexport/html_record.h"
#include "webexport/text_link_record.h"

#include "platform/archive_objects.h"
#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/html_record_links.h"
#include "tests/platform/archive_fixture_writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace moldra {
namespace {

void breakCycles(ObjectPtr root)
{
    breakCyclesWith(std::move(root), cutHTMLRecordLinks);
}

std::shared_ptr<AnimationRecord> sampleRecord()
{
    auto r = std::make_shared<AnimationRecord>();
    r->initBBoxBgColorNumFramesStartFrameSxStartSyStartSxEndSyEndTxStartTyStartTxEndTyEndRotStartRotEndAlphaLoopXScaleLoopYScaleLoopXTransLoopYTransLoopRotationClockwiseScaleInterpolationTransInterpolationRotInterpolation(
        Rect(0, 0, 320, 240), Color::calibratedRGB(1, 1, 1, 0.5f), 24, 1, 1, 1, 2, 0.5f, 0, 0, 100, -50, 0, 360, true,
        false, true, false, true, false, true, 1, 2, 3);
    return r;
}

std::vector<std::pair<QString, QByteArray>> seeds()
{
    auto links = std::make_shared<HTMLRecord>();
    links->initForHREFAndCommentAndChapterAndSummary("", "Text", nullptr, "");
    auto link = std::make_shared<TextLinkRecord>();
    link->initForHREFAndCommentAndSummaryStartLengthLinksToDocPageNumber("LOCAL 2", "", "", 4, 9, true, 2);
    links->addTextLink(link);
    auto chapter = std::make_shared<HTMLRecord>();
    chapter->initForHREFAndCommentIsLocalPageNumber("http://example.com/", "Home", false, 1);
    chapter->setAltImageURL("alt.gif");
    auto page = std::make_shared<HTMLRecord>();
    page->initForHREFAndCommentAndChapterAndSummary("a.html", "A", chapter, "summary");
    links->addPageSummary(page);

    ArchiveFixtureWriter old;
    old.setClassVersion("HTMLRecord", 9);
    old.encodeObject(ArchiveFixtureWriter::legacyObject({ { "HTMLRecord", 9 } }, [link](Archiver& a) {
        a.encodeValuesOfObjCTypes("***@@", std::optional<QByteArray>("c"), std::optional<QByteArray>(),
            std::optional<QByteArray>(""), ObjectPtr(), ArchiveFixtureWriter::legacyList({ link }));
        a.encodeValuesOfObjCTypes("Cii@", false, std::int32_t(1), std::int32_t(0), ObjectPtr());
    }));

    return {
        { "raw", sampleRecord()->rawFormData() },
        { "object", Archiver::archivedDataWithRootObject(sampleRecord()) },
        { "links", Archiver::archivedDataWithRootObject(links) },
        { "links_v9", old.archiverData() },
    };
}

void writeSeeds(const QString& folder)
{
    for (const auto& [name, data] : seeds()) {
        AnimationRecord check;
        if (!check.readRawForm(data))
            breakCycles(Unarchiver::unarchiveObjectWithData(data)); // each seed must read back
        writeSeedFile(folder, name, data);
    }
}

} // namespace
} // namespace moldra

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    moldra::writeSeedsWhenAsked(moldra::writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (std::shared_ptr<moldra::AnimationRecord> record = moldra::AnimationRecord::recordFromParameterData(bytes)) {
        moldra::FrameTableFiller filler;
        record->fillArrays(&filler);
        record->freeArrays();
    }
    moldra::AnimationRecord raw;
    QString error;
    if (raw.readRawForm(bytes, &error))
        return 0;
    try {
        moldra::breakCycles(moldra::Unarchiver::unarchiveObjectWithData(bytes));
    } catch (const moldra::ArchiveError&) {
    }
    return 0;
}
