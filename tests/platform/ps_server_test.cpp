// The PostScript server (moldra-psd) through its client and pool: rendering,
// transparency, rectangle renders, errors, isolation of jobs, time limits,
// file access and tiles. The server program comes from the build's bin/.
#include "platform/ps_server_client.h"
#include "platform/ps_server_pool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>

namespace moldra {
namespace {

// Returns the stored 32-bit word with no format conversion, so a premultiplied image yields
// premultiplied channels, and the alpha byte of an opaque image takes part in comparisons such as
// 0xff0000ff. Needs a 32-bit format and coordinates inside the image; neither is checked.
QRgb word(const QImage& image, int x, int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x]; }

// Largest difference of any channel (alpha included) between two images of
// one size and format.
int maxChannelDifference(const QImage& a, const QImage& b)
{
    // The loops take their bounds from a alone, so b must be at least as large, which is why the
    // tests assert sizes before they call this or crop both images to one rectangle. An empty a
    // gives 0.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = word(a, x, y);
            const QRgb q = word(b, x, y);
            // Shifts 0, 8, 16 and 24 pick blue, green, red and alpha. The casts to int come before
            // the subtraction because QRgb is unsigned: 0x10 minus 0x11 would wrap to a huge
            // number instead of giving -1.
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
        }
    }
    return worst;
}

// Waits until a killed child of ours has ended, leaving it for the client to
// reap.
void waitUntilDead(qint64 pid)
{
    // WNOWAIT reports the exit but leaves the zombie in place. Without it this call would collect
    // the child's status, and a later wait by the client on the same pid would find no such child.
    siginfo_t info{};
    ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT);
}

PSRenderJob pageJob(const QByteArray& postScript, double scale = 1.0)
{
    // The page is 100 by 100 points, so at scale 1 a point is a pixel and page (x, y) lies at
    // raster (x, 100 - y). The pixel positions in the tests below are worked out that way. The
    // remaining fields keep their defaults.
    PSRenderJob job;
    job.postScript = postScript;
    job.pageSize = QSizeF(100, 100);
    job.scale = scale;
    return job;
}

// A page with something of everything that anti-aliasing touches.
const QByteArray kMixedPage = R"PS(
0.2 0.4 0.8 setrgbcolor 13.3 17.1 80.2 40.7 rectfill
0 1 63 { dup 64 div setgray 5 exch 1.5 mul add 70 3 1.5 rectfill } for
1 0 0 setrgbcolor 3.7 setlinewidth newpath 120 90 37.3 0 360 arc stroke
0 0.5 0 setrgbcolor newpath 10 140 moveto 60 20 110 150 190 30 curveto 1.2 setlinewidth stroke
/Helvetica findfont 17 scalefont setfont 0 setgray 20 110 moveto (Moldra Tiles) show
/Times-Roman findfont 11 scalefont setfont 30 8 moveto (The quick brown fox) show
)PS";

class PSServerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each TEST_F, so each test has a client of its own. Start
    // counts therefore begin afresh, and a server that one test kills or hangs does not reach the
    // next.
    PSServerClient client;
};

TEST_F(PSServerTest, RendersFilledRectangleAtEachScale)
{
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        PSRenderResult result = client.render(pageJob("0 0 1 setrgbcolor 10 20 30 40 rectfill", scale));
        ASSERT_TRUE(result.ok()) << result.message.toStdString();
        ASSERT_EQ(result.image.size(), QSize(int(100 * scale), int(100 * scale)));
        EXPECT_EQ(result.image.format(), QImage::Format_RGB32);
        EXPECT_EQ(result.changed, QRect(QPoint(0, 0), result.image.size()));
        // Page (x, y) is raster (x, 100 - y) times the scale, top row first.
        auto at = [&](double x, double y) { return word(result.image, int(x * scale), int((100 - y) * scale)); };
        // rectfill takes x, y, width and height, so the rectangle spans x 10 to 40 and y 20 to 60.
        // At scale 2, page (10.2, 59.8) becomes pixel (20, 80), the first column and row inside
        // it.
        EXPECT_EQ(at(25, 40), 0xff0000ffu);
        EXPECT_EQ(at(10.2, 59.8), 0xff0000ffu) << "inner corner";
        EXPECT_EQ(at(39.8, 20.2), 0xff0000ffu) << "inner corner";
        EXPECT_EQ(at(5, 5), 0xffffffffu);
        // At scale 2 this is pixel column 19, directly beside the edge at column 20. The edges lie
        // on whole pixels at both scales, so exact white is demanded: anti-aliasing must not spill
        // over.
        EXPECT_EQ(at(9.8, 40), 0xffffffffu) << "just left of the edge";
        EXPECT_EQ(at(25, 60.2), 0xffffffffu) << "just above the top edge";
    }
}

