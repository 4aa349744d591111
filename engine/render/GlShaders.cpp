// The GLSL ES 3.00 sources of the GL renderer's programs; GlRenderer.cpp compiles and links them.

#include "engine/render/GlShaders.h"

namespace fw::glsl {

// The lit shader, built in variants chosen per batch by defines: SPECULAR for shiny materials (which need the
// normal per pixel), TEXTURED for a batch with a picture, SURFACES for a mesh with marked surfaces while the
// maps' pictures are on, SHADOW4 for four shadow-map samples a pixel. The software driver runs every side of
// a branch, even one on a uniform, so what a batch does not use must not be in its program: each of those
// costs a quarter of the main pass when it is merely skipped. The hemisphere ambient and the sun's angle (signed, so a double-sided face's back is lit from
// the same numbers) are worked out per vertex; the fog and the fade toward the rim of the shadow map's sphere
// follow the distance, which is not linear across a face (a street is one long quad), so they are per pixel.
const char* const kLitVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uTexScale;
uniform float uNormalOffset;
uniform vec3 uSunDir;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uCamPos;
uniform float uSurfaceMetres;
out vec4 vColor;
out vec2 vUv;
out vec3 vShadow;
out vec4 vLight;
out vec3 vEye;
out vec3 vSurf;
#ifdef SPECULAR
out vec3 vNormal;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    mat3 m = mat3(model);
    // The cofactor matrix is the inverse transpose up to scale: right for non-uniform scale too.
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vec3 n = normalize(cof * aNormal * sign(dot(m[0], cof[0])));
#ifdef SPECULAR
    vNormal = n;
#endif
    vEye = world.xyz - uCamPos;
    vColor = aColor * iColor;
    vLight = vec4(mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5), dot(n, -uSunDir));
    vUv = aUv * uTexScale;
    // A map surface's picture (see kSurfaceMark): world metres over the face's main plane, and its layer.
    vec3 an = abs(n);
    vec2 sp = an.y > 0.7 ? world.xz : (an.x > an.z ? world.zy : world.xy);
    vSurf = vec3(sp / uSurfaceMetres, aUv.y < -500.0 ? aUv.x - 1.0 : -1.0);
    vec4 ls = uLightViewProj * vec4(world.xyz + n * uNormalOffset, 1.0);
    vShadow = ls.xyz / ls.w * 0.5 + 0.5;
    gl_Position = uViewProj * world;
}
)";

