/*
 * Programs one combine setting, colour or alpha, of the active texture unit from three source and
 * operand pairs, using the GL names that tState::apply passes in.
 */
#include "view/gpu/TextureEnvCombine.h"

#include <GL/gl.h>

namespace Tavno::GPU::OGL::PrivateTEC {

void ApplyCombine(unsigned function, const tArgument* arguments, float scale, unsigned functionName,
                  const unsigned* sourceNames, const unsigned* operandNames, unsigned scaleName, bool alpha)
{
    glTexEnvi(GL_TEXTURE_ENV, functionName, GLint(function));
    for (int i = 0; i < 3; ++i) {
        unsigned operand = arguments[i].operand;
        // The alpha combiner accepts only alpha operands, so a colour operand is replaced by its
        // alpha counterpart.
        if (alpha && operand == GL_SRC_COLOR)
            operand = GL_SRC_ALPHA;
        else if (alpha && operand == GL_ONE_MINUS_SRC_COLOR)
            operand = GL_ONE_MINUS_SRC_ALPHA;
        glTexEnvi(GL_TEXTURE_ENV, sourceNames[i], GLint(arguments[i].source));
        glTexEnvi(GL_TEXTURE_ENV, operandNames[i], GLint(operand));
    }
    glTexEnvf(GL_TEXTURE_ENV, scaleName, scale);
}

} // namespace Tavno::GPU::OGL::PrivateTEC
