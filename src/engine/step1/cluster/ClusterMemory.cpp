/*
 * Turns the library's int-sized requests into heap or reserve memory and throws on failure, so a
 * null result means an empty request. A matrix is two allocations, an array of row pointers and
 * one element block, and the block comes from BlockReserve once it reaches kParallelReleaseBytes.
 * The matrix does not record which source was used; the matrix freeing functions ask the reserve
 * whether it owns the block.
 */
#include "engine/step1/cluster/ClusterMemory.h"

#include "core/matrix/BlockReserve.h"
#include "core/matrix/ZeroedAllocator.h"
#include "core/tasks/TaskScheduler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace Tavno::Cluster {

namespace {

void* checkedCalloc(std::size_t count, std::size_t size)
{
    if (count == 0 || size == 0)
        return nullptr;
    // Dividing avoids forming count * size, which could wrap round to a small number and pass.
    if (count > SIZE_MAX / size)
        throw std::bad_alloc();
    void* p = std::calloc(count, size);
    if (!p)
        throw std::bad_alloc();
    return p;
}

// Elements in a matrix's block: a matrix without columns still holds one per row.
std::size_t blockElements(int rows, int cols)
{
    return std::size_t(rows) * std::size_t(cols ? cols : 1);
}

// With 3 rows of 4 columns, m[2] is block + 8. With 0 columns every row points at the start of the
// block, which is still allocated, so m[0] can be freed as usual. With 0 rows the result is null.
template <typename T>
T** allocMatrix(int rows, int cols)
{
    if (rows < 0 || cols < 0)
        throw std::bad_alloc();
    if (rows == 0)
        return nullptr;
    const std::size_t elements = blockElements(rows, cols);
    if (elements > SIZE_MAX / sizeof(T))
        throw std::bad_alloc();
    T** m = static_cast<T**>(checkedCalloc(std::size_t(rows), sizeof(T*)));
    T* block = nullptr;
    if (elements * sizeof(T) >= Tavno::kParallelReleaseBytes) {
        // The samples and memberships of a fit: kept with their pages for the next fits.
        block = static_cast<T*>(Tavno::BlockReserve::take(elements * sizeof(T)));
        // The row pointers are already allocated here, so both failure paths free them before
        // throwing.
        if (!block) {
            std::free(m);
            throw std::bad_alloc();
        }
    } else {
        try {
            block = static_cast<T*>(checkedCalloc(elements, sizeof(T)));
        } catch (...) {
            std::free(m);
            throw;
        }
    }
    // The row pointers of a million samples fill fresh pages: on every thread, not one.
    Tavno::Tasks::parallelFor(0, rows, std::int64_t(1) << 15, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t i = b; i < e; ++i)
            m[i] = block + std::size_t(i) * std::size_t(cols);
    });
    return m;
}

// A matrix's block, from the reserve or the heap.
void freeBlock(void* block) noexcept
{
    if (Tavno::BlockReserve::owns(block))
        Tavno::BlockReserve::give(block, 0);
    else
        std::free(block);
}

// Row 0 starts the block, so m[0] must still hold the address allocMatrix put there; after a swap
// of row pointers the wrong address would be freed.
template <typename T>
void freeMatrix(T** m)
{
    if (!m)
        return;
    freeBlock(m[0]);
    std::free(m);
}

} // namespace

void* G_malloc(int size)
{
    if (size < 0)
        throw std::bad_alloc();
    if (size == 0)
        return nullptr;
    void* p = std::malloc(std::size_t(size));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* G_calloc(int count, int size)
{
    if (count < 0 || size < 0)
        throw std::bad_alloc();
    // The product is formed in size_t, so 300000000 doubles, 2400000000 bytes, pass the overflow
    // check although that exceeds an int.
    return checkedCalloc(std::size_t(count), std::size_t(size));
}

void* G_realloc(void* pointer, int size)
{
    if (size < 0)
        throw std::bad_alloc();
    if (!pointer)
        return G_malloc(size);
    // Size 0 is settled here because what std::realloc does with it differs between
    // implementations.
    if (size == 0) {
        std::free(pointer);
        return nullptr;
    }
    void* p = std::realloc(pointer, std::size_t(size));
    // The old block stays valid and owned by the caller.
    if (!p)
        throw std::bad_alloc();
    return p;
}

void G_dealloc(void* pointer)
{
    std::free(pointer);
}

double* G_alloc_vector(int n)
{
    return static_cast<double*>(G_calloc(n, int(sizeof(double))));
}

int* G_alloc_ivector(int n)
{
    return static_cast<int*>(G_calloc(n, int(sizeof(int))));
}

double** G_alloc_matrix(int rows, int cols)
{
    return allocMatrix<double>(rows, cols);
}

int** G_alloc_imatrix(int rows, int cols)
{
    return allocMatrix<int>(rows, cols);
}

void G_free_vector(double* v)
{
    std::free(v);
}

void G_free_ivector(int* v)
{
    std::free(v);
}

void G_free_matrix(double** m)
{
    freeMatrix(m);
}

void G_free_matrix_paged(double** m, int rows, int cols)
{
    if (!m)
        return;
    // Both dimensions must be those of the allocation, since they set how many bytes are released;
    // 5 rows of 0 columns count as 5 elements.
    if (rows > 0 && cols >= 0) {
        double* const block = m[0]; // read before the row pointers' pages go
        releaseBlockPages(m, std::size_t(rows) * sizeof(double*));
        if (Tavno::BlockReserve::owns(block)) {
            Tavno::BlockReserve::give(block, 0);
        } else {
            releaseBlockPages(block, blockElements(rows, cols) * sizeof(double));
            std::free(block);
        }
        std::free(m);
        return;
    }
    G_free_matrix(m);
}

void G_free_imatrix(int** m)
{
    freeMatrix(m);
}

} // namespace Tavno::Cluster
