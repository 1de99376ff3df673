#version 440
// Shapes of the overlay and the stars: premultiplied colours, an ellipse
// coordinate for round shapes and a gradient coordinate for radial fills.
layout(location = 0) in vec4 qt_VertexPosition;
layout(location = 1) in vec4 colourIn;
layout(location = 2) in vec4 colour2In;
layout(location = 3) in vec2 shapeIn;
layout(location = 4) in vec2 gradientIn;
layout(location = 0) out vec4 colour;
layout(location = 1) out vec4 colour2;
layout(location = 2) out vec2 shape;
layout(location = 3) out vec2 gradient;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};

out gl_PerVertex { vec4 gl_Position; };

void main()
{
    colour = colourIn;
    colour2 = colour2In;
    shape = shapeIn;
    gradient = gradientIn;
    gl_Position = qt_Matrix * qt_VertexPosition;
}
