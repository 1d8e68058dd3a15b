// The clustering library's records, matrix algebra and text form: determinants and inverses
// against Eigen, the pivot and singular cases, eigenvalues, and the text round trip and its
// refusal of damaged input.
#include "engine/step1/cluster/ClusterMatrix.h"
#include "engine/step1/cluster/ClusterMemory.h"
#include "engine/step1/cluster/ClusterMessages.h"
#include "engine/step1/cluster/SigSet.h"

#include "SystemLocale.h"

#include <Eigen/Dense>
#include "core/tasks/TaskScheduler.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

using namespace Tavno::Cluster;

namespace {

// Owns the matrix for the length of a test, so it is freed even when an ASSERT returns early.
// Copying is deleted because both copies would free the same m.
struct Matrix {
    explicit Matrix(int n) : n(n), m(G_alloc_matrix(n, n)) {}
    ~Matrix() { G_free_matrix(m); }
    Matrix(const Matrix&) = delete;
    Matrix& operator=(const Matrix&) = delete;
    int n;
    double** m;
};

// The determinant is mantissa * 10^exponent, with the sign in the mantissa. result is what
// clust_invert returned: 1 when it inverted, 0 when it refused.
struct Inversion {
    int result;
    double mantissa;
    int exponent;
};

// Replaces the contents of a with its inverse. A test that needs the original values afterwards
// must keep its own copy, as the Eigen matrices below do. The scratch buffers live only for this
// call.
Inversion invertWithDeterminant(Matrix& a)
{
    std::vector<int> pivots(std::size_t(a.n) + 1);
    Matrix work(a.n);
    std::vector<double> column(std::size_t(a.n) + 1);
    Inversion r{};
    r.result = clust_invert(a.m, a.n, &r.mantissa, &r.exponent, pivots.data(), work.m, column.data());
    return r;
}

// Goes through a temporary file because the writer takes a FILE*. The result holds the exact bytes
// written, so tests can compare whole texts.
std::string textOf(const SigSet& s)
{
    std::FILE* f = std::tmpfile();
    I_WriteSigSet(f, &s);
    std::string text;
    // Besides going back to the start, this is the repositioning that C requires between writing
    // to a stream and reading from it.
    std::rewind(f);
    // ch is an int so that EOF stays distinct from each possible byte value; it becomes a char
    // only after the check.
    for (int ch; (ch = std::getc(f)) != EOF;)
        text.push_back(char(ch));
    std::fclose(f);
    return text;
}

// Returns the reader's own result: 0 for accepted text, -1 for refused text. Callers pass a SigSet
// they have not initialised, and terminate it afterwards even when the text was refused.
int readText(const std::string& text, SigSet& s)
{
    std::FILE* f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    const int r = I_ReadSigSet(f, &s);
    std::fclose(f);
    return r;
}

} // namespace

TEST(ClusterInvert, a_determinant_of_12345_is_reported_as_1_2345_times_10_to_the_4)
{
    Matrix a(1);
    a.m[0][0] = 12345.0;
    const Inversion r = invertWithDeterminant(a);
    EXPECT_EQ(r.result, 1);
    EXPECT_NEAR(r.mantissa, 1.2345, 1e-12);
    EXPECT_EQ(r.exponent, 4);
    // The inverse is about 8.1e-5, so a tolerance of 1e-18 still asks for roughly 14 correct
    // digits.
    EXPECT_NEAR(a.m[0][0], 1.0 / 12345.0, 1e-18);
}

