// The renderer's built-in shaders (GLSL ES 3.00, so they run on OpenGL ES 3.0 and WebGL 2), looked up
// by name. A material names its shader; each shader brings the blending, depth use and render queue
// that its materials get unless they set their own.
//
//   "Unlit/Color"    flat colour: _Color * vertex colour * instance tint, alpha scaled by _Alpha
//   "Unlit/Texture"  _Texture * _Color * tints, alpha scaled by _Alpha; brightness by _LightForce
//   "Unlit/Additive" like Unlit/Texture with additive blending (glows, nebula pictures)
//   "Lit/Diffuse"    _Texture * _Color lit by the scene's directional light (a sphere shows a phase);
//                    _LightForce scales the light, _Ambient the unlit side
//   "Sprite/Glow"    a camera-facing quad of a point source: a core and a halo; the instance's scale
//                    is the sprite's size in world units, the tint's colour its colour and the tint's
//                    alpha (times _Alpha) its brightness, above 1 overexposed; additive
//   "Sky/Gradient"   a sphere around the camera seen from inside: _Color overhead, _Horizon at the
//                    horizon, _Glow around _SunDir; additive, drawn first (queue 1000)
//   "Line"           camera-facing ribbons of line strips (width in world units)
//   "Line/Soft"      like Line with a gaussian profile across the ribbon (a thin core, a soft edge)
//   "Overlay"        screen-space images and text of the 2D overlay (pixel positions)
//
// Every shader reads the vertex and instance attributes of RenderDevice.h and the uniforms
// u_View, u_Proj, u_ViewProj (set by the render pass per camera).
#pragma once

#include <string_view>

#include "engine/render/RenderDevice.h"

namespace engine {

enum class ShaderKind : std::uint8_t { Mesh, Billboard, Line, Overlay };

struct ShaderInfo {
    std::string_view name;
    std::string_view vertexSource;
    std::string_view fragmentSource;
    ShaderKind kind = ShaderKind::Mesh;
    BlendMode blend = BlendMode::Opaque;
    int renderQueue = 2000;
    bool depthWrite = true;
    bool lit = false;
};

// The built-in shader of that name, or null.
const ShaderInfo* FindShader(std::string_view name);
// Every built-in shader (for compiling them all up front).
std::span<const ShaderInfo> BuiltinShaders();

}  // namespace engine
