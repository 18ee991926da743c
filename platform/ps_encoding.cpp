// The encoding tables. The glyph names of the font vectors are those of the
// URW fonts' metrics files (the vectors Ghostscript draws with); the
// characters follow the Adobe glyph list, with private-use code points for
// the Symbol glyphs that have no character of their own.
#include "platform/ps_encoding.h"

#include <array>
#include <unordered_map>

namespace moldra {

namespace {

// One slot of an encoding table; the slot's index is the character code. Either field can be
// missing: an unused slot is {nullptr, 0}, while a control code in kNextStep has a character but
// no glyph name, such as {nullptr, 0x0009} at 0x09. Code that reads a slot therefore has to check
// the very field it uses.
struct GlyphEntry {
    // A string literal, so pointers handed out by glyphNameForCode stay valid for the whole run
    // and are never freed. It is nullptr where the code draws no glyph.
    const char* name;
    // 0 stands for no character. That leaves no way to store NUL itself, which is why code 0 is
    // treated apart in codeForUnicode and decodeText.
    char32_t unicode;
};

// Indexed by code, four slots to a row, with the hex label giving the code of the row's first
// slot; a slot left out would shift all after it without a compile error. Two printable codes
// differ from ASCII: 0x27 holds U+2019 and 0x60 holds U+2018. The straight apostrophe U+0027 is at
// 0xA9 and the grave accent U+0060 at 0xC1, so encoding plain ASCII text can change those two
// bytes.
const GlyphEntry kStandard[256] = {
    /* 00 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 04 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 08 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 0C */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 10 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 14 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 18 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 1C */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 20 */ {"space", 0x0020}, {"exclam", 0x0021}, {"quotedbl", 0x0022}, {"numbersign", 0x0023},
    /* 24 */ {"dollar", 0x0024}, {"percent", 0x0025}, {"ampersand", 0x0026}, {"quoteright", 0x2019},
    /* 28 */ {"parenleft", 0x0028}, {"parenright", 0x0029}, {"asterisk", 0x002A}, {"plus", 0x002B},
    /* 2C */ {"comma", 0x002C}, {"hyphen", 0x002D}, {"period", 0x002E}, {"slash", 0x002F},
    /* 30 */ {"zero", 0x0030}, {"one", 0x0031}, {"two", 0x0032}, {"three", 0x0033},
    /* 34 */ {"four", 0x0034}, {"five", 0x0035}, {"six", 0x0036}, {"seven", 0x0037},
    /* 38 */ {"eight", 0x0038}, {"nine", 0x0039}, {"colon", 0x003A}, {"semicolon", 0x003B},
    /* 3C */ {"less", 0x003C}, {"equal", 0x003D}, {"greater", 0x003E}, {"question", 0x003F},
    /* 40 */ {"at", 0x0040}, {"A", 0x0041}, {"B", 0x0042}, {"C", 0x0043},
    /* 44 */ {"D", 0x0044}, {"E", 0x0045}, {"F", 0x0046}, {"G", 0x0047},
    /* 48 */ {"H", 0x0048}, {"I", 0x0049}, {"J", 0x004A}, {"K", 0x004B},
    /* 4C */ {"L", 0x004C}, {"M", 0x004D}, {"N", 0x004E}, {"O", 0x004F},
    /* 50 */ {"P", 0x0050}, {"Q", 0x0051}, {"R", 0x0052}, {"S", 0x0053},
    /* 54 */ {"T", 0x0054}, {"U", 0x0055}, {"V", 0x0056}, {"W", 0x0057},
    /* 58 */ {"X", 0x0058}, {"Y", 0x0059}, {"Z", 0x005A}, {"bracketleft", 0x005B},
    /* 5C */ {"backslash", 0x005C}, {"bracketright", 0x005D}, {"asciicircum", 0x005E}, {"underscore", 0x005F},
    /* 60 */ {"quoteleft", 0x2018}, {"a", 0x0061}, {"b", 0x0062}, {"c", 0x0063},
    /* 64 */ {"d", 0x0064}, {"e", 0x0065}, {"f", 0x0066}, {"g", 0x0067},
    /* 68 */ {"h", 0x0068}, {"i", 0x0069}, {"j", 0x006A}, {"k", 0x006B},
    /* 6C */ {"l", 0x006C}, {"m", 0x006D}, {"n", 0x006E}, {"o", 0x006F},
    /* 70 */ {"p", 0x0070}, {"q", 0x0071}, {"r", 0x0072}, {"s", 0x0073},
    /* 74 */ {"t", 0x0074}, {"u", 0x0075}, {"v", 0x0076}, {"w", 0x0077},
    /* 78 */ {"x", 0x0078}, {"y", 0x0079}, {"z", 0x007A}, {"braceleft", 0x007B},
    /* 7C */ {"bar", 0x007C}, {"braceright", 0x007D}, {"asciitilde", 0x007E}, {nullptr, 0},
    /* 80 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 84 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 88 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 8C */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 90 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 94 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 98 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 9C */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* A0 */ {nullptr, 0}, {"exclamdown", 0x00A1}, {"cent", 0x00A2}, {"sterling", 0x00A3},
    /* A4 */ {"fraction", 0x2044}, {"yen", 0x00A5}, {"florin", 0x0192}, {"section", 0x00A7},
    /* A8 */ {"currency", 0x00A4}, {"quotesingle", 0x0027}, {"quotedblleft", 0x201C}, {"guillemotleft", 0x00AB},
    /* AC */ {"guilsinglleft", 0x2039}, {"guilsinglright", 0x203A}, {"fi", 0xFB01}, {"fl", 0xFB02},
    /* B0 */ {nullptr, 0}, {"endash", 0x2013}, {"dagger", 0x2020}, {"daggerdbl", 0x2021},
    /* B4 */ {"periodcentered", 0x00B7}, {nullptr, 0}, {"paragraph", 0x00B6}, {"bullet", 0x2022},
    /* B8 */ {"quotesinglbase", 0x201A}, {"quotedblbase", 0x201E}, {"quotedblright", 0x201D}, {"guillemotright", 0x00BB},
    /* BC */ {"ellipsis", 0x2026}, {"perthousand", 0x2030}, {nullptr, 0}, {"questiondown", 0x00BF},
    /* C0 */ {nullptr, 0}, {"grave", 0x0060}, {"acute", 0x00B4}, {"circumflex", 0x02C6},
    /* C4 */ {"tilde", 0x02DC}, {"macron", 0x00AF}, {"breve", 0x02D8}, {"dotaccent", 0x02D9},
    /* C8 */ {"dieresis", 0x00A8}, {nullptr, 0}, {"ring", 0x02DA}, {"cedilla", 0x00B8},
    /* CC */ {nullptr, 0}, {"hungarumlaut", 0x02DD}, {"ogonek", 0x02DB}, {"caron", 0x02C7},
    /* D0 */ {"emdash", 0x2014}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* D4 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* D8 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* DC */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* E0 */ {nullptr, 0}, {"AE", 0x00C6}, {nullptr, 0}, {"ordfeminine", 0x00AA},
    /* E4 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* E8 */ {"Lslash", 0x0141}, {"Oslash", 0x00D8}, {"OE", 0x0152}, {"ordmasculine", 0x00BA},
    /* EC */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* F0 */ {nullptr, 0}, {"ae", 0x00E6}, {nullptr, 0}, {nullptr, 0},
    /* F4 */ {nullptr, 0}, {"dotlessi", 0x0131}, {nullptr, 0}, {nullptr, 0},
    /* F8 */ {"lslash", 0x0142}, {"oslash", 0x00F8}, {"oe", 0x0153}, {"germandbls", 0x00DF},
    /* FC */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
};

// Laid out like kStandard. Digits and part of the punctuation keep their ASCII codes, but the
// letters are Greek: 0x61 is alpha, U+03B1, and the Latin letter a has no code here at all. Where
// several characters could stand for a glyph, the table holds one, such as U+00B5 for mu at 0x6D
// and U+2217 for the asterisk at 0x2A; kSymbolAliases adds others.
const GlyphEntry kSymbol[256] = {
    /* 00 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 04 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 08 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 0C */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 10 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 14 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 18 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 1C */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 20 */ {"space", 0x0020}, {"exclam", 0x0021}, {"universal", 0x2200}, {"numbersign", 0x0023},
    /* 24 */ {"existential", 0x2203}, {"percent", 0x0025}, {"ampersand", 0x0026}, {"suchthat", 0x220B},
    /* 28 */ {"parenleft", 0x0028}, {"parenright", 0x0029}, {"asteriskmath", 0x2217}, {"plus", 0x002B},
    /* 2C */ {"comma", 0x002C}, {"minus", 0x2212}, {"period", 0x002E}, {"slash", 0x002F},
    /* 30 */ {"zero", 0x0030}, {"one", 0x0031}, {"two", 0x0032}, {"three", 0x0033},
    /* 34 */ {"four", 0x0034}, {"five", 0x0035}, {"six", 0x0036}, {"seven", 0x0037},
    /* 38 */ {"eight", 0x0038}, {"nine", 0x0039}, {"colon", 0x003A}, {"semicolon", 0x003B},
    /* 3C */ {"less", 0x003C}, {"equal", 0x003D}, {"greater", 0x003E}, {"question", 0x003F},
    /* 40 */ {"congruent", 0x2245}, {"Alpha", 0x0391}, {"Beta", 0x0392}, {"Chi", 0x03A7},
    /* 44 */ {"Delta", 0x0394}, {"Epsilon", 0x0395}, {"Phi", 0x03A6}, {"Gamma", 0x0393},
    /* 48 */ {"Eta", 0x0397}, {"Iota", 0x0399}, {"theta1", 0x03D1}, {"Kappa", 0x039A},
    /* 4C */ {"Lambda", 0x039B}, {"Mu", 0x039C}, {"Nu", 0x039D}, {"Omicron", 0x039F},
    /* 50 */ {"Pi", 0x03A0}, {"Theta", 0x0398}, {"Rho", 0x03A1}, {"Sigma", 0x03A3},
    /* 54 */ {"Tau", 0x03A4}, {"Upsilon", 0x03A5}, {"sigma1", 0x03C2}, {"Omega", 0x03A9},
    /* 58 */ {"Xi", 0x039E}, {"Psi", 0x03A8}, {"Zeta", 0x0396}, {"bracketleft", 0x005B},
    /* 5C */ {"therefore", 0x2234}, {"bracketright", 0x005D}, {"perpendicular", 0x22A5}, {"underscore", 0x005F},
    /* 60 */ {"radicalex", 0xF8E5}, {"alpha", 0x03B1}, {"beta", 0x03B2}, {"chi", 0x03C7},
    /* 64 */ {"delta", 0x03B4}, {"epsilon", 0x03B5}, {"phi", 0x03C6}, {"gamma", 0x03B3},
    /* 68 */ {"eta", 0x03B7}, {"iota", 0x03B9}, {"phi1", 0x03D5}, {"kappa", 0x03BA},
    /* 6C */ {"lambda", 0x03BB}, {"mu", 0x00B5}, {"nu", 0x03BD}, {"omicron", 0x03BF},
    /* 70 */ {"pi", 0x03C0}, {"theta", 0x03B8}, {"rho", 0x03C1}, {"sigma", 0x03C3},
    /* 74 */ {"tau", 0x03C4}, {"upsilon", 0x03C5}, {"omega1", 0x03D6}, {"omega", 0x03C9},
    /* 78 */ {"xi", 0x03BE}, {"psi", 0x03C8}, {"zeta", 0x03B6}, {"braceleft", 0x007B},
    /* 7C */ {"bar", 0x007C}, {"braceright", 0x007D}, {"similar", 0x223C}, {nullptr, 0},
    /* 80 */ {"apple", 0xF8FF}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 84 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 88 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 8C */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 90 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 94 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 98 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 9C */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* A0 */ {"Euro", 0x20AC}, {"Upsilon1", 0x03D2}, {"minute", 0x2032}, {"lessequal", 0x2264},
    /* A4 */ {"fraction", 0x2044}, {"infinity", 0x221E}, {"florin", 0x0192}, {"club", 0x2663},
    /* A8 */ {"diamond", 0x2666}, {"heart", 0x2665}, {"spade", 0x2660}, {"arrowboth", 0x2194},
    /* AC */ {"arrowleft", 0x2190}, {"arrowup", 0x2191}, {"arrowright", 0x2192}, {"arrowdown", 0x2193},
    /* B0 */ {"degree", 0x00B0}, {"plusminus", 0x00B1}, {"second", 0x2033}, {"greaterequal", 0x2265},
    /* B4 */ {"multiply", 0x00D7}, {"proportional", 0x221D}, {"partialdiff", 0x2202}, {"bullet", 0x2022},
    /* B8 */ {"divide", 0x00F7}, {"notequal", 0x2260}, {"equivalence", 0x2261}, {"approxequal", 0x2248},
    /* BC */ {"ellipsis", 0x2026}, {"arrowvertex", 0xF8E6}, {"arrowhorizex", 0xF8E7}, {"carriagereturn", 0x21B5},
    /* C0 */ {"aleph", 0x2135}, {"Ifraktur", 0x2111}, {"Rfraktur", 0x211C}, {"weierstrass", 0x2118},
    /* C4 */ {"circlemultiply", 0x2297}, {"circleplus", 0x2295}, {"emptyset", 0x2205}, {"intersection", 0x2229},
    /* C8 */ {"union", 0x222A}, {"propersuperset", 0x2283}, {"reflexsuperset", 0x2287}, {"notsubset", 0x2284},
    /* CC */ {"propersubset", 0x2282}, {"reflexsubset", 0x2286}, {"element", 0x2208}, {"notelement", 0x2209},
    /* D0 */ {"angle", 0x2220}, {"gradient", 0x2207}, {"registerserif", 0xF6DA}, {"copyrightserif", 0xF6D9},
    /* D4 */ {"trademarkserif", 0xF6DB}, {"product", 0x220F}, {"radical", 0x221A}, {"dotmath", 0x22C5},
    /* D8 */ {"logicalnot", 0x00AC}, {"logicaland", 0x2227}, {"logicalor", 0x2228}, {"arrowdblboth", 0x21D4},
    /* DC */ {"arrowdblleft", 0x21D0}, {"arrowdblup", 0x21D1}, {"arrowdblright", 0x21D2}, {"arrowdbldown", 0x21D3},
    /* E0 */ {"lozenge", 0x25CA}, {"angleleft", 0x2329}, {"registersans", 0xF8E8}, {"copyrightsans", 0xF8E9},
    /* E4 */ {"trademarksans", 0xF8EA}, {"summation", 0x2211}, {"parenlefttp", 0xF8EB}, {"parenleftex", 0xF8EC},
    /* E8 */ {"parenleftbt", 0xF8ED}, {"bracketlefttp", 0xF8EE}, {"bracketleftex", 0xF8EF}, {"bracketleftbt", 0xF8F0},
    /* EC */ {"bracelefttp", 0xF8F1}, {"braceleftmid", 0xF8F2}, {"braceleftbt", 0xF8F3}, {"braceex", 0xF8F4},
    /* F0 */ {nullptr, 0}, {"angleright", 0x232A}, {"integral", 0x222B}, {"integraltp", 0x2320},
    /* F4 */ {"integralex", 0xF8F5}, {"integralbt", 0x2321}, {"parenrighttp", 0xF8F6}, {"parenrightex", 0xF8F7},
    /* F8 */ {"parenrightbt", 0xF8F8}, {"bracketrighttp", 0xF8F9}, {"bracketrightex", 0xF8FA}, {"bracketrightbt", 0xF8FB},
    /* FC */ {"bracerighttp", 0xF8FC}, {"bracerightmid", 0xF8FD}, {"bracerightbt", 0xF8FE}, {nullptr, 0},
};

// Laid out like kStandard. Apart from space, the glyph names are the letter a with a number that
// does not follow the code: 0x23 is a202 and 0x24 is a3. The characters do not run on evenly
// either: 0x24 gives U+2704, 0x25 gives U+260E and 0x26 gives U+2706. A slot cannot be computed
// from its neighbours, so each is spelled out. Codes 0x80 to 0x8D use private-use characters.
const GlyphEntry kZapfDingbats[256] = {
    /* 00 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 04 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 08 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 0C */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 10 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 14 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 18 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 1C */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 20 */ {"space", 0x0020}, {"a1", 0x2701}, {"a2", 0x2702}, {"a202", 0x2703},
    /* 24 */ {"a3", 0x2704}, {"a4", 0x260E}, {"a5", 0x2706}, {"a119", 0x2707},
    /* 28 */ {"a118", 0x2708}, {"a117", 0x2709}, {"a11", 0x261B}, {"a12", 0x261E},
    /* 2C */ {"a13", 0x270C}, {"a14", 0x270D}, {"a15", 0x270E}, {"a16", 0x270F},
    /* 30 */ {"a105", 0x2710}, {"a17", 0x2711}, {"a18", 0x2712}, {"a19", 0x2713},
    /* 34 */ {"a20", 0x2714}, {"a21", 0x2715}, {"a22", 0x2716}, {"a23", 0x2717},
    /* 38 */ {"a24", 0x2718}, {"a25", 0x2719}, {"a26", 0x271A}, {"a27", 0x271B},
    /* 3C */ {"a28", 0x271C}, {"a6", 0x271D}, {"a7", 0x271E}, {"a8", 0x271F},
    /* 40 */ {"a9", 0x2720}, {"a10", 0x2721}, {"a29", 0x2722}, {"a30", 0x2723},
    /* 44 */ {"a31", 0x2724}, {"a32", 0x2725}, {"a33", 0x2726}, {"a34", 0x2727},
    /* 48 */ {"a35", 0x2605}, {"a36", 0x2729}, {"a37", 0x272A}, {"a38", 0x272B},
    /* 4C */ {"a39", 0x272C}, {"a40", 0x272D}, {"a41", 0x272E}, {"a42", 0x272F},
    /* 50 */ {"a43", 0x2730}, {"a44", 0x2731}, {"a45", 0x2732}, {"a46", 0x2733},
    /* 54 */ {"a47", 0x2734}, {"a48", 0x2735}, {"a49", 0x2736}, {"a50", 0x2737},
    /* 58 */ {"a51", 0x2738}, {"a52", 0x2739}, {"a53", 0x273A}, {"a54", 0x273B},
    /* 5C */ {"a55", 0x273C}, {"a56", 0x273D}, {"a57", 0x273E}, {"a58", 0x273F},
    /* 60 */ {"a59", 0x2740}, {"a60", 0x2741}, {"a61", 0x2742}, {"a62", 0x2743},
    /* 64 */ {"a63", 0x2744}, {"a64", 0x2745}, {"a65", 0x2746}, {"a66", 0x2747},
    /* 68 */ {"a67", 0x2748}, {"a68", 0x2749}, {"a69", 0x274A}, {"a70", 0x274B},
    /* 6C */ {"a71", 0x25CF}, {"a72", 0x274D}, {"a73", 0x25A0}, {"a74", 0x274F},
    /* 70 */ {"a203", 0x2750}, {"a75", 0x2751}, {"a204", 0x2752}, {"a76", 0x25B2},
    /* 74 */ {"a77", 0x25BC}, {"a78", 0x25C6}, {"a79", 0x2756}, {"a81", 0x25D7},
    /* 78 */ {"a82", 0x2758}, {"a83", 0x2759}, {"a84", 0x275A}, {"a97", 0x275B},
    /* 7C */ {"a98", 0x275C}, {"a99", 0x275D}, {"a100", 0x275E}, {nullptr, 0},
    /* 80 */ {"a89", 0xF8D7}, {"a90", 0xF8D8}, {"a93", 0xF8D9}, {"a94", 0xF8DA},
    /* 84 */ {"a91", 0xF8DB}, {"a92", 0xF8DC}, {"a205", 0xF8DD}, {"a85", 0xF8DE},
    /* 88 */ {"a206", 0xF8DF}, {"a86", 0xF8E0}, {"a87", 0xF8E1}, {"a88", 0xF8E2},
    /* 8C */ {"a95", 0xF8E3}, {"a96", 0xF8E4}, {nullptr, 0}, {nullptr, 0},
    /* 90 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 94 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 98 */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* 9C */ {nullptr, 0}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0},
    /* A0 */ {nullptr, 0}, {"a101", 0x2761}, {"a102", 0x2762}, {"a103", 0x2763},
    /* A4 */ {"a104", 0x2764}, {"a106", 0x2765}, {"a107", 0x2766}, {"a108", 0x2767},
    /* A8 */ {"a112", 0x2663}, {"a111", 0x2666}, {"a110", 0x2665}, {"a109", 0x2660},
    /* AC */ {"a120", 0x2460}, {"a121", 0x2461}, {"a122", 0x2462}, {"a123", 0x2463},
    /* B0 */ {"a124", 0x2464}, {"a125", 0x2465}, {"a126", 0x2466}, {"a127", 0x2467},
    /* B4 */ {"a128", 0x2468}, {"a129", 0x2469}, {"a130", 0x2776}, {"a131", 0x2777},
    /* B8 */ {"a132", 0x2778}, {"a133", 0x2779}, {"a134", 0x277A}, {"a135", 0x277B},
    /* BC */ {"a136", 0x277C}, {"a137", 0x277D}, {"a138", 0x277E}, {"a139", 0x277F},
    /* C0 */ {"a140", 0x2780}, {"a141", 0x2781}, {"a142", 0x2782}, {"a143", 0x2783},
    /* C4 */ {"a144", 0x2784}, {"a145", 0x2785}, {"a146", 0x2786}, {"a147", 0x2787},
    /* C8 */ {"a148", 0x2788}, {"a149", 0x2789}, {"a150", 0x278A}, {"a151", 0x278B},
    /* CC */ {"a152", 0x278C}, {"a153", 0x278D}, {"a154", 0x278E}, {"a155", 0x278F},
    /* D0 */ {"a156", 0x2790}, {"a157", 0x2791}, {"a158", 0x2792}, {"a159", 0x2793},
    /* D4 */ {"a160", 0x2794}, {"a161", 0x2192}, {"a163", 0x2194}, {"a164", 0x2195},
    /* D8 */ {"a196", 0x2798}, {"a165", 0x2799}, {"a192", 0x279A}, {"a166", 0x279B},
    /* DC */ {"a167", 0x279C}, {"a168", 0x279D}, {"a169", 0x279E}, {"a170", 0x279F},
    /* E0 */ {"a171", 0x27A0}, {"a172", 0x27A1}, {"a173", 0x27A2}, {"a162", 0x27A3},
    /* E4 */ {"a174", 0x27A4}, {"a175", 0x27A5}, {"a176", 0x27A6}, {"a177", 0x27A7},
    /* E8 */ {"a178", 0x27A8}, {"a179", 0x27A9}, {"a193", 0x27AA}, {"a180", 0x27AB},
    /* EC */ {"a199", 0x27AC}, {"a181", 0x27AD}, {"a200", 0x27AE}, {"a182", 0x27AF},
    /* F0 */ {nullptr, 0}, {"a201", 0x27B1}, {"a183", 0x27B2}, {"a184", 0x27B3},
    /* F4 */ {"a197", 0x27B4}, {"a185", 0x27B5}, {"a194", 0x27B6}, {"a198", 0x27B7},
    /* F8 */ {"a186", 0x27B8}, {"a195", 0x27B9}, {"a187", 0x27BA}, {"a188", 0x27BB},
    /* FC */ {"a189", 0x27BC}, {"a190", 0x27BD}, {"a191", 0x27BE}, {nullptr, 0},
};

// Laid out like kStandard, but 0x27 and 0x60 stand for the ASCII characters U+0027 and U+0060
// although their glyphs are named quoteright and quoteleft, and U+2019 is at 0xA9. The name space
// occurs twice, at 0x20 for U+0020 and at 0x80 for U+00A0, which matters to lookups by name. The
// lower half also serves the Windows and Mac tables through codePageTable, so a change below 0x80
// reaches three encodings.
const GlyphEntry kNextStep[256] = {
    /* 00 */ {nullptr, 0}, {nullptr, 0x0001}, {nullptr, 0x0002}, {nullptr, 0x0003},
    /* 04 */ {nullptr, 0x0004}, {nullptr, 0x0005}, {nullptr, 0x0006}, {nullptr, 0x0007},
    /* 08 */ {nullptr, 0x0008}, {nullptr, 0x0009}, {nullptr, 0x000A}, {nullptr, 0x000B},
    /* 0C */ {nullptr, 0x000C}, {nullptr, 0x000D}, {nullptr, 0x000E}, {nullptr, 0x000F},
    /* 10 */ {nullptr, 0x0010}, {nullptr, 0x0011}, {nullptr, 0x0012}, {nullptr, 0x0013},
    /* 14 */ {nullptr, 0x0014}, {nullptr, 0x0015}, {nullptr, 0x0016}, {nullptr, 0x0017},
    /* 18 */ {nullptr, 0x0018}, {nullptr, 0x0019}, {nullptr, 0x001A}, {nullptr, 0x001B},
    /* 1C */ {nullptr, 0x001C}, {nullptr, 0x001D}, {nullptr, 0x001E}, {nullptr, 0x001F},
    /* 20 */ {"space", 0x0020}, {"exclam", 0x0021}, {"quotedbl", 0x0022}, {"numbersign", 0x0023},
    /* 24 */ {"dollar", 0x0024}, {"percent", 0x0025}, {"ampersand", 0x0026}, {"quoteright", 0x0027},
    /* 28 */ {"parenleft", 0x0028}, {"parenright", 0x0029}, {"asterisk", 0x002A}, {"plus", 0x002B},
    /* 2C */ {"comma", 0x002C}, {"hyphen", 0x002D}, {"period", 0x002E}, {"slash", 0x002F},
    /* 30 */ {"zero", 0x0030}, {"one", 0x0031}, {"two", 0x0032}, {"three", 0x0033},
    /* 34 */ {"four", 0x0034}, {"five", 0x0035}, {"six", 0x0036}, {"seven", 0x0037},
    /* 38 */ {"eight", 0x0038}, {"nine", 0x0039}, {"colon", 0x003A}, {"semicolon", 0x003B},
    /* 3C */ {"less", 0x003C}, {"equal", 0x003D}, {"greater", 0x003E}, {"question", 0x003F},
    /* 40 */ {"at", 0x0040}, {"A", 0x0041}, {"B", 0x0042}, {"C", 0x0043},
    /* 44 */ {"D", 0x0044}, {"E", 0x0045}, {"F", 0x0046}, {"G", 0x0047},
    /* 48 */ {"H", 0x0048}, {"I", 0x0049}, {"J", 0x004A}, {"K", 0x004B},
    /* 4C */ {"L", 0x004C}, {"M", 0x004D}, {"N", 0x004E}, {"O", 0x004F},
    /* 50 */ {"P", 0x0050}, {"Q", 0x0051}, {"R", 0x0052}, {"S", 0x0053},
    /* 54 */ {"T", 0x0054}, {"U", 0x0055}, {"V", 0x0056}, {"W", 0x0057},
    /* 58 */ {"X", 0x0058}, {"Y", 0x0059}, {"Z", 0x005A}, {"bracketleft", 0x005B},
    /* 5C */ {"backslash", 0x005C}, {"bracketright", 0x005D}, {"asciicircum", 0x005E}, {"underscore", 0x005F},
    /* 60 */ {"quoteleft", 0x0060}, {"a", 0x0061}, {"b", 0x0062}, {"c", 0x0063},
    /* 64 */ {"d", 0x0064}, {"e", 0x0065}, {"f", 0x0066}, {"g", 0x0067},
    /* 68 */ {"h", 0x0068}, {"i", 0x0069}, {"j", 0x006A}, {"k", 0x006B},
    /* 6C */ {"l", 0x006C}, {"m", 0x006D}, {"n", 0x006E}, {"o", 0x006F},
    /* 70 */ {"p", 0x0070}, {"q", 0x0071}, {"r", 0x0072}, {"s", 0x0073},
    /* 74 */ {"t", 0x0074}, {"u", 0x0075}, {"v", 0x0076}, {"w", 0x0077},
    /* 78 */ {"x", 0x0078}, {"y", 0x0079}, {"z", 0x007A}, {"braceleft", 0x007B},
    /* 7C */ {"bar", 0x007C}, {"braceright", 0x007D}, {"asciitilde", 0x007E}, {nullptr, 0x007F},
    /* 80 */ {"space", 0x00A0}, {"Agrave", 0x00C0}, {"Aacute", 0x00C1}, {"Acircumflex", 0x00C2},
    /* 84 */ {"Atilde", 0x00C3}, {"Adieresis", 0x00C4}, {"Aring", 0x00C5}, {"Ccedilla", 0x00C7},
    /* 88 */ {"Egrave", 0x00C8}, {"Eacute", 0x00C9}, {"Ecircumflex", 0x00CA}, {"Edieresis", 0x00CB},
    /* 8C */ {"Igrave", 0x00CC}, {"Iacute", 0x00CD}, {"Icircumflex", 0x00CE}, {"Idieresis", 0x00CF},
    /* 90 */ {"Eth", 0x00D0}, {"Ntilde", 0x00D1}, {"Ograve", 0x00D2}, {"Oacute", 0x00D3},
    /* 94 */ {"Ocircumflex", 0x00D4}, {"Otilde", 0x00D5}, {"Odieresis", 0x00D6}, {"Ugrave", 0x00D9},
    /* 98 */ {"Uacute", 0x00DA}, {"Ucircumflex", 0x00DB}, {"Udieresis", 0x00DC}, {"Yacute", 0x00DD},
    /* 9C */ {"Thorn", 0x00DE}, {"mu", 0x00B5}, {"multiply", 0x00D7}, {"divide", 0x00F7},
    /* A0 */ {"copyright", 0x00A9}, {"exclamdown", 0x00A1}, {"cent", 0x00A2}, {"sterling", 0x00A3},
    /* A4 */ {"fraction", 0x2044}, {"yen", 0x00A5}, {"florin", 0x0192}, {"section", 0x00A7},
    /* A8 */ {"currency", 0x00A4}, {"quotesingle", 0x2019}, {"quotedblleft", 0x201C}, {"guillemotleft", 0x00AB},
    /* AC */ {"guilsinglleft", 0x2039}, {"guilsinglright", 0x203A}, {"fi", 0xFB01}, {"fl", 0xFB02},
    /* B0 */ {"registered", 0x00AE}, {"endash", 0x2013}, {"dagger", 0x2020}, {"daggerdbl", 0x2021},
    /* B4 */ {"periodcentered", 0x00B7}, {"brokenbar", 0x00A6}, {"paragraph", 0x00B6}, {"bullet", 0x2022},
    /* B8 */ {"quotesinglbase", 0x201A}, {"quotedblbase", 0x201E}, {"quotedblright", 0x201D}, {"guillemotright", 0x00BB},
    /* BC */ {"ellipsis", 0x2026}, {"perthousand", 0x2030}, {"logicalnot", 0x00AC}, {"questiondown", 0x00BF},
    /* C0 */ {"onesuperior", 0x00B9}, {"grave", 0x02CB}, {"acute", 0x00B4}, {"circumflex", 0x02C6},
    /* C4 */ {"tilde", 0x02DC}, {"macron", 0x00AF}, {"breve", 0x02D8}, {"dotaccent", 0x02D9},
    /* C8 */ {"dieresis", 0x00A8}, {"twosuperior", 0x00B2}, {"ring", 0x02DA}, {"cedilla", 0x00B8},
    /* CC */ {"threesuperior", 0x00B3}, {"hungarumlaut", 0x02DD}, {"ogonek", 0x02DB}, {"caron", 0x02C7},
    /* D0 */ {"emdash", 0x2014}, {"plusminus", 0x00B1}, {"onequarter", 0x00BC}, {"onehalf", 0x00BD},
    /* D4 */ {"threequarters", 0x00BE}, {"agrave", 0x00E0}, {"aacute", 0x00E1}, {"acircumflex", 0x00E2},
    /* D8 */ {"atilde", 0x00E3}, {"adieresis", 0x00E4}, {"aring", 0x00E5}, {"ccedilla", 0x00E7},
    /* DC */ {"egrave", 0x00E8}, {"eacute", 0x00E9}, {"ecircumflex", 0x00EA}, {"edieresis", 0x00EB},
    /* E0 */ {"igrave", 0x00EC}, {"AE", 0x00C6}, {"iacute", 0x00ED}, {"ordfeminine", 0x00AA},
    /* E4 */ {"icircumflex", 0x00EE}, {"idieresis", 0x00EF}, {"eth", 0x00F0}, {"ntilde", 0x00F1},
    /* E8 */ {"Lslash", 0x0141}, {"Oslash", 0x00D8}, {"OE", 0x0152}, {"ordmasculine", 0x00BA},
    /* EC */ {"ograve", 0x00F2}, {"oacute", 0x00F3}, {"ocircumflex", 0x00F4}, {"otilde", 0x00F5},
    /* F0 */ {"odieresis", 0x00F6}, {"ae", 0x00E6}, {"ugrave", 0x00F9}, {"uacute", 0x00FA},
    /* F4 */ {"ucircumflex", 0x00FB}, {"dotlessi", 0x0131}, {"udieresis", 0x00FC}, {"yacute", 0x00FD},
    /* F8 */ {"lslash", 0x0142}, {"oslash", 0x00F8}, {"oe", 0x0153}, {"germandbls", 0x00DF},
    /* FC */ {"thorn", 0x00FE}, {"ydieresis", 0x00FF}, {nullptr, 0}, {nullptr, 0},
};

// The upper halves of the two foreign code pages; their lower halves are
// NextStep's (ASCII, control codes standing for themselves).
const GlyphEntry kWindowsLatin1High[128] = {
    /* 80 */ {"Euro", 0x20AC}, {nullptr, 0}, {"quotesinglbase", 0x201A}, {"florin", 0x0192}, {"quotedblbase", 0x201E}, {"ellipsis", 0x2026}, {"dagger", 0x2020}, {"daggerdbl", 0x2021},
    /* 88 */ {"circumflex", 0x02C6}, {"perthousand", 0x2030}, {"Scaron", 0x0160}, {"guilsinglleft", 0x2039}, {"OE", 0x0152}, {nullptr, 0}, {"Zcaron", 0x017D}, {nullptr, 0},
    /* 90 */ {nullptr, 0}, {"quoteleft", 0x2018}, {"quoteright", 0x2019}, {"quotedblleft", 0x201C}, {"quotedblright", 0x201D}, {"bullet", 0x2022}, {"endash", 0x2013}, {"emdash", 0x2014},
    /* 98 */ {"tilde", 0x02DC}, {"trademark", 0x2122}, {"scaron", 0x0161}, {"guilsinglright", 0x203A}, {"oe", 0x0153}, {nullptr, 0}, {"zcaron", 0x017E}, {"Ydieresis", 0x0178},
    /* A0 */ {"space", 0x00A0}, {"exclamdown", 0x00A1}, {"cent", 0x00A2}, {"sterling", 0x00A3}, {"currency", 0x00A4}, {"yen", 0x00A5}, {"brokenbar", 0x00A6}, {"section", 0x00A7},
    /* A8 */ {"dieresis", 0x00A8}, {"copyright", 0x00A9}, {"ordfeminine", 0x00AA}, {"guillemotleft", 0x00AB}, {"logicalnot", 0x00AC}, {"hyphen", 0x00AD}, {"registered", 0x00AE}, {"macron", 0x00AF},
    /* B0 */ {"degree", 0x00B0}, {"plusminus", 0x00B1}, {"twosuperior", 0x00B2}, {"threesuperior", 0x00B3}, {"acute", 0x00B4}, {"mu", 0x00B5}, {"paragraph", 0x00B6}, {"periodcentered", 0x00B7},
    /* B8 */ {"cedilla", 0x00B8}, {"onesuperior", 0x00B9}, {"ordmasculine", 0x00BA}, {"guillemotright", 0x00BB}, {"onequarter", 0x00BC}, {"onehalf", 0x00BD}, {"threequarters", 0x00BE}, {"questiondown", 0x00BF},
    /* C0 */ {"Agrave", 0x00C0}, {"Aacute", 0x00C1}, {"Acircumflex", 0x00C2}, {"Atilde", 0x00C3}, {"Adieresis", 0x00C4}, {"Aring", 0x00C5}, {"AE", 0x00C6}, {"Ccedilla", 0x00C7},
    /* C8 */ {"Egrave", 0x00C8}, {"Eacute", 0x00C9}, {"Ecircumflex", 0x00CA}, {"Edieresis", 0x00CB}, {"Igrave", 0x00CC}, {"Iacute", 0x00CD}, {"Icircumflex", 0x00CE}, {"Idieresis", 0x00CF},
    /* D0 */ {"Eth", 0x00D0}, {"Ntilde", 0x00D1}, {"Ograve", 0x00D2}, {"Oacute", 0x00D3}, {"Ocircumflex", 0x00D4}, {"Otilde", 0x00D5}, {"Odieresis", 0x00D6}, {"multiply", 0x00D7},
    /* D8 */ {"Oslash", 0x00D8}, {"Ugrave", 0x00D9}, {"Uacute", 0x00DA}, {"Ucircumflex", 0x00DB}, {"Udieresis", 0x00DC}, {"Yacute", 0x00DD}, {"Thorn", 0x00DE}, {"germandbls", 0x00DF},
    /* E0 */ {"agrave", 0x00E0}, {"aacute", 0x00E1}, {"acircumflex", 0x00E2}, {"atilde", 0x00E3}, {"adieresis", 0x00E4}, {"aring", 0x00E5}, {"ae", 0x00E6}, {"ccedilla", 0x00E7},
    /* E8 */ {"egrave", 0x00E8}, {"eacute", 0x00E9}, {"ecircumflex", 0x00EA}, {"edieresis", 0x00EB}, {"igrave", 0x00EC}, {"iacute", 0x00ED}, {"icircumflex", 0x00EE}, {"idieresis", 0x00EF},
    /* F0 */ {"eth", 0x00F0}, {"ntilde", 0x00F1}, {"ograve", 0x00F2}, {"oacute", 0x00F3}, {"ocircumflex", 0x00F4}, {"otilde", 0x00F5}, {"odieresis", 0x00F6}, {"divide", 0x00F7},
    /* F8 */ {"oslash", 0x00F8}, {"ugrave", 0x00F9}, {"uacute", 0x00FA}, {"ucircumflex", 0x00FB}, {"udieresis", 0x00FC}, {"yacute", 0x00FD}, {"thorn", 0x00FE}, {"ydieresis", 0x00FF},
};

// Indexed by code minus 128, eight slots to a row: Euro at code 0xDB is element 0x5B, or 91. No
// slot is empty, so each byte from 0x80 up decodes to a character. Some characters here, such as
// U+2260 for notequal, are in none of the other Latin tables, and latinGlyphNameForUnicode finds
// them only by trying this encoding too.
const GlyphEntry kMacRomanHigh[128] = {
    /* 80 */ {"Adieresis", 0x00C4}, {"Aring", 0x00C5}, {"Ccedilla", 0x00C7}, {"Eacute", 0x00C9}, {"Ntilde", 0x00D1}, {"Odieresis", 0x00D6}, {"Udieresis", 0x00DC}, {"aacute", 0x00E1},
    /* 88 */ {"agrave", 0x00E0}, {"acircumflex", 0x00E2}, {"adieresis", 0x00E4}, {"atilde", 0x00E3}, {"aring", 0x00E5}, {"ccedilla", 0x00E7}, {"eacute", 0x00E9}, {"egrave", 0x00E8},
    /* 90 */ {"ecircumflex", 0x00EA}, {"edieresis", 0x00EB}, {"iacute", 0x00ED}, {"igrave", 0x00EC}, {"icircumflex", 0x00EE}, {"idieresis", 0x00EF}, {"ntilde", 0x00F1}, {"oacute", 0x00F3},
    /* 98 */ {"ograve", 0x00F2}, {"ocircumflex", 0x00F4}, {"odieresis", 0x00F6}, {"otilde", 0x00F5}, {"uacute", 0x00FA}, {"ugrave", 0x00F9}, {"ucircumflex", 0x00FB}, {"udieresis", 0x00FC},
    /* A0 */ {"dagger", 0x2020}, {"degree", 0x00B0}, {"cent", 0x00A2}, {"sterling", 0x00A3}, {"section", 0x00A7}, {"bullet", 0x2022}, {"paragraph", 0x00B6}, {"germandbls", 0x00DF},
    /* A8 */ {"registered", 0x00AE}, {"copyright", 0x00A9}, {"trademark", 0x2122}, {"acute", 0x00B4}, {"dieresis", 0x00A8}, {"notequal", 0x2260}, {"AE", 0x00C6}, {"Oslash", 0x00D8},
    /* B0 */ {"infinity", 0x221E}, {"plusminus", 0x00B1}, {"lessequal", 0x2264}, {"greaterequal", 0x2265}, {"yen", 0x00A5}, {"mu", 0x00B5}, {"partialdiff", 0x2202}, {"summation", 0x2211},
    /* B8 */ {"product", 0x220F}, {"pi", 0x03C0}, {"integral", 0x222B}, {"ordfeminine", 0x00AA}, {"ordmasculine", 0x00BA}, {"Omega", 0x03A9}, {"ae", 0x00E6}, {"oslash", 0x00F8},
    /* C0 */ {"questiondown", 0x00BF}, {"exclamdown", 0x00A1}, {"logicalnot", 0x00AC}, {"radical", 0x221A}, {"florin", 0x0192}, {"approxequal", 0x2248}, {"Delta", 0x2206}, {"guillemotleft", 0x00AB},
    /* C8 */ {"guillemotright", 0x00BB}, {"ellipsis", 0x2026}, {"space", 0x00A0}, {"Agrave", 0x00C0}, {"Atilde", 0x00C3}, {"Otilde", 0x00D5}, {"OE", 0x0152}, {"oe", 0x0153},
    /* D0 */ {"endash", 0x2013}, {"emdash", 0x2014}, {"quotedblleft", 0x201C}, {"quotedblright", 0x201D}, {"quoteleft", 0x2018}, {"quoteright", 0x2019}, {"divide", 0x00F7}, {"lozenge", 0x25CA},
    /* D8 */ {"ydieresis", 0x00FF}, {"Ydieresis", 0x0178}, {"fraction", 0x2044}, {"Euro", 0x20AC}, {"guilsinglleft", 0x2039}, {"guilsinglright", 0x203A}, {"fi", 0xFB01}, {"fl", 0xFB02},
    /* E0 */ {"daggerdbl", 0x2021}, {"periodcentered", 0x00B7}, {"quotesinglbase", 0x201A}, {"quotedblbase", 0x201E}, {"perthousand", 0x2030}, {"Acircumflex", 0x00C2}, {"Ecircumflex", 0x00CA}, {"Aacute", 0x00C1},
    /* E8 */ {"Edieresis", 0x00CB}, {"Egrave", 0x00C8}, {"Iacute", 0x00CD}, {"Icircumflex", 0x00CE}, {"Idieresis", 0x00CF}, {"Igrave", 0x00CC}, {"Oacute", 0x00D3}, {"Ocircumflex", 0x00D4},
    /* F0 */ {"apple", 0xF8FF}, {"Ograve", 0x00D2}, {"Uacute", 0x00DA}, {"Ucircumflex", 0x00DB}, {"Ugrave", 0x00D9}, {"dotlessi", 0x0131}, {"circumflex", 0x02C6}, {"tilde", 0x02DC},
    /* F8 */ {"macron", 0x00AF}, {"breve", 0x02D8}, {"dotaccent", 0x02D9}, {"ring", 0x02DA}, {"cedilla", 0x00B8}, {"hungarumlaut", 0x02DD}, {"ogonek", 0x02DB}, {"caron", 0x02C7},
};

// An extra way into an encoding: the character is encoded as the given code although that slot
// holds another character. It works in one direction only. In Symbol, U+2126 is encoded as 0x57,
// but 0x57 decodes to U+03A9, so a text that used an alias does not come back unchanged.
struct Alias {
    // The character to accept. An entry for one that the table already has would do nothing, since
    // buildReverse adds aliases last and keeps the code it has.
    char32_t unicode;
    // A position in the encoding's table, not a glyph name, so it has to be changed by hand if
    // that slot's glyph ever moves.
    unsigned char code;
};

// Characters drawn with the glyph of another code point. Standard and
// NextStep share the Adobe glyph list's doubles; Symbol also takes the
// mathematical and box-drawing characters that the platform's Symbol text
// encoding maps onto its glyphs.
const Alias kLatinAliases[] = {
    {0x00AD, 0x2D}, // soft hyphen: hyphen
    {0x02C9, 0xC5}, // modifier macron: macron
    {0x2215, 0xA4}, // division slash: fraction
    {0x2219, 0xB4}, // bullet operator: periodcentered
};
// Kept apart from kLatinAliases because NextStep has a slot of its own for U+00A0, at 0x80. In
// Standard a no-break space is encoded as 0x20 and so comes back from decodeText as an ordinary
// space.
const Alias kStandardOnlyAliases[] = {
    {0x00A0, 0x20}, // no-break space: space
};
// Used for Symbol only. U+2219 shows why the lists differ by encoding: here it goes to 0xB7, the
// bullet, while kLatinAliases sends it to 0xB4, the centred dot. None of these characters has a
// slot in kSymbol, so each entry takes effect.
const Alias kSymbolAliases[] = {
    {0x002A, 0x2A}, // asterisk: asteriskmath
    {0x002D, 0x2D}, // hyphen-minus: minus
    {0x00B7, 0xD7}, // middle dot: dotmath
    {0x03BC, 0x6D}, // Greek mu: mu
    {0x203E, 0x60}, // overline: radicalex
    {0x2126, 0x57}, // ohm sign: Omega
    {0x2206, 0x44}, // increment: Delta
    {0x220A, 0xCE}, // small element of: element
    {0x220D, 0x27}, // small contains: suchthat
    {0x2219, 0xB7}, // bullet operator: bullet
    {0x2223, 0x7C}, // divides: bar
    {0x22C0, 0xD9}, // n-ary logical and: logicaland
    {0x22C1, 0xDA}, // n-ary logical or: logicalor
    {0x22C2, 0xC7}, // n-ary intersection: intersection
    {0x22C3, 0xC8}, // n-ary union: union
    {0x22C4, 0xE0}, // diamond operator: lozenge
    {0x22EF, 0xBC}, // midline ellipsis: ellipsis
    {0x240D, 0xBF}, // symbol for carriage return: carriagereturn
    {0x2500, 0xBE}, // box drawing horizontal: arrowhorizex
    {0x2502, 0xBD}, // box drawing vertical: arrowvertex
};

using GlyphTable = std::array<GlyphEntry, 256>;

// Builds a full table of 256 slots from NextStep's lower half and the given upper half. The
// parameter is a reference to an array of exactly 128 entries, so a table of another declared size
// does not compile. Slots are copied whole, and their names are pointers to literals, so the copy
// holds nothing to free.
GlyphTable codePageTable(const GlyphEntry (&high)[128])
{
    GlyphTable table {};
    // Brings in NextStep's control characters and its reading of 0x27 and 0x60 as plain ASCII. The
    // glyph names come along too: in these tables 0x27 is quoteright with U+0027, and the curly
    // quote has a second slot of the same name, at 0x92 in Windows Latin 1 and 0xD5 in Mac Roman.
    for (int code = 0; code < 128; ++code)
        table[code] = kNextStep[code];
    for (int code = 0; code < 128; ++code)
        table[128 + code] = high[code];
    return table;
}

// Gives the 256 slots of an encoding. Each case returns storage that lasts for the rest of the
// run, so callers may keep the pointer. The length is not carried with it: callers index it with
// an unsigned char or loop to 256, and no other index is valid.
const GlyphEntry* tableOf(PSEncoding encoding)
{
    switch (encoding) {
    case PSEncoding::Standard: return kStandard;
    case PSEncoding::Symbol: return kSymbol;
    case PSEncoding::ZapfDingbats: return kZapfDingbats;
    case PSEncoding::NextStep: return kNextStep;
    case PSEncoding::WindowsLatin1: {
        // Put together at the first call for this encoding and kept. C++ runs the initialisation
        // of a local static once even when several threads arrive together, and afterwards the
        // table is only read.
        static const GlyphTable table = codePageTable(kWindowsLatin1High);
        return table.data();
    }
    case PSEncoding::MacRoman: {
        static const GlyphTable table = codePageTable(kMacRomanHigh);
        return table.data();
    }
    }
    // Reached only by a value that is none of the enumerators above; it is read as Standard.
    return kStandard;
}

// The number of maps in reverseOf. A new encoding needs this raised together with a case in
// tableOf and buildReverse and an entry in reverseOf. If only the count grew, the extra map would
// be empty and would find no character.
constexpr std::size_t kEncodingCount = 6;

// Uses the enumerator's number as an array index, so it must lie between 0 and kEncodingCount - 1.
// There is no fallback as in tableOf.
std::size_t indexOf(PSEncoding encoding)
{
    return static_cast<std::size_t>(encoding);
}

using ReverseMap = std::unordered_map<char32_t, unsigned char>;

// Inverts a table into a map from character to code, so that encoding a character takes a hash
// lookup instead of a scan of 256 slots. The order of insertion decides conflicts: the table's own
// slots go in first, by rising code, then the aliases, and emplace leaves an existing key alone.
// So a slot beats an alias, and a low code beats a high one.
ReverseMap buildReverse(PSEncoding encoding)
{
    ReverseMap map;
    const GlyphEntry* table = tableOf(encoding);
    for (int code = 0; code < 256; ++code) {
        // Skips slots without a character. Otherwise character 0 would be entered for the first
        // unused slot; codeForUnicode answers for 0 itself.
        if (table[code].unicode != 0)
            map.emplace(table[code].unicode, static_cast<unsigned char>(code)); // first code wins
    }
    // Generic because the alias lists are arrays of different lengths, hence of different types;
    // passed by reference they keep their length, which the range loop needs. For example, U+2206
    // has no slot in kSymbol, so its alias adds 0x44, the code of Delta.
    auto add = [&map](const auto& aliases) {
        for (const Alias& alias : aliases)
            map.emplace(alias.unicode, alias.code);
    };
    switch (encoding) {
    case PSEncoding::Standard:
        add(kLatinAliases);
        add(kStandardOnlyAliases);
        break;
    case PSEncoding::NextStep:
        add(kLatinAliases);
        break;
    case PSEncoding::Symbol:
        add(kSymbolAliases);
        break;
    // These three take no aliases, so just the characters in their tables can be encoded. In Mac
    // Roman, U+00B5 is 0xB5 but the Greek mu U+03BC has no code. Listing the cases instead of
    // using a default lets a compiler warn when an enumerator is added and forgotten here.
    case PSEncoding::ZapfDingbats:
    case PSEncoding::WindowsLatin1:
    case PSEncoding::MacRoman:
        break;
    }
    return map;
}

const ReverseMap& reverseOf(PSEncoding encoding)
{
    // All six maps are built on the first call, whichever encoding is asked for, and are only read
    // later. The entries are placed by position, not by name: entry n has to be the encoding whose
    // enumerator has the value n, since indexOf looks it up that way. Swapping two would make one
    // encoding answer with the codes of another.
    static const std::array<ReverseMap, kEncodingCount> maps = {
        buildReverse(PSEncoding::Standard),
        buildReverse(PSEncoding::Symbol),
        buildReverse(PSEncoding::ZapfDingbats),
        buildReverse(PSEncoding::NextStep),
        buildReverse(PSEncoding::WindowsLatin1),
        buildReverse(PSEncoding::MacRoman),
    };
    return maps[indexOf(encoding)];
}

// Calls f(code point) for each character of the text; an unpaired surrogate
// is passed as itself, which no encoding represents.
template <class F>
void forEachCodePoint(QStringView text, F&& f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        // The i + 1 < n test comes before text[i + 1] is read, so a high half at the very end of
        // the text goes to the else branch. The pair D83D DE00 gives 0x3D * 0x400 + 0x200 +
        // 0x10000, which is 0x1F600.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            f(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
            // Steps over the low half just used. f is thus called once for a pair, and a caller
            // that writes a substitute writes one, not two.
            ++i;
        } else {
            f(static_cast<char32_t>(c));
        }
    }
}