TEST_F(PSServerTest, TransparentRenderRecoversAlpha)
{
    // The square covers page 10 to 60 both ways and the disc has its centre at (80, 80). Seen from
    // the top row, pixel (30, 70) lies in the square, (80, 20) is the disc's centre and (5, 5) is
    // empty page.
    PSRenderJob job = pageJob("0.5 setgray 10 10 50 50 rectfill 0 0 1 setrgbcolor newpath 80 80 15 0 360 arc fill");
    job.transparent = true;
    PSRenderResult result = client.render(job);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    ASSERT_EQ(result.image.format(), QImage::Format_ARGB32_Premultiplied);

    const QRgb grey = word(result.image, 30, 70);
    EXPECT_EQ(qAlpha(grey), 255);
    // Half grey is 127.5 of 255, so either rounding is accepted. The next check still wants red
    // and green equal, which catches channels whose colour is recovered differently.
    EXPECT_NEAR(qRed(grey), 128, 1);
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(word(result.image, 5, 5), 0u) << "nothing drawn: fully transparent";
    EXPECT_EQ(word(result.image, 80, 20), 0xff0000ffu);

    // The disc's anti-aliased rim is partly transparent, and every pixel is a
    // valid premultiplied colour.
    bool partial = false;
    for (int y = 0; y < result.image.height(); ++y) {
        for (int x = 0; x < result.image.width(); ++x) {
            const QRgb p = word(result.image, x, y);
            // In a premultiplied pixel no colour channel may exceed alpha: 0x80000080 is
            // half-transparent blue, while 0x800000ff stands for no colour at all. ASSERT stops at
            // the first bad pixel instead of reporting thousands.
            ASSERT_LE(qRed(p), qAlpha(p));
            ASSERT_LE(qGreen(p), qAlpha(p));
            ASSERT_LE(qBlue(p), qAlpha(p));
            partial = partial || (qAlpha(p) > 0 && qAlpha(p) < 255);
        }
    }
    // Without this the loop would also pass on a render that knows only alpha 0 and 255, where the
    // rim has lost its anti-aliasing.
    EXPECT_TRUE(partial);
}

// Colours with alpha are drawn inside the transparency compositor when the
// job says it uses alpha; the compositor must neither leak into the next job
// nor spoil the alpha of transparent renders or the pixels a rectangle
// render leaves alone.
TEST_F(PSServerTest, AlphaColoursBlendWhenTheJobUsesAlpha)
{
    // Opaque red covers page 10 to 60 both ways and half-transparent blue 30 to 80. The two share
    // the square from 30 to 60, and each also has a part of its own, so blending with red, with
    // the page and with nothing can be sampled separately.
    const QByteArray overlap = "1 0 0 setrgbcolor 10 10 50 50 rectfill "
                               "0 0 1 setrgbcolor 0.5 .setfillconstantalpha 0.5 .setstrokeconstantalpha "
                               "30 30 50 50 rectfill";
    // Compares each channel with a tolerance of one step, since half of 255 is 127.5 and may come
    // out as 127 or 128.
    auto near = [](QRgb p, int a, int r, int g, int b) {
        return std::abs(qAlpha(p) - a) <= 1 && std::abs(qRed(p) - r) <= 1 && std::abs(qGreen(p) - g) <= 1
            && std::abs(qBlue(p) - b) <= 1;
    };
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        PSRenderJob job = pageJob(overlap);
        job.usesAlpha = true;
        job.transparent = transparent;
        PSRenderResult result = client.render(job);
        ASSERT_TRUE(result.ok()) << result.message.toStdString() << result.errorName.toStdString();
        // Pixel (40, 60) is page (40, 40), where both squares lie. Half blue over opaque red gives
        // 127.5 red and 127.5 blue, and alpha stays 255 because the red beneath is opaque, so one
        // expectation serves both kinds of render.
        const QRgb both = word(result.image, 40, 60);
        EXPECT_TRUE(near(both, 255, 127, 0, 128)) << std::hex << both;
        EXPECT_EQ(word(result.image, 20, 80), 0xffff0000u) << "red alone";
        const QRgb blue = word(result.image, 70, 30);
        // Blue alone is the one sample whose result depends on the background. Over white, red and
        // green keep half of 255 and blue stays 255; over nothing, alpha is 128 and blue is scaled
        // down to the same 128.
        if (transparent) {
            EXPECT_TRUE(near(blue, 128, 0, 0, 128)) << std::hex << blue << ": half blue, premultiplied";
            EXPECT_EQ(word(result.image, 95, 95), 0u);
        } else {
            EXPECT_TRUE(near(blue, 255, 127, 127, 255)) << std::hex << blue << ": half blue over the white page";
            EXPECT_EQ(word(result.image, 95, 95), 0xffffffffu);
        }
    }

    // A rectangle render with alpha changes only its own pixels.
    PSRenderJob first = pageJob("0 1 0 setrgbcolor clippath fill");
    ASSERT_TRUE(client.render(first).ok());
    PSRenderJob damage = pageJob(overlap);
    damage.usesAlpha = true;
    // The rectangle render draws on top of what this client rendered last, here the green page.
    // The rectangle covers pixels x 35 to 44 and y 55 to 64, so (40, 60) is redrawn while (20,
    // 80), which the job would paint red on a full page, must stay green.
    damage.rect = QRectF(35, 35, 10, 10);
    PSRenderResult after = client.render(damage);
    ASSERT_TRUE(after.ok()) << after.message.toStdString();
    EXPECT_TRUE(near(word(after.image, 40, 60), 255, 127, 0, 128));
    EXPECT_EQ(word(after.image, 20, 80), 0xff00ff00u) << "outside the rectangle: kept";

    // An error inside the compositor keeps what was drawn, and the next job
    // draws opaque again without it.
    PSRenderJob failing = pageJob(overlap + " nosuchoperator");
    failing.usesAlpha = true;
    PSRenderResult failed = client.render(failing);
    EXPECT_EQ(failed.status, PSJobStatus::PostScriptError);
    EXPECT_TRUE(near(word(failed.image, 40, 60), 255, 127, 0, 128));
    // The same squares without alpha operators. Pure blue at (40, 60) shows that the constant
    // alpha of 0.5 set by the failed job is gone; had it survived, the pixel would be about (127,
    // 0, 128).
    PSRenderResult plain = client.render(pageJob("1 0 0 setrgbcolor 10 10 50 50 rectfill 0 0 1 setrgbcolor "
                                                 "30 30 50 50 rectfill"));
    ASSERT_TRUE(plain.ok()) << plain.message.toStdString();
    EXPECT_EQ(word(plain.image, 40, 60), 0xff0000ffu);
}

