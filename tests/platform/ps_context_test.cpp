/*
 * Checks how values become PostScript text and how contexts gather that text. The ps:: functions
 * turn a number, string, name, note or colour into source; contexts append it, and the screen
 * context keeps it as a job until it is taken or a query succeeds. Some tests compare exact bytes,
 * others let an interpreter read the text back. The locale and the ignore-alpha switch are shared
 * by the whole process, so tests that change them put them back, while the current context belongs
 * to a thread.
 */
#include "platform/ps_context.h"
#include "platform/ps_written_later.h"

#include "support/ps_interpreter.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <thread>

namespace moldra {
namespace {

TEST(PSFormat, RealsAreShortestCLocaleTextOfTheFloat)
{
    // Finite values get the fewest digits that still read back as the same float, so a third is
    // 0.33333334. The last rows are the exceptions: NaN and negative zero become 0, and infinities
    // and FLT_MAX are held to 1e+38, because PostScript has no literal for NaN or infinity.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},
        {3.0f, "3"},
        {-2.5f, "-2.5"},
        {0.15f, "0.15"},
        {1.0f / 3.0f, "0.33333334"},
        {123456.79f, "123456.79"},
        {1e-7f, "1e-07"},
        {1e10f, "1e+10"},
        {-0.0f, "0"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
        {std::numeric_limits<float>::infinity(), "1e+38"},
        {-std::numeric_limits<float>::infinity(), "-1e+38"},
        {FLT_MAX, "1e+38"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ps::formatReal(c.value), QByteArray(c.text)) << c.text;
    EXPECT_EQ(ps::formatInteger(-9000), "-9000");
}

TEST(PSFormat, RealsKeepEveryBitOfTheFloat)
{
    // Walk through many magnitudes; each text must read back as the same float.
    for (float v = 1e-30f; v < 1e30f; v *= 1.37f) {
        // The third value lies one or two float steps from v, so a formatter that dropped a last
        // digit would give both the same text and fail for one of them. The range ends at 1e30,
        // well inside the 1e38 limit where values stop reading back unchanged.
        for (float s : {v, -v, v * 1.0000001f}) {
            const QByteArray text = ps::formatReal(s);
            EXPECT_EQ(std::strtof(text.constData(), nullptr), s) << text.constData();
        }
    }
}

TEST(PSFormat, NumbersIgnoreTheLocale)
{
    // A default-constructed QLocale copies the present default, which is what the last line of the
    // test restores.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Copied into a string because the buffer setlocale returns may be overwritten by the next
    // call to it.
    const std::string cSaved = std::setlocale(LC_ALL, nullptr);
    // Whichever of these exists: any of them writes 0,5.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "C.UTF-8"})
        if (std::setlocale(LC_ALL, name))
            break;

    EXPECT_EQ(ps::formatReal(0.5f), "0.5");
    EXPECT_EQ(ps::formatReal(-1234.25f), "-1234.25");
    EXPECT_EQ(ps::formatInteger(1234567), "1234567");
    // German conventions would give 1,5 and 1.000 here, which PostScript would read as something
    // else.
    EXPECT_EQ(PSSequence().real(1.5f).integer(1000).op("T").text(), "1.5 1000 T\n");

    std::setlocale(LC_ALL, cSaved.c_str());
    QLocale::setDefault(saved);
}

TEST(PSFormat, StringsAreEscapedLiterals)
{
    EXPECT_EQ(ps::formatString("plain text"), "(plain text)");
    EXPECT_EQ(ps::formatString("a(b)c\\d"), "(a\\(b\\)c\\\\d)");
    // The length of 6 is given because the bytes include a zero, where a plain C string would end.
    // Each byte becomes a backslash and three octal digits, for example 0xe9 is 351; with a fixed
    // three digits, a digit that follows in the text cannot be read as part of the escape.
    EXPECT_EQ(ps::formatString(QByteArray("\n\t\r\0\x7f\xe9", 6)), "(\\012\\011\\015\\000\\177\\351)");
    EXPECT_EQ(ps::formatString(""), "()");
    // Only the balanced outer parentheses are unescaped.
    EXPECT_EQ(ps::formatString(") quit ("), "(\\) quit \\()");
}

TEST(PSFormat, NamesAreCheckedBeforeTheyBecomeNames)
{
    // A name that the scanner would read back as one name is written with a slash. Anything else
    // goes through an escaped string that cvn turns into a name at run time, so delimiters, spaces
    // and number-like text keep their bytes.
    const struct {
        const char* name;
        const char* literal;
    } cases[] = {
        {"Gradient_1", "/Gradient_1"},
        {"a.b-c", "/a.b-c"},
        {"quit", "/quit"},
        {"two words", "(two words) cvn"},
        {"1e5", "(1e5) cvn"},   // would read as a number
        {"-x", "(-x) cvn"},     // may start a number
        {"a/b", "(a/b) cvn"},
        {"x{quit}", "(x{quit}) cvn"},
        {"x) quit (", "(x\\) quit \\() cvn"},
        {"", "() cvn"},
        {"caf\xc3\xa9", "(caf\\303\\251) cvn"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ps::formatLiteralName(c.name), QByteArray(c.literal)) << c.name;
        // The value form is the same literal followed by load, so a name such as quit is looked up
        // and not executed.
        EXPECT_EQ(ps::formatNameValue(c.name), QByteArray(c.literal) + " load") << c.name;
    }
    // PostScript's customary limit for a name is 127 bytes; one byte more takes the string form
    // below.
    EXPECT_TRUE(ps::isSafeName(QByteArray(127, 'n')));
    EXPECT_FALSE(ps::isSafeName(QByteArray(128, 'n')));
    EXPECT_EQ(ps::formatLiteralName(QByteArray(128, 'n')), "(" + QByteArray(128, 'n') + ") cvn");
}

TEST(PSFormat, NotesBecomeCommentLines)
{
    EXPECT_EQ(ps::formatComment(QStringLiteral("a note")), "\n%% a note\n");
    // PostScript ends a comment at a line feed, carriage return or form feed, so the text after
    // each must get its own %% or it would run as program. The pair \r\n counts as one break and
    // leaves no empty line.
    EXPECT_EQ(ps::formatComment(QStringLiteral("one\ntwo\r\nthree\rfour\ffive")),
              "\n%% one\n%% two\n%% three\n%% four\n%% five\n");
    EXPECT_EQ(ps::formatComment(QStringLiteral("line\n")), "\n%% line\n%% \n");
    EXPECT_EQ(ps::formatComment(QStringLiteral("\u00e9t\u00e9")), "\n%% \xc3\xa9t\xc3\xa9\n");
}

// What the interpreter makes of hostile text: each must stay one string, one
// name or one comment, and none may run the operator hidden in it.
TEST(PSFormat, HostileTextStaysDataInTheInterpreter)
{
    // Holds unbalanced parentheses, trailing backslashes, line breaks and bytes outside printable
    // ASCII, the things that could end or alter a string literal.
    const QByteArray hostileString("x) (y) show quit (\\) \\\\\n\r\x01\xff");
    const QByteArray hostileName("n) cvx exec quit (");
    QByteArray program;
    // With quit redefined to print RAN, hidden text that got executed would show up in the output
    // instead of silently ending the program.
    program += "/quit { (RAN) = } def\n"; // what an injection would reach
    program += ps::formatString(hostileString) + " length =\n";
    // eq compares strings by content, so this prints true if both copies read back alike; the
    // length above is checked against the original size.
    program += ps::formatString(hostileString) + " " + ps::formatString(hostileString) + " eq =\n";
    program += ps::formatLiteralName(hostileName) + " length =\n";
    program += ps::formatLiteralName(hostileName) + " type =\n";
    program += "quit\n"; // the control: this is what running the operator prints
    program += ps::formatComment(QStringLiteral("note\nquit\r(RAN) =\fquit"));
    program += "(END) =\n";
    const test::PSRunResult run = test::runPostScript(program);
    ASSERT_TRUE(run.finished) << run.errors.constData();
    // Exactly one RAN is expected, from the control line. A second one would mean that a string,
    // name or comment had let its text run.
    EXPECT_EQ(run.output, QByteArray::number(hostileString.size()) + "\ntrue\n" + QByteArray::number(hostileName.size()) + "\nnametype\nRAN\nEND\n");
}

TEST(PSFormat, TheInterpreterReadsRealsBackExactly)
{
    // Includes edges of the number range: 1e-38 is below the smallest normal float, and 2147483648
    // is one more than a signed 32-bit integer holds.
    const float values[] = {0.1f, 1.0f / 3.0f, 1e-7f, 1e10f, -123456.79f, 1e-38f, 2147483648.0f, FLT_MAX};
    QByteArray program;
    for (float v : values)
        program += ps::formatReal(v) + " ==\n";
    const test::PSRunResult run = test::runPostScript(program);
    ASSERT_TRUE(run.finished) << run.errors.constData();
    const QList<QByteArray> lines = run.output.trimmed().split('\n');
    // Must stop the test on a mismatch, since the loop below uses the line number as an index into
    // values.
    ASSERT_EQ(lines.size(), int(std::size(values)));
    for (int i = 0; i < lines.size(); ++i) {
        // FLT_MAX was already written as 1e+38, so that is what the interpreter hands back.
        const float expected = values[i] == FLT_MAX ? 1e38f : values[i];
        EXPECT_EQ(std::strtof(lines[i].constData(), nullptr), expected) << lines[i].constData();
    }
}

TEST(PSContext, CurrentContextStackNestsPerThread)
{
    EXPECT_EQ(PSContext::current(), nullptr);
    PSTextContext outer;
    PSCaptureContext inner;
    {
        PSContextScope a(outer);
        EXPECT_EQ(PSContext::current(), &outer);
        {
            PSContextScope b(inner);
            EXPECT_EQ(PSContext::current(), &inner);
            // Starts as a non-null pointer so that the null seen below can only have come from the
            // other thread.
            PSContext* seenByOtherThread = &inner;
            std::thread([&] { seenByOtherThread = PSContext::current(); }).join();
            EXPECT_EQ(seenByOtherThread, nullptr);
        }
        EXPECT_EQ(PSContext::current(), &outer);
    }
    EXPECT_EQ(PSContext::current(), nullptr);
}

TEST(PSContext, TokenWritesStaySeparateAndChunksAreKept)
{
    PSCaptureContext capture;
    capture.writeReal(0.5f);
    capture.writeInteger(2);
    capture.writeOperator("setgray");
    capture.writeString("a)b");
    capture.writeLiteralName("my name");
    capture.writeSequence(PSSequence().real(1).real(2).op("m"));
    capture.writeComment(QStringLiteral("n"));
    capture.writeRaw("stroke");
    capture.flush();
    // Single tokens end in a space so that the next can follow directly. A sequence ends in a
    // newline, a comment brings a newline on both sides, and raw text is passed on with nothing
    // added, which leaves separation to the caller.
    EXPECT_EQ(capture.text(), "0.5 2 setgray (a\\)b) (my name) cvn 1 2 m\n\n%% n\nstroke");
    EXPECT_EQ(capture.writes(),
              (QList<QByteArray>{"0.5 ", "2 ", "setgray ", "(a\\)b) ", "(my name) cvn ", "1 2 m\n", "\n%% n\n",
                                 "stroke"}));
    // A flush is counted but leaves no entry among the writes.
    EXPECT_EQ(capture.flushCount(), 1);
    EXPECT_FALSE(capture.isDrawingToScreen());
    capture.setDrawingToScreen(true);
    EXPECT_TRUE(capture.isDrawingToScreen());
    capture.clear();
    EXPECT_TRUE(capture.writes().isEmpty());
    EXPECT_TRUE(capture.text().isEmpty());
}

TEST(PSContext, TextAndScreenContextsHandOnWhatTheyGathered)
{
    PSTextContext text;
    EXPECT_FALSE(text.isDrawingToScreen());
    text.writeRaw("1 2 m\n");
    text.writeRaw("3 4 l\n");
    // Taking hands over the text and empties the context, so the same drawing is not handed on
    // twice.
    EXPECT_EQ(text.takeText(), "1 2 m\n3 4 l\n");
    EXPECT_TRUE(text.text().isEmpty());

    PSScreenContext screen;
    EXPECT_TRUE(screen.isDrawingToScreen());
    screen.writeRaw("N\n");
    EXPECT_EQ(screen.jobText(), "N\n");
    EXPECT_EQ(screen.takeJob(), "N\n");
    EXPECT_TRUE(screen.jobText().isEmpty());

    // Without a pool a query fails and keeps the job.
    screen.writeRaw("1 2 add\n");
    EXPECT_EQ(screen.query(true).status, PSJobStatus::ServerFailed);
    EXPECT_EQ(screen.jobText(), "1 2 add\n");

    screen.setPool(&test::testServerPool());
    // This is appended to the job the failed query kept, so the server gets both lines: 1 2 add
    // leaves 3 on the operand stack and print gives the output hi.
    screen.writeRaw("(hi) print\n");
    const PSJobResult answer = screen.query(true);
    ASSERT_TRUE(answer.ok()) << answer.message.toStdString();
    EXPECT_EQ(answer.output, "hi");
    EXPECT_EQ(answer.operandStack, QByteArrayList{"3"});
    EXPECT_TRUE(screen.jobText().isEmpty());
}

// Colours: opaque everywhere but on the screen, where alpha goes through the
// constant-alpha operators and marks the job; once marked, opaque colours
// put the alpha back to 1.
TEST(PSContext, ColoursWriteAlphaOnlyOnTheScreen)
{
    EXPECT_EQ(ps::formatColor(Color::calibratedWhite(0.5f)), "0.5 setgray");
    EXPECT_EQ(ps::formatColor(Color::calibratedRGB(1, 0, 0.25f)), "1 0 0.25 setrgbcolor");
    // The fifth number is the alpha, which formatColor leaves out of the operator.
    EXPECT_EQ(ps::formatColor(Color::deviceCMYK(0.32f, 0.76f, 0.29f, 0.04f, 0.05f)),
              "0.32 0.76 0.29 0.04 setcmykcolor");

    const Color halfBlue = Color::calibratedRGB(0, 0, 1, 0.5f);
    PSTextContext print;
    print.setColor(halfBlue);
    EXPECT_EQ(print.text(), "0 0 1 setrgbcolor\n");
    EXPECT_FALSE(print.usesAlpha());

    // Passing true makes this capture context act as a screen, so the alpha operators can be
    // checked write by write.
    PSCaptureContext screen(true);
    screen.setColor(Color::red());
    EXPECT_FALSE(screen.usesAlpha()) << "opaque colours need no compositor";
    screen.setColor(halfBlue);
    screen.setColor(Color::black());
    EXPECT_TRUE(screen.usesAlpha());
    // Red comes before any alpha and carries none. Black is opaque but must set both alphas back
    // to 1, or it would be painted with the 0.5 that half blue left in the graphics state.
    EXPECT_EQ(screen.writes(), (QList<QByteArray>{"1 0 0 setrgbcolor\n",
                                                  "0 0 1 setrgbcolor 0.5 .setfillconstantalpha "
                                                  "0.5 .setstrokeconstantalpha\n",
                                                  "0 setgray 1 .setfillconstantalpha 1 .setstrokeconstantalpha\n"}));
    // Clearing drops the mark along with the text, so the next opaque colour needs no alpha reset.
    screen.clear();
    EXPECT_FALSE(screen.usesAlpha());

    // Alpha ignored: every colour is opaque, on the screen too.
    Color::setIgnoresAlpha(true);
    screen.setColor(halfBlue);
    Color::setIgnoresAlpha(false);
    EXPECT_EQ(screen.text(), "0 0 1 setrgbcolor\n");
    EXPECT_FALSE(screen.usesAlpha());

    PSScreenContext job;
    job.setColor(halfBlue);
    EXPECT_TRUE(job.usesAlpha());
    job.takeJob();
    EXPECT_FALSE(job.usesAlpha()) << "a new job starts unmarked";
}

TEST(PSWritingLater, PartsLeftAreWrittenInTheirPlacesOnAnyThread)
{
    // A part is a function that writes into whichever context it is handed, so it can run later
    // and on another thread.
    const auto writeA = [](PSContext& into) { into.writeOperator("a"); };
    PSScreenContext context;
    PSScreenContext other;
    std::vector<PSPartWrittenLater> parts;
    QByteArray job;
    {
        PSWritingLater later(context);
        EXPECT_EQ(PSWritingLater::takingPartsOf(other), nullptr) << "a scope takes only its own context's parts";
        // Starts as true so that false proves the thread ran and found no scope.
        bool seenOnAnotherThread = true;
        std::thread([&] { seenOnAnotherThread = PSWritingLater::takingPartsOf(context) != nullptr; }).join();
        EXPECT_FALSE(seenOnAnotherThread) << "nor what another thread draws";
        context.writeOperator("begin");
        ASSERT_EQ(PSWritingLater::takingPartsOf(context), &later);
        // The part's text is not written now; its place in the job is remembered. After the three
        // operators the job reads "begin middle end ", with the parts belonging after 6 and 13
        // bytes.
        later.leave(writeA);
        context.writeOperator("middle");
        later.leave([](PSContext& into) { into.setColor(Color::calibratedRGB(0, 0, 1)); });
        context.writeOperator("end");
        // Copied before the alpha colour below is added to the same context.
        job = context.jobText();
        parts = later.takeParts();
        EXPECT_TRUE(later.takeParts().empty());

        // Colours written after an alpha colour depend on it: nothing more
        // is taken once the context has one.
        context.setColor(Color::calibratedRGB(1, 0, 0, 0.5f));
        EXPECT_EQ(PSWritingLater::takingPartsOf(context), nullptr);
    }
    EXPECT_EQ(PSWritingLater::takingPartsOf(context), nullptr) << "the scope is gone";
    ASSERT_EQ(parts.size(), 2u);

    std::optional<QByteArray> whole;
    // Runs after the scope has ended and needs just the job text and the parts, so whatever a part
    // captures has to live until then.
    std::thread([&] { whole = PSWritingLater::written(job, parts); }).join();
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, "begin a middle 0 0 1 setrgbcolor\nend ");

    // A part that sets an alpha colour would change what was written after
    // it: the job is not put together.
    const std::vector<PSPartWrittenLater> translucent {
        { 0, writeA }, { 0, [](PSContext& into) { into.setColor(Color::calibratedRGB(0, 0, 1, 0.5f)); } }
    };
    // The first part alone would be fine, but one alpha colour rejects the whole job: the result
    // is empty, not a partial text.
    EXPECT_FALSE(PSWritingLater::written("x ", translucent));
}

} // namespace
} // namespace moldra
