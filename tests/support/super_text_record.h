// Test-only: writes the earlier product's Super Text record and its image
// files ("TYimage"), for the readers' tests and the fuzz target's seeds.
#pragma once

#include "platform/archiver.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace moldra::test {

// The bytes go out without a length of their own, so each caller writes the size as an "i"
// beforehand, for a reader to know how many to take.
inline void writeBytes(Archiver& a, const QByteArray& bytes)
{
    a.encodeArrayOfObjCType("c", std::size_t(bytes.size()), bytes.constData());
}

struct Record {
    float xPercent = 100, yPercent = 100;
    float rotation = 0, size = 24, textGrey = 0, backGrey = 1;
    std::int32_t layout = 0;
    QByteArray text = "Legacy";
    QByteArray family = "Helvetica";
    std::int32_t traits = 0, weight = 5;
    bool kern = false;
    std::vector<float> kerns;
    // A count of 0 or more is written as it stands, even when kerns holds another number, so a
    // record can announce more or fewer kerns than follow.
    std::int32_t kernCount = -1; // -1: as many as kerns
    bool useFill = false, useOutline = false;
    std::int32_t steps = 10, copies = 4, roseCopies = 5;
    bool useMultiple = false;
    float dx = 2, dy = 3;
    bool defaultRadius = true;
    float radius = 50;
    std::int32_t innerLength = -1; // -1: the inner archive's length
};

// The order of the calls and their type letters is the format. Each letter pairs with one
// argument, "c" with a signed char, "i" with a 32-bit integer and "f" with a float, hence the
// casts.
inline QByteArray innerRecord(const Record& r)
{
    Archiver a;
    a.encodeValuesOfObjCTypes("ffffiiii", r.rotation, r.size, r.textGrey, r.backGrey, std::int32_t(0),
        std::int32_t(0), r.layout, std::int32_t(r.text.size()));
    writeBytes(a, r.text);
    a.encodeValuesOfObjCTypes("iii", r.traits, r.weight, std::int32_t(r.family.size()));
    writeBytes(a, r.family);
    const std::int32_t count = r.kernCount >= 0 ? r.kernCount : std::int32_t(r.kerns.size());
    a.encodeValuesOfObjCTypes("ci", static_cast<signed char>(r.kern), count);
    // The count above is written either way, but the values follow only with kerning on: three
    // kerns with kern false give a count of 3 and no floats.
    if (r.kern)
        for (float k : r.kerns)
            a.encodeValuesOfObjCTypes("f", k);
    using S = signed char;
    a.encodeValuesOfObjCTypes("fffffccccii", 0.2f, 0.0f, 1.0f, 1.5f, 0.15f, S(r.useFill), S(r.useOutline), S(1), S(0),
        std::int32_t(0), r.steps);
    a.encodeValuesOfObjCTypes("cffffi", S(r.useMultiple), 0.0f, 0.8f, r.dx, r.dy, r.copies);
    a.encodeValuesOfObjCTypes("ffffcc", 0.5f, 1.0f, 0.5f, 2.0f, S(0), S(0));
    a.encodeValuesOfObjCTypes("cff", S(0), 0.0f, 1.0f);
    a.encodeValuesOfObjCTypes("ccf", S(1), S(r.defaultRadius), r.radius);
    a.encodeValuesOfObjCTypes("ifff", r.roseCopies, 0.0f, 0.7f, 360.0f);
    return a.archiverData();
}

// The inner record is a whole archive carried as plain bytes in the outer one. It is built first
// because its length is written ahead of it.
inline QByteArray imageFile(const Record& r, std::int32_t fileVersion = 1)
{
    const QByteArray inner = innerRecord(r);
    Archiver a;
    a.encodeValuesOfObjCTypes("i", fileVersion);
    a.encodeValuesOfObjCTypes("ffi", r.xPercent, r.yPercent, r.innerLength >= 0 ? r.innerLength : std::int32_t(inner.size()));
    writeBytes(a, inner);
    return a.archiverData();
}

} // namespace moldra::test
