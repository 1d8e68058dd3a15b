#pragma once

#include <stdexcept>

namespace Tavno {

// What the matrix operations throw when their operands do not fit or a matrix cannot be
// inverted. The message is a short untranslated English text ("Matrix operator* error").
class MatrixError : public std::runtime_error {
public:
    explicit MatrixError(const char* message) : std::runtime_error(message) { }
};

} // namespace Tavno
