// The GLSL ES 3.00 sources of the GL renderer's programs.

#pragma once

namespace fw::glsl {

/// The lit shader's vertex stage, without its "#version" line (the renderer prepends it and SPECULAR).
extern const char* const kLitVs;
/// The lit shader's pixel stage, without its "#version" line (the renderer prepends it and SPECULAR).
extern const char* const kLitFs;
/// The shadow pass's vertex stage: instanced positions into the sun's clip space.
extern const char* const kDepthVs;
/// The shadow pass's pixel stage (depth only, it writes no colour).
extern const char* const kDepthFs;
/// The sky's vertex stage: a screen-wide grid working out the gradient and the sun's glow.
extern const char* const kSkyVs;
/// The sky's pixel stage: adds the sun's disc when it is in view, and the clouds.
extern const char* const kSkyFs;
/// The upscale's vertex stage: one triangle over the whole window.
extern const char* const kUpscaleVs;
/// The upscale's pixel stage: the scaled scene, sharpened (or doubled at exactly half size).
extern const char* const kUpscaleFs;
/// The 2D layer's vertex stage: screen pixels to clip space.
extern const char* const k2dVs;
/// The 2D layer's pixel stage: flat colour, textured, or a distance-field glyph.
extern const char* const k2dFs;

}  // namespace fw::glsl