TEST(ClusterInvert, determinant_and_inverse_agree_with_eigen)
{
    // A fixed seed gives the same matrices on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-50.0, 50.0);
    for (int n = 1; n <= 6; ++n)
        for (int trial = 0; trial < 20; ++trial) {
            Matrix a(n);
            Eigen::MatrixXd e(n, n);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    e(i, j) = a.m[i][j] = u(rng);
            const Inversion r = invertWithDeterminant(a);
            ASSERT_EQ(r.result, 1);
            const double det = e.determinant();
            // The tolerance scales with the determinant, whose size varies widely with n: for 5000
            // it is 5e-6.
            EXPECT_NEAR(r.mantissa * std::pow(10.0, r.exponent), det, 1e-9 * std::fabs(det)) << n;
            // Wider than strict scientific form, where the mantissa is at least 1 and below 10, so
            // a value rounded across either border still passes.
            EXPECT_TRUE(std::fabs(r.mantissa) >= 0.1 && std::fabs(r.mantissa) <= 10.0) << r.mantissa;
            const Eigen::MatrixXd inv = e.inverse();
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    EXPECT_NEAR(a.m[i][j], inv(i, j), 1e-9 * (1.0 + std::fabs(inv(i, j))));
        }
}

TEST(ClusterInvert, a_row_swap_gives_a_negative_determinant)
{
    // The diagonal stays zero from the allocation, so the first pivot can only be found by
    // swapping rows. The determinant is 0*0 - 1*1 = -1, and the matrix is its own inverse.
    Matrix a(2);
    a.m[0][1] = 1.0;
    a.m[1][0] = 1.0;
    const Inversion r = invertWithDeterminant(a);
    EXPECT_EQ(r.result, 1);
    EXPECT_DOUBLE_EQ(r.mantissa, -1.0);
    EXPECT_EQ(r.exponent, 0);
    EXPECT_DOUBLE_EQ(a.m[0][1], 1.0);
    EXPECT_DOUBLE_EQ(a.m[1][0], 1.0);
}

TEST(ClusterInvert, an_all_zero_row_is_refused_and_leaves_the_matrix_alone)
{
    Matrix a(3);
    const double values[3][3] = {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a.m[i][j] = values[i][j];
    const Inversion r = invertWithDeterminant(a);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.mantissa, 0.0);
    EXPECT_EQ(r.exponent, 0);
    // Compared exactly, because a refusal must leave each entry untouched, not merely close.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(a.m[i][j], values[i][j]);
}

TEST(ClusterInvert, a_singular_matrix_without_zero_rows_gets_a_tiny_pivot_not_a_division_by_zero)
{
    // The second row is twice the first, so 1*4 - 2*2 = 0 and elimination leaves nothing for the
    // second pivot. The call still returns 1: that result alone does not tell a caller that the
    // matrix was regular. The near-zero determinant does.
    Matrix a(2);
    a.m[0][0] = 1.0;
    a.m[0][1] = 2.0;
    a.m[1][0] = 2.0;
    a.m[1][1] = 4.0;
    const Inversion r = invertWithDeterminant(a);
    EXPECT_EQ(r.result, 1);
    EXPECT_LT(std::fabs(r.mantissa * std::pow(10.0, r.exponent)), 1e-15);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_TRUE(std::isfinite(a.m[i][j]));
}

TEST(ClusterInvert, an_empty_matrix_has_determinant_one)
{
    // mantissa starts at 0, so the 1.0 expected below must have been written by the call. With n =
    // 0 the matrix and all scratch pointers may be null.
    Inversion r{};
    EXPECT_EQ(clust_invert(nullptr, 0, &r.mantissa, &r.exponent, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(r.mantissa, 1.0);
    EXPECT_EQ(r.exponent, 0);
}

TEST(ClusterInvert, invert_without_determinant_matches)
{
    Matrix a(3);
    // The determinant is 36, far from singular, so a plain absolute tolerance is enough for the
    // comparison below.
    const double v[3][3] = {{4, -2, 1}, {-2, 4, -2}, {1, -2, 4}};
    Eigen::Matrix3d e;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            e(i, j) = a.m[i][j] = v[i][j];
    EXPECT_EQ(invert(a.m, 3), 1);
    const Eigen::Matrix3d inv = e.inverse();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.m[i][j], inv(i, j), 1e-12);
}

TEST(ClusterEigen, eigenvalues_of_symmetric_matrices_agree_with_eigen)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-20.0, 20.0);
    for (int n = 1; n <= 6; ++n)
        for (int trial = 0; trial < 10; ++trial) {
            Matrix a(n);
            Eigen::MatrixXd e(n, n);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j <= i; ++j)
                    e(i, j) = e(j, i) = a.m[i][j] = a.m[j][i] = u(rng);
            std::vector<double> values(static_cast<std::size_t>(n));
            eigen(a.m, values.data(), n);
            // Eigen's self-adjoint solver returns its eigenvalues in increasing order; sorting
            // makes the comparison independent of the order eigen() uses.
            std::sort(values.begin(), values.end());
            Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(e);
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(values[std::size_t(i)], solver.eigenvalues()(i), 1e-9) << n;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    EXPECT_EQ(a.m[i][j], e(i, j)); // not changed
        }
}

