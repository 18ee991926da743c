/*
 * Holds one set of animation parameters, checks them, turns them into per-frame tables and moves
 * them to and from archives and files. Values arrive through the long initialiser or through
 * initWithCoder, which both readable file forms end up in. isSound is the gate before use:
 * fillArrays makes no tables for a record that fails it, and recordFromParameterData hands out no
 * such record. The tables are derived data that is not archived, so loading or setting new values
 * drops them and fillArrays has to run again.
 */
#include "product/animation_record.h"
#include "product/animation_table_filler.h"

#include "canvas/graphic_view.h"
#include "graphics/finite_geometry.h"

#include "platform/archiver.h"
#include "platform/files.h"
#include "platform/unarchiver.h"

#include <QFile>

#include <cmath>

namespace moldra {

MOLDRA_DEFINE_CLASS(AnimationRecord, Object, 0)

namespace {

// 1,048,576 bytes, the limit for both ways of reading a parameter file.
constexpr qint64 maximumFileSize = 1 << 20;

} // namespace

void AnimationRecord::
    initBBoxBgColorNumFramesStartFrameSxStartSyStartSxEndSyEndTxStartTyStartTxEndTyEndRotStartRotEndAlphaLoopXScaleLoopYScaleLoopXTransLoopYTransLoopRotationClockwiseScaleInterpolationTransInterpolationRotInterpolation(
        const Rect& bbox, const std::optional<Color>& bgColor, int numFrames, int startFrame, float sxStart,
        float syStart, float sxEnd, float syEnd, float txStart, float tyStart, float txEnd, float tyEnd, float rotStart,
        float rotEnd, bool alpha, bool loopXScale, bool loopYScale, bool loopXTrans, bool loopYTrans, bool loopRotation,
        bool clockwise, int scaleInterpolation, int transInterpolation, int rotInterpolation)
{
    bbox_ = bbox;
    bgColor_ = bgColor;
    numFrames_ = numFrames;
    startFrame_ = startFrame;
    sxStart_ = sxStart;
    syStart_ = syStart;
    sxEnd_ = sxEnd;
    syEnd_ = syEnd;
    txStart_ = txStart;
    tyStart_ = tyStart;
    txEnd_ = txEnd;
    tyEnd_ = tyEnd;
    rotStart_ = rotStart;
    rotEnd_ = rotEnd;
    useAlpha_ = alpha;
    loopXScale_ = loopXScale;
    loopYScale_ = loopYScale;
    loopXTrans_ = loopXTrans;
    loopYTrans_ = loopYTrans;
    loopRot_ = loopRotation;
    clockWise_ = clockwise;
    scaleInterp_ = scaleInterpolation;
    transInterp_ = transInterpolation;
    rotInterp_ = rotInterpolation;
    // Tables made from the previous parameters no longer match the values just set.
    freeArrays();
}

AnimationTableFiller::~AnimationTableFiller() = default;

bool AnimationRecord::isSound(QString* why) const
{
    // Answers false so that each check below can return it directly; the first check that fails
    // gives the reason, and a caller that wants none passes null.
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (numFrames_ < 1 || numFrames_ > maximumFrames)
        return refuse(QStringLiteral("%1 frames (a run has 1 to %2)").arg(numFrames_).arg(maximumFrames));
    if (startFrame_ < 0 || startFrame_ > maximumStartFrame)
        return refuse(QStringLiteral("first frame number %1 (0 to %2)").arg(startFrame_).arg(maximumStartFrame));
    for (float value : { sxStart_, syStart_, sxEnd_, syEnd_, txStart_, tyStart_, txEnd_, tyEnd_, rotStart_, rotEnd_ })
        if (!std::isfinite(value))
            return refuse(QStringLiteral("a start or end value is not a number"));
    const float x = bbox_.minX(), y = bbox_.minY(), w = bbox_.width(), h = bbox_.height();
    // The isfinite test is needed beside the range test: a NaN compares false with everything, so
    // fabs(value) > largestCoordinate alone would let it through.
    for (float value : { x, y, w, h })
        if (!std::isfinite(value) || std::fabs(value) > largestCoordinate)
            return refuse(QStringLiteral("the frame box is out of range"));
    if (w < 0 || h < 0)
        return refuse(QStringLiteral("the frame box has a negative side"));
    // An empty box plays; a box that is not empty must fit in a TIFF.
    const double width = std::ceil(double(w)), height = std::ceil(double(h));
    // Sides are rounded up to whole units first, so a box of 10.2 by 5 is tested as 11 by 5. A box
    // of 0 by 500 has product 0 and skips the size test.
    if (width * height > 0 && !GraphicView::isTIFFSizeAllowed(width, height))
        return refuse(QStringLiteral("the frame box is larger than a TIFF may be"));
    return true;
}

void AnimationRecord::fillArrays(AnimationTableFiller* filler)
{
    // Dropping the tables before the checks means that a missing filler or an unsound record
    // leaves none, not the ones from an earlier run.
    freeArrays();
    if (!filler || !isSound())
        return;
    const int n = numFrames_;
    // One entry more than there are frames: with 10 frames the table has 11 floats, the filler is
    // told 10 and fills entries 0 to 9, and entry 10 keeps the 0 from assign.
    const std::size_t size = std::size_t(n) + 1;
    auto fill = [&](std::vector<float>& table, float start, float end, int method, bool loop, bool relative) {
        table.assign(size, 0.0f);
        filler->fillFloatArrayNumStartEndMethodAndLoopLoopIsRelative(table.data(), n, start, end, method, loop,
            relative);
    };
    // One changing axis is enough to make both tables. With x fixed at 1 and y going from 1 to 2,
    // scaleXs_ is filled as well, from 1 to 1.
    if (useScale()) {
        fill(scaleXs_, sxStart_, sxEnd_, scaleInterp_, loopXScale_, false);
        fill(scaleYs_, syStart_, syEnd_, scaleInterp_, loopYScale_, false);
    }
    if (useTrans()) {
        fill(transXs_, txStart_, txEnd_, transInterp_, loopXTrans_, true);
        fill(transYs_, tyStart_, tyEnd_, transInterp_, loopYTrans_, true);
    }
    if (useRot()) {
        // Counter-clockwise always runs to a larger angle, clockwise to a
        // smaller one: the other end goes once round.
        float start = rotStart_, end = rotEnd_;
        // Counter-clockwise from 90 to 30 is filled from 90 to 390; clockwise from 30 to 90 is
        // filled from 390 down to 90. Ends already in the right order stay as they are, and equal
        // ends never get here because useRot is false for them.
        if (!clockWise_) {
            if (!(rotStart_ < rotEnd_))
                end = rotEnd_ + 360;
        } else if (rotStart_ < rotEnd_) {
            start = rotStart_ + 360;
        }
        fill(rotations_, start, end, rotInterp_, loopRot_, false);
    }
}

void AnimationRecord::freeArrays()
{
    // Every table goes, whether or not the motion that made it still has
    // anything to do: the start and end values may have changed since.
    scaleXs_.clear();
    scaleYs_.clear();
    transXs_.clear();
    transYs_.clear();
    rotations_.clear();
}

void AnimationRecord::encodeWithCoder(Archiver& coder) const
{
    Object::encodeWithCoder(coder);
    // A leading zero that carries no parameter; initWithCoder reads an integer at this place and
    // drops it, so removing it on one side alone would shift everything after it.
    coder.encodeValuesOfObjCTypes("i", std::int32_t(0));
    coder.encodeRect(bbox_);
    coder.encodeColor(bgColor_);
    // The flags are stored in this order, not in the order they are declared.
    coder.encodeValuesOfObjCTypes("ccccccciiiii", useAlpha_, loopXScale_, loopYScale_, loopYTrans_, loopXTrans_,
                                  loopRot_, clockWise_, scaleInterp_, rotInterp_, transInterp_, numFrames_,
                                  startFrame_);
    coder.encodeValuesOfObjCTypes("ffffffffff", sxStart_, syStart_, sxEnd_, syEnd_, txStart_, tyStart_, txEnd_,
                                  tyEnd_, rotStart_, rotEnd_);
}

void AnimationRecord::initWithCoder(Unarchiver& coder)
{
    Object::initWithCoder(coder);
    std::int32_t ignored = 0;
    coder.decodeValuesOfObjCTypes("i", ignored);
    bbox_ = coder.decodeRect();
    bgColor_ = coder.decodeColor();
    // Types and order must mirror encodeWithCoder exactly, including loopYTrans_ before
    // loopXTrans_ and rotInterp_ before transInterp_; a swap on one side would silently exchange
    // the settings.
    coder.decodeValuesOfObjCTypes("ccccccciiiii", useAlpha_, loopXScale_, loopYScale_, loopYTrans_, loopXTrans_,
                                  loopRot_, clockWise_, scaleInterp_, rotInterp_, transInterp_, numFrames_,
                                  startFrame_);
    coder.decodeValuesOfObjCTypes("ffffffffff", sxStart_, syStart_, sxEnd_, syEnd_, txStart_, tyStart_, txEnd_,
                                  tyEnd_, rotStart_, rotEnd_);
    freeArrays();
}

QByteArray AnimationRecord::rawFormData() const
{
    Archiver archiver;
    encodeWithCoder(archiver);
    return archiver.archiverData();
}

// Checks only that the bytes decode as one record; whether the values are usable is left to
// isSound.
bool AnimationRecord::readRawForm(const QByteArray& data, QString* error)
{
    // Read into a fresh record so that a damaged file changes nothing here;
    // what was read has no tables, as a decoded record has none.
    AnimationRecord read;
    try {
        Unarchiver unarchiver(data);
        read.initWithCoder(unarchiver);
        // Leftover bytes are raised as an ArchiveError so that they take the same path as a
        // decoding failure, with the offset where the record ended.
        if (!unarchiver.isAtEnd())
            throw ArchiveError(ArchiveErrorKind::Malformed, "bytes after the animation parameters", unarchiver.offset());
    } catch (const ArchiveError& e) {
        if (error)
            *error = QStringLiteral("not an animation parameter file (%1 at byte %2)")
                         .arg(QString::fromStdString(e.what()), QString::number(e.offset()));
        return false;
    }
    *this = std::move(read);
    return true;
}

std::shared_ptr<AnimationRecord> AnimationRecord::recordFromParameterData(const QByteArray& data, QString* why)
{
    std::shared_ptr<AnimationRecord> record;
    // The object form is tried first. A failure here, or bytes after the root object, is not
    // reported but only clears the record, which sends the same data to the raw reader below.
    try {
        Unarchiver coder(data);
        record = coder.decodeObject<AnimationRecord>();
        if (!coder.isAtEnd())
            record.reset();
    } catch (const ArchiveError&) {
        record.reset();
    }
    if (!record) {
        record = std::make_shared<AnimationRecord>();
        // When neither form fits, the reason the caller sees is the one from this raw attempt.
        if (!record->readRawForm(data, why))
            return nullptr;
    }
    QString unsound;
    if (!record->isSound(&unsound)) {
        if (why)
            *why = QStringLiteral("damaged animation parameters: ") + unsound;
        return nullptr;
    }
    return record;
}

std::shared_ptr<AnimationRecord> AnimationRecord::recordFromParameterFile(const QString& path, QString* why)
{
    QString error;
    const std::optional<QByteArray> data = readOutsideFile(path, maximumFileSize, &error);
    if (!data) {
        if (why)
            *why = path + QStringLiteral(": ") + error;
        return nullptr;
    }
    // The reason is collected in the local string, not in why, so that the path can be put in
    // front of it.
    std::shared_ptr<AnimationRecord> record = recordFromParameterData(*data, &error);
    if (!record && why)
        *why = path + QStringLiteral(": ") + error;
    return record;
}

bool AnimationRecord::animationRecordFromFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // A parameter file holds one small record; anything much larger is not
    // one, and is not read into memory whole.
    if (file.size() > maximumFileSize) {
        if (error)
            *error = QStringLiteral("%1: not an animation parameter file (too large)").arg(path);
        return false;
    }
    // The read is bounded too, because the size was asked earlier: a file that grows in between
    // still brings in at most 1,048,577 bytes.
    const QByteArray data = file.read(maximumFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QString why;
    if (!readRawForm(data, &why)) {
        if (error)
            *error = path + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

std::shared_ptr<AnimationRecord> AnimationRecord::animationRecordFromFile(const QString& path)
{
    auto record = std::make_shared<AnimationRecord>();
    // Passing null picks the overload that reads into an existing record and discards the reason
    // for a failure.
    if (!record->animationRecordFromFile(path, nullptr))
        return nullptr;
    return record;
}

bool AnimationRecord::writeAnimationToFile(const QString& path, QString* error) const
{
    return writeFileAtomically(path, rawFormData(), error);
}

} // namespace moldra
