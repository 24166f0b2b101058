/*
 * Turns a set of variant flags into a linked GLSL ES program. The two sources below hold the code
 * for all variants, and #define lines put in front of them choose the parts that get compiled.
 * ShaderLibrary::get maps the flags to a slot, builds the slot on first use and returns the same
 * program afterwards. Building needs a current GL context and leaves no program bound, so bind the
 * result after get returns.
 */
#include "engine/render/shader_library.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/view.h"
#include "platform/assert.h"

namespace salon::engine {
namespace {

// The layout locations repeat the numbers in namespace attribute, so change both together;
// a_instance, a mat4, fills slots 6 to 9. Skin weights are divided by their sum, and a vertex
// whose weights sum to almost nothing keeps its bind position. A billboard takes only the position
// and the first column's length from its placement: rotation is dropped, and a scale of 2 doubles
// its size. A zero-length normal counts as facing the light.
constexpr const char* kVertexSource = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 6) in mat4 a_instance;  // identity unless the draw is instanced
#ifdef SKINNED
layout(location = 4) in uvec4 a_bones;
layout(location = 5) in vec4 a_weights;
uniform mat4 u_bones[MAX_BONES];
#endif
uniform mat4 u_model;
uniform mat4 u_view_projection;
uniform mat3 u_normal_matrix;
#ifdef BILLBOARD
uniform mat3 u_camera_axes;  // the camera's right, up and backward, in world space
#endif
#ifdef LIT
uniform vec3 u_to_light;
// The half-Lambert term of the front side, 0..1; the back side's is one minus it.
out float v_term;
#endif
#ifdef TEXTURED
out vec2 v_uv;
#endif
out vec4 v_color;

void main() {
  vec4 position = vec4(a_position, 1.0);
  vec3 normal = a_normal;
#ifdef SKINNED
  float total = dot(a_weights, vec4(1.0));
  if (total > 1e-6) {
    uvec4 b = min(a_bones, uvec4(MAX_BONES - 1));
    mat4 skin = (u_bones[b.x] * a_weights.x + u_bones[b.y] * a_weights.y +
                 u_bones[b.z] * a_weights.z + u_bones[b.w] * a_weights.w) * (1.0 / total);
    position = skin * position;
    normal = mat3(skin) * normal;
  }
#endif
#ifdef BILLBOARD
  mat4 placed = u_model * a_instance;
  float size = length(placed[0].xyz);
  gl_Position = u_view_projection * vec4(placed[3].xyz + u_camera_axes * (position.xyz * size), 1.0);
#else
  position = a_instance * position;
  gl_Position = u_view_projection * (u_model * position);
#endif
#ifdef LIT
  // Per vertex: a software GPU pays for every pixel's lighting, and the ramp's edge comes
  // out the same on the flat faces the salon is made of.
#ifdef BILLBOARD
  vec3 n = u_camera_axes * normal;
#else
  vec3 n = u_normal_matrix * (mat3(a_instance) * normal);
#endif
  float len = length(n);
  n = len > 1e-6 ? n / len : u_to_light;
  v_term = dot(n, u_to_light) * 0.5 + 0.5;
#endif
#ifdef TEXTURED
  v_uv = a_uv;
#endif
  v_color = a_color;
}
)";

// With a threshold of 0.5 and a half width of 0.1, a term of 0.4 gets the ambient tint, 0.6 the
// light colour and 0.5 an even mix. The half width must stay above 0, since smoothstep is
// undefined when its edges meet. The cutoff tests the alpha left after the colours and texture are
// multiplied.
constexpr const char* kFragmentSource = R"(
#ifdef LIT
in float v_term;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
#endif
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_texture;
#endif
in vec4 v_color;
uniform vec4 u_color;
uniform vec4 u_ramp;  // threshold, soft edge half width, alpha cutoff, 1 when opaque
out vec4 o_color;

void main() {
  vec4 base = u_color * v_color;
#ifdef TEXTURED
  base *= texture(u_texture, v_uv);
#endif
#ifdef CUTOFF
  // Only where a material asks for it: a shader that may discard loses the early depth test.
  if (base.a < u_ramp.z) discard;
#endif
  vec3 rgb = base.rgb;
#ifdef LIT
  // A two-tone step of the half-Lambert term with a soft edge.
  float term = gl_FrontFacing ? v_term : 1.0 - v_term;
  float lit = smoothstep(u_ramp.x - u_ramp.y, u_ramp.x + u_ramp.y, term);
  rgb *= mix(u_ambient, u_light_color, lit);
#endif
  // Opaque kinds write alpha 1, so nothing drawn solid leaves a see-through photo.
  o_color = vec4(rgb, u_ramp.w > 0.5 ? 1.0 : base.a);
}
)";