TEST_F(PSServerTest, RectangleJobChangesOnlyTheRoundedOutPixels)
{
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        PSRenderJob first = pageJob("1 0 0 setrgbcolor clippath fill");
        first.transparent = transparent;
        PSRenderResult before = client.render(first);
        ASSERT_TRUE(before.ok()) << before.message.toStdString();

        PSRenderJob damage = first;
        damage.postScript = "0 0 1 setrgbcolor clippath fill";
        // In x, 10.5 to 30.5 touches pixels 10 to 30, which is 21 columns. In y the page is
        // flipped: 100 - 30.5 = 69.5 rounds down to row 69 and 100 - 10.5 = 89.5 rounds up to 90,
        // which is 21 rows.
        damage.rect = QRectF(10.5, 10.5, 20, 20);
        EXPECT_EQ(damage.pixelsToRender(), QRect(10, 69, 21, 21));
        PSRenderResult after = client.render(damage);
        ASSERT_TRUE(after.ok()) << after.message.toStdString();
        EXPECT_EQ(after.changed, QRect(10, 69, 21, 21));
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                // The pixels on the rim, though half covered by the rectangle, must be pure blue
                // as well. The clip therefore has to reach out to whole pixels; a clip at the
                // exact rectangle would leave blends of red and blue there.
                const QRgb expected = after.changed.contains(x, y) ? 0xff0000ffu : 0xffff0000u;
                ASSERT_EQ(word(after.image, x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST_F(PSServerTest, ErrorIsNamedAndTheServerGoesOn)
{
    // Each job fails in its own way. The stray brace and the open string test that broken syntax
    // cannot swallow whatever follows the job, and a bare stop, which raises no PostScript error,
    // must still be reported, under the name "stop".
    const struct {
        const char* job;
        const char* error;
    } cases[] = {
        {"nosuchoperator", "undefined"},
        {"(text) 1 add", "typecheck"},
        {"1 0 div", "undefinedresult"},
        {"} 0 0 10 10 rectfill", "syntaxerror"},
        {"(unterminated", "syntaxerror"},
        {"clear pop", "stackunderflow"},
        {"stop", "stop"},
    };
    ASSERT_TRUE(client.start().ok());
    const qint64 pid = client.processId();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        // The good drawing comes before the faulty text, so the job has to be executed token by
        // token: a syntax error at its end must not keep the rectangle from being drawn.
        PSRenderResult failed = client.render(pageJob(QByteArray("0 setgray 0 0 50 50 rectfill ") + c.job));
        EXPECT_EQ(failed.status, PSJobStatus::PostScriptError);
        EXPECT_EQ(failed.errorName, QString::fromLatin1(c.error));
        // What was drawn before the error stays.
        EXPECT_EQ(word(failed.image, 25, 75), 0xff000000u);

        // This job paints the opposite quarter of the page. White at (25, 75), where the failed
        // job left black, shows that a full render starts from a clean page.
        PSRenderResult next = client.render(pageJob("0 1 0 setrgbcolor 50 50 50 50 rectfill"));
        ASSERT_TRUE(next.ok()) << next.message.toStdString();
        EXPECT_EQ(word(next.image, 75, 25), 0xff00ff00u);
        EXPECT_EQ(word(next.image, 25, 75), 0xffffffffu);
    }
    EXPECT_EQ(client.processId(), pid) << "no restart was needed";
}

TEST_F(PSServerTest, JobsLeakNoDefinitionsOrState)
{
    ASSERT_TRUE(client.setPrologue("/box { 0 0 10 10 rectfill } def").ok());
    // The jobs redefine names that the server or the prologue relies on, leave dictionaries open,
    // and leave a save and two graphics states behind. The last one redefines count and then
    // fails, so cleaning up must not depend on a job ending well.
    const char* jobs[] = {
        "/count 0 def /pathcount 0 def /box {} def /x 1 def",
        "userdict /y 2 put 5 dict begin /z 3 def",
        "clear cleardictstack save pop gsave gsave 1 0 0 setrgbcolor",
        "/count 0 def nosuchoperator",
    };
    for (const char* job : jobs) {
        SCOPED_TRACE(job);
        // The result is ignored on purpose, since the last job is meant to fail. What matters is
        // what the following probe sees.
        client.query(job);
        PSJobResult probe = client.query(
            "1 2 3 count /x where /y where /z where /box load length currentrgbcolor", true);
        ASSERT_TRUE(probe.ok()) << probe.message.toStdString();
        // The stack is listed from the top down. Reading backwards: 1 2 3, then 3 from count
        // because nothing lay beneath them, three times false for the unknown names, 5 for the
        // tokens in the prologue's box, and black as the current colour.
        EXPECT_EQ(probe.operandStack,
                  (QByteArrayList{"0.0", "0.0", "0.0", "5", "false", "false", "false", "3", "3", "2", "1"}));
    }
}

TEST_F(PSServerTest, QueryAnswersPrintedTextAndOperandStack)
{
    // print writes the string as it is, while = and == each end their value with a newline, hence
    // a single line break after "second" and one after 42.
    PSJobResult printed = client.query("(first ) print (second) = 42 ==");
    ASSERT_TRUE(printed.ok()) << printed.message.toStdString();
    EXPECT_EQ(printed.output, "first second\n42\n");

    // The glyph outline query defines `count` and tags path elements on the
    // stack; on an empty string it leaves the current point and no subpath.
    const QByteArray outline = "/Helvetica findfont 12 scalefont setfont nulldevice /count 0 def /pathcount 0 def "
                               "0 0 moveto (%1) false charpath "
                               "{ -7000 /count count 1 add def } { -6000 /count count 1 add def } "
                               "{ -5000 /count count 1 add def } "
                               "{ count -8000 /count 0 def /pathcount pathcount 1 add def } pathforall "
                               "pathcount -9000";
    // The outline text is copied before each replace, because replace changes its array in place
    // and the template is needed twice.
    PSJobResult empty = client.query(QByteArray(outline).replace("%1", ""), true);
    ASSERT_TRUE(empty.ok()) << empty.message.toStdString();
    // From the top: the end mark, 0 closed subpaths, the moveto tag, then y and x of the current
    // point. The true passed to query is what asks for the operand stack.
    EXPECT_EQ(empty.operandStack, (QByteArrayList{"-9000", "0", "-7000", "0.0", "0.0"}));

    PSJobResult letter = client.query(QByteArray(outline).replace("%1", "O"), true);
    ASSERT_TRUE(letter.ok()) << letter.message.toStdString();
    ASSERT_GE(letter.operandStack.size(), 3);
    EXPECT_EQ(letter.operandStack[0], "-9000");
    EXPECT_EQ(letter.operandStack[1], "2") << "an O has two subpaths";
    EXPECT_TRUE(letter.operandStack.contains("-5000")) << "and curves";
}

TEST_F(PSServerTest, EndlessJobIsStoppedAndTheServerComesBackWithItsPrologue)
{
    ASSERT_TRUE(client.setPrologue("/hello { (prologue works) print } def").ok());
    ASSERT_TRUE(client.start().ok());
    EXPECT_EQ(client.startCount(), 1);

    QElapsedTimer timer;
    timer.start();
    // The arguments after the job are whether to return the operand stack and the time limit in
    // milliseconds. The 5000 ms checked below is far above the limit of 300, so a slow machine
    // does not fail the test.
    PSJobResult endless = client.query("{} loop", false, 300);
    EXPECT_EQ(endless.status, PSJobStatus::Timeout);
    EXPECT_FALSE(endless.message.isEmpty());
    EXPECT_LT(timer.elapsed(), 5000);
    // A server stuck in a loop cannot be talked back to order, so a timeout ends its process. The
    // next request then has to start another one.
    EXPECT_FALSE(client.isRunning());

    PSRenderJob drawing = pageJob("{ 0 0 10 10 rectfill } loop");
    drawing.timeoutMs = 300;
    EXPECT_EQ(client.render(drawing).status, PSJobStatus::Timeout);

    PSJobResult after = client.query("hello");
    ASSERT_TRUE(after.ok()) << after.message.toStdString();
    EXPECT_EQ(after.output, "prologue works");
    // The first start, one after the endless query and one after the endless drawing make three.
    // That hello still works shows the prologue is loaded again on a restart.
    EXPECT_EQ(client.startCount(), 3);
}

TEST_F(PSServerTest, AnotherThreadStopsARequestAtOnceAndTheNextOneWorks)
{
    ASSERT_TRUE(client.start().ok());
    QElapsedTimer timer;
    timer.start();
    std::thread stopper([this] {
        // The pause gives the query time to be under way, so that the stop meets a running job.
        QThread::msleep(200);
        client.requestStop();
    });
    // The limit of 20 seconds is well beyond the 5 seconds allowed below, so a quick return can
    // come only from the stop and not from the time limit.
    const PSJobResult endless = client.query("{} loop", false, 20000);
    // The thread must be joined before it goes out of scope, as destroying a joinable std::thread
    // ends the program.
    stopper.join();
    EXPECT_EQ(endless.status, PSJobStatus::Stopped);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_FALSE(client.isRunning());

    // A stop asked while nothing runs is forgotten when cleared.
    client.requestStop();
    client.clearStopRequest();
    const PSJobResult after = client.query("(works) print");
    ASSERT_TRUE(after.ok()) << after.message.toStdString();
    EXPECT_EQ(after.output, "works");
}

TEST_F(PSServerTest, WhatAJobPrintsLastSurvivesAFloodBeforeIt)
{
    // Some 17 MB printed, past what a reply keeps, then a last word.
    const PSJobResult flood =
        client.query("/line 65536 string def 0 1 260 { pop line print } for (\\nlast word\\n) print", false, 60000);
    ASSERT_TRUE(flood.ok()) << flood.message.toStdString();
    EXPECT_LT(flood.output.size(), 40 * 1024 * 1024);
    // If output has to be dropped, it must come from before the end, because the last words a job
    // prints are the ones this check needs.
    EXPECT_TRUE(flood.output.endsWith("\nlast word\n"));
}

TEST_F(PSServerTest, ServerThatDiesOrQuitsIsReplaced)
{
    ASSERT_TRUE(client.setPrologue("/hello { (still here) print } def").ok());
    ASSERT_TRUE(client.start().ok());

    // quit ends the interpreter itself, so the request gets no proper reply and is reported as a
    // failed server, not as a PostScript error.
    PSJobResult quit = client.query("quit");
    EXPECT_EQ(quit.status, PSJobStatus::ServerFailed);
    EXPECT_FALSE(quit.message.isEmpty());
    EXPECT_EQ(client.query("hello").output, "still here");

    // Killed from outside while idle: the next request starts a new server.
    const qint64 pid = client.processId();
    ::kill(pid_t(pid), SIGKILL);
    // The signal takes effect some time after kill returns. Waiting here makes sure that the next
    // query meets a dead server and not one that is still dying.
    waitUntilDead(pid);
    PSJobResult afterKill = client.query("hello");
    ASSERT_TRUE(afterKill.ok()) << afterKill.message.toStdString();
    EXPECT_EQ(afterKill.output, "still here");
    // One explicit start, one after quit and one after the kill.
    EXPECT_EQ(client.startCount(), 3);
}

TEST_F(PSServerTest, FileAccessAndPipesAreRefused)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath("existing.txt");
    {
        // The inner block closes the file, which flushes its text to disk before a job tries to
        // reach it.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("secret");
    }
    const QByteArray dir = QFile::encodeName(folder.path());
    // Reading, creating, deleting, renaming and running a command through a pipe are each tried.
    // The reading jobs print what they get, so a read that succeeds would show up in the output as
    // well as in the status.
    const QByteArray jobs[] = {
        "(" + dir + "/existing.txt) (r) file 100 string readstring pop print",
        "(/etc/passwd) (r) file 100 string readstring pop print",
        "(" + dir + "/created.txt) (w) file dup (x) writestring closefile",
        "(" + dir + "/existing.txt) deletefile",
        "(" + dir + "/existing.txt) (" + dir + "/renamed.txt) renamefile",
        "(%pipe%touch " + dir + "/piped.txt) (w) file closefile",
        "(%pipe%cat /etc/passwd) (r) file 100 string readstring pop print",
    };
    for (const QByteArray& job : jobs) {
        SCOPED_TRACE(job.toStdString());
        PSJobResult result = client.query(job);
        EXPECT_EQ(result.status, PSJobStatus::PostScriptError);
        EXPECT_FALSE(result.errorName.isEmpty());
        EXPECT_TRUE(result.output.isEmpty());
    }
    // No file name in the folder is visible either.
    PSJobResult listing = client.query("(" + dir + "/*) { print } 256 string filenameforall");
    EXPECT_TRUE(listing.output.isEmpty());

    // Checks the disk itself, not just the replies: a created, renamed or piped file would add a
    // name, a deletion would remove one, and the read below would reveal changed contents.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"existing.txt"});
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "secret");
}

