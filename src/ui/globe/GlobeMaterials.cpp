/*
 * Ties the globe's materials to their compiled shaders and writes each material's values into the
 * shader's uniform buffer. The scene graph uses type() to tell which materials can share a shader,
 * calls createShader to get one, and has updateUniformData fill the buffer before drawing.
 * compare() tells it whether two materials of one type would draw alike. The byte offsets must
 * agree with the blocks declared in the shaders, which the C++ compiler cannot check.
 */
#include "GlobeMaterials.h"

#include <QSGMaterialShader>

#include <cstring>

namespace tovira {

namespace {

const QString kShaderDir = QStringLiteral(":/tovira/shaders/");

void putFloat(QByteArray* buf, int offset, float v)
{
    // Copying bytes avoids any demand on the buffer's alignment; the caller must make sure that
    // four bytes fit at the offset.
    std::memcpy(buf->data() + offset, &v, 4);
}

void putVec2(QByteArray* buf, int offset, QPointF p)
{
    putFloat(buf, offset, float(p.x()));
    putFloat(buf, offset + 4, float(p.y()));
}

// Straight alpha: the shaders blend themselves.
void putColour(QByteArray* buf, int offset, const QColor& c)
{
    const float v[4] = {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
    std::memcpy(buf->data() + offset, v, 16);
}

bool putMatrixAndOpacity(QSGMaterialShader::RenderState& state, QByteArray* buf)
{
    bool changed = false;
    if (state.isMatrixDirty()) {
        const QMatrix4x4 m = state.combinedMatrix();
        // QMatrix4x4 stores its values column by column, as a GLSL mat4 expects, so the 64 bytes
        // go over unchanged.
        std::memcpy(buf->data(), m.constData(), 64);
        changed = true;
    }
    if (state.isOpacityDirty()) {
        putFloat(buf, 64, state.opacity());
        changed = true;
    }
    // The buffer keeps what was written before, so clean parts can be skipped and false means
    // there is nothing to upload.
    return changed;
}

class PaintShader : public QSGMaterialShader {
public:
    PaintShader()
    {
        setShaderFileName(VertexStage, kShaderDir + "globe_paint.vert.qsb");
        setShaderFileName(FragmentStage, kShaderDir + "globe_paint.frag.qsb");
    }
    bool updateUniformData(RenderState& state, QSGMaterial*, QSGMaterial*) override
    {
        return putMatrixAndOpacity(state, state.uniformData());
    }
};

// Layout of the glow block (std140): matrix 0, opacity 64, radius 68, centre 72, glow 80.
class GlowShader : public QSGMaterialShader {
public:
    GlowShader()
    {
        setShaderFileName(VertexStage, kShaderDir + "globe_quad.vert.qsb");
        setShaderFileName(FragmentStage, kShaderDir + "globe_glow.frag.qsb");
    }
    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        QByteArray* buf = state.uniformData();
        putMatrixAndOpacity(state, buf);
        const auto* m = static_cast<GlowMaterial*>(newMaterial);
        putFloat(buf, 68, m->radius);
        putVec2(buf, 72, m->centre);
        putColour(buf, 80, m->glow);
        // The material's values are rewritten on each call, so the block is reported as changed
        // whatever the matrix and opacity did.
        return true;
    }
};

// Layout of the sphere block (std140): matrix 0, opacity 64, radius 68, centre 72,
// rotation 80, shadowOffset 96, nine colours from 112, 16 apart, landOpacity 256.
class SphereShader : public QSGMaterialShader {
public:
    SphereShader()
    {
        setShaderFileName(VertexStage, kShaderDir + "globe_quad.vert.qsb");
        setShaderFileName(FragmentStage, kShaderDir + "globe_sphere.frag.qsb");
    }
    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        QByteArray* buf = state.uniformData();
        putMatrixAndOpacity(state, buf);
        const auto& u = static_cast<SphereMaterial*>(newMaterial)->uniforms;
        putFloat(buf, 68, u.radius);
        putVec2(buf, 72, u.centre);
        putFloat(buf, 80, u.cosYaw);
        putFloat(buf, 84, u.sinYaw);
        putFloat(buf, 88, u.cosPitch);
        putFloat(buf, 92, u.sinPitch);
        putVec2(buf, 96, u.shadowOffset);
        // The sequence is that of the block. The offset before it ends at byte 104 and the colours
        // start on the next multiple of 16, 112; the ninth lies at 240 and ends where landOpacity
        // begins.
        const QColor* colours[] = {&u.glow,     &u.sphere0, &u.sphere1, &u.sphere2, &u.landShadow,
                                   &u.landFrom, &u.landTo,  &u.outline, &u.grid};
        for (int i = 0; i < 9; ++i) putColour(buf, 112 + 16 * i, *colours[i]);
        putFloat(buf, 256, u.landOpacity);
        return true;
    }
    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture,
                            QSGMaterial* newMaterial, QSGMaterial*) override
    {
        // The mask is the one texture of this shader and sits at binding 1.
        if (binding != 1)
            return;
        auto* m = static_cast<SphereMaterial*>(newMaterial);
        if (m->mask)
            m->mask->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = m->mask;
    }
};

}  // namespace

PaintMaterial::PaintMaterial()
{
    // Without this flag the renderer may treat the shapes as opaque and skip blending.
    setFlag(Blending);
}

QSGMaterialType* PaintMaterial::type() const
{
    // The address of this static is what identifies the type; its content does not matter.
    static QSGMaterialType t;
    return &t;
}

QSGMaterialShader* PaintMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new PaintShader;
}

GlowMaterial::GlowMaterial()
{
    setFlag(Blending);
}

QSGMaterialType* GlowMaterial::type() const
{
    static QSGMaterialType t;
    return &t;
}

QSGMaterialShader* GlowMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new GlowShader;
}

int GlowMaterial::compare(const QSGMaterial* other) const
{
    const auto* o = static_cast<const GlowMaterial*>(other);
    // Zero means the same state; otherwise the addresses give an order that stays consistent when
    // the two are swapped.
    return (radius == o->radius && centre == o->centre && glow == o->glow) ? 0 : this < o ? -1 : 1;
}

SphereMaterial::SphereMaterial()
{
    setFlag(Blending);
}

QSGMaterialType* SphereMaterial::type() const
{
    static QSGMaterialType t;
    return &t;
}

QSGMaterialShader* SphereMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new SphereShader;
}

int SphereMaterial::compare(const QSGMaterial* other) const
{
    const auto* o = static_cast<const SphereMaterial*>(other);
    // The mask is compared by pointer, so two textures with equal pictures still count as
    // different.
    return (uniforms == o->uniforms && mask == o->mask) ? 0 : this < o ? -1 : 1;
}

}  // namespace tovira
