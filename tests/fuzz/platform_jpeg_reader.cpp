// Reads arbitrary bytes as a JPEG picture (see image_reader_target.h): what it
// reads has pixels of the size it states.
#include "platform/image_rep.h"
#include "tests/fuzz/image_reader_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return moldra::fuzzPictureReader(
        data, size, [](const QByteArray& bytes, QString* error) { return moldra::readJPEGData(bytes, 1.5f, error); },
        [](const auto& rep) { return moldra::pixelsAsStated(rep); });
}