TEST(PSServerPoolTest, TiledRenderMatchesOneServer)
{
    PSServerClient single;
    PSServerPool pool(4);
    // The raster has 274 x 206 = 56,444 pixels, about 14,000 for each of four bands, so a minimum
    // of 1000 lets every server have a band.
    pool.setMinBandPixels(1000);
    // Starting the servers beforehand matters: a pool renders with those it has at that moment, so
    // a render straight away might be done in one piece and prove nothing about tiles.
    ASSERT_EQ(pool.startServers(), 4);
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        PSRenderJob job;
        job.postScript = kMixedPage;
        job.pageSize = QSizeF(200, 150);
        job.scale = 1.37;
        job.transparent = transparent;

        PSRenderResult whole = single.render(job);
        ASSERT_TRUE(whole.ok()) << whole.message.toStdString();
        PSRenderResult tiled = pool.render(job);
        ASSERT_TRUE(tiled.ok()) << tiled.message.toStdString();
        // 200 x 1.37 is 274, and 150 x 1.37 is 205.5, which rounds up to 206. The odd scale puts
        // band edges at fractional page coordinates, where errors of placement would show.
        ASSERT_EQ(tiled.image.size(), QSize(274, 206));
        ASSERT_EQ(tiled.image.format(), whole.image.format());
        EXPECT_LE(maxChannelDifference(tiled.image, whole.image), 1);
    }
    EXPECT_EQ(pool.runningServers(), 4);
}

