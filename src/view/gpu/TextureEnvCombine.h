#pragma once

// Texture-environment-combine settings of one texture unit, the colour part or the alpha
// part, in the ARB and the EXT spelling (the same OpenGL values). The fast viewport programs
// its texture stages with them; the unit's environment mode must be GL_COMBINE.

namespace Tavno::GPU::OGL::PrivateTEC {

// A source and its operand.
struct tArgument {
    unsigned source = 0;
    unsigned operand = 0;
};

namespace RGB {
struct eFnParams {
    static constexpr unsigned kFunction = 0x8571; // GL_COMBINE_RGB
    static constexpr unsigned kSource[3] = {0x8580, 0x8581, 0x8582};
    static constexpr unsigned kOperand[3] = {0x8590, 0x8591, 0x8592};
    static constexpr unsigned kScale = 0x8573; // GL_RGB_SCALE
    static constexpr bool kAlpha = false;
};
} // namespace RGB

namespace ALPHA {
struct eFnParams {
    static constexpr unsigned kFunction = 0x8572; // GL_COMBINE_ALPHA
    static constexpr unsigned kSource[3] = {0x8588, 0x8589, 0x858A};
    static constexpr unsigned kOperand[3] = {0x8598, 0x8599, 0x859A};
    static constexpr unsigned kScale = 0x0D1C; // GL_ALPHA_SCALE
    static constexpr bool kAlpha = true;
};
} // namespace ALPHA

// Sends glTexEnvi/glTexEnvf calls for one setting (defined in TextureEnvCombine.cpp).
void ApplyCombine(unsigned function, const tArgument* arguments, float scale, unsigned functionName,
                  const unsigned* sourceNames, const unsigned* operandNames, unsigned scaleName, bool alpha);

template <class Argument, class Operator, class FnParams>
struct tState {
    Operator function{};
    Argument arguments[3];
    float scale = 1.0f;

    // On the active texture unit. In the alpha part a colour operand is sent as the alpha
    // operand of the same sense.
    void apply() const
    {
        ApplyCombine(unsigned(function), arguments, scale, FnParams::kFunction, FnParams::kSource, FnParams::kOperand,
                     FnParams::kScale, FnParams::kAlpha);
    }
};

namespace ARB {
using eOperator = unsigned;
using RGBState = tState<tArgument, eOperator, RGB::eFnParams>;
using AlphaState = tState<tArgument, eOperator, ALPHA::eFnParams>;
} // namespace ARB

namespace EXT {
using eOperator = unsigned;
using RGBState = tState<tArgument, eOperator, RGB::eFnParams>;
using AlphaState = tState<tArgument, eOperator, ALPHA::eFnParams>;
} // namespace EXT

} // namespace Tavno::GPU::OGL::PrivateTEC
