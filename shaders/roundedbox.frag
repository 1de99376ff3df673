#version 440
// A box with its own radius per corner, a fill of up to four gradient stops at
// any angle, a border drawn inside its edge and a soft shadow, all from one
// signed distance so the edges stay smooth at every size.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 effectSize;     // the effect's size, the box with room for the shadow
    vec4 boxRect;        // x, y, width, height of the box inside the effect
    vec4 radii;          // top left, top right, bottom right, bottom left
    vec4 color0;
    vec4 color1;
    vec4 color2;
    vec4 color3;
    vec4 stopPositions;
    float stopCount;     // 1 for a solid fill
    vec2 gradientDirection;
    float borderWidth;
    vec4 borderColor;
    vec4 shadowColor;
    vec2 shadowOffset;
    float shadowBlur;
};

float boxDistance(vec2 p, vec2 halfSize, vec4 r)
{
    float radius = p.x < 0.0 ? (p.y < 0.0 ? r.x : r.w) : (p.y < 0.0 ? r.y : r.z);
    radius = min(radius, min(halfSize.x, halfSize.y));
    vec2 q = abs(p) - halfSize + radius;
    return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - radius;
}

vec4 premultiplied(vec4 c)
{
    return vec4(c.rgb * c.a, c.a);
}

vec4 fillAt(float t)
{
    if (stopCount < 1.5)
        return color0;
    vec4 c = color0;
    c = mix(c, color1, clamp((t - stopPositions.x) / max(stopPositions.y - stopPositions.x, 1e-4), 0.0, 1.0));
    if (stopCount > 2.5)
        c = mix(c, color2, clamp((t - stopPositions.y) / max(stopPositions.z - stopPositions.y, 1e-4), 0.0, 1.0));
    if (stopCount > 3.5)
        c = mix(c, color3, clamp((t - stopPositions.z) / max(stopPositions.w - stopPositions.z, 1e-4), 0.0, 1.0));
    return c;
}

float coverage(float d)
{
    float w = max(fwidth(d), 1e-3);
    return clamp(0.5 - d / w, 0.0, 1.0);
}

void main()
{
    vec2 p = qt_TexCoord0 * effectSize;
    vec2 halfSize = boxRect.zw * 0.5;
    vec2 centre = boxRect.xy + halfSize;
    vec2 local = p - centre;

    float d = boxDistance(local, halfSize, radii);
    float inside = coverage(d);

    // Gradient position: 0 at the box's first corner along the direction, 1 at the opposite one.
    float extent = abs(gradientDirection.x) * halfSize.x + abs(gradientDirection.y) * halfSize.y;
    float t = clamp(dot(local, gradientDirection) / max(extent, 1e-4) * 0.5 + 0.5, 0.0, 1.0);
    vec4 fill = premultiplied(fillAt(t)) * inside;

    if (borderWidth > 0.0) {
        float ring = inside - coverage(d + borderWidth);
        vec4 border = premultiplied(borderColor) * ring;
        fill = border + fill * (1.0 - border.a);
    }

    vec4 result = fill;
    if (shadowColor.a > 0.0) {
        float ds = boxDistance(local - shadowOffset, halfSize, radii);
        float blur = max(shadowBlur, 0.5);
        float s = 1.0 - smoothstep(-blur, blur, ds);
        result = fill + premultiplied(shadowColor) * s * (1.0 - fill.a);
    }
    fragColor = result * qt_Opacity;
}