const char* const kLitFs = R"(
precision highp float;
precision highp sampler2DShadow;
in vec4 vColor;
in vec2 vUv;
in vec3 vShadow;
in vec4 vLight;
in vec3 vEye;
in vec3 vSurf;
#ifdef SPECULAR
in vec3 vNormal;
uniform float uSpecular;
#endif
#ifdef SURFACES
uniform highp sampler2DArray uSurfaces;
#endif
uniform vec2 uFog;
uniform vec4 uShadowSphere;  // centre relative to the camera, radius
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uFogColor;
uniform float uShadowOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uUnlit;
out vec4 oColor;
float Shadow() {
    vec3 c = vShadow;
    if (uShadowOn < 0.5 || c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
    // Fade out toward the rim of the covered sphere instead of ending in a hard line.
    float fade = clamp((length(vEye - uShadowSphere.xyz) / uShadowSphere.w - 0.75) * 4.0, 0.0, 1.0);
    if (fade >= 1.0) return 1.0;
#ifdef SHADOW4
    float t = uShadowTexel;
    float s = texture(uShadowMap, vec3(c.xy + vec2(-0.7, -0.3) * t, c.z));
    s += texture(uShadowMap, vec3(c.xy + vec2(0.3, -0.7) * t, c.z));
    s += texture(uShadowMap, vec3(c.xy + vec2(0.7, 0.3) * t, c.z));
    s += texture(uShadowMap, vec3(c.xy + vec2(-0.3, 0.7) * t, c.z));
    s *= 0.25;
#else
    float s = texture(uShadowMap, c);
#endif
    return mix(1.0 - uShadowStrength * (1.0 - s), 1.0, fade);
}
#ifdef SURFACES
// A sine's shape within 6 %, for a fraction of its cost in the software driver (a parabola per half wave).
float Wave(float x) {
    float u = fract(x * 0.15915494) * 2.0 - 1.0;
    return -4.0 * u * (1.0 - abs(u));
}
#endif
void main() {
#ifdef TEXTURED
    vec4 base = vColor * texture(uTex, vUv);
#else
    vec4 base = vColor;
#endif
    vec3 col = base.rgb;
    if (uUnlit < 0.5) {
        // A back face (double-sided surfaces only) faces the other way: the sun's angle flips and the
        // hemisphere ambient swaps ends.
        float ndl = max(gl_FrontFacing ? vLight.w : -vLight.w, 0.0);
        vec3 amb = gl_FrontFacing ? vLight.rgb : uAmbSky + uAmbGround - vLight.rgb;
        float sh = ndl > 0.0 ? Shadow() : 1.0;
        col = base.rgb * (amb + uSunColor * (ndl * sh));
#ifdef SPECULAR
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 v = normalize(-vEye);
        vec3 h = normalize(v - uSunDir);
        col += uSunColor * (uSpecular * pow(max(dot(n, h), 0.0), 40.0) * sh);
#endif
    }
    // The surface's picture over the lit colour (mid-grey keeps it), near surfaces only: it fades into the
    // plain colour from 60 m and is not read past 90 m. A vertex's layer number is interpolated across the
    // face: between two layers both are read and the border follows the pictures' own relief (the darker
    // grooves of one give way first), so it wanders instead of running along the triangles.
    float dist = length(vEye);
#ifdef SURFACES
    if (vSurf.z > -0.5 && dist < 90.0) {
        // One read a pixel: between two layers each pixel takes one of them, the nearer weighted by a
        // fine wavy pattern in world metres, so the border frays instead of running along the triangles.
        float l0 = floor(vSurf.z);
        float w = vSurf.z - l0;
        vec2 q = vSurf.xy * 2.7;
        float n = Wave(q.x + 1.7 * Wave(q.y * 1.3)) * Wave(q.y * 1.1 + 1.3 * Wave(q.x * 0.7));
        vec3 t = texture(uSurfaces, vec3(vSurf.xy, l0 + step(0.5 + 0.4 * n, w))).rgb;
        col *= mix(t * 2.0, vec3(1.0), clamp((dist - 60.0) / 30.0, 0.0, 1.0));
    }
#endif
    float f = uFog.y > uFog.x ? clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
    oColor = vec4(mix(col, uFogColor, f * f * (3.0 - 2.0 * f)), base.a);
}
)";

const char* const kDepthVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
)";

