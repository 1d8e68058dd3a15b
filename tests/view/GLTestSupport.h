#pragma once

// Helpers of the tests on the X display: a shown viewport whose context the GL tests make
// current, a scope that keeps it current, and texture read-back.

#include "EventWaits.h"
#include "view/gpu/Context.h"
#include "view/gpu/FastViewport.h"

#include <QApplication>
#include <QTest>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ViewTest {

// One viewport for the whole program, shown at 300 x 200 on the display.
inline Tavno::GPU::FastViewport& SharedViewport()
{
    static Tavno::GPU::FastViewport* viewport = [] {
        auto* v = new Tavno::GPU::FastViewport;
        v->setObjectName(QStringLiteral("SharedViewport"));
        v->resize(300, 200);
        v->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(v, TestSupport::kLongWaitMs));
        return v;
    }();
    return *viewport;
}

// Keeps a widget's context current (on the stack) while it lives.
class GLScope {
public:
    explicit GLScope(Tavno::GPU::GPUWidget& widget) : m_Widget(widget) { m_Ok = widget.MakeCurrentGPU(); }
    ~GLScope()
    {
        if (m_Ok)
            m_Widget.DoneCurrentGPU();
    }
    bool ok() const { return m_Ok; }

private:
    Tavno::GPU::GPUWidget& m_Widget;
    bool m_Ok = false;
};

// Level 0 of a 2D texture name as BGRA bytes.
inline std::vector<std::uint8_t> ReadTextureBGRA(unsigned name, int width, int height, int level = 0)
{
    std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height) * 4u, 0xCD);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

inline GLint TextureLevelParameter(unsigned name, GLenum parameter, int level = 0)
{
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    return value;
}

} // namespace ViewTest
