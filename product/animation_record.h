// The animation parameters that the Animator stores on a graphic: the frame
// box and its background, the number of frames and the first frame number,
// and for x and y scale, x and y translation and rotation a start value, an
// end value, an easing method and a there-and-back flag. While an animation
// runs the record also holds the per-frame value tables made from them.
//
// The same layout is the content of the Animator's parameter files
// (".mmovie"), in two forms: the raw form, the record's values written
// straight into an archive stream (writeAnimationToFile, read back by
// animationRecordFromFile), and the object form, the record archived as the
// root object (Archiver::archivedDataWithRootObject).
#pragma once

#include "graphics/graphic_records.h"

#include "platform/color.h"
#include "platform/geometry.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace moldra {

class AnimationTableFiller;

class AnimationRecord : public AnimationRecordBase {
    MOLDRA_OBJECT(AnimationRecord)
public:
    AnimationRecord() = default;

    // The designated initialiser: every argument into the field of its name
    // (alpha -> useAlpha, loopRotation -> loopRot, clockwise -> clockWise);
    // no tables.
    void initBBoxBgColorNumFramesStartFrameSxStartSyStartSxEndSyEndTxStartTyStartTxEndTyEndRotStartRotEndAlphaLoopXScaleLoopYScaleLoopXTransLoopYTransLoopRotationClockwiseScaleInterpolationTransInterpolationRotInterpolation(
        const Rect& bbox, const std::optional<Color>& bgColor, int numFrames, int startFrame, float sxStart,
        float syStart, float sxEnd, float syEnd, float txStart, float tyStart, float txEnd, float tyEnd, float rotStart,
        float rotEnd, bool alpha, bool loopXScale, bool loopYScale, bool loopXTrans, bool loopYTrans, bool loopRotation,
        bool clockwise, int scaleInterpolation, int transInterpolation, int rotInterpolation);

    const Rect& bRect() const { return bbox_; }
    const std::optional<Color>& bgColor() const { return bgColor_; }
    int numFrames() const { return numFrames_; }
    int startFrame() const { return startFrame_; }
    // Easing methods: 1 sine, 2 exponential, 3 logarithmic, anything else linear.
    int scaleInterpolation() const { return scaleInterp_; }
    int transInterpolation() const { return transInterp_; }
    int rotInterpolation() const { return rotInterp_; }
    // Scale factors (1 = unscaled), translations in points, angles in degrees.
    float sxStart() const { return sxStart_; }
    float syStart() const { return syStart_; }
    float sxEnd() const { return sxEnd_; }
    float syEnd() const { return syEnd_; }
    float txStart() const { return txStart_; }
    float tyStart() const { return tyStart_; }
    float txEnd() const { return txEnd_; }
    float tyEnd() const { return tyEnd_; }
    float rotStart() const { return rotStart_; }
    float rotEnd() const { return rotEnd_; }
    bool hasAlpha() const { return useAlpha_; }
    bool loopRotation() const { return loopRot_; }
    bool clockwise() const { return clockWise_; }
    bool loopXTrans() const { return loopXTrans_; }
    bool loopYTrans() const { return loopYTrans_; }
    bool loopXScale() const { return loopXScale_; }
    bool loopYScale() const { return loopYScale_; }

    // Whether each motion has anything to do, from the start and end values
    // as they are now.
    bool useScale() const { return sxStart_ != sxEnd_ || syStart_ != syEnd_; }
    bool useTrans() const { return txStart_ != txEnd_ || tyStart_ != tyEnd_; }
    bool useRot() const { return rotStart_ != rotEnd_; }

    // Per-frame tables (numFrames + 1 entries while a run has them); empty
    // when not made.
    const std::vector<float>& scaleXs() const { return scaleXs_; }
    const std::vector<float>& scaleYs() const { return scaleYs_; }
    const std::vector<float>& transXs() const { return transXs_; }
    const std::vector<float>& transYs() const { return transYs_; }
    const std::vector<float>& rotations() const { return rotations_; }

    // The most frames a run has: a frame count above it (or below 1) from a
    // document, a file or the panel never makes tables.
    static constexpr int maximumFrames = 10000;
    // The largest first frame number, so that every frame's number is an int.
    static constexpr int maximumStartFrame = 1000000000;

    // Whether a run may use the record: a frame count from 1 to
    // maximumFrames, a first frame number from 0 to maximumStartFrame,
    // finite values, and a frame box of finite corners and no
    // negative side that a TIFF may hold (GraphicView::maxTIFFPixels). When
    // not, `why` says what is wrong.
    bool isSound(QString* why = nullptr) const;

    // Fills the per-frame tables (numFrames + 1 entries each) through the
    // animator's easing curves: the scale tables
    // when useScale (absolute, the x and y loop flags), the translation
    // tables when useTrans (relative steps), the rotation table when useRot
    // (absolute, to a larger angle counter-clockwise and to a smaller one
    // clockwise). Without an animator, or for a record that is not sound,
    // there are none.
    void fillArrays(AnimationTableFiller* animator);
    // Drops every table.
    void freeArrays();

    void encodeWithCoder(Archiver& coder) const override;
    void initWithCoder(Unarchiver& coder) override;

    // Raw form. A new record read from the file, or nullptr when the file
    // cannot be read or does not hold one record of the raw form.
    static std::shared_ptr<AnimationRecord> animationRecordFromFile(const QString& path);
    // The same into this record, with the reason of a failure in `error`;
    // on failure the record is left as it was.
    bool animationRecordFromFile(const QString& path, QString* error);
    // The raw form from bytes already read: the whole of `data` must be one
    // record. On failure the record is left as it was.
    bool readRawForm(const QByteArray& data, QString* error = nullptr);
    // The raw form as bytes.
    QByteArray rawFormData() const;
    // The record of a parameter file: its object form (an AnimationRecord
    // as the root object, no other class) or else its raw form, read whole.
    // None, with the reason in `why`, when the data is neither or the record
    // is not sound (isSound).
    static std::shared_ptr<AnimationRecord> recordFromParameterData(const QByteArray& data, QString* why = nullptr);
    // The same from a file: a regular file, never through a FIFO or device,
    // of at most 1 MiB.
    static std::shared_ptr<AnimationRecord> recordFromParameterFile(const QString& path, QString* why = nullptr);
    // Writes the raw form to the file atomically: a failed write leaves the
    // old file as it was and answers false with the reason in `error`.
    bool writeAnimationToFile(const QString& path, QString* error = nullptr) const;

private:
    bool useAlpha_ = false;
    bool loopXScale_ = false, loopXTrans_ = false, loopRot_ = false, loopYScale_ = false, loopYTrans_ = false;
    bool clockWise_ = false;
    std::int32_t scaleInterp_ = 0, rotInterp_ = 0, transInterp_ = 0;
    std::int32_t numFrames_ = 0;
    std::int32_t startFrame_ = 0;
    float sxStart_ = 0, syStart_ = 0, sxEnd_ = 0, syEnd_ = 0;
    float txStart_ = 0, tyStart_ = 0, txEnd_ = 0, tyEnd_ = 0;
    float rotStart_ = 0, rotEnd_ = 0;
    std::optional<Color> bgColor_;
    Rect bbox_;
    std::vector<float> scaleXs_, scaleYs_, transXs_, transYs_, rotations_;
};

} // namespace moldra