// Encodings of text rather than of a font: code 0 is the NUL character.
bool isTextEncoding(PSEncoding encoding)
{
    // Each table has 0 as the character of slot 0, which elsewhere means an unused slot. This
    // tells the two readings apart: in these three encodings code 0 is a real NUL both ways, while
    // in the other three NUL cannot be encoded and byte 0 decodes to U+FFFD.
    return encoding == PSEncoding::NextStep || encoding == PSEncoding::WindowsLatin1
        || encoding == PSEncoding::MacRoman;
}

} // namespace

// Finds a glyph name for a character by asking the Latin encodings in turn; the first that gives a
// name wins. The order matters where they disagree: U+0027 is quotesingle in Standard but
// quoteright in NextStep. The Euro sign U+20AC is missing from the first two and is found in
// Windows Latin 1. Aliases count as well, so U+00AD gives hyphen. Symbol is not asked, so a Greek
// alpha gives nullptr.
const char* latinGlyphNameForUnicode(char32_t character)
{
    for (const PSEncoding encoding :
        { PSEncoding::Standard, PSEncoding::NextStep, PSEncoding::WindowsLatin1, PSEncoding::MacRoman }) {
        const int code = codeForUnicode(encoding, character);
        if (code >= 0) {
            // A code alone is not enough. Tab is code 0x09 in the three text encodings but has no
            // glyph name in them, so the search goes on and ends with nullptr.
            if (const char* name = glyphNameForCode(encoding, static_cast<unsigned char>(code)))
                return name;
        }
    }
    return nullptr;
}

