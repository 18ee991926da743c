// Link records (pasteboards and link files), links as documents store them,
// and web addresses on pasteboards, from arbitrary bytes. The first byte
// chooses the reader. Whatever reads must write back to what reads the same;
// nothing may crash, hang or allocate without bound.
#include "platform/archiver.h"
#include "platform/archive_error.h"
#include "platform/data_link.h"
#include "platform/pasteboard.h"
#include "platform/unarchiver.h"
#include "platform/url_pasteboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Uses abort rather than assert, so a failed comparison still ends the run in a build with NDEBUG
// defined.
void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Compares the records of the two links, not the record with the input, so a first writing may
// differ from the bytes that were read; from then on reading and writing must change nothing.
void readRecord(const QByteArray& data)
{
    const std::shared_ptr<moldra::DataLink> link = moldra::DataLink::initWithRecord(data);
    if (!link)
        return;
    const QByteArray again = link->linkRecord();
    const std::shared_ptr<moldra::DataLink> back = moldra::DataLink::initWithRecord(again);
    check(back && back->linkRecord() == again);
}

// A root object of another class casts to null and is passed over. The two links are compared by
// their linkRecord(), not by their archive bytes.
void readStored(const QByteArray& data)
{
    try {
        const auto link = std::dynamic_pointer_cast<moldra::DataLink>(moldra::Unarchiver::unarchiveObjectWithData(data));
        if (!link)
            return;
        const QByteArray written = moldra::Archiver::archivedDataWithRootObject(link);
        const auto back = std::dynamic_pointer_cast<moldra::DataLink>(moldra::Unarchiver::unarchiveObjectWithData(written));
        check(back && back->linkRecord() == link->linkRecord());
    } catch (const moldra::ArchiveError&) {
    }
}

void readURL(const QByteArray& data)
{
    const std::unique_ptr<moldra::Pasteboard> board = moldra::Pasteboard::pasteboardWithUniqueName();
    // The first byte also sets where the data is cut, and stays in the address part. With 10
    // bytes, the first being 200, 200 % 11 = 2: two bytes become the address, eight the title. The
    // modulus is size + 1 so that the cut may fall at the very end, leaving no title. Without the
    // cast to uint8_t a byte above 127 could give a negative cut.
    const qsizetype split = data.isEmpty() ? 0 : qsizetype(std::uint8_t(data[0])) % (data.size() + 1);
    const QString address = QString::fromLatin1(moldra::kURLPboardType);
    const QString title = QString::fromLatin1(moldra::kURLTitlePboardType);
    board->declareTypesOwner({ address, title });
    board->setDataForType(data.left(split), address);
    board->setDataForType(data.mid(split), title);
    if (const auto read = moldra::readURLFromPasteboard(*board)) {
        check(!read->address.isEmpty() && !read->address.contains(QLatin1Char('\n')));
        const std::unique_ptr<moldra::Pasteboard> copy = moldra::Pasteboard::pasteboardWithUniqueName();
        // A missing title is written as an empty one. Only a successful write has to read back.
        if (moldra::writeURLToPasteboard(*copy, read->address, read->title.value_or(QString())))
            check(moldra::readURLFromPasteboard(*copy).has_value());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    // The empty input has returned above, so size - 1 cannot wrap round.
    const QByteArray data(reinterpret_cast<const char*>(bytes) + 1, qsizetype(size - 1));
    switch (bytes[0] % 3) {
    case 0:
        readRecord(data);
        break;
    case 1:
        readStored(data);
        break;
    default:
        readURL(data);
        break;
    }
    return 0;
}