// A window too large for every server to keep a raster of its size is split
// into windows of their own; they must land in their places just as well.
TEST(PSServerPoolTest, LargeWindowIsTiledIntoWindowsOfTheirOwn)
{
    PSServerClient single;
    PSServerPool pool(3);
    pool.setMinBandPixels(1000);
    ASSERT_EQ(pool.startServers(), 3);
    PSRenderJob job;
    job.postScript = kMixedPage;
    job.pageSize = QSizeF(200, 150);
    job.scale = 14; // 2800 x 2100 pixels
    PSRenderResult whole = single.render(job);
    ASSERT_TRUE(whole.ok()) << whole.message.toStdString();
    PSRenderResult tiled = pool.render(job);
    ASSERT_TRUE(tiled.ok()) << tiled.message.toStdString();
    ASSERT_EQ(tiled.image.size(), QSize(2800, 2100));
    EXPECT_EQ(pool.runningServers(), 3);
    // Offset devices round a coordinate differently now and then: a stray
    // pixel may differ by a step of anti-aliasing, a misplaced band by far
    // more and in many pixels.
    qint64 differing = 0;
    for (int y = 0; y < whole.image.height(); ++y) {
        for (int x = 0; x < whole.image.width(); ++x) {
            const QRgb p = word(tiled.image, x, y);
            const QRgb q = word(whole.image, x, y);
            // Stops before the alpha byte, since both renders are opaque. The break counts a pixel
            // once, however many of its channels differ.
            for (int shift = 0; shift < 24; shift += 8) {
                if (std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)) > 1) {
                    ++differing;
                    break;
                }
            }
        }
    }
    // 20 pixels out of 5,880,000. A band placed one row off would shift text and line edges right
    // across the page and go far beyond that.
    EXPECT_LE(differing, 20);
}

