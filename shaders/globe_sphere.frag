#version 440
// The globe: shaded sphere, graticule, land with shadow and outline, the
// light-and-shadow overlay and the rim. Land comes from an equirectangular mask;
// every pixel of the disc is turned back into its point on the sphere.
layout(location = 0) in vec2 vPos;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float radius;
    vec2 centre;
    vec4 rotation;      // cos yaw, sin yaw, cos pitch, sin pitch
    vec2 shadowOffset;
    vec4 glowColor;     // straight alpha
    vec4 sphere0;
    vec4 sphere1;
    vec4 sphere2;
    vec4 landShadow;
    vec4 landFrom;
    vec4 landTo;
    vec4 outline;       // straight alpha, opacity included
    vec4 grid;          // straight alpha, opacity included
    float landOpacity;  // the land fades in once its mask is there
};

layout(binding = 1) uniform sampler2D landMask;

const float PI = 3.14159265358979;

vec4 over(vec4 dst, vec4 srcStraight, float coverage)
{
    float a = srcStraight.a * coverage;
    return vec4(srcStraight.rgb * a, a) + dst * (1.0 - a);
}

float lineCoverage(float distancePx, float width)
{
    return clamp(width * 0.5 + 0.5 - distancePx, 0.0, 1.0) * min(width, 1.0);
}

// The point of the sphere under a unit-disc position; positions outside the
// disc are pinned to the rim.
vec3 unproject(vec2 s)
{
    float r2 = dot(s, s);
    if (r2 > 1.0) {
        s /= sqrt(r2);
        r2 = 1.0;
    }
    float depth = sqrt(max(0.0, 1.0 - r2));
    float a = -s.y;
    float u = depth * rotation.z - a * rotation.w;
    float z = depth * rotation.w + a * rotation.z;
    return vec3(u * rotation.x - s.x * rotation.y, u * rotation.y + s.x * rotation.x, z);
}

vec2 maskCoord(vec3 v)
{
    float lon = atan(v.y, v.x);
    float lat = asin(clamp(v.z, -1.0, 1.0));
    return vec2(lon / (2.0 * PI) + 0.5, 0.5 - lat / PI);
}

// The mask holds the distance to the coast (0.5 on it), so (m - 0.5) / fw is
// near enough the distance in pixels.
float landCoverage(float m, float fw)
{
    return clamp((m - 0.5) / max(fw, 1e-4) + 0.5, 0.0, 1.0);
}

// Straight-alpha colour of a radial gradient with three stops.
vec4 gradient3(float t, vec4 c0, float s0, vec4 c1, float s1, vec4 c2, float s2)
{
    if (t <= s1)
        return mix(c0, c1, clamp((t - s0) / (s1 - s0), 0.0, 1.0));
    return mix(c1, c2, clamp((t - s1) / (s2 - s1), 0.0, 1.0));
}

void main()
{
    vec2 d = (vPos - centre) / radius;
    float r = length(d);
    float disc = clamp((1.0 - r) * radius + 0.5, 0.0, 1.0);

    vec2 highlight = centre - vec2(0.38, 0.42) * radius;
    float ts = length(vPos - highlight) / (1.35 * radius);
    vec4 sphere = vec4(gradient3(ts, sphere0, 0.0, sphere1, 0.45, sphere2, 1.0).rgb, 1.0);

    // Everything below is computed for every pixel of the quad: derivatives
    // need their neighbours, also across the rim.
    vec3 v = unproject(d);

    // Graticule: meridians every 20 degrees up to 84 degrees of latitude,
    // parallels every 20 degrees from -60 to 80.
    vec3 dvx = dFdx(v);
    vec3 dvy = dFdy(v);
    float xy2 = max(v.x * v.x + v.y * v.y, 1e-6);
    float lonStep = (abs(v.x * dvx.y - v.y * dvx.x) + abs(v.x * dvy.y - v.y * dvy.x)) / xy2;
    float latStep = (abs(dvx.z) + abs(dvy.z)) / sqrt(xy2);
    float lon = degrees(atan(v.y, v.x));
    float lat = degrees(asin(clamp(v.z, -1.0, 1.0)));
    float toMeridian = abs(fract(lon / 20.0 + 0.5) - 0.5) * 20.0;
    float meridian = abs(lat) <= 84.0
        ? lineCoverage(toMeridian / max(degrees(lonStep), 1e-4), 0.7) : 0.0;
    float toParallel = abs(fract(lat / 20.0 + 0.5) - 0.5) * 20.0;
    float parallel = lat > -70.0 ? lineCoverage(toParallel / max(degrees(latStep), 1e-4), 0.7) : 0.0;
    sphere = over(sphere, grid, max(meridian, parallel));

    // Land shadow: the land shifted down and to the right.
    vec3 vs = unproject((vPos - shadowOffset - centre) / radius);
    float ms = texture(landMask, maskCoord(vs)).r;
    float mland = texture(landMask, maskCoord(v)).r;
    float fw = fwidth(mland);
    sphere = over(sphere, landShadow, landCoverage(ms, fw) * landOpacity);

    // Land with a diagonal gradient, then its outline.
    vec2 from = centre - vec2(radius);
    float tl = clamp(dot(vPos - from, vec2(1.0)) / (4.0 * radius), 0.0, 1.0);
    sphere = over(sphere, mix(landFrom, landTo, tl), landCoverage(mland, fw) * landOpacity);
    float edge = abs(mland - 0.5) / max(fw, 1e-4);
    sphere = over(sphere, outline, lineCoverage(edge, 0.6) * landOpacity);

    // Light from the upper left, darkness towards the lower right.
    vec2 light = centre - vec2(0.45, 0.5) * radius;
    float tsh = length(vPos - light) / (1.55 * radius);
    vec4 shade = gradient3(tsh, vec4(1.0, 1.0, 1.0, 0.16), 0.0, vec4(0.0), 0.32,
                           vec4(0.0, 0.0, 0.0, 0.6), 0.72);
    sphere = over(sphere, shade, 1.0);

    vec4 colour = sphere * disc;
    colour = over(colour, vec4(glowColor.rgb, 0.6), lineCoverage(abs(r - 1.0) * radius, 1.2));
    fragColor = colour * qt_Opacity;
}
