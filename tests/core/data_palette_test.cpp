// The palette's smoothing permission travels with its copies but is no part of its content.
#include "core/pixel/DataPalette.h"
#include "core/pyramid/DataPyramid.h"

#include <gtest/gtest.h>

using namespace Tavno::DataStorage;

TEST(DataPalette, the_smoothing_flag_is_off_by_default_copied_and_left_out_of_content_comparison)
{
    // One write sets the flag, then the copy constructor and the assignment must each carry the 1
    // over.
    DataPalette a;
    EXPECT_EQ(a.smooth, 0);
    a.count = 2;
    a.colours[0] = 0xFF000000u;
    a.colours[1] = 0xFFFFFFFFu;
    a.smooth = 1;
    const DataPalette copied(a);
    EXPECT_EQ(copied.smooth, 1);
    DataPalette assigned;
    assigned = a;
    EXPECT_EQ(assigned.smooth, 1);
    DataPalette plain(a);
    // The flag is now the sole difference, 0 against 1, so a true result proves sameContent skips
    // it.
    plain.smooth = 0;
    EXPECT_TRUE(plain.sameContent(a));

    // The 1 must survive this further copy and the pyramid's constructor.
    PalettePtr shared(new DataPalette(a));
    DataPyramid indexed(shared, Tavno::Detail::SizeT<int>(64, 64));
    ASSERT_TRUE(indexed.palette());
    EXPECT_EQ(indexed.palette()->smooth, 1);
}
