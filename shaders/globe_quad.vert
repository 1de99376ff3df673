#version 440
// A quad in item pixels; the fragment stage works in item pixels too.
layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 0) out vec2 vPos;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    vPos = qt_VertexPosition.xy;
    gl_Position = qt_Matrix * qt_VertexPosition;
}