TEST(ClusterMemory, vectors_and_matrices_are_zero_filled_and_bad_sizes_throw)
{
    double** m = G_alloc_matrix(3, 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(m[i][j], 0.0);
    // With four columns, row 1 starts four elements after row 0, with no gap between rows.
    EXPECT_EQ(&m[1][0], &m[0][4]); // one contiguous block
    G_free_matrix(m);
    int* v = G_alloc_ivector(5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(v[i], 0);
    G_free_ivector(v);
    EXPECT_THROW(G_alloc_vector(-1), std::bad_alloc);
    // The product is about 4.6e18 elements, or 3.7e19 bytes of doubles, more than a 64-bit size
    // can hold. The request must fail instead of wrapping round to a small allocation.
    EXPECT_THROW(G_alloc_matrix(0x7fffffff, 0x7fffffff), std::bad_alloc); // the size overflows
    EXPECT_THROW(G_malloc(-5), std::bad_alloc);
    G_free_matrix(nullptr);
    G_free_vector(nullptr);
}

// The row pointers of a tall matrix are filled in blocks of rows on the task scheduler's
// threads: every row, the last block's partial one too, must point into the one block.
TEST(ClusterMemory, every_row_of_a_tall_matrix_points_at_its_place_on_any_thread_count)
{
    for (const int threads : {1, 3, 16}) {
        Tavno::Tasks::ScopedThreadCount count(threads);
        // With no columns each row has the same address, so all the row pointers must equal m[0].
        for (const int cols : {0, 1, 3}) {
            // 98309 rows: three full groups of 32768 and five left over.
            const int rows = 3 * 32768 + 5;
            double** m = G_alloc_matrix(rows, cols);
            // Mismatches are counted so that each combination makes one check instead of 98309.
            int wrong = 0;
            for (int i = 0; i < rows; ++i)
                wrong += m[i] != m[0] + std::size_t(i) * std::size_t(cols);
            EXPECT_EQ(wrong, 0) << rows << " x " << cols << " on " << threads << " threads";
            G_free_matrix(m);
        }
    }
}

// The fitted samples of a large image are freed with their pages given back first; the block
// is then freed, not only emptied.
TEST(ClusterMemory, a_matrix_freed_a_piece_at_a_time_is_freed_whole)
{
    // A null matrix is accepted whatever sizes come with it.
    G_free_matrix_paged(nullptr, 10, 3);
    for (const int cols : {0, 4}) {
        double** small = G_alloc_matrix(3, cols);
        G_free_matrix_paged(small, 3, cols);
    }
    // The row pointers over 16 MiB, so their pages go back too; the block over 32 MiB, so the
    // C library maps it on its own and unmaps it when it is freed.
    const int rows = 2200000;
    // The row pointers take 2200000 * 8 = 17.6 million bytes and the block 2200000 * 3 * 8 = 52.8
    // million, just past the two sizes named above.
    double** m = G_alloc_matrix(rows, 3);
    // A row is 24 bytes, so one write per row touches every page of the block and there is real
    // memory to give back.
    for (int i = 0; i < rows; ++i)
        m[i][2] = double(i);
    // Taken before the free, because the row pointers are gone afterwards. Only the address is
    // used later.
    const double* inside = m[rows / 2];
    G_free_matrix_paged(m, rows, 3);
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    errno = 0;
    // mincore wants a page-aligned address, hence the rounding down: with 4096-byte pages, 10000
    // becomes 8192. It fails with ENOMEM only if the range is unmapped. Pages that were emptied
    // but still mapped would give 0, which is how the test tells the two apart.
    EXPECT_EQ(::mincore(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(inside) / page * page),
                        std::size_t(page), &resident),
              -1)
        << "the block was not freed";
    EXPECT_EQ(errno, ENOMEM);
#else
    (void)inside;
#endif
}

namespace {

// A set of three bands with two classes, the second not used.
void buildSet(SigSet& s)
{
    I_InitSigSet(&s);
    I_SigSetNBands(&s, 3);
    I_SetSigTitle(&s, "1st pass");
    ClassSig* c = I_NewClassSig(&s);
    I_SetClassTitle(c, "red");
    // Differs from the 0 that a new first class is written with, so the round trip shows that the
    // number is really carried over.
    c->classnum = 7;
    for (int k = 0; k < 2; ++k) {
        SubSig* sub = I_NewSubSig(&s, &s.classes[0]);
        sub->pi = k == 0 ? 0.25 : 0.75;
        for (int b = 0; b < 3; ++b) {
            // The third has no finite decimal or binary form, so it exercises the digits the
            // writer prints. The second subclass gets 20.33, 21.33 and 22.33.
            sub->means[b] = 10.0 * (k + 1) + b + 1.0 / 3.0;
            // b + b2 is the same both ways round, which keeps the covariance symmetric. The
            // diagonal is 2.5 in the first subclass and 3.5 in the second.
            for (int b2 = 0; b2 < 3; ++b2)
                sub->covar[b][b2] = b == b2 ? 2.5 + k : 0.125 * (b + b2);
        }
    }
    ClassSig* unused = I_NewClassSig(&s);
    I_SetClassTitle(unused, "hidden");
    unused->used = 0;
    I_NewSubSig(&s, unused);
}

} // namespace

TEST(SigSetText, writes_the_documented_layout_and_skips_unused_classes)
{
    SigSet s;
    I_InitSigSet(&s);
    I_SigSetNBands(&s, 1);
    I_SetSigTitle(&s, "t");
    ClassSig* c = I_NewClassSig(&s);
    I_SetClassTitle(c, "one");
    SubSig* sub = I_NewSubSig(&s, c);
    sub->pi = 0.5;
    sub->means[0] = 1.5;
    sub->covar[0][0] = 2.0;
    ClassSig* off = I_NewClassSig(&s);
    off->used = 0;
    EXPECT_EQ(textOf(s), "title: t\n"
                         "nbands: 1\n"
                         "class:\n"
                         " classnum: 0\n"
                         " classtitle: one\n"
                         " classtype: 1\n"
                         " subclass:\n"
                         "  pi: 0.5\n"
                         "  means: 1.5\n"
                         "  covar:\n"
                         "    2\n"
                         " endsubclass:\n"
                         "endclass:\n");
    // Two classes were created, but the count leaves out the one marked unused.
    EXPECT_EQ(I_SigSetNClasses(&s), 1);
    I_TermSigSet(&s);
}

TEST(SigSetText, the_text_form_round_trips_byte_for_byte)
{
    SigSet s;
    buildSet(s);
    const std::string first = textOf(s);
    SigSet back;
    ASSERT_EQ(readText(first, back), 0);
    EXPECT_EQ(back.nbands, 3);
    EXPECT_STREQ(I_GetSigTitle(&back), "1st pass");
    // The hidden class was never written, so one class comes back from a set that held two.
    ASSERT_EQ(back.classCount, 1);
    EXPECT_EQ(back.classes[0].classnum, 7);
    EXPECT_STREQ(I_GetClassTitle(&back.classes[0]), "red");
    ASSERT_EQ(back.classes[0].subclassCount, 2);
    // Writing the set again must give the same text, so nothing drifts when a set is saved and
    // loaded repeatedly.
    EXPECT_EQ(textOf(back), first);
    I_TermSigSet(&s);
    I_TermSigSet(&back);
}

TEST(SigSetText, the_text_form_is_the_same_under_every_system_locale)
{
    SigSet s;
    buildSet(s);
    const std::string english = textOf(s);
    // Each writes a decimal comma; Qt sets the user's locale for the whole process.
    for (const char* name : {"de_DE", "fr_FR", "ru_RU", "pt_BR"}) {
        const TestSupport::SystemLocale locale(name);
        ASSERT_TRUE(locale.ok()) << locale.error().toStdString();
        EXPECT_EQ(textOf(s), english) << name;
        // What English wrote reads back whole here, and what is written here is what English reads.
        SigSet back;
        ASSERT_EQ(readText(english, back), 0) << name;
        ASSERT_EQ(back.classCount, 1) << name;
        ASSERT_EQ(back.classes[0].subclassCount, 2) << name;
        // 0.75 and 3.5 are exact in binary, so plain equality is fair. A reader that expected a
        // decimal comma would stop at the point and lose the fraction.
        EXPECT_EQ(back.classes[0].subSigs[1].pi, 0.75) << name;
        EXPECT_EQ(back.classes[0].subSigs[1].covar[1][1], 3.5) << name;
        EXPECT_EQ(textOf(back), english) << name;
        I_TermSigSet(&back);
    }
    I_TermSigSet(&s);
}

TEST(SigSetText, damaged_input_is_refused)
{
    // In turn: too many bands, a negative count, a band count changed after a class exists, a word
    // among the means, a letter stuck to a number, and an integer too large for its type.
    const std::string cases[] = {
        "nbands: 100000\n",
        "nbands: -1\n",
        "nbands: 3\nclass:\nendclass:\nnbands: 9\n",
        "nbands: 2\nclass:\n subclass:\n  means: 1 x\n",
        "nbands: 2\nclass:\n subclass:\n  pi: 0.5q\n",
        "nbands: 2\nclass:\n classnum: 99999999999999999999999\n",
    };
    for (const std::string& text : cases) {
        SigSet s;
        EXPECT_EQ(readText(text, s), -1) << text;
        I_TermSigSet(&s);
    }
    // Each subclass is empty, but 5000 of them in one class are refused outright instead of being
    // cut down to a smaller number.
    std::string many = "nbands: 1\nclass:\n";
    for (int i = 0; i < 5000; ++i)
        many += " subclass:\n endsubclass:\n";
    SigSet s;
    EXPECT_EQ(readText(many, s), -1);
    I_TermSigSet(&s);
}

TEST(SigSetText, long_titles_are_cut_at_255_characters_and_unknown_words_skipped)
{
    const std::string title(400, 'x');
    SigSet s;
    // The empty classtitle must end at its own line and not take the next one as its value. The
    // 145 characters cut from the title must not disturb the lines after it either.
    ASSERT_EQ(readText("title: " + title + "\nfoo bar\nnbands: 1\nclass:\n classtitle: \n endclass:\n", s), 0);
    EXPECT_EQ(std::string(I_GetSigTitle(&s)), title.substr(0, 255));
    EXPECT_EQ(s.nbands, 1);
    ASSERT_EQ(s.classCount, 1);
    EXPECT_STREQ(I_GetClassTitle(&s.classes[0]), "");
    I_TermSigSet(&s);
}

TEST(ClusterMessages, messages_carry_the_program_name)
{
    testing::internal::CaptureStdout();
    // Sent before any name is set in this test, so it expects the name "cluster".
    clusterWarning("low %d", 3);
    clusterMessageInit("fit");
    clusterWarning("x");
    // Information lines carry no prefix, unlike warnings.
    clusterInfo("n=%s", "5");
    clusterMessageTerm();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Warning: cluster: low 3\nWarning: fit: x\nn=5\n");
    // Puts back the name the first warning expects, so the test also passes when repeated in the
    // same process.
    clusterMessageInit("cluster");
}

TEST(ClusterMessagesDeathTest, an_error_ends_the_process_with_its_status)
{
    // The call runs in a child process, so its exit does not end the test program; the parent
    // checks the exit status of 3.
    EXPECT_EXIT(clusterError(3, "bad %s", "input"), testing::ExitedWithCode(3), "");
}
