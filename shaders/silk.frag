#version 440

// Slow folds of dark silk with a faint blue sheen, in the window's palette.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float width;   // painted area, pixels
    float height;
    float time;    // seconds
};

void main()
{
    float side = max(max(width, height), 1.0);
    vec2 p = qt_TexCoord0 * vec2(width, height) / side * 2.6;
    float t = time * 0.18;

    // Domain warping: each pass folds the plane along the previous one.
    vec2 q = p;
    for (int i = 1; i < 5; ++i) {
        float k = float(i);
        q += vec2(0.55 / k * sin(k * q.y + t + 0.7 * k) + 0.35,
                  0.45 / k * sin(k * q.x + 1.3 * t + 0.4 * k) - 0.25);
    }
    float fold = 0.5 + 0.5 * sin(q.x + q.y);
    float ridge = pow(fold, 7.0);

    vec3 deep = vec3(0.043, 0.063, 0.125);  // 0B1020
    vec3 navy = vec3(0.055, 0.086, 0.188);  // 0E1630
    vec3 teal = vec3(0.043, 0.102, 0.165);  // 0B1A2A
    vec3 sheen = vec3(0.16, 0.33, 0.62);

    vec3 colour = mix(deep, navy, fold);
    colour = mix(colour, teal, smoothstep(0.2, 1.0, qt_TexCoord0.x * qt_TexCoord0.y + 0.2 * sin(t)));
    colour += sheen * ridge * 0.22;
    fragColor = vec4(colour, 1.0) * qt_Opacity;
}
