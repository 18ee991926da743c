// Reads arbitrary bytes as an EPS picture (see image_reader_target.h): what it
// reads has a bounding box of a positive size.
#include "platform/image_rep.h"
#include "tests/fuzz/image_reader_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return moldra::fuzzPictureReader(
        data, size, [](const QByteArray& bytes, QString* error) { return moldra::readEPSData(bytes, error); },
        [](const auto& rep) { return rep->size().width > 0 && rep->size().height > 0; });
}
