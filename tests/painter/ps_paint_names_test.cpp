#include "painter/ps_paint_names.h"

#include <gtest/gtest.h>

namespace moldra {
namespace {

// Names that hash alike (the same length and the same first, middle and
// last bytes) are told apart by their bytes, whichever of them differ and
// however long the names; a name given twice keeps its first number; what
// the table lacks, and the empty name, are not found.
TEST(PSPaintNameTable, FindsEachNameItHoldsAndNoOther)
{
    std::vector<std::pair<QByteArray, int>> names = { { "axbxc", 0 }, { "aybyc", 1 }, { "azbzc", 2 },
        { "rectfill", 3 }, { "f", 4 }, { "rectfill", 5 }, { "abcdef", 6 }, { "abcdefghijkl", 7 },
        { "abcdefghijklmnopqrst", 8 } };
    for (int k = 0; k < 300; ++k)
        names.emplace_back("n" + QByteArray::number(k), 10 + k);
    const PSPaintNameTable table(names);

    const struct {
        const char* name;
        int number;
    } cases[] = {
        { "axbxc", 0 }, { "aybyc", 1 }, { "azbzc", 2 }, { "awbwc", -1 }, { "rectfill", 3 }, { "rectfil", -1 },
        { "f", 4 }, { "g", -1 }, { "n0", 10 }, { "n299", 309 }, { "n300", -1 }, { "", -1 }, { "abcdef", 6 },
        { "abXdef", -1 }, { "abcdefghijkl", 7 }, { "abcdeXghijkl", -1 }, { "abcdefghXjkl", -1 },
        { "abcdefghijklmnopqrst", 8 }, { "abcXefghijklmnopqrst", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.find(c.name), c.number) << c.name;
    EXPECT_EQ(PSPaintNameTable().find("f"), -1);
}

} // namespace
} // namespace moldra
