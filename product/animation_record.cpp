#include "product/animation_record.h"

#include "platform/archiver.h"
#include "platform/files.h"
#include "platform/unarchiver.h"

#include <QFile>

namespace moldra {

MOLDRA_DEFINE_CLASS(AnimationRecord, Object, 0)

namespace {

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
    freeArrays();
}

void AnimationRecord::fillArrays(Object*)
{
    // The easing curves that fill the tables are the Animator plug-in's, and
    // the plug-in does not exist yet. Until it does there is nothing to fill
    // them with, so no tables are made and a run sees none.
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

bool AnimationRecord::readRawForm(const QByteArray& data, QString* error)
{
    // Read into a fresh record so that a damaged file changes nothing here;
    // what was read has no tables, as a decoded record has none.
    AnimationRecord read;
    try {
        Unarchiver unarchiver(data);
        read.initWithCoder(unarchiver);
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
    if (!record->animationRecordFromFile(path, nullptr))
        return nullptr;
    return record;
}

bool AnimationRecord::writeAnimationToFile(const QString& path, QString* error) const
{
    return writeFileAtomically(path, rawFormData(), error);
}

} // namespace moldra
