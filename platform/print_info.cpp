/*
 * Keeps the print settings, lists them as text and carries them through an archive. Writing and
 * reading go through the same fields in the same order, and reading refuses values that page
 * layout could not use. One shared object, made on demand, serves callers that have no settings of
 * their own.
 */
#include "platform/print_info.h"

#include "platform/archiver.h"
#include "platform/unarchiver.h"

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(PrintInfo, Object, 1)

namespace {

// A static inside a function is built at its first use, so it does not depend on the order in
// which other files' globals are set up.
std::shared_ptr<PrintInfo>& sharedInfo()
{
    static std::shared_ptr<PrintInfo> info;
    return info;
}

QString number(float value)
{
    // Nine significant digits are enough to tell any two floats apart, while 612 still prints as
    // "612".
    return QString::number(double(value), 'g', 9);
}

} // namespace

// The defaults leave a printable area of 468 x 612 points: 612 - 72 - 72 across and 792 - 90 - 90
// down.
PrintInfo::PrintInfo()
    : paperName_(QStringLiteral("Letter"))
    , paperSize_(612, 792)
    , leftMargin_(72)
    , rightMargin_(72)
    , topMargin_(90)
    , bottomMargin_(90)
{
}

std::shared_ptr<PrintInfo> PrintInfo::sharedPrintInfo()
{
    auto& info = sharedInfo();
    if (!info)
        info = std::make_shared<PrintInfo>();
    return info;
}

void PrintInfo::setSharedPrintInfo(std::shared_ptr<PrintInfo> info)
{
    // Passing null drops the shared settings, and the next sharedPrintInfo makes new ones with the
    // defaults.
    sharedInfo() = std::move(info);
}

void PrintInfo::setPaperSize(Size size)
{
    paperSize_ = size;
    hasPaperSize_ = true;
}

void PrintInfo::clearPaperSize()
{
    paperSize_ = Size();
    hasPaperSize_ = false;
}

QString PrintInfo::jobDispositionName() const
{
    return jobDisposition_ == JobDisposition::Save ? QStringLiteral("Save") : QStringLiteral("Spool");
}

std::vector<std::pair<QString, QString>> PrintInfo::dictionary() const
{
    std::vector<std::pair<QString, QString>> out;
    out.emplace_back(QStringLiteral("PaperName"), paperName_);
    if (hasPaperSize_)
        out.emplace_back(QStringLiteral("PaperSize"), number(paperSize_.width) + QLatin1Char(' ') + number(paperSize_.height));
    out.emplace_back(QStringLiteral("LeftMargin"), number(leftMargin_));
    out.emplace_back(QStringLiteral("RightMargin"), number(rightMargin_));
    out.emplace_back(QStringLiteral("TopMargin"), number(topMargin_));
    out.emplace_back(QStringLiteral("BottomMargin"), number(bottomMargin_));
    out.emplace_back(QStringLiteral("Orientation"), QString::number(int(orientation_)));
    out.emplace_back(QStringLiteral("ScalingFactor"), number(scalingFactor_));
    out.emplace_back(QStringLiteral("JobDisposition"), jobDispositionName());
    // Tests for null rather than empty, so a path set to an empty string is still listed.
    if (!savePath_.isNull())
        out.emplace_back(QStringLiteral("SavePath"), savePath_);
    return out;
}

// Any change in order or type codes here needs the same change in initWithCoder. Printer name,
// copies and page range are left out because they belong to one job.
void PrintInfo::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    coder.encodeString(paperName_);
    // The flag goes first: it tells the reader whether a size follows at all.
    coder.encodeValuesOfObjCTypes("c", hasPaperSize_);
    if (hasPaperSize_)
        coder.encodeSize(paperSize_);
    coder.encodeValuesOfObjCTypes("ffff", leftMargin_, rightMargin_, topMargin_, bottomMargin_);
    coder.encodeValuesOfObjCTypes("ifi", static_cast<std::int32_t>(orientation_), scalingFactor_,
        static_cast<std::int32_t>(jobDisposition_));
    coder.encodeString(savePath_);
}

// Fields are filled as they are read, so an ArchiveError part way leaves a mix of old and new
// values; the object should then be dropped.
void PrintInfo::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    auto bad = [&coder](const char* what) {
        throw ArchiveError(ArchiveErrorKind::Malformed, std::string("print settings: ") + what, coder.offset());
    };
    paperName_ = coder.decodeString();
    coder.decodeValuesOfObjCTypes("c", hasPaperSize_);
    paperSize_ = hasPaperSize_ ? coder.decodeSize() : Size();
    // Sizes and margins end up in page frames and PostScript: refuse what no
    // page layout could have produced rather than carry it along.
    if (!std::isfinite(paperSize_.width) || !std::isfinite(paperSize_.height) || paperSize_.width < 0
        || paperSize_.height < 0)
        bad("bad paper size");
    coder.decodeValuesOfObjCTypes("ffff", leftMargin_, rightMargin_, topMargin_, bottomMargin_);
    // Only finiteness is required here, so negative margins are accepted.
    if (!std::isfinite(leftMargin_) || !std::isfinite(rightMargin_) || !std::isfinite(topMargin_)
        || !std::isfinite(bottomMargin_))
        bad("bad margin");
    // The enums are read as plain integers and checked before the casts below, so neither field
    // can take a value outside its enum.
    std::int32_t orientation = 0, disposition = 0;
    coder.decodeValuesOfObjCTypes("ifi", orientation, scalingFactor_, disposition);
    if (orientation != 0 && orientation != 1)
        bad("bad orientation");
    if (disposition != 0 && disposition != 1)
        bad("bad job disposition");
    if (!std::isfinite(scalingFactor_) || scalingFactor_ <= 0)
        bad("bad scaling factor");
    orientation_ = static_cast<Orientation>(orientation);
    jobDisposition_ = static_cast<JobDisposition>(disposition);
    savePath_ = coder.decodeString();
}

} // namespace moldra