const char* const kDepthFs = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The sky: a screen-wide grid whose vertices work out the gradient from the horizon up (deepening overhead);
// the pixels add the sun's glow (a wide halo and a bright core) and disc when the sun is near the view, and
// the clouds.
const char* const kSkyVs = R"(#version 300 es
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform ivec2 uGrid;
out vec3 vColor;
out vec3 vDir;
void main() {
    int quad = gl_VertexID / 6;
    int k = gl_VertexID - quad * 6;
    ivec2 corner = (k == 0 || k == 3) ? ivec2(0, 0) : (k == 1 ? ivec2(1, 0) : ((k == 2 || k == 4) ? ivec2(1, 1) : ivec2(0, 1)));
    ivec2 cell = ivec2(quad % uGrid.x, quad / uGrid.x) + corner;
    vec2 p = vec2(cell) / vec2(uGrid) * 2.0 - 1.0;
    vec3 d = normalize(uForward + p.x * uRight + p.y * uUp);
    // A cell wholly below the sky's ground fade shows only the ground colour the frame was cleared to: it
    // collapses to nothing, so its pixels are not rasterised twice.
    vec2 c0 = vec2(ivec2(quad % uGrid.x, quad / uGrid.x)) / vec2(uGrid) * 2.0 - 1.0;
    vec2 c1 = c0 + 2.0 / vec2(uGrid);
    float top = max(max(normalize(uForward + c0.x * uRight + c0.y * uUp).y,
                        normalize(uForward + c1.x * uRight + c0.y * uUp).y),
                    max(normalize(uForward + c0.x * uRight + c1.y * uUp).y,
                        normalize(uForward + c1.x * uRight + c1.y * uUp).y));
    // Pale haze at the horizon, the map's top colour by 25 degrees up, deeper still overhead.
    vec3 zenith = uTop * vec3(0.78, 0.84, 0.95);
    vec3 col = d.y >= 0.0 ? mix(mix(uHorizon, uTop, smoothstep(0.0, 0.42, pow(d.y, 0.8))), zenith,
                                smoothstep(0.45, 1.0, d.y))
                          : mix(uHorizon, uGround, clamp(-d.y * 8.0, 0.0, 1.0));
    vColor = col;
    vDir = d;
    gl_Position = top < -0.13 ? vec4(0.0, 0.0, 1.0, 1.0) : vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFs = R"(#version 300 es
precision highp float;
in vec3 vColor;
in vec3 vDir;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uGlowOn;
uniform float uDiscOn;
uniform sampler2D uClouds;
uniform float uCloudsOn;
uniform vec2 uCloudShift;
out vec4 oColor;
void main() {
    vec3 col = vColor;
    vec3 d = normalize(vDir);
    float sun = max(dot(d, -uSunDir), 0.0);
    vec3 glow = vec3(0.0);
    if (uGlowOn > 0.5) {
        float s2 = sun * sun, s4 = s2 * s2, s8 = s4 * s4, s32 = s8 * s8 * s8 * s8;
        glow = uSunColor * (s8 * 0.16 + s32 * 0.3);
        if (uDiscOn > 0.5) glow += uSunColor * (pow(sun, 900.0) * 2.0);
    }
    if (uCloudsOn > 0.5 && d.y > 0.0) {
        // A layer of soft cloud overhead, thinning into the haze toward the horizon: grey where it is
        // thick, lit toward the sun.
        vec4 c = texture(uClouds, d.xz / (d.y + 0.15) * 0.3 + uCloudShift, 1.5);
        float a = c.a * smoothstep(0.02, 0.3, d.y);
        vec3 cloud = c.rgb * mix(vec3(1.0), vec3(0.80, 0.83, 0.9), c.a * c.a) + glow * 0.6;
        col = mix(col, cloud, a);
        glow *= 1.0 - a;
    }
    oColor = vec4(col + glow, 1.0);
}
)";

// The scaled-down 3D scene copied up to the window with one filtered read a pixel: the read point is pulled
// toward the nearest scene pixel's centre (a smoothstep across each scene pixel), so an edge stays as crisp
// as a scene pixel instead of being smeared over two, while the picture between edges stays smooth. At
// exactly half size the renderer copies each scene pixel to four instead (GlRenderer).
const char* const kUpscaleVs = R"(#version 300 es
uniform vec2 uSize;
out vec2 vPix;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
    // In scene pixels, a half pixel on: interpolated here so no pixel works it out.
    vPix = (p * 0.5 + 0.5) * uSize + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* const kUpscaleFs = R"(#version 300 es
precision highp float;
in vec2 vPix;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 oColor;
void main() {
    vec2 i = floor(vPix);
    vec2 f = vPix - i;
    f = f * f * (3.0 - 2.0 * f);
    oColor = texture(uScene, (i + f - 0.5) * uTexel);
}
)";

const char* const k2dVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Built once for each kind of quad (PLAIN, PICTURE or GLYPH defined; the renderer adds the version line):
// the software driver runs all of a shader for every pixel, so a panel that reads no picture must not be
// drawn by a program that does (the picture read and the glyph's edge cost three times the plain colour).
const char* const k2dFs = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
uniform float uEdge;
out vec4 oColor;
void main() {
#if defined(GLYPH)
    float a = texture(uTex, vUv).a;
    float w = max(fwidth(a) * 0.75, 1.0 / 255.0);
    oColor = vec4(vColor.rgb, vColor.a * smoothstep(uEdge - w, uEdge + w, a));
#elif defined(PICTURE)
    oColor = vColor * texture(uTex, vUv);
#else
    oColor = vColor;
#endif
}
)";

}  // namespace fw::glsl
