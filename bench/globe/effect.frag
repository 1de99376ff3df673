#version 440
// The yardstick: one full-window effect that changes every frame.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float time;
};

void main()
{
    vec2 uv = qt_TexCoord0;
    float wave = 0.5 + 0.5 * sin(uv.x * 12.0 + time * 3.0) * cos(uv.y * 9.0 - time * 2.0);
    fragColor = vec4(0.05 + 0.1 * wave, 0.08 + 0.2 * uv.y, 0.15 + 0.3 * wave, 1.0) * qt_Opacity;
}
