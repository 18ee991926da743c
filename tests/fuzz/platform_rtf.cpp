// Reads arbitrary bytes as RTF: the reader must never crash, hang or grow
// without bound, whatever the input. What it read must write as RTF that
// reads back to the same text, and must lay out and draw as PostScript.
#include "platform/ps_context.h"
#include "platform/rich_text.h"
#include "platform/rtf.h"
#include "platform/text_postscript.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Fonts need the application object, on no screen.
    static int argc = 1;
    static char name[] = "platform_rtf";
    static char* argv[] = { name, nullptr };
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static QTextDocument* document = moldra::makeRichTextDocument().release();
    static QTextDocument* again = moldra::makeRichTextDocument().release();
    moldra::readRTF(bytes, *document);

    const QByteArray written = moldra::writeRTF(*document);
    if (!moldra::readRTF(written, *again).ok || again->toPlainText() != document->toPlainText()) {
        std::fprintf(stderr, "written RTF does not read back:\n%s\n", written.constData());
        std::abort();
    }

    document->setTextWidth(200);
    moldra::PSTextContext context;
    moldra::drawTextDocument(context, *document, QPointF(0, 0));
    return 0;
}
