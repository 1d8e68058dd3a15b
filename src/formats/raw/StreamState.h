#pragma once

#include "formats/io/BaseReadWrite.h"

namespace Tavno::Document::FileFormat {

// Restores a reader's position and byte order on every way out of a scope that moves through
// a maker note. setOrder sets the byte order (the setter is the reader's own, not public).
template <class SetOrder>
class StreamState {
public:
    StreamState(BaseReadWrite& s, SetOrder setOrder)
        : s_(s), pos_(s.Position()), order_(s.GetByteOrder()), setOrder_(setOrder)
    { }
    ~StreamState()
    {
        setOrder_(order_);
        s_.Seek(pos_);
    }
    StreamState(const StreamState&) = delete;
    StreamState& operator=(const StreamState&) = delete;

private:
    BaseReadWrite& s_;
    unsigned long long pos_;
    unsigned short order_;
    SetOrder setOrder_;
};

} // namespace Tavno::Document::FileFormat
