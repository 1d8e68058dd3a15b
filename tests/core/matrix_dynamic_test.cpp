// The engine's dense matrix: zero-filled storage, row-major layout, resizing and ownership.
#include "core/matrix/MatrixDynamic.h"

#include <gtest/gtest.h>

using Tavno::MatrixDynamic;
using Size = Tavno::Detail::SizeT<int>;

TEST(MatrixDynamic, a_matrix_made_from_a_size_is_zero_filled)
{
    MatrixDynamic<int> m(Size{7, 3});
    EXPECT_EQ(m.width(), 7);
    EXPECT_EQ(m.height(), 3);
    ASSERT_EQ(m.count(), 21u);
    for (std::size_t i = 0; i < m.count(); ++i)
        EXPECT_EQ(m.data()[i], 0);
    MatrixDynamic<const void*> p(Size{2, 2});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(p(x, y), nullptr);
}

TEST(MatrixDynamic, element_x_y_is_at_index_y_times_width_plus_x)
{
    MatrixDynamic<int> m(Size{5, 4});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            m(x, y) = 100 * y + x;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(m.data()[i], 100 * (i / 5) + i % 5);
    EXPECT_EQ(m.row(2), m.data() + 10);
}

TEST(MatrixDynamic, copies_own_their_storage)
{
    MatrixDynamic<unsigned char> a(Size{3, 3});
    a(1, 1) = 9;
    MatrixDynamic<unsigned char> b(a);
    b(1, 1) = 4;
    EXPECT_EQ(a(1, 1), 9);
    EXPECT_EQ(b(1, 1), 4);
    EXPECT_NE(a.data(), b.data());
    MatrixDynamic<unsigned char> c;
    c = std::move(b);
    EXPECT_EQ(c(1, 1), 4);
    EXPECT_EQ(c.width(), 3);
}

TEST(MatrixDynamic, resizing_keeps_leading_elements_and_zero_fills_new_ones)
{
    MatrixDynamic<float> m(Size{2, 2});
    m.fill(1.5f);
    m.resize(Size{3, 2});
    ASSERT_EQ(m.count(), 6u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.data()[i], 1.5f);
    EXPECT_EQ(m.data()[4], 0.0f);
    EXPECT_EQ(m.data()[5], 0.0f);
    m.resize(Size{-4, 3});
    EXPECT_EQ(m.width(), 0);
    EXPECT_TRUE(m.isEmpty());
    m.release();
    EXPECT_EQ(m.data(), nullptr);
}

// Storage comes zeroed from the system; a matrix that shrinks and grows again within its block
// must still zero the elements it gets back, for pointers as for numbers.
TEST(MatrixDynamic, growing_again_after_shrinking_zero_fills_the_elements_it_gets_back)
{
    MatrixDynamic<float> m(Size{3, 3});
    m.fill(7.0f);
    m.resize(Size{1, 1});
    m.resize(Size{3, 3});
    EXPECT_EQ(m.data()[0], 7.0f);
    for (int i = 1; i < 9; ++i)
        EXPECT_EQ(m.data()[i], 0.0f) << i;

    int target = 0;
    MatrixDynamic<int*> p(Size{4, 2});
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p.data()[i], nullptr) << i;
    p.fill(&target);
    p.resize(Size{2, 1});
    p.resize(Size{4, 2});
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(p.data()[i], nullptr) << i;
}

TEST(MatrixDynamic, an_empty_matrix_has_no_element_pointer_and_copies_empty)
{
    const MatrixDynamic<double> e(Size{0, 0});
    EXPECT_EQ(e.data(), nullptr);
    const MatrixDynamic<double> copy(e);
    EXPECT_EQ(copy.data(), nullptr);
    EXPECT_EQ(copy.width(), 0);
    EXPECT_EQ(copy.height(), 0);
}

TEST(MatrixDynamic, copies_and_moves_keep_the_pointer_on_their_own_storage)
{
    MatrixDynamic<double> a(Size{3, 2});
    a.row(1)[2] = 6.0;
    EXPECT_EQ(a.data()[5], 6.0);
    MatrixDynamic<double> b(Size{1, 1});
    b = a;
    a.row(1)[2] = 1.0;
    EXPECT_EQ(b.row(1)[2], 6.0);
    MatrixDynamic<double>& self = b;
    b = self;
    EXPECT_EQ(b.row(1)[2], 6.0);
    EXPECT_EQ(b.width(), 3);
    MatrixDynamic<double> c(std::move(b));
    EXPECT_EQ(c.row(1)[2], 6.0);
    EXPECT_EQ(b.data(), nullptr);
    a.swap(c);
    EXPECT_EQ(a.row(1)[2], 6.0);
    EXPECT_EQ(c.row(1)[2], 1.0);
}

TEST(MatrixDynamic, resizing_a_square_matrix_keeps_its_stored_order)
{
    MatrixDynamic<double> m(Size{3, 3});
    for (int i = 0; i < 9; ++i)
        m.data()[i] = i + 1;
    MatrixDynamic<double> taller(m);
    taller.resize(Size{3, 4});
    ASSERT_EQ(taller.count(), 12u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(taller.data()[i], i + 1);
    for (int i = 9; i < 12; ++i)
        EXPECT_EQ(taller.data()[i], 0.0);
    m.resize(Size{2, 2});
    ASSERT_EQ(m.count(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.data()[i], i + 1);
}