// The unsigned char parameter keeps the index within the 256 slots. The result is nullptr for
// unused codes and for control codes.
const char* glyphNameForCode(PSEncoding encoding, unsigned char code)
{
    return tableOf(encoding)[code].name;
}

// Returns the slot as it is, so 0 can mean an unused code or, at code 0 of a text encoding, NUL. A
// caller that cares has to tell them apart, as decodeText does.
char32_t unicodeForCode(PSEncoding encoding, unsigned char code)
{
    return tableOf(encoding)[code].unicode;
}

// Returns int rather than a byte, so that -1 for a missing character differs from code 255.
// Aliases are included, so this accepts more characters than unicodeForCode can return: U+00A0
// gives 0x20 in Standard, yet 0x20 gives U+0020.
int codeForUnicode(PSEncoding encoding, char32_t character)
{
    // The reverse maps hold no entry for 0, so NUL is answered here, before the lookup.
    if (character == 0)
        return isTextEncoding(encoding) ? 0 : -1;
    const ReverseMap& map = reverseOf(encoding);
    const auto found = map.find(character);
    return found == map.end() ? -1 : found->second;
}

// Scans the table in code order and returns the lowest code with that name. This matters for
// repeated names: space gives 0x20 in NextStep, not 0x80, and quoteright gives 0x27 in Windows
// Latin 1, not 0x92. The comparison is exact, so Delta and delta are different glyphs. An empty
// name matches no slot.
int codeForGlyphName(PSEncoding encoding, std::string_view name)
{
    const GlyphEntry* table = tableOf(encoding);
    for (int code = 0; code < 256; ++code) {
        // The null check has to come first: comparing a string_view with a null pointer is
        // undefined.
        if (table[code].name && name == table[code].name)
            return code;
    }
    return -1;
}

