#include "graphics/picture_postscript.h"

#include "platform/image_rep.h"
#include "platform/ps_context.h"

namespace moldra {

namespace {

constexpr qsizetype kChunk = 60000;

void appendASCII85(QByteArray& out, const char* bytes, qsizetype length)
{
    out += "<~";
    int column = 2;
    const auto put = [&](const char* text, int n) {
        for (int i = 0; i < n; ++i) {
            out += text[i];
            if (++column >= 76) {
                out += '\n';
                column = 0;
            }
        }
    };
    qsizetype i = 0;
    for (; i + 4 <= length; i += 4) {
        quint32 word = quint32(quint8(bytes[i])) << 24 | quint32(quint8(bytes[i + 1])) << 16
            | quint32(quint8(bytes[i + 2])) << 8 | quint32(quint8(bytes[i + 3]));
        if (word == 0) {
            put("z", 1);
            continue;
        }
        char group[5];
        for (int k = 4; k >= 0; --k) {
            group[k] = char('!' + word % 85);
            word /= 85;
        }
        put(group, 5);
    }
    if (const qsizetype rest = length - i; rest > 0) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = word << 8 | (k < rest ? quint32(quint8(bytes[i + k])) : 0u);
        char group[5];
        for (int k = 4; k >= 0; --k) {
            group[k] = char('!' + word % 85);
            word /= 85;
        }
        put(group, int(rest) + 1);
    }
    out += "~>\n";
}

// A dictionary on the stack whose procedure moldra$s hands out the chunks
// one after another, then the empty string.
//
// The procedure holds its own dictionary and opens it while it runs: the
// same names live in the dictionary of every picture, and the procedure of
// an embedded EPS is called to read on while the EPS has opened the
// dictionary of a picture of its own (an EPS of a page holding a picture),
// where those names would hand out the inner picture's chunks instead.
QByteArray sourceDictionary(const QByteArray& bytes)
{
    // Names of their own: the procedure set defines short names.
    return "10 dict begin\n/moldra$c " + psChunkArray(bytes)
        + " def /moldra$n 0 def\n/moldra$s [ currentdict /begin load { moldra$n moldra$c length lt { moldra$c moldra$n get "
          "/moldra$n moldra$n 1 add def } { () } ifelse } /exec load /end load ] cvx def\n";
}

} // namespace

QByteArray psChunkArray(const QByteArray& bytes)
{
    QByteArray out = "[\n";
    out.reserve(bytes.size() * 5 / 4 + bytes.size() / 38 + 64);
    for (qsizetype at = 0; at < bytes.size(); at += kChunk)
        appendASCII85(out, bytes.constData() + at, std::min(kChunk, bytes.size() - at));
    out += "]";
    return out;
}

QByteArray psConcat(const QTransform& m)
{
    return PSSequence()
        .op("[")
        .real(float(m.m11()))
        .real(float(m.m12()))
        .real(float(m.m21()))
        .real(float(m.m22()))
        .real(float(m.dx()))
        .real(float(m.dy()))
        .op("] concat")
        .text();
}

QByteArray psImage(const QImage& pixels, bool alpha)
{
    const int w = pixels.width(), h = pixels.height();
    if (w <= 0 || h <= 0)
        return {};
    const QImage source = pixels.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int each = alpha ? 4 : 3;
    QByteArray samples;
    samples.resize(qsizetype(w) * h * each);
    char* out = samples.data();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            if (alpha)
                *out++ = char(qAlpha(p));
            *out++ = char(qRed(p));
            *out++ = char(qGreen(p));
            *out++ = char(qBlue(p));
        }
    }
    const QByteArray size = QByteArray::number(w) + " /Height " + QByteArray::number(h);
    const QByteArray matrix = "[" + QByteArray::number(w) + " 0 0 -" + QByteArray::number(h) + " 0 "
        + QByteArray::number(h) + "]";
    QByteArray text = sourceDictionary(samples) + "/DeviceRGB setcolorspace\n";
    const QByteArray data = "<< /ImageType 1 /Width " + size + " /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix "
        + matrix;
    if (!alpha) {
        text += data + " /DataSource /moldra$s load >> image\n";
    } else {
        text += "<< /ImageType 3 /InterleaveType 1\n/DataDict " + data + " /DataSource /moldra$s load >>\n"
            + "/MaskDict << /ImageType 1 /Width " + size + " /BitsPerComponent 8 /Decode [1 0] /ImageMatrix " + matrix
            + " >>\n>> image\n";
    }
    return text + "end\n";
}

QByteArray psEmbeddedEPS(const EPSImageRep& eps, Size size, bool reportErrors)
{
    const Rect box = eps.boundingBox();
    QByteArray text = PSSequence()
                          .op("gsave")
                          .real(size.width / box.size.width)
                          .real(size.height / box.size.height)
                          .op("scale")
                          .real(-box.origin.x)
                          .real(-box.origin.y)
                          .op("translate")
                          .real(box.origin.x)
                          .real(box.origin.y)
                          .real(box.size.width)
                          .real(box.size.height)
                          .op("rectclip")
                          .text();
    // The drawing's file is made before the drawing's own save, its state
    // counted so that whatever the drawing leaves is taken away.
    text += sourceDictionary(eps.postScript());
    text += "/moldra$f /moldra$s load 0 () /SubFileDecode filter def\n"
            "/moldra$v save def count /moldra$o exch def /moldra$d countdictstack def\n"
            "[ { userdict begin /showpage {} def\n"
            "0 setgray 0 setlinecap 1 setlinewidth 0 setlinejoin 10 setmiterlimit [] 0 setdash newpath\n";
    text += reportErrors ? "moldra$f cvx exec" : "moldra$f cvx stopped pop";
    // The tidying after the drawing is handed the source dictionary itself
    // (pushed only once the drawing is over, so the drawing never sees it):
    // whatever the drawing left open, dictionaries of the same names among
    // it, cannot stand in for it. Then the operands and dictionaries the
    // drawing left are taken away.
    text += " } /exec load\ncurrentdict { dup /moldra$d get countdictstack exch sub dup 0 gt { { end } repeat } { pop } "
            "ifelse\n/moldra$o get count 1 sub exch sub dup 0 gt { { pop } repeat } { pop } ifelse } bind /exec load ] cvx "
            "exec\n"
            "moldra$v restore end grestore\n";
    return text;
}

} // namespace moldra
