#pragma once

#include "core/geometry/Size.h"
#include "core/matrix/ZeroedAllocator.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace Tavno {

// The view every dense matrix shares: a column count, a row count and a pointer to the first
// element of a row-major block (element (x, y) at index y * width + x, x the column). The base
// owns nothing; MatrixDynamic keeps the pointer on its own storage.
template <typename T>
class MatrixBase {
public:
    virtual ~MatrixBase() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    Detail::SizeT<int> size() const { return {width_, height_}; }

    T* data() { return data_; }
    const T* data() const { return data_; }
    T* row(int y) { return data_ + std::size_t(y) * std::size_t(width_); }
    const T* row(int y) const { return data_ + std::size_t(y) * std::size_t(width_); }
    // Column first: a (row, column) element is row(r)[c].
    T& operator()(int x, int y) { return row(y)[x]; }
    const T& operator()(int x, int y) const { return row(y)[x]; }

protected:
    MatrixBase() = default;
    MatrixBase(const MatrixBase&) = default;
    MatrixBase& operator=(const MatrixBase&) = default;

    int width_ = 0;
    int height_ = 0;
    T* data_ = nullptr;
};

// A dense row-major matrix that owns its elements. Made from a size {columns, rows}, every
// element is value-initialised (zero, or null for pointers). Negative sizes count as 0. A
// value: copies own their elements. Not thread-safe: one owner at a time.
template <typename T>
class MatrixDynamic : public MatrixBase<T> {
    using Base = MatrixBase<T>;

public:
    MatrixDynamic() = default;
    explicit MatrixDynamic(const Detail::SizeT<int>& size) { resize(size); }
    MatrixDynamic(const MatrixDynamic& other) : Base(), storage_(other.storage_)
    {
        Base::width_ = other.width_;
        Base::height_ = other.height_;
        repoint();
    }
    MatrixDynamic(MatrixDynamic&& other) noexcept { swap(other); }
    MatrixDynamic& operator=(MatrixDynamic other) noexcept
    {
        swap(other);
        return *this;
    }
    ~MatrixDynamic() override = default;

    void swap(MatrixDynamic& other) noexcept
    {
        std::swap(Base::width_, other.width_);
        std::swap(Base::height_, other.height_);
        storage_.swap(other.storage_);
        repoint();
        other.repoint();
    }

    // New width and height; the storage keeps its first elements in linear order (they are not
    // re-arranged to the new shape) and new elements are value-initialised. Throws
    // std::bad_alloc when the storage cannot grow.
    void resize(const Detail::SizeT<int>& size)
    {
        const int w = size.width > 0 ? size.width : 0;
        const int h = size.height > 0 ? size.height : 0;
        const std::size_t count = std::size_t(w) * std::size_t(h);
        const std::size_t old = storage_.size();
        const bool sameBlock = count <= storage_.capacity();
        storage_.resize(count);
        // Within the old block, new elements may hold what earlier ones left there.
        if (sameBlock && count > old)
            std::fill(storage_.begin() + std::ptrdiff_t(old), storage_.end(), T());
        Base::width_ = w;
        Base::height_ = h;
        repoint();
    }
    void fill(const T& value)
    {
        for (T& v : storage_)
            v = value;
    }
    // Frees the storage; the matrix becomes 0 x 0.
    void release()
    {
        std::vector<T, ZeroedAllocator<T>>().swap(storage_);
        Base::width_ = Base::height_ = 0;
        repoint();
    }

    std::size_t count() const { return storage_.size(); }
    bool isEmpty() const { return storage_.empty(); }
    // For a matrix walked only row by row or tile by tile: a large storage goes on small pages
    // (adviseSmallPages). Call before the elements are first written.
    void preferSmallPages() noexcept { adviseSmallPages(storage_.data(), storage_.size() * sizeof(T)); }

    // This matrix becomes this x right. When the widths and heights do not chain (this width
    // differs from right's height) the matrix stays as it is: unlike the free product, nothing
    // is thrown.
    MatrixDynamic& operator*=(const MatrixDynamic& right)
    {
        const int inner = Base::width_;
        if (inner != right.height_)
            return *this;
        MatrixDynamic product(Detail::SizeT<int>{right.width_, Base::height_});
        for (int r = 0; r < Base::height_; ++r)
            for (int c = 0; c < right.width_; ++c) {
                T sum = T();
                for (int k = 0; k < inner; ++k)
                    sum += (*this)(k, r) * right(c, k);
                product(c, r) = sum;
            }
        swap(product);
        return *this;
    }

    // The identity of a square size; a size whose width and height differ changes nothing.
    void MakeUnit(const Detail::SizeT<int>& size)
    {
        if (size.width != size.height)
            return;
        if (Base::width_ != size.width || Base::height_ != size.height)
            resize(size);
        fill(T());
        for (int i = 0; i < Base::width_; ++i)
            (*this)(i, i) = T(1);
    }

private:
    void repoint() { Base::data_ = storage_.empty() ? nullptr : storage_.data(); }

    std::vector<T, ZeroedAllocator<T>> storage_;
};

extern template class MatrixDynamic<int>;
extern template class MatrixDynamic<unsigned char>;
extern template class MatrixDynamic<float>;
extern template class MatrixDynamic<double>;

} // namespace Tavno
