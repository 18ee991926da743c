// Graphics carried inside EPS and PostScript output: the graphics-list
// archive of what the output draws, compressed in the ".Z" format and written
// as comment lines after the header comments, so that the program can open
// the file again as editable graphics.
//
// The block, every line ending with a line feed:
//   % Moldra(TM) Embedded Graphics
//   % <72 encoded characters>          (as many lines as needed)
//   % <the rest>x                      ("% x" when the last line was full)
//   % EndEmbeddedGraphics N <count> <count in hex> E <xor> S <sum> R <rotation>
// The payload is encoded four bytes at a time (the first most significant)
// in base 85 with the digits "!" to "u", a zero word as "z"; a last partial
// word is completed with zero bytes, which the checksums count and the byte
// count does not. Checksums over every byte, padding included, starting at
// 0: xor; sum of byte + 1; rotation left by one bit, then plus the byte.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace moldra {

inline constexpr const char* kEmbeddedGraphicsMarker = "% Moldra(TM) Embedded Graphics";

// The block for the payload (the compressed archive), as written.
QByteArray encodeEmbeddedBlock(const QByteArray& payload);
// The payload of the first block of the input, cut to its stored count;
// none when there is no block, or its trailer, counts or checksums do not
// match what was read.
std::optional<QByteArray> decodeEmbeddedBlock(const QByteArray& input);

// The archive compressed and encoded; empty (the reason in `error`) when it
// cannot be compressed.
QByteArray encodeEmbedded(const QByteArray& archive, QString* error = nullptr);
// The archive of the input's block, expanded to at most `maxBytes`; none
// when there is no valid block or it does not expand.
std::optional<QByteArray> decodeEmbedded(const QByteArray& input, qint64 maxBytes);

} // namespace moldra
