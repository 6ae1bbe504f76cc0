#include "engine/render/Shaders.h"

#include <array>

namespace engine {
namespace {

// The attribute locations and per-camera uniforms every shader shares (see RenderDevice.h).
#define QV_VERTEX_PRELUDE                                                   \
    "#version 300 es\n"                                                     \
    "precision highp float;\n"                                              \
    "layout(location = 0) in vec3 a_Position;\n"                            \
    "layout(location = 1) in vec3 a_Normal;\n"                              \
    "layout(location = 2) in vec2 a_Uv;\n"                                  \
    "layout(location = 3) in vec4 a_Color;\n"                               \
    "layout(location = 4) in vec4 a_Row0;\n"                                \
    "layout(location = 5) in vec4 a_Row1;\n"                                \
    "layout(location = 6) in vec4 a_Row2;\n"                                \
    "layout(location = 7) in vec4 a_Tint;\n"                                \
    "uniform mat4 u_View;\n"                                                \
    "uniform mat4 u_Proj;\n"                                                \
    "uniform mat4 u_ViewProj;\n"                                            \
    "uniform mat4 u_Parent;\n"                                              \
    "mat4 ModelMatrix() {\n"                                                \
    "    return u_Parent * transpose(mat4(a_Row0, a_Row1, a_Row2, vec4(0, 0, 0, 1)));\n" \
    "}\n"

#define QV_FRAGMENT_PRELUDE        \
    "#version 300 es\n"            \
    "precision mediump float;\n"   \
    "out vec4 o_Color;\n"          \
    "uniform vec4 _Color;\n"       \
    "uniform float _Alpha;\n"      \
    "uniform float _LightForce;\n" \
    "uniform sampler2D _Texture;\n"

constexpr std::string_view kMeshVertex = QV_VERTEX_PRELUDE
    "out vec2 v_Uv;\n"
    "out vec4 v_Color;\n"
    "out vec3 v_Normal;\n"
    "void main() {\n"
    "    mat4 model = ModelMatrix();\n"
    "    v_Uv = a_Uv;\n"
    "    v_Color = a_Color * a_Tint;\n"
    "    v_Normal = mat3(model) * a_Normal;\n"
    "    gl_Position = u_ViewProj * (model * vec4(a_Position, 1.0));\n"
    "}\n";

constexpr std::string_view kUnlitColorFragment = QV_FRAGMENT_PRELUDE
    "in vec2 v_Uv;\n"
    "in vec4 v_Color;\n"
    "in vec3 v_Normal;\n"
    "void main() {\n"
    "    vec4 c = v_Color * _Color;\n"
    "    o_Color = vec4(c.rgb * _LightForce, c.a * _Alpha);\n"
    "}\n";

constexpr std::string_view kUnlitTextureFragment = QV_FRAGMENT_PRELUDE
    "in vec2 v_Uv;\n"
    "in vec4 v_Color;\n"
    "in vec3 v_Normal;\n"
    "void main() {\n"
    "    vec4 c = texture(_Texture, v_Uv) * v_Color * _Color;\n"
    "    o_Color = vec4(c.rgb * _LightForce, c.a * _Alpha);\n"
    "}\n";

// Lambert shading by one directional light; the terminator is softened a little so a lit sphere
// shows its phase the way the eye sees a moon, not as a hard cut.
constexpr std::string_view kLitFragment = QV_FRAGMENT_PRELUDE
    "uniform vec4 u_LightDir;\n"    // the direction the light travels, world frame
    "uniform vec4 u_LightColor;\n"  // rgb: colour * intensity (zero without a light)
    "uniform float _Ambient;\n"
    "in vec2 v_Uv;\n"
    "in vec4 v_Color;\n"
    "in vec3 v_Normal;\n"
    "void main() {\n"
    "    vec3 n = normalize(v_Normal);\n"
    "    float lambert = dot(n, -normalize(u_LightDir.xyz));\n"
    "    float lit = smoothstep(-0.05, 0.25, lambert) * max(lambert, 0.0) * 0.5 + max(lambert, 0.0) * 0.5;\n"
    "    vec4 c = texture(_Texture, v_Uv) * v_Color * _Color;\n"
    "    vec3 light = vec3(_Ambient) + u_LightColor.rgb * lit * _LightForce;\n"
    "    o_Color = vec4(c.rgb * light, c.a * _Alpha);\n"
    "}\n";

// A quad turned to face the camera: the instance's position (in the u_Parent frame) is the sprite's
// centre and the length of its x axis, carried into the world, the sprite's width in world units.
constexpr std::string_view kGlowVertex = QV_VERTEX_PRELUDE
    "out vec2 v_Uv;\n"
    "out vec4 v_Color;\n"
    "void main() {\n"
    "    vec4 centre = u_View * (u_Parent * vec4(a_Row0.w, a_Row1.w, a_Row2.w, 1.0));\n"
    "    float size = length(mat3(u_Parent) * vec3(a_Row0.x, a_Row1.x, a_Row2.x));\n"
    "    v_Uv = a_Uv * 2.0 - 1.0;\n"
    "    v_Color = a_Color * a_Tint;\n"
    "    gl_Position = u_Proj * (centre + vec4(a_Position.xy * size, 0.0, 0.0));\n"
    "}\n";

// A point source: the instance tint's alpha times _Color's and _Alpha is its brightness b (may
// exceed 1). Intensity b * (a gaussian core + a halo growing with b); where it passes 1 the core is
// overexposed and bleaches to white, so brighter sources are wider, as on a photograph. Fragments
// too faint to change an 8-bit pixel are dropped.
constexpr std::string_view kGlowFragment = QV_FRAGMENT_PRELUDE
    "in vec2 v_Uv;\n"
    "in vec4 v_Color;\n"
    "void main() {\n"
    "    float d = length(v_Uv);\n"
    "    if (d >= 1.0) discard;\n"
    "    vec4 c = v_Color * _Color;\n"
    "    float b = c.a * _Alpha;\n"
    "    float core = exp(-d * d * 12.0);\n"
    "    float halo = (1.0 - d) * (1.0 - d) * 0.1 * min(b, 6.0);\n"
    "    float a = min(b * core + halo, 1.0);\n"
    "    if (a < 0.002) discard;\n"
    "    float bleach = max(clamp(b * core - 1.0, 0.0, 1.0), core * 0.3);\n"
    "    vec3 rgb = mix(c.rgb, vec3(1.0), bleach) * _LightForce;\n"
    "    o_Color = vec4(rgb, a);\n"
    "}\n";

// Line strips: position is the point, normal the strip's tangent there, uv.x the side (-1 or +1)
// and uv.y the width in world units. The ribbon is widened across the view ray, so it faces the
// camera wherever the strip runs. v_Side is the side, for the soft profile.
constexpr std::string_view kLineVertex = QV_VERTEX_PRELUDE
    "out vec4 v_Color;\n"
    "out float v_Side;\n"
    "void main() {\n"
    "    mat4 model = ModelMatrix();\n"
    "    vec4 p = u_View * (model * vec4(a_Position, 1.0));\n"
    "    vec3 t = (u_View * (model * vec4(a_Normal, 0.0))).xyz;\n"
    "    vec3 across = cross(t, p.xyz);\n"
    "    if (dot(across, across) < 1e-12) across = vec3(-t.y, t.x, 0.0);\n"
    "    if (dot(across, across) < 1e-12) across = vec3(1.0, 0.0, 0.0);\n"
    "    p.xyz += normalize(across) * (a_Uv.x * a_Uv.y * 0.5);\n"
    "    v_Color = a_Color * a_Tint;\n"
    "    v_Side = a_Uv.x;\n"
    "    gl_Position = u_Proj * p;\n"
    "}\n";

constexpr std::string_view kLineFragment = QV_FRAGMENT_PRELUDE
    "in vec4 v_Color;\n"
    "void main() {\n"
    "    vec4 c = v_Color * _Color;\n"
    "    o_Color = vec4(c.rgb * _LightForce, c.a * _Alpha);\n"
    "}\n";

// Line strips with a soft profile across: the ribbon's side (-1 .. +1) fades as a gaussian, so a
// wide ribbon reads as a thin bright core (a fifth of its width above half the peak) in a soft glow.
constexpr std::string_view kSoftLineFragment = QV_FRAGMENT_PRELUDE
    "in vec4 v_Color;\n"
    "in float v_Side;\n"
    "void main() {\n"
    "    vec4 c = v_Color * _Color;\n"
    "    float profile = exp(-v_Side * v_Side * 20.0);\n"
    "    o_Color = vec4(c.rgb * _LightForce, c.a * _Alpha * profile);\n"
    "}\n";

// A sky seen from inside a sphere around the camera: _Color overhead, _Horizon at the horizon (and,
// darker, below it), and _Glow around the direction _SunDir.xyz, brightest next to it.
constexpr std::string_view kGradientVertex = QV_VERTEX_PRELUDE
    "out vec3 v_Dir;\n"
    "void main() {\n"
    "    vec4 p = ModelMatrix() * vec4(a_Position, 1.0);\n"
    "    v_Dir = normalize(p.xyz);\n"  // here: the fragment stage's precision may not hold |p|^2
    "    gl_Position = u_ViewProj * p;\n"
    "}\n";

constexpr std::string_view kGradientFragment = QV_FRAGMENT_PRELUDE
    "in vec3 v_Dir;\n"
    "uniform vec4 _Horizon;\n"
    "uniform vec4 _Glow;\n"
    "uniform vec4 _SunDir;\n"
    "void main() {\n"
    "    vec3 d = normalize(v_Dir);\n"
    "    float up = clamp(d.y, 0.0, 1.0);\n"
    "    vec3 sky = d.y >= 0.0 ? mix(_Horizon.rgb, _Color.rgb, 1.0 - exp(-up * 5.0)) : _Horizon.rgb * 0.6;\n"
    "    float s = max(dot(d, normalize(_SunDir.xyz + vec3(0.0, 1e-6, 0.0))), 0.0);\n"
    "    float low = d.y >= 0.0 ? (1.0 - up) * (1.0 - up) : 0.25;\n"
    "    sky += _Glow.rgb * (pow(s, 4.0) * 0.6 * low + pow(s, 96.0) * 0.8);\n"
    "    o_Color = vec4(sky * _LightForce, _Alpha);\n"
    "}\n";

// The 2D overlay: positions in pixels, u_Proj maps the screen.
constexpr std::string_view kOverlayVertex = QV_VERTEX_PRELUDE
    "out vec2 v_Uv;\n"
    "out vec4 v_Color;\n"
    "void main() {\n"
    "    v_Uv = a_Uv;\n"
    "    v_Color = a_Color * a_Tint;\n"
    "    gl_Position = u_Proj * vec4(a_Position.xy, 0.0, 1.0);\n"
    "}\n";

constexpr std::string_view kOverlayFragment = QV_FRAGMENT_PRELUDE
    "in vec2 v_Uv;\n"
    "in vec4 v_Color;\n"
    "void main() {\n"
    "    o_Color = texture(_Texture, v_Uv) * v_Color;\n"
    "}\n";

#undef QV_VERTEX_PRELUDE
#undef QV_FRAGMENT_PRELUDE

const std::array<ShaderInfo, 9> kShaders = {{
    {"Unlit/Color", kMeshVertex, kUnlitColorFragment, ShaderKind::Mesh, BlendMode::Opaque, 2000, true, false},
    {"Unlit/Texture", kMeshVertex, kUnlitTextureFragment, ShaderKind::Mesh, BlendMode::Opaque, 2000, true, false},
    {"Unlit/Additive", kMeshVertex, kUnlitTextureFragment, ShaderKind::Mesh, BlendMode::Additive, 3000, false,
     false},
    {"Lit/Diffuse", kMeshVertex, kLitFragment, ShaderKind::Mesh, BlendMode::Opaque, 2000, true, true},
    {"Sprite/Glow", kGlowVertex, kGlowFragment, ShaderKind::Billboard, BlendMode::Additive, 3000, false, false},
    {"Line/Soft", kLineVertex, kSoftLineFragment, ShaderKind::Line, BlendMode::Alpha, 3000, false, false},
    {"Sky/Gradient", kGradientVertex, kGradientFragment, ShaderKind::Mesh, BlendMode::Additive, 1000, false, false},
    {"Line", kLineVertex, kLineFragment, ShaderKind::Line, BlendMode::Alpha, 3000, false, false},
    {"Overlay", kOverlayVertex, kOverlayFragment, ShaderKind::Overlay, BlendMode::Alpha, 4000, false, false},
}};

}  // namespace

const ShaderInfo* FindShader(std::string_view name) {
    for (const ShaderInfo& s : kShaders) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

std::span<const ShaderInfo> BuiltinShaders() { return kShaders; }

}  // namespace engine
