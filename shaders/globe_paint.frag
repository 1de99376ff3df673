#version 440
layout(location = 0) in vec4 colour;
layout(location = 1) in vec4 colour2;
layout(location = 2) in vec2 shape;
layout(location = 3) in vec2 gradient;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

void main()
{
    // Inside an ellipse while the shape coordinate is within the unit circle,
    // with a pixel-wide soft edge; (0, 0) everywhere means no ellipse.
    float s = length(shape);
    float fw = fwidth(s);
    float inside = fw > 0.0 ? clamp((1.0 - s) / fw + 0.5, 0.0, 1.0) : 1.0;
    float t = clamp(length(gradient), 0.0, 1.0);
    fragColor = mix(colour, colour2, t) * inside * qt_Opacity;
}
