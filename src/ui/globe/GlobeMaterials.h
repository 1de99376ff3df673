#pragma once

#include <QColor>
#include <QPointF>
#include <QSGMaterial>
#include <QSGTexture>

namespace tovira {

// The shapes of PaintCanvas: per-vertex colours, ellipse and gradient coordinates.
class PaintMaterial : public QSGMaterial {
public:
    PaintMaterial();
    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial*) const override { return 0; }
};

// The glow rings around the globe.
class GlowMaterial : public QSGMaterial {
public:
    GlowMaterial();
    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial* other) const override;

    float radius = 160;
    QPointF centre;
    QColor glow;
};

// The sphere with its land; the land comes from an equirectangular mask.
class SphereMaterial : public QSGMaterial {
public:
    SphereMaterial();
    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial* other) const override;

    struct Uniforms {
        float radius = 160;
        QPointF centre;
        float cosYaw = 1, sinYaw = 0, cosPitch = 1, sinPitch = 0;
        QPointF shadowOffset;
        QColor glow, sphere0, sphere1, sphere2, landShadow, landFrom, landTo, outline, grid;
        float landOpacity = 0;
        bool operator==(const Uniforms&) const = default;
    } uniforms;
    QSGTexture* mask = nullptr;  // owned by the node; a blank one until the land is there
};

}  // namespace tovira
