/*
 * Turns bytes into a block of comment lines in base 85 and back again. Encoding compresses the
 * archive, then feeds it byte by byte to a BlockWriter, whose finish() pads the last word and
 * appends the trailer. Decoding finds the marker line, rebuilds bytes up to the closing x, and
 * passes them on for expansion only if the trailer's counts and checksums agree. Both directions
 * run the same Checksums over the same bytes, so digit order, padding and sums must change on both
 * sides together.
 */
#include "canvas/embedded_graphics.h"

#include "platform/unix_compress.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>

namespace moldra {

namespace {

// Not a multiple of 5, so a word's digits may run over a line break; the decoder therefore keeps
// its partial word from line to line.
constexpr int kCharactersPerLine = 72;

struct Checksums {
    std::uint32_t xorSum = 0;
    std::uint32_t sum = 0;
    std::uint32_t rotation = 0;

    void add(std::uint8_t c)
    {
        xorSum ^= c;
        // The + 1 makes zero bytes count: four of them add 4 here but leave xorSum as it was.
        sum += std::uint32_t(c) + 1;
        // The top bit comes back in at the bottom: 0x80000001 becomes 0x00000003 before the byte
        // is added.
        rotation = (rotation << 1) | (rotation >> 31);
        rotation += c;
    }
};

class BlockWriter {
public:
    BlockWriter()
    {
        out_ += kEmbeddedGraphicsMarker;
        out_ += "\n% ";
    }

    void byte(std::uint8_t c)
    {
        checksums_.add(c);
        word_ = (word_ << 8) | c;
        if (++inWord_ == 4)
            writeWord();
    }

    QByteArray finish(std::uint32_t count)
    {
        // The fourth byte makes writeWord() reset inWord_, which ends the loop. A 5-byte payload
        // gets three zeros, while count, passed in separately, stays 5.
        while (inWord_ != 0)
            byte(0);
        out_ += "x\n% ";
        const auto hex = [](std::uint32_t v) { return QByteArray::number(v, 16); };
        out_ += "EndEmbeddedGraphics N " + QByteArray::number(count) + ' ' + hex(count) + " E "
            + hex(checksums_.xorSum) + " S " + hex(checksums_.sum) + " R " + hex(checksums_.rotation) + '\n';
        return out_;
    }

private:
    void character(char c)
    {
        out_ += c;
        if (++onLine_ == kCharactersPerLine) {
            out_ += "\n% ";
            onLine_ = 0;
        }
    }

    void writeWord()
    {
        if (word_ == 0) {
            character('z');
        } else {
            char digits[5];
            std::uint32_t v = word_;
            // Filled from the end, so the most significant digit is written first: the word 85
            // gives !!!"! in the output. Five digits always suffice, as 85 to the fifth power
            // exceeds 32 bits.
            for (int i = 4; i >= 0; --i) {
                digits[i] = char('!' + v % 85);
                v /= 85;
            }
            for (char d : digits)
                character(d);
        }
        word_ = 0;
        inWord_ = 0;
    }

    QByteArray out_;
    Checksums checksums_;
    std::uint32_t word_ = 0;
    int inWord_ = 0;
    int onLine_ = 0;
};

} // namespace

QByteArray encodeEmbeddedBlock(const QByteArray& payload)
{
    BlockWriter writer;
    for (char c : payload)
        writer.byte(std::uint8_t(c));
    return writer.finish(std::uint32_t(payload.size()));
}

std::optional<QByteArray> decodeEmbeddedBlock(const QByteArray& input)
{
    // The marker is a whole line.
    const QByteArray marker = QByteArray(kEmbeddedGraphicsMarker);
    qsizetype pos = 0;
    qsizetype dataStart = -1;
    while (pos < input.size()) {
        qsizetype end = input.indexOf('\n', pos);
        if (end < 0)
            end = input.size();
        if (QByteArrayView(input).sliced(pos, end - pos) == marker) {
            // Left on the marker's line feed, so that the loop below skips the prefix of the first
            // data line like that of the others.
            dataStart = end;
            break;
        }
        pos = end + 1;
    }
    if (dataStart < 0)
        return std::nullopt;

    QByteArray decoded;
    Checksums checksums;
    std::uint32_t word = 0;
    int digits = 0;
    const auto add = [&](std::uint8_t c) {
        decoded += char(c);
        checksums.add(c);
    };
    qsizetype i = dataStart;
    while (i < input.size()) {
        const char c = input[i];
        if (c == '\n') {
            // The line's "% " prefix follows.
            i += 3;
            continue;
        }
        ++i;
        // Both x and z lie above u, the highest digit, so neither can be mistaken for one.
        if (c == 'x')
            break;
        if (c == 'z') {
            if (digits == 0)
                for (int k = 0; k < 4; ++k)
                    add(0);
            continue;
        }
        if (c < '!' || c > 'u')
            continue;
        word = word * 85 + std::uint32_t(c - '!');
        if (++digits == 5) {
            for (int shift = 24; shift >= 0; shift -= 8)
                add(std::uint8_t(word >> shift));
            word = 0;
            digits = 0;
        }
    }

    static const QRegularExpression trailer(QStringLiteral(
        "^\\s*%\\s*EndEmbeddedGraphics\\s+N\\s+(\\d{1,10})\\s+([0-9a-fA-F]{1,8})\\s+E\\s+([0-9a-fA-F]{1,8})"
        "\\s+S\\s+([0-9a-fA-F]{1,8})\\s+R\\s+([0-9a-fA-F]{1,8})"));
    // A line feed near the end can carry i past the input, hence the min.
    const QString rest = QString::fromLatin1(input.mid(std::min(i, input.size()), 256));
    const QRegularExpressionMatch match = trailer.match(rest);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok[5] = { false, false, false, false, false };
    const qulonglong count = match.captured(1).toULongLong(&ok[0]);
    const qulonglong countHex = match.captured(2).toULongLong(&ok[1], 16);
    const qulonglong xorSum = match.captured(3).toULongLong(&ok[2], 16);
    const qulonglong sum = match.captured(4).toULongLong(&ok[3], 16);
    const qulonglong rotation = match.captured(5).toULongLong(&ok[4], 16);
    for (bool b : ok)
        if (!b)
            return std::nullopt;
    // Compared before the cut below, because the sums cover the padding too: a 5-byte payload is
    // checked as 8 bytes and then truncated to 5.
    if (count != countHex || xorSum != checksums.xorSum || sum != checksums.sum || rotation != checksums.rotation)
        return std::nullopt;
    // The padding of the last word is no part of the payload.
    if (count > qulonglong(decoded.size()))
        return std::nullopt;
    decoded.truncate(qsizetype(count));
    return decoded;
}

QByteArray encodeEmbedded(const QByteArray& archive, QString* error)
{
    const std::optional<QByteArray> compressed = compressZ(archive, error);
    // A written block holds at least its marker, so an empty result can only mean failure.
    if (!compressed)
        return QByteArray();
    return encodeEmbeddedBlock(*compressed);
}

std::optional<QByteArray> decodeEmbedded(const QByteArray& input, qint64 maxBytes)
{
    const std::optional<QByteArray> payload = decodeEmbeddedBlock(input);
    if (!payload)
        return std::nullopt;
    return uncompressZ(*payload, maxBytes);
}

} // namespace moldra
