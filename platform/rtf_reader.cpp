// The RTF reader: one pass over the bytes with a stack of group states.
// Every step consumes at least one byte, so the pass ends; groups deeper
// than kMaximumDepth share their parent's state instead of stacking.
#include "platform/rtf.h"

#include "platform/ps_encoding.h"
#include "platform/rich_text.h"

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace moldra {

// Turns RTF bytes into text inserted through a QTextCursor. The main loop hands each brace,
// control word or text byte to RTFReader, which keeps one GroupState for each open group; a group
// starts as a copy of its parent, and its changes vanish when it closes. Decoded characters go
// where the group's destination sends them: body text collects in a pending run that is inserted
// when the format changes or the paragraph ends, while table and field text builds fonts, colours
// and links. Formats are worked out lazily, so whatever alters a character's look or its encoding
// has to mark the format changed before the next character.
Q_LOGGING_CATEGORY(lcRTF, "moldra.rtf")

namespace {

constexpr int kMaximumDepth = 200;
// Stops past this count in one paragraph are dropped, which bounds both the list and the cost of
// copying it into each nested group.
constexpr int kMaximumTabStops = 64;
// A longer word is consumed whole but looked up by its first 32 letters only. Every name in the
// table is shorter than that, so such a word comes out as Unknown.
constexpr int kMaximumControlWordLength = 32;

// Decides what becomes of a group's text and which control words mean something in it. Inner
// groups inherit it, so everything nested in a skipped group starts out skipped too.
enum class Destination {
    Body,             // text of the document
    FontTable,        // font entries
    ColorTable,       // colour entries
    FieldInstruction, // a field's instruction (HYPERLINK "...")
    Skip,             // anything whose text is not the document's
};

// The control words the reader acts on, each looked up in a table once
// rather than compared with every name in turn (a text has a few a run).
enum class Word {
    Unknown,
    // The destinations whose text is not the document's.
    SkippedDestination,
    bin, fonttbl, colortbl, fldinst, fldrslt, field, f, froman, fswiss, fmodern, fscript, fdecor, ftech, fcharset,
    red, green, blue, ansi, mac, next, NeXT, ansicpg, deff, uc, u, par, page, sect, row, line, tab, cell, emdash,
    endash, emspace, enspace, bullet, lquote, rquote, ldblquote, rdblquote, plain, fs, b, i, ul, uld, uldb, ulw,
    uldash, ulth, ulnone, cf, v, pard, ql, qr, qc, qj, li, ri, fi, sb, sa, tqr, tqc, tqdec, tx,
};

// Looks the name up with its case intact, so "next" and "NeXT" need an entry each. The keys are
// views of string literals, which live as long as the program; a key made from a temporary string
// would dangle in this static table.
Word wordOf(QByteArrayView name)
{
    static const std::unordered_map<std::string_view, Word> words = [] {
        std::unordered_map<std::string_view, Word> made;
        for (const char* skipped : {
            "info", "stylesheet", "pict", "object", "header", "headerl", "headerr", "headerf", "footer", "footerl",
            "footerr", "footerf", "footnote", "annotation", "themedata", "colorschememapping", "latentstyles",
            "datastore", "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl", "mmathPr", "shp",
            "shpinst", "shppict", "nonshppict", "template", "private", "xe", "tc", "txe", "rxe", "atnid", "atnauthor",
            "NeXTGraphic", "NeXTHelpLink", "NeXTHelpMarker", "NeXTHelpLinkMarker"
        })
            made.emplace(skipped, Word::SkippedDestination);
        const std::pair<const char*, Word> acted[] = {
            { "bin", Word::bin }, { "fonttbl", Word::fonttbl }, { "colortbl", Word::colortbl },
            { "fldinst", Word::fldinst }, { "fldrslt", Word::fldrslt }, { "field", Word::field }, { "f", Word::f },
            { "froman", Word::froman }, { "fswiss", Word::fswiss }, { "fmodern", Word::fmodern },
            { "fscript", Word::fscript }, { "fdecor", Word::fdecor }, { "ftech", Word::ftech },
            { "fcharset", Word::fcharset }, { "red", Word::red }, { "green", Word::green }, { "blue", Word::blue },
            { "ansi", Word::ansi }, { "mac", Word::mac }, { "next", Word::next }, { "NeXT", Word::NeXT },
            { "ansicpg", Word::ansicpg }, { "deff", Word::deff }, { "uc", Word::uc }, { "u", Word::u },
            { "par", Word::par }, { "page", Word::page }, { "sect", Word::sect }, { "row", Word::row },
            { "line", Word::line }, { "tab", Word::tab }, { "cell", Word::cell }, { "emdash", Word::emdash },
            { "endash", Word::endash }, { "emspace", Word::emspace }, { "enspace", Word::enspace },
            { "bullet", Word::bullet }, { "lquote", Word::lquote }, { "rquote", Word::rquote },
            { "ldblquote", Word::ldblquote }, { "rdblquote", Word::rdblquote }, { "plain", Word::plain },
            { "fs", Word::fs }, { "b", Word::b }, { "i", Word::i }, { "ul", Word::ul }, { "uld", Word::uld },
            { "uldb", Word::uldb }, { "ulw", Word::ulw }, { "uldash", Word::uldash }, { "ulth", Word::ulth },
            { "ulnone", Word::ulnone }, { "cf", Word::cf }, { "v", Word::v }, { "pard", Word::pard },
            { "ql", Word::ql }, { "qr", Word::qr }, { "qc", Word::qc }, { "qj", Word::qj }, { "li", Word::li },
            { "ri", Word::ri }, { "fi", Word::fi }, { "sb", Word::sb }, { "sa", Word::sa }, { "tqr", Word::tqr },
            { "tqc", Word::tqc }, { "tqdec", Word::tqdec }, { "tx", Word::tx }
        };
        for (const auto& [text, word] : acted)
            made.emplace(text, word);
        return made;
    }();
    const auto found = words.find(std::string_view(name.data(), size_t(name.size())));
    return found == words.end() ? Word::Unknown : found->second;
}

// The character settings of one group. The whole struct is part of the key that kept formats are
// found by, so a new field that affects the look must be a member here and take part in the
// comparison.
struct CharState {
    int font = -1; // -1: the document's default font
    // RTF counts sizes in half points: 24 is 12 points, and \fs19 gives 9.5 points.
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hidden = false;
    int color = 0; // index in the colour table, whose first entry is usually the automatic colour
    QString link;

    bool operator==(const CharState&) const = default;
};

// The paragraph settings of one group, kept in the RTF's own units until currentBlockFormat()
// converts them. The tab stops are the exception: addTabStop() has already turned them into
// points.
struct ParaState {
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftIndent = 0; // twips
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    QList<QTextOption::Tab> tabs;
    // Holds for the next \tx only: \tqr\tx1440\tx2880 makes a right tab at 72 points and then a
    // left tab at 144.
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
};

// Copied when a group opens and dropped when it closes, which is how formatting set inside braces
// ends with them. The two flags belong to a single group and are cleared in the copy.
struct GroupState {
    Destination destination = Destination::Body;
    CharState chars;
    ParaState para;
    int unicodeSkip = 1; // \ucN: bytes of fallback after each \u
    bool starred = false; // \* just seen: an unknown destination is skipped
    bool fieldInstructionGroup = false; // the group that holds a field's instruction
};

// A control word's parameter, and the value a switch takes from it: 1 when
// none is given (\b alone turns bold on).
struct ControlParameter {
    bool given = false;
    int value = 0;
    int on() const { return given ? value : 1; }
};

// One entry of the font table while it is being read and afterwards. A charset of 0 also stands
// for an entry that names none.
struct FontEntry {
    QString name;
    FontFamilyClass familyClass = FontFamilyClass::Unknown;
    int charset = 0;
};

// Answers nothing for a charset without an encoding here, and the callers then fall back on the
// document's code page.
std::optional<PSEncoding> encodingOfCharset(int charset)
{
    switch (charset) {
    case 0: return PSEncoding::WindowsLatin1;
    case 2: return PSEncoding::Symbol;
    case 77: return PSEncoding::MacRoman;
    default: return std::nullopt;
    }
}

// Reads one input once. It holds a view of the bytes and a reference to the cursor, so both must
// outlive it, and its flags and counts are not reset for a second run.
class RTFReader {
public:
    // Has to be called before run(). An empty function leaves the limit off, since shown_ is
    // tested before each use.
    void stopAfterShown(const RTFCharactersShown& shown) { shown_ = shown; }

    RTFReader(QByteArrayView data, QTextCursor& cursor)
        : data_(data)
        , cursor_(cursor)
    {
    }

    RTFReadResult run();

private:
    // ---- input ----
    bool atEnd() const { return pos_ >= data_.size(); }
    // Needs atEnd() to be false. The cast matters: bytes from 0x80 on would otherwise be negative
    // where char is signed, and would fail the comparisons and the encoding lookup.
    unsigned char peek() const { return static_cast<unsigned char>(data_[pos_]); }

    // ---- groups ----
    void openGroup();
    void closeGroup();
    // Needs an open group. The reference lasts only until a group opens or closes, because either
    // one changes the vector behind it.
    GroupState& state() { return stack_.back(); }

    // ---- tokens ----
    void readControl();
    // A control word, by what it belongs to: a destination, the font or
    // colour table, or the text (its characters, settings and formats).
    void controlWord(Word word, bool hasParameter, int parameter);
    // Opens or leaves a destination: answers whether the word did.
    bool destinationWord(GroupState& s, Word word, bool starred);
    void fontTableWord(Word word, int parameter);
    void colorTableWord(Word word, int parameter);
    void textWord(GroupState& s, Word word, ControlParameter parameter);
    // What each word of the text does; `changesFormat`: the characters'
    // format is made again after it.
    struct WordAction {
        // A plain function pointer, so the actions are lambdas without captures and get the reader
        // and the group handed in.
        void (*act)(RTFReader& reader, GroupState& s, ControlParameter parameter);
        bool changesFormat = false;
    };
    static const std::unordered_map<Word, WordAction>& textWordActions();
    // \uN: the character, then the fallback bytes are skipped.
    void unicodeCharacter(GroupState& s, int parameter);
    // \txN: a stop of the kind the \tq words set, at N twips.
    static void addTabStop(ParaState& para, int twips);
    void controlSymbol(char symbol);
    void textByte(unsigned char byte);
    void skipBinary(int count);

    // ---- text ----
    void emitCharacter(char16_t c);
    void flushText();
    void endParagraph();
    // The last paragraph takes the formats in force where the text ends.
    void finishDocument();
    QTextCharFormat currentCharFormat();
    QTextBlockFormat currentBlockFormat() const;
    PSEncoding currentEncoding();
    PSEncoding encodingOfCurrentFont();
    // A text's runs come back to a few formats again and again: the last
    // formats made are kept with what they were made from (the tables only
    // grow, so their sizes say whether they changed).
    struct FormatKey {
        CharState chars;
        int defaultFont = 0;
        qsizetype fonts = 0;
        std::size_t colors = 0;
        PSEncoding codePage = PSEncoding::WindowsLatin1;
        bool operator==(const FormatKey&) const = default;
    };
    // The format and the encoding are filled in separately, each when first asked for, so a run
    // that needs only one does not pay for the other.
    struct KeptFormat {
        FormatKey key;
        std::optional<QTextCharFormat> format;
        std::optional<PSEncoding> encoding;
    };
    KeptFormat& keptFormat();
    // Drops the cached encoding along with the format, because the font decides how the following
    // bytes are decoded. The kept formats stay, as they are found by their key.
    void markFormatChanged()
    {
        formatDirty_ = true;
        encoding_.reset();
    }

    // ---- tables ----
    void fontTableText(QChar c);
    void colorTableText(QChar c);
    void finishFieldInstruction();
    Font resolveFont(const CharState& chars);

    QByteArrayView data_;
    QTextCursor& cursor_;
    qsizetype pos_ = 0;

    std::vector<GroupState> stack_;
    // Groups opened beyond the depth limit. They are counted so that their closing braces are
    // paired with them and not with groups on the stack.
    int overflowDepth_ = 0;
    bool finished_ = false;

    PSEncoding codePage_ = PSEncoding::WindowsLatin1;
    int defaultFont_ = 0;

    QHash<int, FontEntry> fonts_;
    int fontEntryNumber_ = 0;
    FontEntry fontEntry_;
    // The raw bytes of the name, decoded only when the entry ends, once its charset is known.
    QByteArray fontNameBytes_;

    // An invalid colour marks an entry without components; text that uses it gets no foreground of
    // its own.
    std::vector<QColor> colors_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colorComponentSeen_ = false;

    QString fieldInstruction_;
    int bytesToSkip_ = 0; // fallback bytes after \u still to drop

    // Characters not yet in the document, all of the format pendingFormat_. Whoever changes that
    // format or moves to another paragraph must call flushText() first.
    QString pending_;
    QTextCharFormat pendingFormat_;
    int characters_ = 0; // of the text read, paragraph breaks included
    bool cut_ = false;   // the text reached kTextCharacterLimit
    RTFCharactersShown shown_;
    // 0 means that no visible character has been read yet, and no limit from shown_ applies until
    // then.
    double smallestSize_ = 0; // of the characters read, for shown_
    double shownLimit_ = 0;   // what shown_ answered for it
    bool allShown_ = false;   // the characters read fill what can show
    bool formatDirty_ = true;
    std::vector<KeptFormat> keptFormats_; // the latest last
    std::optional<PSEncoding> encoding_; // of the current font, while the format stands
    // Keeps finishDocument() to one run, since it is called both when the outermost group closes
    // and after the main loop.
    bool documentFinished_ = false;
};

// Reads until the outermost group closes, the input ends or a limit is reached. Bytes after the
// closing brace of the outermost group are ignored, and data without the RTF signature is refused
// before the cursor is touched.
RTFReadResult RTFReader::run()
{
    RTFReadResult result;
    if (!isRTFData(data_)) {
        result.error = QStringLiteral("not RTF");
        return result;
    }
    // Joins all insertions into one undo step and holds back layout work until the end. Every path
    // from here on reaches the matching endEditBlock(), as the returns below come after it.
    cursor_.beginEditBlock();
    while (!atEnd() && !finished_ && !cut_ && !allShown_) {
        const unsigned char byte = peek();
        if (byte == '{') {
            ++pos_;
            openGroup();
        } else if (byte == '}') {
            ++pos_;
            closeGroup();
        } else if (byte == '\\') {
            readControl();
        } else {
            ++pos_;
            if (byte != '\r' && byte != '\n')
                textByte(byte);
        }
    }
    // For input that is cut short or stopped at a limit, this inserts the pending run; without it
    // the text since the last flush would be lost. After a regular end it does nothing.
    finishDocument();
    cursor_.endEditBlock();
    if (cut_ || allShown_) {
        // What was read stands; the rest of the text is left out.
        result.ok = true;
        result.cut = cut_;
        result.rest = allShown_;
        return result;
    }
    if (!finished_) {
        result.error = QStringLiteral("the RTF ends before its last group is closed");
        qCDebug(lcRTF) << result.error;
        return result;
    }
    result.ok = true;
    return result;
}

// ---- groups -----------------------------------------------------------------

void RTFReader::openGroup()
{
    bytesToSkip_ = 0;
    // With 200 groups on the stack, a further three only raise the counter to 3, and the next
    // three closing braces bring it back to 0 before anything is popped. Formatting set inside
    // them acts on the 200th group.
    if (stack_.size() >= kMaximumDepth) {
        ++overflowDepth_;
        return;
    }
    if (stack_.empty()) {
        stack_.emplace_back();
        return;
    }
    // Made as a separate copy before the push, because growing the vector may move the element
    // that state() refers to.
    GroupState inner = state();
    inner.starred = false;
    inner.fieldInstructionGroup = false;
    stack_.push_back(std::move(inner));
}

void RTFReader::closeGroup()
{
    bytesToSkip_ = 0;
    if (overflowDepth_ > 0) {
        --overflowDepth_;
        return;
    }
    if (stack_.empty()) {
        finished_ = true;
        return;
    }
    // The last paragraph's formats come from the group state, so they must be applied while the
    // outermost group is still on the stack.
    if (stack_.size() == 1)
        finishDocument();
    // A copy, as the group is needed after it has been popped.
    const GroupState closing = state();
    // The parent is checked so that only an entry's own group, as in {\fonttbl{\f0 Arial}}, ends
    // an entry here. Bytes left over directly in the table's group are not taken for a name when
    // the table closes.
    if (closing.destination == Destination::FontTable && !fontNameBytes_.isEmpty() && stack_.size() >= 2
        && stack_[stack_.size() - 2].destination == Destination::FontTable) {
        // An entry group closed without its ';'.
        fontTableText(QLatin1Char(';'));
    }
    stack_.pop_back();
    if (stack_.empty()) {
        finished_ = true;
        return;
    }
    // Comes after the pop, so that the link is set on the enclosing field group, from which the
    // result group then inherits it.
    if (closing.fieldInstructionGroup)
        finishFieldInstruction();
    // The parent's formatting is in force again and may differ from that of the closed group.
    markFormatChanged();
}

// ---- tokens -----------------------------------------------------------------

void RTFReader::readControl()
{
    ++pos_; // the backslash
    if (atEnd())
        return;
    const unsigned char first = peek();
    if (!((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) {
        ++pos_;
        if (first == '\'') {
            // \'hh: one byte in hex.
            auto hex = [](unsigned char c) -> int {
                if (c >= '0' && c <= '9')
                    return c - '0';
                if (c >= 'a' && c <= 'f')
                    return c - 'a' + 10;
                if (c >= 'A' && c <= 'F')
                    return c - 'A' + 10;
                return -1;
            };
            int value = 0;
            // Stops at the first byte that is no hex digit and leaves it to be read as ordinary
            // input. With no digit at all the value is 0, which is no character in body text.
            for (int i = 0; i < 2 && !atEnd(); ++i) {
                const int digit = hex(peek());
                if (digit < 0)
                    break;
                value = value * 16 + digit;
                ++pos_;
            }
            textByte(static_cast<unsigned char>(value));
            return;
        }
        controlSymbol(static_cast<char>(first));
        return;
    }
    const qsizetype wordStart = pos_;
    while (!atEnd()) {
        const unsigned char c = peek();
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            break;
        ++pos_;
    }
    const Word word = wordOf(data_.sliced(wordStart, std::min<qsizetype>(pos_ - wordStart, kMaximumControlWordLength)));
    bool negative = false;
    bool hasParameter = false;
    std::int64_t value = 0;
    if (!atEnd() && peek() == '-') {
        negative = true;
        ++pos_;
    }
    while (!atEnd() && peek() >= '0' && peek() <= '9') {
        hasParameter = true;
        // Digits keep being consumed but stop counting once the value reaches 100000000000, so a
        // number of any length cannot overflow 64 bits. The clamp below then fits it into an int.
        if (value < 100000000000LL)
            value = value * 10 + (peek() - '0');
        ++pos_;
    }
    if (negative)
        value = -value;
    // The range is symmetric, so the parameter can be negated without overflow.
    value = std::clamp<std::int64_t>(value, -2147483647LL, 2147483647LL);
    // One space after a control word is its delimiter and not text: "\b  x" yields a single space
    // before the x.
    if (!atEnd() && peek() == ' ')
        ++pos_;
    controlWord(word, hasParameter, static_cast<int>(value));
}

void RTFReader::skipBinary(int count)
{
    // A negative count moves nowhere and one that is too large ends at the end of the data, so
    // pos_ never goes back or past the input.
    const qsizetype left = data_.size() - pos_;
    pos_ += std::clamp<qsizetype>(count, 0, left);
}

void RTFReader::controlSymbol(char symbol)
{
    if (stack_.empty())
        return;
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        textByte(static_cast<unsigned char>(symbol));
        return;
    case '*':
        state().starred = true;
        return;
    // A backslash before a line end is a paragraph break, unlike a bare line end, which run()
    // drops.
    case '\n':
    case '\r':
        controlWord(Word::par, false, 0);
        return;
    case '~':
        emitCharacter(0x00A0);
        return;
    case '-':
        emitCharacter(0x00AD);
        return;
    case '_':
        emitCharacter(0x2011);
        return;
    case '\t':
        emitCharacter(u'\t');
        return;
    default:
        return;
    }
}

void RTFReader::controlWord(Word word, bool hasParameter, int parameter)
{
    // Handled before the destination is looked at, because the raw bytes may contain braces and
    // backslashes. They have to be jumped over even inside a skipped picture, or they would upset
    // the group stack.
    if (word == Word::bin) {
        skipBinary(hasParameter ? parameter : 0);
        return;
    }
    if (stack_.empty())
        return;
    GroupState& s = state();
    // Taking the mark away here makes \* apply to the next control word only.
    const bool starred = std::exchange(s.starred, false);
    // Destinations are tried first, since \* before an unknown word must skip the group whatever
    // it stands in. After that, a skipped group ignores all other words.
    if (destinationWord(s, word, starred) || s.destination == Destination::Skip)
        return;
    if (s.destination == Destination::FontTable)
        fontTableWord(word, parameter);
    else if (s.destination == Destination::ColorTable)
        colorTableWord(word, parameter);
    else
        textWord(s, word, { hasParameter, parameter });
}

bool RTFReader::destinationWord(GroupState& s, Word word, bool starred)
{
    switch (word) {
    case Word::fonttbl:
        s.destination = Destination::FontTable;
        return true;
    case Word::colortbl:
        s.destination = Destination::ColorTable;
        colors_.clear();
        colorComponentSeen_ = false;
        red_ = green_ = blue_ = 0;
        return true;
    case Word::fldinst:
        // An instruction inside skipped content stays skipped. Otherwise its text would be
        // gathered and could set a link.
        if (s.destination != Destination::Skip) {
            flushText();
            s.destination = Destination::FieldInstruction;
            s.fieldInstructionGroup = true;
            fieldInstruction_.clear();
        }
        return true;
    case Word::fldrslt:
    case Word::field:
        return true; // their text is the document's
    case Word::SkippedDestination:
        s.destination = Destination::Skip;
        return true;
    default:
        break;
    }
    // Reached only by words not handled above, so {\*\fldinst ...} is still read as an instruction
    // while an unknown \* word turns its group to Skip.
    if (starred && s.destination != Destination::Skip) {
        // An optional destination this reader does not know.
        flushText();
        s.destination = Destination::Skip;
        return true;
    }
    return false;
}

void RTFReader::fontTableWord(Word word, int parameter)
{
    static const std::unordered_map<Word, FontFamilyClass> families {
        { Word::froman, FontFamilyClass::Roman },
        { Word::fswiss, FontFamilyClass::Swiss },
        { Word::fmodern, FontFamilyClass::Modern },
        { Word::fscript, FontFamilyClass::Script },
        { Word::fdecor, FontFamilyClass::Decorative },
        { Word::ftech, FontFamilyClass::Technical },
    };
    // \f starts an entry afresh, which also throws away stray bytes such as spaces between two
    // entries. In text the same word selects a font instead.
    if (word == Word::f) {
        fontEntryNumber_ = parameter;
        fontEntry_ = FontEntry();
        fontNameBytes_.clear();
    } else if (word == Word::fcharset) {
        fontEntry_.charset = parameter;
    } else if (const auto family = families.find(word); family != families.end()) {
        fontEntry_.familyClass = family->second;
    }
}

void RTFReader::colorTableWord(Word word, int parameter)
{
    if (word != Word::red && word != Word::green && word != Word::blue)
        return;
    // Components outside 0 to 255 are clamped, as QColor would be invalid with them.
    const int value = std::clamp(parameter, 0, 255);
    (word == Word::red ? red_ : word == Word::green ? green_ : blue_) = value;
    colorComponentSeen_ = true;
}

void RTFReader::textWord(GroupState& s, Word word, ControlParameter parameter)
{
    // The words that stand for one character.
    static const std::unordered_map<Word, char16_t> characters {
        { Word::line, QChar::LineSeparator },
        { Word::tab, u'\t' },
        { Word::cell, u'\t' },
        { Word::emdash, 0x2014 },
        { Word::endash, 0x2013 },
        { Word::emspace, 0x2003 },
        { Word::enspace, 0x2002 },
        { Word::bullet, 0x2022 },
        { Word::lquote, 0x2018 },
        { Word::rquote, 0x2019 },
        { Word::ldblquote, 0x201C },
        { Word::rdblquote, 0x201D },
    };
    // These go through emitCharacter() like decoded bytes, so they obey the destination, hidden
    // text and the limits. They do not use up fallback bytes, which only textByte() counts.
    if (const auto character = characters.find(word); character != characters.end()) {
        emitCharacter(character->second);
        return;
    }
    const auto& actions = textWordActions();
    const auto action = actions.find(word);
    if (action == actions.end())
        return;
    // The action runs before the format is marked changed, so the next character sees the new
    // settings. No action may open or close a group, as s refers into the stack.
    action->second.act(*this, s, parameter);
    if (action->second.changesFormat)
        markFormatChanged();
}

const std::unordered_map<Word, RTFReader::WordAction>& RTFReader::textWordActions()
{
    using P = ControlParameter;
    using R = RTFReader;
    // One action serves several words.
    const WordAction endsParagraph { [](R& r, GroupState&, P) { r.endParagraph(); } };
    const WordAction underline { [](R&, GroupState& s, P p) { s.chars.underline = p.on() != 0; }, true };
    const WordAction nextStep { [](R& r, GroupState&, P) { r.codePage_ = PSEncoding::NextStep; } };
    static const std::unordered_map<Word, WordAction> actions {
        // Document settings.
        { Word::ansi, { [](R& r, GroupState&, P) { r.codePage_ = PSEncoding::WindowsLatin1; } } },
        { Word::mac, { [](R& r, GroupState&, P) { r.codePage_ = PSEncoding::MacRoman; } } },
        { Word::next, nextStep },
        { Word::NeXT, nextStep },
        { Word::ansicpg,
            { [](R& r, GroupState&, P p) {
                // 10000 is the code page number of Mac Roman; any other number is read as Windows
                // Latin 1.
                r.codePage_ = p.value == 10000 ? PSEncoding::MacRoman : PSEncoding::WindowsLatin1;
            } } },
        { Word::deff, { [](R& r, GroupState&, P p) { r.defaultFont_ = p.value; } } },
        { Word::uc, { [](R&, GroupState& s, P p) { s.unicodeSkip = std::clamp(p.value, 0, 16); } } },

        // Characters and breaks.
        { Word::u, { [](R& r, GroupState& s, P p) { r.unicodeCharacter(s, p.value); } } },
        { Word::par, endsParagraph },
        { Word::page, endsParagraph },
        { Word::sect, endsParagraph },
        { Word::row, endsParagraph },

        // Character formatting.
        { Word::plain,
            { [](R&, GroupState& s, P) {
                 // The link comes from the field around the text and not from a formatting word,
                 // so \plain must leave it, or a field's result that starts with \plain would lose
                 // its link.
                 const QString link = s.chars.link;
                 s.chars = CharState();
                 s.chars.link = link;
             },
                true } },
        { Word::f, { [](R&, GroupState& s, P p) { s.chars.font = p.value; }, true } },
        { Word::fs,
            { [](R&, GroupState& s, P p) { s.chars.halfPoints = p.given ? std::clamp(p.value, 2, 2000) : 24; },
                true } },
        { Word::b, { [](R&, GroupState& s, P p) { s.chars.bold = p.on() != 0; }, true } },
        { Word::i, { [](R&, GroupState& s, P p) { s.chars.italic = p.on() != 0; }, true } },
        { Word::ul, underline },
        { Word::uld, underline },
        { Word::uldb, underline },
        { Word::ulw, underline },
        { Word::uldash, underline },
        { Word::ulth, underline },
        { Word::ulnone, { [](R&, GroupState& s, P) { s.chars.underline = false; }, true } },
        { Word::cf, { [](R&, GroupState& s, P p) { s.chars.color = std::max(p.value, 0); }, true } },
        { Word::v,
            { [](R& r, GroupState& s, P p) {
                r.flushText();
                s.chars.hidden = p.on() != 0;
            } } },

        // Paragraph formatting.
        { Word::pard, { [](R&, GroupState& s, P) { s.para = ParaState(); } } },
        { Word::ql, { [](R&, GroupState& s, P) { s.para.alignment = Qt::AlignLeft; } } },
        { Word::qr, { [](R&, GroupState& s, P) { s.para.alignment = Qt::AlignRight; } } },
        { Word::qc, { [](R&, GroupState& s, P) { s.para.alignment = Qt::AlignHCenter; } } },
        { Word::qj, { [](R&, GroupState& s, P) { s.para.alignment = Qt::AlignJustify; } } },
        { Word::li, { [](R&, GroupState& s, P p) { s.para.leftIndent = p.value; } } },
        { Word::ri, { [](R&, GroupState& s, P p) { s.para.rightIndent = p.value; } } },
        { Word::fi, { [](R&, GroupState& s, P p) { s.para.firstIndent = p.value; } } },
        { Word::sb, { [](R&, GroupState& s, P p) { s.para.spaceBefore = p.value; } } },
        { Word::sa, { [](R&, GroupState& s, P p) { s.para.spaceAfter = p.value; } } },
        { Word::tqr, { [](R&, GroupState& s, P) { s.para.nextTabType = QTextOption::RightTab; } } },
        { Word::tqc, { [](R&, GroupState& s, P) { s.para.nextTabType = QTextOption::CenterTab; } } },
        { Word::tqdec, { [](R&, GroupState& s, P) { s.para.nextTabType = QTextOption::DelimiterTab; } } },
        { Word::tx, { [](R&, GroupState& s, P p) { addTabStop(s.para, p.value); } } },
    };
    return actions;
}

void RTFReader::unicodeCharacter(GroupState& s, int parameter)
{
    int unit = parameter;
    if (unit < 0)
        unit += 65536;
    if (unit >= 0 && unit <= 0xFFFF) {
        char16_t c = static_cast<char16_t>(unit);
        // Symbol fonts written elsewhere put their codes at U+F020..U+F0FF.
        if (c >= 0xF020 && c <= 0xF0FF && currentEncoding() == PSEncoding::Symbol)
            c = static_cast<char16_t>(unicodeForCode(PSEncoding::Symbol, static_cast<unsigned char>(c - 0xF000)));
        if (c != 0)
            emitCharacter(c);
    }
    bytesToSkip_ = s.unicodeSkip;
}

void RTFReader::addTabStop(ParaState& para, int twips)
{
    // 20 twips make a point, so \tx1440 is a stop at 72 points.
    if (para.tabs.size() < kMaximumTabStops && twips >= 0) {
        QTextOption::Tab tab(twips / 20.0, para.nextTabType);
        if (tab.type == QTextOption::DelimiterTab)
            tab.delimiter = QLatin1Char('.');
        para.tabs.append(tab);
    }
    // Reset even when the stop was refused, so its kind does not pass to the next one.
    para.nextTabType = QTextOption::LeftTab;
}

void RTFReader::textByte(unsigned char byte)
{
    if (stack_.empty())
        return; // text before the first group
    // Counted before the destination is looked at, so fallback bytes are dropped in a field
    // instruction as well as in the body.
    if (bytesToSkip_ > 0) {
        --bytesToSkip_;
        return;
    }
    const Destination destination = state().destination;
    if (destination == Destination::Skip)
        return;
    // Bytes of a font name are kept undecoded; the semicolon ends the entry.
    if (destination == Destination::FontTable) {
        if (byte == ';')
            fontTableText(QLatin1Char(';'));
        else
            fontNameBytes_.append(static_cast<char>(byte));
        return;
    }
    // Only the semicolon matters here: the components come as control words, and other bytes
    // between them are ignored.
    if (destination == Destination::ColorTable) {
        if (byte == ';')
            colorTableText(QLatin1Char(';'));
        return;
    }
    if (byte == '\t') {
        emitCharacter(u'\t');
        return;
    }
    if (byte < 0x20)
        return;
    // The instruction is not shown in any font, so the document's code page decodes it. With the
    // current font's encoding, a Symbol font would turn the letters of HYPERLINK into Greek ones.
    const PSEncoding encoding = destination == Destination::FieldInstruction ? codePage_ : currentEncoding();
    const char32_t c = unicodeForCode(encoding, byte);
    // 0 means that the encoding has no character for this code. Larger values would not fit the
    // single UTF-16 unit that emitCharacter() takes.
    if (c == 0 || c > 0xFFFF)
        return;
    emitCharacter(static_cast<char16_t>(c));
}

// ---- text -------------------------------------------------------------------

PSEncoding RTFReader::currentEncoding()
{
    // Keeps the usual case, another byte in the same format, down to one test. Only the first byte
    // after a format change searches the kept formats.
    if (!encoding_) {
        KeptFormat& kept = keptFormat();
        if (!kept.encoding)
            kept.encoding = encodingOfCurrentFont();
        encoding_ = kept.encoding;
    }
    return *encoding_;
}

// The reference points into keptFormats_ and is good until the next call, which may add or erase
// an element. Callers fill in the entry without coming back here in between.
RTFReader::KeptFormat& RTFReader::keptFormat()
{
    const FormatKey key { state().chars, defaultFont_, fonts_.size(), colors_.size(), codePage_ };
    // Searched from the newest entry, because text tends to go back to a format it used shortly
    // before.
    const auto found = std::find_if(keptFormats_.rbegin(), keptFormats_.rend(),
        [&key](const KeptFormat& kept) { return kept.key == key; });
    if (found != keptFormats_.rend())
        return *found;
    // Sixteen entries bound both the memory and the search. The one made first goes, however
    // recently it was used; losing it costs only the work of making it again.
    if (keptFormats_.size() >= 16)
        keptFormats_.erase(keptFormats_.begin());
    keptFormats_.push_back({ key, std::nullopt, std::nullopt });
    return keptFormats_.back();
}

// The order of the tests matters. A font missing from the table uses the code page; a font that
// resolves to Symbol or Zapf Dingbats uses its own encoding whatever its charset says; only then
// does the charset decide, with the code page as the last resort.
PSEncoding RTFReader::encodingOfCurrentFont()
{
    const CharState& chars = state().chars;
    const int number = chars.font < 0 ? defaultFont_ : chars.font;
    const auto found = fonts_.constFind(number);
    if (found == fonts_.constEnd())
        return codePage_;
    const Font font = resolveFont(chars);
    if (font.encoding() == PSEncoding::Symbol || font.encoding() == PSEncoding::ZapfDingbats)
        return font.encoding();
    if (found->charset == 2)
        return PSEncoding::Symbol;
    // An entry without \fcharset has charset 0 as well. In a NeXTSTEP document it must keep the
    // NeXTSTEP encoding, or its accented letters would be read as Windows Latin 1.
    if (found->charset == 0 && codePage_ == PSEncoding::NextStep)
        return codePage_;
    return encodingOfCharset(found->charset).value_or(codePage_);
}

void RTFReader::emitCharacter(char16_t c)
{
    if (stack_.empty())
        return;
    GroupState& s = state();
    // Tested before the hidden flag, so an instruction inside hidden text is still gathered.
    // Characters past 4096 are dropped, which bounds the memory one field can take.
    if (s.destination == Destination::FieldInstruction) {
        if (fieldInstruction_.size() < 4096)
            fieldInstruction_.append(QChar(c));
        return;
    }
    if (s.destination != Destination::Body || s.chars.hidden)
        return;
    // Control characters other than the tab, and the object replacement
    // character, are no text of a document.
    if ((c < 0x20 && c != u'\t') || c == QChar::ObjectReplacementCharacter)
        return;
    // The format is made only when a character needs it, so a row of formatting words without text
    // between them costs one lookup.
    if (formatDirty_) {
        const QTextCharFormat format = currentCharFormat();
        // Settings that change and come back, as in \b\b0, give an equal format, and the run
        // simply goes on instead of being split.
        if (format != pendingFormat_) {
            flushText();
            pendingFormat_ = format;
        }
        formatDirty_ = false;
        if (shown_) {
            const double size = state().chars.halfPoints / 2.0;
            // The limit is asked for again only when a smaller size appears. Sizes are noted when
            // a character is about to be written, so a size that is set but never used has no
            // effect.
            if (size > 0 && (smallestSize_ == 0 || size < smallestSize_)) {
                smallestSize_ = size;
                shownLimit_ = shown_(size);
            }
        }
    }
    // Exactly 100000 characters are read without a cut; it is the next one that sets the flag and
    // ends the main loop.
    if (characters_ >= kTextCharacterLimit) {
        cut_ = true;
        return;
    }
    // The limit may be a fraction: with 2.5, characters are taken at counts 0, 1 and 2, so three
    // are kept and the fourth stops the reading.
    if (shown_ && smallestSize_ > 0 && characters_ >= shownLimit_) {
        allShown_ = true;
        return;
    }
    // Counts UTF-16 units, as QString does, so a surrogate pair counts as two.
    ++characters_;
    pending_.append(QChar(c));
}

void RTFReader::flushText()
{
    if (pending_.isEmpty())
        return;
    // Inserting whole runs spares the document an edit for each character. The cursor moves past
    // the text, ready for the next run.
    cursor_.insertText(pending_, pendingFormat_);
    pending_.clear();
}

void RTFReader::finishDocument()
{
    // Without an open group there are no settings to apply, and no text can have been gathered.
    if (documentFinished_ || stack_.empty())
        return;
    documentFinished_ = true;
    flushText();
    // The last paragraph has no \par after it, so it takes the settings in force here, as
    // endParagraph() does for the others.
    cursor_.setBlockFormat(currentBlockFormat());
    cursor_.setBlockCharFormat(currentCharFormat());
}

void RTFReader::endParagraph()
{
    // Needs an open group, which controlWord() has checked. A break in hidden text or outside the
    // body ends no paragraph.
    if (state().destination != Destination::Body || state().chars.hidden)
        return;
    // RTF applies the settings in force at \par to the paragraph that ends there. So the text goes
    // in first, then the current block gets its formats, and only then does the next block begin.
    flushText();
    cursor_.setBlockFormat(currentBlockFormat());
    const QTextCharFormat format = currentCharFormat();
    cursor_.setBlockCharFormat(format);
    // A paragraph break is a character of the text too.
    if (characters_ >= kTextCharacterLimit) {
        cut_ = true;
        return;
    }
    // Breaks ahead of the first visible character are counted but cannot stop the reading, as no
    // size is known by then.
    if (shown_ && smallestSize_ > 0 && characters_ >= shownLimit_) {
        allShown_ = true;
        return;
    }
    ++characters_;
    // The new paragraph starts with the same formats, since RTF settings carry over until \pard or
    // another word changes them.
    cursor_.insertBlock(currentBlockFormat(), format);
}

Font RTFReader::resolveFont(const CharState& chars)
{
    // -1 stands for the font \deff names, looked up at the time of use, so the table and \deff may
    // come in either order before the text.
    const int number = chars.font < 0 ? defaultFont_ : chars.font;
    const auto found = fonts_.constFind(number);
    const double size = chars.halfPoints / 2.0;
    if (found == fonts_.constEnd())
        return standardFontForForeignName(u"Helvetica", FontFamilyClass::Swiss, chars.bold, chars.italic, size);
    return standardFontForForeignName(found->name, found->familyClass, chars.bold, chars.italic, size);
}

QTextCharFormat RTFReader::currentCharFormat()
{
    KeptFormat& kept = keptFormat();
    if (kept.format)
        return *kept.format;
    const CharState& chars = state().chars;
    QTextCharFormat format = charFormatForFont(resolveFont(chars));
    if (chars.underline)
        format.setFontUnderline(true);
    // An index outside the table, or an entry without components such as the usual entry 0, leaves
    // the foreground unset, so the text is drawn in the default colour.
    if (chars.color >= 0 && chars.color < static_cast<int>(colors_.size()) && colors_[chars.color].isValid())
        format.setForeground(colors_[chars.color]);
    setTextLink(format, chars.link);
    kept.format = format;
    return format;
}

QTextBlockFormat RTFReader::currentBlockFormat() const
{
    // The conditional yields a temporary in both cases, and binding it to a const reference keeps
    // it alive to the end of the method.
    const ParaState& para = stack_.empty() ? ParaState() : stack_.back().para;
    QTextBlockFormat format;
    format.setAlignment(para.alignment);
    // Margins and indents in the document's layout dots.
    const double scale = cursor_.document() ? paragraphLengthScale(*cursor_.document()) : 1.0;
    // Clamped to 200000 twips, or 10000 points, either way. For example, \li720 is 36 points: 36
    // dots in a document for drawing and 72 in an editor at twice the size.
    const auto points = [scale](int twips) { return std::clamp(twips, -200000, 200000) / 20.0 * scale; };
    if (para.leftIndent != 0)
        format.setLeftMargin(points(para.leftIndent));
    if (para.rightIndent != 0)
        format.setRightMargin(points(para.rightIndent));
    if (para.firstIndent != 0)
        format.setTextIndent(points(para.firstIndent));
    if (para.spaceBefore != 0)
        format.setTopMargin(points(para.spaceBefore));
    if (para.spaceAfter != 0)
        format.setBottomMargin(points(para.spaceAfter));
    // Has to come last, because the stops are worked out from the margins and the indent already
    // in the format.
    if (!para.tabs.isEmpty())
        setTabStopsInPoints(format, para.tabs, scale);
    return format;
}

// ---- tables -----------------------------------------------------------------

void RTFReader::fontTableText(QChar c)
{
    if (c != QLatin1Char(';'))
        return;
    // A font with the Symbol charset still has a name in ordinary letters, so the name is decoded
    // with the code page. Decoded as Symbol it would turn Greek and match no family.
    const PSEncoding encoding = encodingOfCharset(fontEntry_.charset).value_or(codePage_);
    fontEntry_.name = decodeText(encoding == PSEncoding::Symbol ? codePage_ : encoding, fontNameBytes_).trimmed();
    // The first entry for a number stands, and later ones with the same number are ignored. The
    // table is bounded at 4096 entries.
    if (!fonts_.contains(fontEntryNumber_) && fonts_.size() < 4096)
        fonts_.insert(fontEntryNumber_, fontEntry_);
    fontNameBytes_.clear();
    fontEntry_ = FontEntry();
    markFormatChanged();
}

void RTFReader::colorTableText(QChar c)
{
    if (c != QLatin1Char(';'))
        return;
    // The first entry, usually empty, is the automatic colour (index 0).
    if (colors_.size() < 4096)
        colors_.push_back(colorComponentSeen_ ? QColor(red_, green_, blue_) : QColor());
    // Cleared for the next entry, so a component it leaves out counts as 0. With ;\red255; the
    // table holds an invalid colour at index 0 and pure red at index 1, which \cf1 selects.
    red_ = green_ = blue_ = 0;
    colorComponentSeen_ = false;
}

// The words of a field instruction: quoted arguments (a backslash takes the
// next character as it is) and bare words; a switch is a bare word starting
// with a backslash.
struct FieldWord {
    QString text;
    bool quoted = false;
    bool isSwitch() const { return !quoted && text.startsWith(QLatin1Char('\\')); }
};

// Works on text from which the RTF escapes are already gone: a switch written as \\l in the file
// arrives as \l.
std::vector<FieldWord> fieldWords(const QString& instruction)
{
    std::vector<FieldWord> words;
    qsizetype i = 0;
    while (i < instruction.size()) {
        if (instruction[i].isSpace()) {
            ++i;
            continue;
        }
        FieldWord word;
        if (instruction[i] == QLatin1Char('"')) {
            word.quoted = true;
            // A path needs two rounds of escaping: C:\\\\dir in the RTF arrives as C:\\dir and
            // ends up as C:\dir here. A lone backslash at the very end is kept as it is.
            for (++i; i < instruction.size() && instruction[i] != QLatin1Char('"'); ++i) {
                if (instruction[i] == QLatin1Char('\\') && i + 1 < instruction.size())
                    ++i;
                word.text.append(instruction[i]);
            }
            // Steps over the closing quote. When the quote is missing, this goes one past the end,
            // which the outer loop's comparison allows for.
            ++i;
        } else {
            while (i < instruction.size() && !instruction[i].isSpace())
                word.text.append(instruction[i++]);
        }
        words.push_back(std::move(word));
    }
    return words;
}

void RTFReader::finishFieldInstruction()
{
    // HYPERLINK "target" or HYPERLINK \l "place" [other switches]: the
    // field's result carries the link. Other fields show their result only.
    const std::vector<FieldWord> words = fieldWords(fieldInstruction_);
    // Emptied before the early returns, so nothing of this instruction remains for the next field.
    fieldInstruction_.clear();
    if (words.empty() || words.front().quoted
        || words.front().text.compare(QLatin1StringView("HYPERLINK"), Qt::CaseInsensitive) != 0)
        return;
    QString target, place;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const FieldWord& word = words[i];
        if (word.isSwitch()) {
            // \l names a place in the document; \o, \t and \m take an
            // argument this reader has no use for.
            const QString name = word.text.mid(1).toLower();
            // The argument is jumped over along with its switch. Without that, the screen tip in
            // HYPERLINK \o "tip" "a.html" would be taken for the target.
            if ((name == u"l" || name == u"o" || name == u"t" || name == u"m") && i + 1 < words.size()) {
                if (name == u"l")
                    place = words[i + 1].text;
                ++i;
            }
        } else if (target.isEmpty()) {
            target = word.text;
        }
    }
    // A place alone becomes a fragment: HYPERLINK \l "intro" gives the link #intro.
    if (target.isEmpty() && !place.isEmpty())
        target = QLatin1Char('#') + place;
    if (target.isEmpty())
        return;
    // The instruction's group has closed: the field's group holds the link
    // for its result.
    state().chars.link = target;
    // The parent group's link has just changed, so text that follows directly in the field's group
    // needs a new format as well.
    markFormatChanged();
}

} // namespace

bool isRTFData(QByteArrayView data)
{
    // Compares the first five bytes only, so white space or a byte order mark ahead of them makes
    // the data count as not RTF.
    return data.startsWith(QByteArrayView("{\\rtf"));
}

RTFReadResult insertRTF(QByteArrayView rtf, QTextCursor& cursor)
{
    RTFReader reader(rtf, cursor);
    return reader.run();
}

RTFReadResult readRTF(QByteArrayView rtf, QTextDocument& document, const RTFCharactersShown& shown)
{
    // Cleared before the data is checked, so input that is not RTF leaves the document empty and
    // the error in the result.
    document.clear();
    QTextCursor cursor(&document);
    RTFReader reader(rtf, cursor);
    reader.stopAfterShown(shown);
    return reader.run();
}

} // namespace moldra