// Encodes the whole text or nothing: a single character without a code gives nullopt. An empty
// text is not a failure and gives an empty array. For example, a Euro sign makes it fail in
// NextStep, while in Windows Latin 1 it becomes the byte 0x80.
std::optional<QByteArray> encodeText(PSEncoding encoding, QStringView text)
{
    QByteArray bytes;
    // An upper bound: each character adds at most one byte and takes one or two UTF-16 units.
    bytes.reserve(text.size());
    bool complete = true;
    forEachCodePoint(text, [&](char32_t c) {
        const int code = codeForUnicode(encoding, c);
        // forEachCodePoint cannot be stopped early, so the rest is still walked through, and the
        // bytes gathered are thrown away below.
        if (code < 0)
            complete = false;
        else
            bytes.append(static_cast<char>(code));
    });
    if (!complete)
        return std::nullopt;
    return bytes;
}

// Puts the substitute where a character has no code, so the result has one byte for each code
// point. With '?' in Standard, an a, a Euro sign and a b give "a?b". The substitute is written as
// the byte it is, not encoded: in Symbol '?' is still a question mark, but a Latin letter would
// come out Greek.
QByteArray encodeTextLossy(PSEncoding encoding, QStringView text, char substitute)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c) {
        const int code = codeForUnicode(encoding, c);
        bytes.append(code < 0 ? substitute : static_cast<char>(code));
    });
    return bytes;
}

// Decodes byte by byte and has no failure result: a code without a character becomes U+FFFD. Text
// that went through an alias comes back as the slot's own character, so this undoes encodeText
// exactly only for characters that have a slot themselves.
QString decodeText(PSEncoding encoding, QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // char may be signed, and a byte such as 0xE9 would then turn up as -23; the cast makes it
        // 233, a valid index.
        const auto code = static_cast<unsigned char>(byte);
        char32_t c = unicodeForCode(encoding, code);
        // 0 from an unused slot becomes the replacement character, but byte 0 in a text encoding
        // stays NUL. So byte 0 in Symbol and byte 0xFE in NextStep both give U+FFFD.
        if (c == 0 && !(code == 0 && isTextEncoding(encoding)))
            c = 0xFFFD;
        // The characters in the tables above all fit in one UTF-16 unit; this branch serves a slot
        // above U+FFFF, which the char32_t field allows.
        if (QChar::requiresSurrogates(c)) {
            text.append(QChar(QChar::highSurrogate(c)));
            text.append(QChar(QChar::lowSurrogate(c)));
        } else {
            text.append(QChar(static_cast<char16_t>(c)));
        }
    }
    return text;
}

} // namespace moldra
