// Damages an archive where a test chose: a value stored once as a marker
// (a float or an integer no other field holds) is replaced in the bytes by
// what no writer writes (an infinity, a NaN, a number out of range).
#pragma once

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace moldra::test {

// The bytes of `value` as the archive stores it (little-endian, as this
// machine).
template <class T>
QByteArray storedBytes(T value)
{
    QByteArray bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Replaces the one stored `marker` of the archive by `value`; fails the
// test where the marker is not stored exactly once.
template <class T>
void plantValue(QByteArray& archive, T marker, T value)
{
    const QByteArray found = storedBytes(marker);
    const qsizetype at = archive.indexOf(found);
    ASSERT_GE(at, 0) << marker;
    ASSERT_EQ(archive.indexOf(found, at + 1), -1) << marker;
    archive.replace(at, found.size(), storedBytes(value));
}

inline void plant(QByteArray& archive, float marker, float value)
{
    plantValue(archive, marker, value);
}

inline void plantInt(QByteArray& archive, std::int32_t marker, std::int32_t value)
{
    plantValue(archive, marker, value);
}

} // namespace moldra::test