TEST(PSServerPoolTest, EachBandRendersTheTextForItsOwnArea)
{
    PSServerPool pool(3);
    pool.setMinBandPixels(100);
    ASSERT_EQ(pool.startServers(), 3);
    PSRenderJob job;
    job.pageSize = QSizeF(200, 150);
    job.scale = 1.5;
    std::mutex mutex;
    QList<QRectF> areas;
    // Each band paints exactly the area it is told about: the page comes out
    // black only if the areas are right and cover it.
    job.postScriptForArea = [&](const QRectF& area) {
        // The lock lets bands ask for their text from several threads at once. The list is read
        // without it further down, after render has returned.
        std::lock_guard lock(mutex);
        areas.append(area);
        // 17 significant digits write a double without loss. With the default six, an edge could
        // move off its pixel row and leave a grey seam between two bands.
        return "0 setgray " + QByteArray::number(area.x(), 'g', 17) + " " + QByteArray::number(area.y(), 'g', 17) + " "
            + QByteArray::number(area.width(), 'g', 17) + " " + QByteArray::number(area.height(), 'g', 17)
            + " rectfill";
    };
    PSRenderResult result = pool.render(job);
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    // The callback has to run once for each band. The heights checked next make sure that no band
    // was simply given the whole page.
    ASSERT_EQ(areas.size(), 3);
    for (const QRectF& area : areas)
        EXPECT_LT(area.height(), 150);
    for (int y = 0; y < result.image.height(); ++y)
        for (int x = 0; x < result.image.width(); ++x)
            ASSERT_EQ(word(result.image, x, y), 0xff000000u) << x << "," << y;
}

