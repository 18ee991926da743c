// Writes the Animator's help document, resources/Tutorials/
// 12_Animator_Help.moldra, with the program's own classes: one page of
// paragraph texts that explain the panel, and three shapes that carry
// animation parameters of their own, so that Play with nothing selected
// shows a run in record mode. scripts/animator_help_document.sh runs it; the
// only argument is the document folder to write.
#include "canvas/graphic_view_kestrin.h"
#include "graphics/circle.h"
#include "graphics/rectangle.h"
#include "graphics/round_box.h"
#include "graphics/text_graphic.h"
#include "product/animation_record.h"
#include "product/app_typhra.h"
#include "product/document_typhra.h"

#include "scripts/picture_program.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace moldra;

namespace {

// Puts a backslash before the three characters that have a meaning in RTF, so "{a}" becomes
// "\{a\}". The text must be Latin-1, since any other character has no byte here and turns into
// zero.
QByteArray rtfEscaped(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += '\\';
        out += char(c.toLatin1());
    }
    return out;
}

// Wraps the text in a complete RTF document of one paragraph, because the graphic takes its font
// and size from the rich text.
GraphicPtr paragraph(const Rect& bounds, int size, const QString& text)
{
    auto graphic = std::make_shared<TextGraphic>();
    graphic->init();
    graphic->setBounds(bounds);
    // RTF counts font sizes in half points, so size 12 is written as \fs24. The space after the
    // number ends the control word; without it, a text starting with a digit would change the
    // size.
    graphic->setRichTextData("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\pard\\f0\\fs"
        + QByteArray::number(size * 2) + " " + rtfEscaped(text) + "\\par}");
    graphic->deselect();
    return graphic;
}

// Each motion starts from the graphic as it stands, with scale 1, offset 0 and angle 0, so callers
// give only the end values.
std::shared_ptr<AnimationRecord> motion(int frames, Point scaleEnd, Point move, float turn, bool loop)
{
    auto record = std::make_shared<AnimationRecord>();
    // The arguments are matched by position alone, in the order the method's name spells out. The
    // single loop flag fills five places in a row: both scales, both offsets and the rotation.
    record->initBBoxBgColorNumFramesStartFrameSxStartSyStartSxEndSyEndTxStartTyStartTxEndTyEndRotStartRotEndAlphaLoopXScaleLoopYScaleLoopXTransLoopYTransLoopRotationClockwiseScaleInterpolationTransInterpolationRotInterpolation(
        Rect(36, 36, 540, 250), Color::calibratedRGB(0.93f, 0.96f, 1.0f), frames, 1, 1, 1, scaleEnd.x, scaleEnd.y, 0,
        0, move.x, move.y, 0, turn, false, loop, loop, loop, loop, loop, false, 1, 0, 0);
    return record;
}

} // namespace

