#pragma once

namespace Tavno {

// Makes an integer a distinct type, to pick a member template instance per value.
template <int N>
struct Int2Type {
    enum { value = N };
};

namespace CMM {

// Input and output channel counts as one type, for evaluators with fixed counts.
template <int In, int Out>
struct Channels2Type {
    enum { inputs = In, outputs = Out };
};

} // namespace CMM

} // namespace Tavno
