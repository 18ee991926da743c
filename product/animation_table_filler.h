// What fills an animation record's per-frame tables: the Animator, whose
// easing curves and there-and-back rules make them (AnimationRecord::fillArrays
// hands it each table to fill).
#pragma once

namespace moldra {

class AnimationTableFiller {
public:
    // Defined in product/ so that every module shares this class's type.
    virtual ~AnimationTableFiller();

    // Fills array[0 .. n-1] from `start` to `end` with the easing method,
    // there and back with `loop`; steps to add when `relative`, values
    // otherwise. Nothing for n below 1.
    virtual void fillFloatArrayNumStartEndMethodAndLoopLoopIsRelative(float* array, int n, float start, float end,
        int method, bool loop, bool relative) = 0;
};

} // namespace moldra