TEST(PSServerPoolTest, RepeatedRendersOfAViewEvenOutTheBands)
{
    PSServerClient single;
    PSServerPool pool(4);
    pool.setMinBandPixels(100);
    ASSERT_EQ(pool.startServers(), 4);
    PSRenderJob job;
    job.pageSize = QSizeF(200, 200);
    job.scale = 2;
    // All the work lies in the top fifth of the page.
    QByteArray heavy = "/Helvetica findfont 3 scalefont setfont ";
    // Baselines run from 162 to 201 in steps of one point under a 3 point font, so the lines
    // overlap. That makes the top of the page slow to draw, which is what the balancing needs to
    // notice.
    for (int i = 0; i < 40; ++i)
        heavy += "0 " + QByteArray::number(162 + i) + " moveto (The quick brown fox jumps over the lazy dog twice) show ";
    std::mutex mutex;
    QList<QRectF> areas;
    job.postScriptForArea = [&](const QRectF& area) {
        std::lock_guard lock(mutex);
        areas.append(area);
        // QRectF::bottom() is y plus height, which in page coordinates is the upper edge of the
        // area. Bands that end at or below 160 get no text, so their render costs next to nothing.
        return area.bottom() > 160 ? heavy : QByteArray();
    };
    // The reference comes from one server and the plain text; the callback is cleared so that it
    // adds nothing to the list of areas.
    PSRenderJob whole = job;
    whole.postScriptForArea = nullptr;
    whole.postScript = heavy;
    PSRenderResult reference = single.render(whole);
    ASSERT_TRUE(reference.ok()) << reference.message.toStdString();

    // Finds the band that reaches the top of the page, with a little slack for coordinates
    // converted from pixels. If several renders are on the list the last one counts, and clearing
    // the list makes the next call look at later renders alone.
    const auto topBandHeight = [&] {
        std::lock_guard lock(mutex);
        double height = 0;
        for (const QRectF& area : areas) {
            if (area.bottom() >= 199.99)
                height = area.height();
        }
        areas.clear();
        return height;
    };
    QImage kept;
    ASSERT_TRUE(pool.renderInto(job, kept).ok());
    const double first = topBandHeight();
    // With nothing measured yet, the 200 points are shared equally among four bands.
    EXPECT_DOUBLE_EQ(first, 50);
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(pool.renderInto(job, kept).ok());
        EXPECT_LE(maxChannelDifference(kept, reference.image), 1) << "render " << i;
    }
    // The loop rendered four times since the list was cleared, so this is the height in the fourth
    // of them. It must be under 40 points, that is, fewer than 80 pixel rows instead of the first
    // 100.
    EXPECT_LT(topBandHeight(), first - 10) << "the crowded band got fewer rows";
}

TEST(PSServerPoolTest, DamagedRectangleMatchesAFullRender)
{
    PSServerPool pool(2);
    pool.setMinBandPixels(100);
    PSRenderJob before;
    before.postScript = kMixedPage;
    before.pageSize = QSizeF(200, 150);
    before.scale = 2;
    QImage kept;
    ASSERT_TRUE(pool.renderInto(before, kept).ok());
    // A deep copy, so that the original cannot share its pixels with the image that the next
    // renderInto draws into.
    const QImage original = kept.copy();

    PSRenderJob after = before;
    // The added disc spans 35 to 85 points both ways, wholly inside the rectangle below. Outside
    // it the two pages are alike, so a full render can serve as the reference.
    after.postScript = kMixedPage + "0.9 0.6 0.1 setrgbcolor newpath 60 60 25 0 360 arc fill";
    after.rect = QRectF(30.25, 30.25, 60.5, 60.5);
    QRect changed;
    ASSERT_TRUE(pool.renderInto(after, kept, &changed).ok());
    // In x, 30.25 to 90.75 doubled is 60.5 to 181.5, rounded out to 60 and 182. In y, (150 -
    // 90.75) x 2 = 118.5 and (150 - 30.25) x 2 = 239.5, rounded out to 118 and 240. Both ways make
    // 122 pixels.
    EXPECT_EQ(changed, QRect(60, 118, 122, 122));

    PSRenderJob full = after;
    full.rect.reset();
    PSRenderResult reference = pool.render(full);
    ASSERT_TRUE(reference.ok());
    EXPECT_LE(maxChannelDifference(kept.copy(changed), reference.image.copy(changed)), 1);
    QImage outside = kept;
    QImage originalOutside = original;
    // Blanks the changed rectangle in both copies so that the rest can be compared as whole
    // images, with no tolerance. Writing through scanLine detaches the copies, so kept and
    // original stay as they were. QRect's bottom and right are inclusive, hence the <=.
    for (QImage* image : {&outside, &originalOutside}) {
        for (int y = changed.top(); y <= changed.bottom(); ++y)
            for (int x = changed.left(); x <= changed.right(); ++x)
                reinterpret_cast<QRgb*>(image->scanLine(y))[x] = 0;
    }
    EXPECT_EQ(outside, originalOutside);
}

TEST(PSServerPoolTest, PrologueReachesEveryServerAndBadRequestsAreRefused)
{
    PSServerPool pool(2);
    pool.setMinBandPixels(1);
    EXPECT_EQ(pool.setPrologue("/fill-it { 0 setgray clippath fill } def").status, PSJobStatus::Ok);
    // The second server, started after the prologue was set, gets it too.
    ASSERT_EQ(pool.startServers(), 2);
    PSRenderResult result = pool.render(pageJob("fill-it"));
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    // The two samples lie near the top and the bottom of the page, so with two bands each comes
    // from a different server. A server without the prologue would fail on fill-it.
    EXPECT_EQ(word(result.image, 50, 10), 0xff000000u);
    EXPECT_EQ(word(result.image, 50, 90), 0xff000000u);

    PSJobResult bad = pool.setPrologue("/broken { def");
    EXPECT_EQ(bad.status, PSJobStatus::PostScriptError);
    EXPECT_EQ(bad.errorName, "syntaxerror");

    PSRenderJob empty = pageJob("");
    // A page without width and one of 100,000 x 100,000 pixels are both turned down as bad
    // requests, a status distinct from the errors that PostScript raises.
    empty.pageSize = QSizeF(0, 10);
    EXPECT_EQ(pool.render(empty).status, PSJobStatus::BadRequest);
    PSRenderJob huge = pageJob("");
    huge.scale = 1000;
    EXPECT_EQ(pool.render(huge).status, PSJobStatus::BadRequest);
}

