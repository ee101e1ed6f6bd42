#pragma once
// Shader programs, the program cache and per-node program state.
//
// Vertices reach the shaders already in clip space: the renderer maps design space to clip
// space on the CPU while it copies quads into its batch buffer, so the standard vertex shader
// carries no model-view-projection matrix and one batch can hold quads of any node.
// Attributes: "a_position" (vec4), "a_texCoord" (vec2), "a_color" (vec4, premultiplied);
// varyings "v_fragmentColor" and "v_texCoord"; the sampler "u_texture" reads texture unit 0.

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/gl.h"
#include "engine/render/graphics_resources.h"
#include "engine/render/texture.h"

namespace eng {

// Cache key of the standard position-texture-colour program (no MVP matrix).
inline constexpr const char* kProgramPositionTextureColorNoMvp = "ShaderPositionTextureColor_noMVP";

// Source of the standard vertex shader and its fragment shader (GLSL ES 1.00).
const char* positionTextureColorNoMvpVertexShader();
const char* positionTextureColorFragmentShader();

enum VertexAttrib : GLuint { kAttribPosition = 0, kAttribTexCoord = 1, kAttribColor = 2 };

struct Uniform {
  std::string name;
  GLint location = -1;
  GLenum type = 0;
  GLint size = 0;
};

// After a GL context loss a program compiles its sources again in place (uniform locations
// are looked up afresh), so program states that hold it draw as before.
class GLProgram : public RefCounted, private GraphicsResource {
 public:
  // Compiles and links; on failure logs the compiler's or linker's log, fills `error` and
  // returns null. Needs a current GL context.
  static Ref<GLProgram> create(const std::string& vertexSource, const std::string& fragmentSource,
                               std::string* error = nullptr);
  GLProgram();
  ~GLProgram() override;

  GLuint id() const { return id_; }
  // Changes at every successful link (a new program, or the same one rebuilt after a context
  // loss), so that what was looked up in one link is not used with the next; 0 before any.
  unsigned link() const { return link_; }
  // The active uniform of that name, or null.
  const Uniform* uniform(const std::string& name) const;
  GLint uniformLocation(const std::string& name) const;
  void use() const;

 private:
  bool build(std::string* error);
  void releaseGraphics(bool contextCurrent) override;
  bool restoreGraphics(std::string* error) override;

  GLuint id_ = 0;
  unsigned link_ = 0;
  std::string vertexSource_, fragmentSource_;
  std::unordered_map<std::string, Uniform> uniforms_;
};

// Programs by name. The standard program is built on first use.
class ProgramCache {
 public:
  static ProgramCache& instance();
  GLProgram* program(const std::string& key) const;
  void addProgram(GLProgram* program, const std::string& key);
  // The standard position-texture-colour program (null only if it fails to build).
  GLProgram* standardProgram();
  // Forgets every program (a new GL context).
  void clear() { programs_.clear(); }

 private:
  std::unordered_map<std::string, Ref<GLProgram>> programs_;
};

// The uniform values and callbacks one node draws with. Values are uploaded and callbacks run
// each time a batch using this state is drawn. Quads batch together when they share the same
// state object, have none, or have states that draw alike (see drawsLike). Uniforms are found by
// name once per link of the program (again after a context loss), not at every batch.
class ProgramState : public RefCounted {
 public:
  using UniformCallback = std::function<void(GLProgram* program, const Uniform& uniform)>;

  static Ref<ProgramState> create(GLProgram* program) { return make<ProgramState>(program); }
  explicit ProgramState(GLProgram* program) : program_(program) {}

  GLProgram* program() const { return program_.get(); }
  void setUniformFloat(const std::string& name, float v);
  void setUniformInt(const std::string& name, int v);
  void setUniformVec2(const std::string& name, float x, float y);
  void setUniformVec3(const std::string& name, float x, float y, float z);
  void setUniformVec4(const std::string& name, float x, float y, float z, float w);
  // Nine floats in the order given, uploaded with transpose false.
  void setUniformMat3(const std::string& name, const float* m);
  // Registering again under the same name replaces the earlier callback.
  void setUniformCallback(const std::string& name, UniformCallback callback);
  bool hasUniformCallback(const std::string& name) const;
  // The value last set for `name` (up to 9 floats), or null.
  const float* uniformValue(const std::string& name) const;

  // Uses the program, uploads the values and runs the callbacks (uniforms the program does not
  // have are skipped).
  void apply() const;
  // Whether drawing with `other` sets the same GL state as drawing with this: the same program
  // and equal values, and no callbacks on either (what those upload is not known). A few
  // comparisons; no allocation.
  bool drawsLike(const ProgramState& other) const;
  // Names the program and values as they are now (see Texture2D::contentId): it changes when a
  // value does; with a callback (what it uploads is not known) it is new at every call.
  uint64_t contentId() const { return callbacks_.empty() ? contentId_ : newContentId(); }

 private:
  enum class Kind { Float, Int, Vec2, Vec3, Vec4, Mat3 };
  struct Value {
    std::string name;
    Kind kind;
    std::array<float, 9> v{};
    GLint location = -1;  // in the link resolved for
  };
  struct Callback {
    std::string name;
    UniformCallback callback;
    const Uniform* uniform = nullptr;  // the program's, in the link resolved for; null: none
  };
  void set(const std::string& name, Kind kind, const float* v, int n);
  // Looks the names up in the program's current link.
  void resolve() const;

  Ref<GLProgram> program_;
  // A handful of uniforms per state: a short list searched by name only when one is set.
  mutable std::vector<Value> values_;
  mutable std::vector<Callback> callbacks_;
  mutable unsigned resolvedLink_ = 0;  // 0: not resolved (or a uniform was added since)
  uint64_t contentId_ = newContentId();
};

}  // namespace eng
