#pragma once

#include "core/geometry/Size.h"

#include <cstddef>
#include <vector>

namespace Tavno {

// Base of the engine's dense matrices: only the virtual destructor.
template <typename T>
class MatrixBase {
public:
    MatrixBase() = default;
    MatrixBase(const MatrixBase&) = default;
    MatrixBase& operator=(const MatrixBase&) = default;
    virtual ~MatrixBase() = default;
};

// A dense row-major matrix that owns its elements: element (x, y) is at index y * width + x.
// Made from a size, every element is value-initialised (zero, or null for pointers).
// Negative sizes count as 0. Not thread-safe: one owner at a time.
template <typename T>
class MatrixDynamic : public MatrixBase<T> {
public:
    MatrixDynamic() = default;
    explicit MatrixDynamic(const Detail::SizeT<int>& size) { resize(size); }
    MatrixDynamic(const MatrixDynamic& other)
        : MatrixBase<T>(other), width_(other.width_), height_(other.height_), storage_(other.storage_)
    {
        data_ = storage_.empty() ? nullptr : storage_.data();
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
        std::swap(width_, other.width_);
        std::swap(height_, other.height_);
        std::swap(data_, other.data_);
        storage_.swap(other.storage_);
    }

    // New width and height; the storage keeps its first elements in linear order and new
    // elements are value-initialised. Throws std::bad_alloc when the storage cannot grow.
    void resize(const Detail::SizeT<int>& size)
    {
        const int w = size.width > 0 ? size.width : 0;
        const int h = size.height > 0 ? size.height : 0;
        storage_.resize(std::size_t(w) * std::size_t(h));
        width_ = w;
        height_ = h;
        data_ = storage_.empty() ? nullptr : storage_.data();
    }
    void fill(const T& value)
    {
        for (T& v : storage_)
            v = value;
    }
    // Frees the storage; the matrix becomes 0 x 0.
    void release()
    {
        std::vector<T>().swap(storage_);
        width_ = height_ = 0;
        data_ = nullptr;
    }

    int width() const { return width_; }
    int height() const { return height_; }
    Detail::SizeT<int> size() const { return {width_, height_}; }
    std::size_t count() const { return storage_.size(); }
    bool isEmpty() const { return storage_.empty(); }

    T* data() { return data_; }
    const T* data() const { return data_; }
    T* row(int y) { return data_ + std::size_t(y) * std::size_t(width_); }
    const T* row(int y) const { return data_ + std::size_t(y) * std::size_t(width_); }
    T& operator()(int x, int y) { return row(y)[x]; }
    const T& operator()(int x, int y) const { return row(y)[x]; }

private:
    int width_ = 0;
    int height_ = 0;
    T* data_ = nullptr;
    std::vector<T> storage_;
};

extern template class MatrixDynamic<int>;
extern template class MatrixDynamic<unsigned char>;
extern template class MatrixDynamic<float>;

} // namespace Tavno
