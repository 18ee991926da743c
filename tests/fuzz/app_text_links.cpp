// Reads arbitrary bytes as the links of text on the pasteboard (the
// private type copied text carries, which any program may write). The
// reader must refuse the data or answer links lying wholly within the
// pasted characters, never crash, hang or allocate without bound.
//
// Run with MOLDRA_WRITE_FUZZ_SEEDS=<folder> to write the seed corpus
// (tests/fuzz/corpus/app_text_links) and exit.
#include "webexport/text_link_pasteboard.h"
#include "webexport/text_link_record.h"

#include "platform/archive_objects.h"
#include "platform/archiver.h"

#include "tests/fuzz/fuzz_support.h"

#include <cstdint>
#include <cstdlib>

namespace moldra {
namespace {

ObjectPtr seedLink(const QString& href, int start, unsigned length, bool local, int page)
{
    auto link = std::make_shared<TextLinkRecord>();
    link->initForHREFAndCommentAndSummaryStartLengthLinksToDocPageNumber(href, QString(), QString(), start, length,
        local, page);
    return link;
}

QByteArray archiveOf(std::vector<ObjectPtr> elements)
{
    return Archiver::archivedDataWithRootObject(std::make_shared<ArrayObject>(std::move(elements)));
}

void writeSeeds(const QString& folder)
{
    const QByteArray two = archiveOf({ seedLink(QStringLiteral("http://a.example/"), 0, 5, false, 1),
        seedLink(QString(), 6, 4, true, 3) });
    writeSeedFile(folder, QStringLiteral("two_links"), two);
    writeSeedFile(folder, QStringLiteral("past_the_end"),
        archiveOf({ seedLink(QStringLiteral("http://b.example/"), -4, 100000, false, 1) }));
    writeSeedFile(folder, QStringLiteral("wrong_class"),
        archiveOf({ std::make_shared<StringObject>(QStringLiteral("http://c.example/")) }));
    writeSeedFile(folder, QStringLiteral("truncated"), two.left(two.size() / 2));
}

} // namespace
} // namespace moldra

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    moldra::writeSeedsWhenAsked(moldra::writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const QByteArray data(reinterpret_cast<const char*>(bytes), qsizetype(size));
    for (const int pasted : { 0, 9, 4096 }) {
        const auto links = moldra::readPastedTextLinks(data, pasted);
        if (!links)
            continue;
        for (const moldra::TextLinkRange& link : *links)
            if (link.start < 0 || link.length <= 0 || link.start + link.length > pasted || link.link.isEmpty())
                std::abort();
    }
    return 0;
}