int main(int argc, char** argv)
{
    pictures::PictureProgram program("animator_help_document", argc, argv);
    if (!program.started())
        return 1;
    AppTyphra application;
    if (!application.init())
        return program.fail("the application did not start");
    // The last part of the path becomes the document's name and the rest its folder, so a path
    // ending in a slash would leave the name empty.
    const QFileInfo target(QString::fromLocal8Bit(argv[1]));

    // The shared pointer keeps the document alive while the plain page pointer is in use below.
    std::shared_ptr<DocumentTyphra> document = DocumentTyphra::newDocument();
    GraphicViewKestrin* page = document->currentPage();
    if (!page)
        return program.fail("no page");

    // The text column runs from x = 36 to 576, the same sides as the animation frame in motion.
    // Here y grows upwards, so top starts high and falls with each paragraph.
    const float left = 36, width = 540;
    float top = 756;
    // top is the upper edge of the next paragraph, while a Rect starts at its lower edge. The
    // title, 30 high, therefore gets y = 726, and top moves to 718, which leaves a gap of 8.
    // Heights are given by hand, not measured, so a longer text needs a larger one.
    auto add = [&](int size, float height, const QString& text) {
        page->insertGraphic(paragraph(Rect(left, top - height, width, height), size, text));
        top -= height + 8;
    };
    add(24, 30, QStringLiteral("The Animator"));
    add(12, 52,
        QStringLiteral("The Animator moves, scales and turns graphics over a number of frames. Choose Tools > "
                       "Animator... to show its panel. While the panel shows, every page draws the animation's "
                       "frame: a box in the background colour with a black border."));
    add(12, 52,
        QStringLiteral("Select the graphics to animate and click Current: the frame takes their size. Adjust it "
                       "with the X, Y, Width and Height fields and their - and + buttons. Frames is the number of "
                       "frames (1 to 10,000); First Number is the number of the first saved frame."));
    add(12, 68,
        QStringLiteral("Scale % runs from its start to its end values, in per cent of the graphics' size. Move "
                       "runs from the start offset to the end offset in points, Rotate from the start angle to "
                       "the end angle in degrees (Clockwise turns to a smaller angle). Loop makes a motion go "
                       "there and back within the run. Each motion eases along Linear, Sine, Exponential or "
                       "Logarithmic."));
    add(12, 68,
        QStringLiteral("Play shows the run in the page; with Continuous it plays again and again until you press "
                       "a key or click. Slow shows one frame a second. Nothing you do while it plays changes the "
                       "document. Save Frames asks for a folder (name.anim) and writes each frame into it as "
                       "name.1.tiff, name.2.tiff, ...; Transparent gives them a transparent background."));
    add(12, 52,
        QStringLiteral("Save gives the selected graphics the panel's values (undo takes them away); with nothing "
                       "selected it writes them to a parameter file (.mmovie). Load shows the values of the one "
                       "selected graphic, or reads a parameter file. Reset returns to plain values and takes the "
                       "selected graphics' values away."));
    // This last paragraph spans y = 364 to 386, clear of the animation frame, whose upper edge is
    // at 36 + 250 = 286. More text above it would eat into that gap.
    add(12, 22,
        QStringLiteral("Try it: with nothing selected, Play runs each of the shapes below by its own values."));

    const Color black = Color::black();
    GraphicPtr box = pictures::shape<Rectangle>(Rect(80, 120, 80, 60), 2, black, Color::calibratedRGB(0.95f, 0.8f, 0.2f));
    // The offset of 300 takes the box from x = 80 to 380, where its right edge at 460 is still
    // inside the frame.
    box->setAnimationRecord(motion(40, Point(1, 1), Point(300, 0), 0, true));
    GraphicPtr ball = pictures::shape<Circle>(Rect(260, 180, 70, 70), 2, black, Color::calibratedRGB(0.4f, 0.7f, 0.95f));
    // At its end scale of 1.6 the ball is 112 points across instead of 70, while it moves down by
    // 60.
    ball->setAnimationRecord(motion(20, Point(1.6f, 1.6f), Point(0, -60), 0, true));
    GraphicPtr card = pictures::shape<RoundBox>(Rect(420, 100, 100, 60), 2, black, Color::calibratedRGB(0.9f, 0.35f, 0.3f));
    // A full turn ends where it began, so this motion needs no way back and does not loop.
    card->setAnimationRecord(motion(40, Point(1, 1), Point(0, 0), 360, false));
    for (const GraphicPtr& graphic : { box, ball, card })
        page->insertGraphic(graphic);
    // The last paragraph tells the reader to press Play with nothing selected, so the page is left
    // without a selection.
    page->deselectAll(nullptr);

    // The folder is created first, along with any missing parents, because the save needs it. The
    // document is saved only if it accepted its name and folder.
    QDir().mkpath(target.absolutePath());
    if (!document->setNameAndDirectory(target.fileName(), target.absolutePath()) || !document->saveDocument())
        return program.fail("the document could not be saved");
    std::printf("wrote %s\n", qPrintable(QDir::cleanPath(target.absoluteFilePath())));
    return 0;
}
