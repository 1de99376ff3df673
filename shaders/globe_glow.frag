#version 440
// The soft glow around the globe: three rings fading out past the rim.
layout(location = 0) in vec2 vPos;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float radius;
    vec2 centre;
    vec4 glowColor;   // straight alpha
};

void main()
{
    float r = length(vPos - centre) / radius;
    vec4 colour = vec4(0.0);
    for (int j = 0; j < 3; ++j) {
        float w = 1.26 + 0.08 * float(j);
        float a = (0.34 - 0.09 * float(j)) * clamp((w - r) / (w - 0.92), 0.0, 1.0);
        colour = vec4(glowColor.rgb * a, a) + colour * (1.0 - a);
    }
    fragColor = colour * qt_Opacity;
}