GlShader compile(GLenum type, const std::string& source) {
  GlShader shader(glCreateShader(type));
  const char* text = source.c_str();
  glShaderSource(shader.get(), 1, &text, nullptr);
  glCompileShader(shader.get());
  GLint ok = GL_FALSE;
  glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::vector<char> log(4096);
    glGetShaderInfoLog(shader.get(), static_cast<GLsizei>(log.size()), nullptr, log.data());
    std::fprintf(stderr, "%s\n", log.data());
    SALON_ASSERT(false, "a built-in shader failed to compile; fix its source (log above)");
  }
  return shader;
}

ShaderProgram build(const ShaderVariant& v) {
  const bool lit = v.lit, skinned = v.skinned;
  // GLSL ES wants #version first, so the header precedes the source. Both stages share it, which
  // keeps their v_term and v_uv declarations matched.
  std::string header = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  if (lit) header += "#define LIT 1\n";
  if (v.textured) header += "#define TEXTURED 1\n";
  if (v.cutoff) header += "#define CUTOFF 1\n";
  if (v.billboard) header += "#define BILLBOARD 1\n";
  if (skinned) header += "#define SKINNED 1\n#define MAX_BONES " + std::to_string(kMaxBones) + "\n";
  const GlShader vertex = compile(GL_VERTEX_SHADER, header + kVertexSource);
  const GlShader fragment = compile(GL_FRAGMENT_SHADER, header + kFragmentSource);

  ShaderProgram p;
  p.program = GlProgram(glCreateProgram());
  glAttachShader(p.program.get(), vertex.get());
  glAttachShader(p.program.get(), fragment.get());
  glLinkProgram(p.program.get());
  GLint ok = GL_FALSE;
  glGetProgramiv(p.program.get(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    std::vector<char> log(4096);
    glGetProgramInfoLog(p.program.get(), static_cast<GLsizei>(log.size()), nullptr, log.data());
    std::fprintf(stderr, "%s\n", log.data());
    SALON_ASSERT(false, "a built-in shader program failed to link; fix its source (log above)");
  }
  // The linked program keeps its own code; once detached, the shader objects can be freed when
  // they leave scope.
  glDetachShader(p.program.get(), vertex.get());
  glDetachShader(p.program.get(), fragment.get());

  const GLuint id = p.program.get();
  // A uniform the variant leaves out gives -1, which glUniform calls ignore.
  p.model = glGetUniformLocation(id, "u_model");
  p.view_projection = glGetUniformLocation(id, "u_view_projection");
  p.normal_matrix = glGetUniformLocation(id, "u_normal_matrix");
  p.color = glGetUniformLocation(id, "u_color");
  p.texture = glGetUniformLocation(id, "u_texture");
  p.ramp = glGetUniformLocation(id, "u_ramp");
  p.to_light = glGetUniformLocation(id, "u_to_light");
  p.light_color = glGetUniformLocation(id, "u_light_color");
  p.ambient = glGetUniformLocation(id, "u_ambient");
  p.bones = glGetUniformLocation(id, "u_bones[0]");
  p.camera_axes = glGetUniformLocation(id, "u_camera_axes");
  // glUniform1i writes to the bound program, hence the bind. The sampler then stays on texture
  // unit 0.
  glUseProgram(id);
  glUniform1i(p.texture, 0);
  glUseProgram(0);
  return p;
}

}  // namespace

const ShaderProgram& ShaderLibrary::get(const ShaderVariant& v) {
  // One bit per flag: lit and textured give 1 + 4 = 5, and all five give 31, the last slot.
  // Another flag needs its own bit and twice the slots.
  ShaderProgram& slot = programs_[(v.lit ? 1 : 0) + (v.skinned ? 2 : 0) + (v.textured ? 4 : 0) +
                                  (v.cutoff ? 8 : 0) + (v.billboard ? 16 : 0)];
  if (!slot.program) slot = build(v);
  return slot;
}

}  // namespace salon::engine
