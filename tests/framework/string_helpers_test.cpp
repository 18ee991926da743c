/*
 * Checks the string, path, class lookup and stream helpers, mostly by running tables of inputs
 * against expected results. A thread through the tables is the difference between an absent string
 * and an empty one: some helpers keep it and others fold the two together, and callers depend on
 * which. Several helpers also answer through a reference argument, such as the carry, the
 * shortened path or the stream and its descriptor, so both the result and the argument are
 * checked. Only the stream test touches the disk, in a temporary folder.
 */
#include "framework/string_helpers.h"

#include "platform/object.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>
#include <optional>
#include <string>

namespace moldra {
namespace {

using std::nullopt;

TEST(StringHelpers, ComparisonsAllowAbsentStrings)
{
    // The two comparisons differ in sign and size. strComp gives -1, 0 or 1 and puts an absent
    // string last. monocaseStrComp ignores case, puts an absent string first, and answers the
    // second character minus the first: "abc" with "ab" compares 'c' to the ending zero and gives
    // 0 - 99 = -99.
    struct Case { OptionalString a, b; int comp, monocase; };
    const Case cases[] = {
        {nullopt, nullopt, 0, 0},
        {nullopt, "x", 1, -1},
        {"x", nullopt, -1, 1},
        {"abc", "abc", 0, 0},
        {"abc", "abd", -1, 'd' - 'c'},
        {"ABC", "abc", -1, 0},
        {"abc", "ab", 1, -'c'},
        {"", "a", -1, 'a'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strComp(c.a, c.b), c.comp) << c.a.value_or("(absent)") << " " << c.b.value_or("(absent)");
        EXPECT_EQ(monocaseStrComp(c.a, c.b), c.monocase) << c.a.value_or("(absent)") << " " << c.b.value_or("(absent)");
    }
    // Only the first three characters count, so X and Y are not reached; with four they are, and X
    // sorts before Y.
    EXPECT_EQ(strnComp("abcX", "abcY", 3), 0);
    EXPECT_EQ(strnComp("abcX", "abcY", 4), -1);
    EXPECT_EQ(strnComp(nullopt, "a", 3), 1);
    EXPECT_EQ(strnComp("a", nullopt, 3), -1);
}

TEST(StringHelpers, CopiesAndLengthsTreatAbsentAsSpecified)
{
    // strCopy turns an absent string into an empty one, while strnCopy and copyStringBuffer keep
    // it absent.
    EXPECT_EQ(strCopy(nullopt), "");
    EXPECT_EQ(strCopy("abc"), "abc");
    EXPECT_EQ(strnCopy(nullopt, 3), nullopt);
    EXPECT_EQ(strnCopy("abcdef", 3), "abc");
    EXPECT_EQ(strnCopy("ab", 3), "ab");
    EXPECT_EQ(strLen(nullopt), 0u);
    EXPECT_EQ(strLen(""), 0u);
    EXPECT_EQ(strLen("abcd"), 4u);
    EXPECT_EQ(copyStringBuffer(nullopt), nullopt);
    EXPECT_EQ(copyStringBuffer(""), "");
}

TEST(StringHelpers, QuotedCopies)
{
    // Quotes are removed only as a pair around the text. An empty input gives an absent result,
    // but two quotes with nothing between them give an empty string.
    struct Case { OptionalString in; std::optional<std::string> out; };
    const Case cases[] = {
        {nullopt, nullopt}, {"", nullopt},
        {"\"", "\""},            // one quote alone is kept
        {"\"\"", ""},
        {"\"abc\"", "abc"},
        {"\"abc", "\"abc"},
        {"abc\"", "abc\""},
        {"abc", "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(copyQuotedStringBuffer(c.in), c.out) << c.in.value_or("(absent)");
        // A QString result is compared as text only: null and empty QStrings are equal under ==,
        // so absent and empty are not told apart here.
        const QString text = c.in ? QString::fromStdString(std::string(*c.in)) : QString();
        const QString expected = c.out ? QString::fromStdString(*c.out) : QString("");
        EXPECT_EQ(copyQuotedString(text), expected) << c.in.value_or("(absent)");
    }
}

TEST(StringHelpers, PunctuationStripping)
{
    EXPECT_TRUE(ZRIsPunct('.'));
    EXPECT_TRUE(ZRIsPunct('-'));
    // The underscore is kept as part of a word, unlike in the C library's ispunct, which counts it
    // as punctuation.
    EXPECT_FALSE(ZRIsPunct('_'));
    EXPECT_FALSE(ZRIsPunct('a'));
    EXPECT_FALSE(ZRIsPunct(' '));
    EXPECT_EQ(stripPunctuation("a.b_c-d! e"), "ab_cd e");
    EXPECT_EQ(makeLowerCaseAndStripPunctuation("Hello, World_X!"), "hello world_x");
}

TEST(StringHelpers, InitialCaps)
{
    // Letters after the first of a word are lowered, so SMITH becomes Smith. Tab, period and
    // underscore start a new word as well.
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        // The apostrophe starts no word; the hyphen and the blank do; a digit
        // takes the first place of its word.
        {"o'neil-SMITH 3RD", "O'neil-Smith 3rd"},
        {"", ""},
        {"hello\tworld.again", "Hello\tWorld.Again"},
        {"a_b", "A_B"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeInitialCaps(c.in), c.out) << c.in;
    EXPECT_EQ(makeInitialCaps(nullopt), nullopt);
}

TEST(StringHelpers, FirstWordAndPrefix)
{
    // Leading blanks and punctuation are skipped and the run ends at the next punctuation mark. A
    // blank inside does not end it, so two words come back here.
    EXPECT_EQ(firstWord("  ...hello world, again"), "hello world");
    EXPECT_EQ(firstWord("--42"), "42");
    EXPECT_EQ(firstWord("... !"), "");
    EXPECT_EQ(firstWord(QString()), "");

    struct Case { OptionalString in; std::optional<std::string> out; };
    const Case cases[] = {
        {nullopt, nullopt}, {"", nullopt}, {"...", nullopt},
        {"abc", nullopt},          // the run would be the whole string
        {"..abc", "abc"},
        {"abc.def", "abc"},
        {"-a b-c", "a b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(prefix(c.in), c.out) << c.in.value_or("(absent)");
}

TEST(StringHelpers, IncrementChar)
{
    struct Case { char in, out; bool carry; };
    // Within letters or digits the last character wraps to the first and sets the carry, as 9
    // becomes 0. Of the others, '/' simply precedes '0' in ASCII and moves on without a carry,
    // while '!' starts over at '0' with one.
    const Case cases[] = {
        {'a', 'b', false}, {'z', 'a', true}, {'Y', 'Z', false}, {'Z', 'A', true},
        {'0', '1', false}, {'9', '0', true}, {'/', '0', false}, {'!', '0', true},
    };
    for (const auto& c : cases) {
        // Starting from the opposite of the expected carry catches a call that leaves it unset.
        bool carry = !c.carry;
        EXPECT_EQ(incrementChar(c.in, carry), c.out) << c.in;
        EXPECT_EQ(carry, c.carry) << c.in;
    }
}

TEST(StringHelpers, Paths)
{
    EXPECT_EQ(makepath("/usr/lib", "x.so"), "/usr/lib/x.so");
    EXPECT_EQ(CreateFullPath("/usr/lib", "x.so"), "/usr/lib/x.so");
    // A name that is already absolute is answered as it is, and the folder is dropped.
    EXPECT_EQ(CreateFullPath("/usr/lib", "/etc/x"), "/etc/x");

    // parsename cuts its argument in place at the last separator and answers the part behind it.
    // With no separator it answers absent and leaves the string alone; a trailing one gives an
    // empty name, not an absent one.
    std::string path = "dir/sub/file";
    EXPECT_EQ(parsename(path, '/'), "file");
    EXPECT_EQ(path, "dir/sub");
    std::string plain = "file";
    EXPECT_EQ(parsename(plain, '/'), nullopt);
    EXPECT_EQ(plain, "file");
    std::string trailing = "dir/";
    EXPECT_EQ(parsename(trailing, '/'), "");
    EXPECT_EQ(trailing, "dir");
}

// The name ends in Inspector so that the lookup can be tried both with a separate suffix and with
// the whole name.
class HelperProbeInspector : public Object {
    MOLDRA_OBJECT(HelperProbeInspector)
};
MOLDRA_DEFINE_CLASS(HelperProbeInspector, Object, 0)

TEST(StringHelpers, ClassLookupByNameAndSuffix)
{
    EXPECT_EQ(getClass("HelperProbe", "Inspector"), &HelperProbeInspector::staticClassInfo());
    EXPECT_EQ(getClass("HelperProbeInspector"), &HelperProbeInspector::staticClassInfo());
    // Without the suffix the name matches no class, and the lookup answers null instead of a near
    // match.
    EXPECT_EQ(getClass("HelperProbe"), nullptr);
    EXPECT_EQ(classHandler(), -1);
}

TEST(StringHelpers, StreamsWriteAndReadBackAndCloseEachDescriptorOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("stream.txt").toStdString();

    std::FILE* out = nullptr;
    int outFd = -1;
    ASSERT_EQ(OpenOutStream(path, out, outFd), 1);
    std::fputs("hello", out);
    // stdio may hold the text in its buffer until the stream is closed, so this has to come before
    // the file is read back.
    EXPECT_EQ(CloseStream(out, outFd), 0);

    std::FILE* in = nullptr;
    int inFd = -1;
    ASSERT_EQ(OpenInStream(path, in, inFd), 1);
    char buffer[16] = {};
    ASSERT_NE(std::fgets(buffer, sizeof buffer, in), nullptr);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(CloseStream(in, inFd), 0);

    // Both start with wrong values so that the checks prove a failed open resets them to null and
    // -1. The made-up pointer is only compared, not used.
    std::FILE* missing = reinterpret_cast<std::FILE*>(1);
    int missingFd = 0;
    EXPECT_EQ(OpenInStream(dir.filePath("none").toStdString(), missing, missingFd), 0);
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(missingFd, -1);
}

} // namespace
} // namespace moldra