// The first render of a fresh pool goes to the one server it starts, in one
// piece; the others start in the background, and later renders use them.
TEST(PSServerPoolTest, APoolRendersWithTheServersItHasAndGrowsInTheBackground)
{
    PSServerPool pool(3);
    pool.setMinBandPixels(100);
    std::mutex mutex;
    int bands = 0;
    PSRenderJob job;
    job.pageSize = QSizeF(200, 150);
    job.scale = 1.5;
    // Each band gets the text of the whole page, so the picture is the same whatever the split,
    // and the counter tells how many bands there were.
    job.postScriptForArea = [&](const QRectF&) {
        std::lock_guard lock(mutex);
        ++bands;
        return kMixedPage;
    };
    PSRenderResult first = pool.render(job);
    ASSERT_TRUE(first.ok()) << first.message.toStdString();
    EXPECT_EQ(bands, 1);

    QElapsedTimer waited;
    waited.start();
    // Polls without sending a request, so growth can come only from the pool itself. The 30 second
    // limit keeps a pool that never grows from hanging the test.
    while (pool.runningServers() < 3 && waited.elapsed() < 30000)
        QThread::msleep(10);
    ASSERT_EQ(pool.runningServers(), 3) << "the pool grew to its size without another request";
    bands = 0;
    PSRenderResult later = pool.render(job);
    ASSERT_TRUE(later.ok()) << later.message.toStdString();
    EXPECT_EQ(bands, 3);
    EXPECT_LE(maxChannelDifference(later.image, first.image), 1);
}

// A hostile job cannot take the machine's memory through the pool: a page
// device larger than any the program asks for is refused before it is made,
// a job that allocates without end stops at its server's share of the pool's
// bound, and a server left holding much memory is started afresh.
TEST(PSServerPoolTest, HostileJobsStayWithinThePoolsMemoryBound)
{
    constexpr qint64 bound = 1024ll * 1024 * 1024;
    PSServerPool pool(2);
    pool.setMemoryBound(bound);
    // The bound is divided equally among the servers: 1024 MB for two makes 512 MB each.
    EXPECT_EQ(pool.serverMemoryMB(), 512);
    ASSERT_EQ(pool.startServers(), 2);

    std::atomic<bool> done = false;
    std::atomic<qint64> largest = 0;
    // Samples the pool's memory every 2 ms while the jobs run. This thread alone writes largest,
    // so reading and then storing it loses no update. Until it is joined the test uses EXPECT,
    // because an ASSERT would return and destroy a running thread.
    std::thread watcher([&] {
        while (!done) {
            largest = std::max(largest.load(), pool.memoryInUse());
            QThread::msleep(2);
        }
    });
    // 20,000 points square at 72 dpi: 400 megapixels, 1.6 GB.
    PSRenderResult device = pool.render(pageJob("<< /PageSize [20000 20000] >> setpagedevice 0 setgray clippath fill"));
    EXPECT_EQ(device.status, PSJobStatus::PostScriptError);
    EXPECT_EQ(device.errorName, "limitcheck");
    // Both servers allocate without end at once.
    std::vector<PSJobResult> hungry(2);
    std::vector<std::thread> jobs;
    // The strings stay on the operand stack above the mark, so garbage collection cannot free
    // them. At about 1 MB a round, the 512 MB share is used up after some 500 rounds.
    for (PSJobResult& result : hungry)
        jobs.emplace_back([&] { result = pool.query("[ { 1000000 string } loop ]", false, 60000); });
    for (std::thread& job : jobs)
        job.join();
    for (const PSJobResult& result : hungry)
        EXPECT_EQ(result.errorName, "VMerror") << result.message.toStdString();
    // What a job leaves in global VM outlives it; past half its share its
    // server is replaced.
    // 300 MB of strings take their time on a loaded machine: the limit here is
    // the hungry jobs', not the default one.
    PSJobResult kept = pool.query(
        "true setglobal globaldict /kept [ 3000 { 100000 string } repeat ] put false setglobal", false, 60000);
    EXPECT_TRUE(kept.ok()) << kept.message.toStdString();
    EXPECT_EQ(pool.query("globaldict /kept known =").output, "false\n");
    // Set after the last of the memory-hungry work, so the watcher has covered the replacement of
    // the server too.
    done = true;
    watcher.join();
    // Shows that the watcher measured something; with a reading of 0 throughout, the check against
    // the bound would pass and mean nothing.
    EXPECT_GT(largest.load(), 0);
    EXPECT_LE(largest.load(), bound);

    // The servers still render.
    PSRenderResult after = pool.render(pageJob("0 setgray clippath fill"));
    ASSERT_TRUE(after.ok()) << after.message.toStdString();
    EXPECT_EQ(word(after.image, 50, 50), 0xff000000u);
}

} // namespace
} // namespace moldra
