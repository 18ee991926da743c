// Frame tables of the Animator: one value per frame for each animated
// quantity (x and y scale, x and y translation, rotation), from a start value
// to an end value along an easing curve, optionally there and back within
// the run.
//
// A table has room for n + 1 entries; entries 0 to n - 1 are filled.
//   absolute: entry i is the value at frame i (scales, angles);
//   relative: entry i is the step to add at frame i (translations).
// Easing methods: 1 sine, 2 exponential, 3 logarithmic, any other number
// linear. The curves are the step methods' own (effects/step_methods.h).
#pragma once

#include "effects/step_methods.h"
#include "product/animation_table_filler.h"

namespace moldra {

inline float linearInterp2(const float* t) { return linearInterp(t); }
inline float logInterp2(const float* t) { return logInterp(t); }
inline float expInterp2(const float* t) { return expInterp(t); }
inline float sinInterp2(const float* t) { return sinInterp(t); }

// Fills a[0 .. n-1] along the curve from `start` to `end`.
//   absolute: a[0] = start, a[n-1] = end, a[i] = start + f(i / (n-1)) * d
//             in between (one entry ends as `end`);
//   relative: a[i] = (f((i+1) / n) - f(i / n)) * d, steps that add up to d.
// Nothing is written for n below 1.
void fillFloatArrayWithFunct(InterpolationCurve curve, float* a, int n, float start, float end, bool relative);

// The table of a method, folded there and back where the method or `loop`
// asks. With h = ceil(n / 2):
//   method other than 1: all n entries along the curve, or with `loop` the
//   first h, mirrored into the second half;
//   sine without loop: the first h along the sine, mirrored (a sine table
//   always goes there and back);
//   sine with loop: the first ceil(n / 4) along the sine, mirrored into the
//   first half, which is mirrored into the second: there, back, there, back.
// Mirroring copies earlier entries backwards into the entries after them:
// from the one before the middle when the length is odd (the middle entry
// stands once), from the middle one when it is even (it stands twice). In a
// relative table every copied step is negated, so the motion retraces
// itself; an odd relative loop therefore ends one step off its start.
void fillFloatArrayNumStartEndMethodAndLoopLoopIsRelative(float* a, int n, float start, float end, int method,
    bool loop, bool relative);

// The filler an AnimationRecord asks for its tables; the Animator is one.
class FrameTableFiller : public AnimationTableFiller {
public:
    void fillFloatArrayNumStartEndMethodAndLoopLoopIsRelative(float* array, int n, float start, float end,
        int method, bool loop, bool relative) override
    {
        moldra::fillFloatArrayNumStartEndMethodAndLoopLoopIsRelative(array, n, start, end, method, loop, relative);
    }
};

} // namespace moldra
