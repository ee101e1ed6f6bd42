#include "engine/render/program.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"

namespace eng {
namespace {

const char* const kStandardVertex = R"(#version 100
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
void main() {
  gl_Position = a_position;
  v_fragmentColor = a_color;
  v_texCoord = a_texCoord;
}
)";

// The vertex colour scales the texel: with premultiplied colour (0.5, 0.5, 0.5, 0.5), texel (1,
// 0.4, 0, 1) comes out as (0.5, 0.2, 0, 0.5). GLSL ES has no default float precision in fragment
// shaders, hence the precision line.
const char* const kStandardFragment = R"(#version 100
#ifdef GL_ES
precision mediump float;
#endif
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
  gl_FragColor = v_fragmentColor * texture2D(u_texture, v_texCoord);
}
)";

std::string infoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The reported length counts the terminating null, so 1 means an empty log just as 0 means none.
  if (length <= 1)
    return "(no log)";
  std::vector<char> text(static_cast<std::size_t>(length));
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return std::string(text.data());
}

// Returns a shader the caller must delete, or 0 after logging the failure and filling `error` when
// it is given.
GLuint compile(GLenum kind, const std::string& source, std::string* error) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok)
    return shader;
  // The log has to be read before the shader is deleted below.
  const std::string log = infoLog(shader, false);
  const char* what = kind == GL_VERTEX_SHADER ? "vertex" : "fragment";
  logf("render", "shader: %s shader does not compile: %s", what, log.c_str());
  if (error)
    *error = std::string(what) + " shader does not compile: " + log;
  glDeleteShader(shader);
  return 0;
}

}  // namespace

const char* positionTextureColorNoMvpVertexShader() {
  return kStandardVertex;
}
const char* positionTextureColorFragmentShader() {
  return kStandardFragment;
}

Ref<GLProgram> GLProgram::create(const std::string& vertexSource, const std::string& fragmentSource,
                                 std::string* error) {
  Ref<GLProgram> program = make<GLProgram>();
  program->vertexSource_ = vertexSource;
  program->fragmentSource_ = fragmentSource;
  if (!program->build(error))
    return nullptr;
  return program;
}

GLProgram::GLProgram() : GraphicsResource(Stage::Program) {}

// Expects id_ to be 0: create() calls it on a new object and restoreGraphics() only once the id is
// gone, so no earlier program is overwritten. Members change only after a successful link; a
// failure leaves them as they were.
bool GLProgram::build(std::string* error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource_, error);
  if (!vs)
    return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource_, error);
  if (!fs) {
    // The vertex shader has compiled by now and has no other owner, so it is freed here.
    glDeleteShader(vs);
    return false;
  }
  const GLuint id = glCreateProgram();
  glAttachShader(id, vs);
  glAttachShader(id, fs);
  // Attribute locations take effect at the next link, so they must be bound before glLinkProgram.
  // Fixing them lets one vertex layout serve programs built from different sources.
  glBindAttribLocation(id, kAttribPosition, "a_position");
  glBindAttribLocation(id, kAttribTexCoord, "a_texCoord");
  glBindAttribLocation(id, kAttribColor, "a_color");
  glLinkProgram(id);
  // The shaders are still attached, so GL only marks them for deletion and frees them together
  // with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    const std::string log = infoLog(id, true);
    logf("render", "shader: program does not link: %s", log.c_str());
    if (error)
      *error = "program does not link: " + log;
    glDeleteProgram(id);
    return false;
  }
  id_ = id;
  // One counter serves all programs, so two programs do not share a number either. It is
  // incremented before use: the first link gets 1, leaving 0 to mean "not resolved" in
  // ProgramState.
  static unsigned links = 0;
  link_ = ++links;
  // This invalidates the Uniform pointers handed out for the previous link; the new link number
  // makes ProgramState fetch them again.
  uniforms_.clear();
  GLint count = 0;
  glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei length = 0;
    Uniform u;
    glGetActiveUniform(id, static_cast<GLuint>(i), sizeof name, &length, &u.size, &u.type, name);
    // For example, an array reported as "u_weights[0]" is stored as "u_weights", with its element
    // count in size.
    u.name.assign(name, static_cast<std::size_t>(length));
    // Arrays are reported as "name[0]"; look them up by their plain name.
    if (auto bracket = u.name.find('['); bracket != std::string::npos)
      u.name.resize(bracket);
    u.location = glGetUniformLocation(id, u.name.c_str());
    uniforms_[u.name] = u;
  }
  // Every sampler of ours reads texture unit 0.
  glUseProgram(id);
  // glUniform1i writes to the program in use, which is why glUseProgram comes first. A program
  // without this sampler is still accepted.
  if (const Uniform* sampler = uniform("u_texture"))
    glUniform1i(sampler->location, 0);
  return true;
}

// Without a current context the id is merely forgotten, since the GL object went with its context.
// The zero id tells restoreGraphics to rebuild and the destructor to delete nothing.
void GLProgram::releaseGraphics(bool contextCurrent) {
  if (id_ && contextCurrent)
    glDeleteProgram(id_);
  id_ = 0;
}

bool GLProgram::restoreGraphics(std::string* error) {
  if (id_)
    return true;
  return build(error);
}

GLProgram::~GLProgram() {
  if (id_)
    glDeleteProgram(id_);
}

const Uniform* GLProgram::uniform(const std::string& name) const {
  auto it = uniforms_.find(name);
  return it == uniforms_.end() ? nullptr : &it->second;
}

// Gives -1 for an unknown name, which ProgramState::apply() skips.
GLint GLProgram::uniformLocation(const std::string& name) const {
  const Uniform* u = uniform(name);
  return u ? u->location : -1;
}

void GLProgram::use() const {
  glUseProgram(id_);
}

// --- cache ---

ProgramCache& ProgramCache::instance() {
  static ProgramCache cache;
  return cache;
}

GLProgram* ProgramCache::program(const std::string& key) const {
  auto it = programs_.find(key);
  return it == programs_.end() ? nullptr : it->second.get();
}

void ProgramCache::addProgram(GLProgram* program, const std::string& key) {
  if (program)
    programs_[key] = Ref<GLProgram>(program);
}

GLProgram* ProgramCache::standardProgram() {
  if (GLProgram* p = program(kProgramPositionTextureColorNoMvp))
    return p;
  Ref<GLProgram> p = GLProgram::create(kStandardVertex, kStandardFragment);
  addProgram(p.get(), kProgramPositionTextureColorNoMvp);
  // The cache's reference keeps the program alive after the local one ends. After a failed build
  // this is null, and the next call tries again.
  return p.get();
}

// --- program state ---

void ProgramState::set(const std::string& name, Kind kind, const float* v, int n) {
  auto it = std::find_if(values_.begin(), values_.end(),
                         [&](const Value& value) { return value.name == name; });
  if (it == values_.end()) {
    values_.push_back({name, kind, {}, -1});
    it = values_.end() - 1;
    resolvedLink_ = 0;
    contentId_ = newContentId();
  }
  std::array<float, 9> values{};
  for (int i = 0; i < n; ++i)
    values[static_cast<std::size_t>(i)] = v[i];
  if (it->kind != kind || it->v != values)
    contentId_ = newContentId();
  it->kind = kind;
  it->v = values;
}

void ProgramState::setUniformFloat(const std::string& name, float v) {
  set(name, Kind::Float, &v, 1);
}
void ProgramState::setUniformInt(const std::string& name, int v) {
  // Integers share the float storage and are cast back in apply(); magnitudes up to 16,777,216
  // survive the round trip exactly.
  const float f = static_cast<float>(v);
  set(name, Kind::Int, &f, 1);
}
void ProgramState::setUniformVec2(const std::string& name, float x, float y) {
  const float v[] = {x, y};
  set(name, Kind::Vec2, v, 2);
}
void ProgramState::setUniformVec3(const std::string& name, float x, float y, float z) {
  const float v[] = {x, y, z};
  set(name, Kind::Vec3, v, 3);
}
void ProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
  const float v[] = {x, y, z, w};
  set(name, Kind::Vec4, v, 4);
}
void ProgramState::setUniformMat3(const std::string& name, const float* m) {
  set(name, Kind::Mat3, m, 9);
}

void ProgramState::setUniformCallback(const std::string& name, UniformCallback callback) {
  for (Callback& c : callbacks_) {
    if (c.name == name) {
      // The uniform pointer depends only on the name, so replacing the callback needs no new
      // lookup.
      c.callback = std::move(callback);
      return;
    }
  }
  callbacks_.push_back({name, std::move(callback), nullptr});
  resolvedLink_ = 0;
}

bool ProgramState::hasUniformCallback(const std::string& name) const {
  return std::any_of(callbacks_.begin(), callbacks_.end(),
                     [&](const Callback& c) { return c.name == name; });
}

// The pointer leads into values_, so adding another uniform may invalidate it.
const float* ProgramState::uniformValue(const std::string& name) const {
  for (const Value& value : values_) {
    if (value.name == name)
      return value.v.data();
  }
  return nullptr;
}

// Order counts: states holding the same two uniforms, set in opposite order, do not match and are
// drawn separately.
bool ProgramState::drawsLike(const ProgramState& other) const {
  if (program_ != other.program_ || !callbacks_.empty() || !other.callbacks_.empty() ||
      values_.size() != other.values_.size())
    return false;
  // Values are kept in the order they were first set; states made by the same code match.
  for (std::size_t i = 0; i < values_.size(); ++i) {
    const Value &a = values_[i], &b = other.values_[i];
    if (a.kind != b.kind || a.v != b.v || a.name != b.name)
      return false;
  }
  return true;
}

// Const because apply() is; the locations, pointers and link number it writes are mutable caches.
void ProgramState::resolve() const {
  for (Value& value : values_)
    value.location = program_->uniformLocation(value.name);
  for (Callback& c : callbacks_)
    c.uniform = program_->uniform(c.name);
  resolvedLink_ = program_->link();
}

void ProgramState::apply() const {
  if (!program_)
    return;
  program_->use();
  // The number differs after a rebuild, and is 0 after a uniform or callback was added.
  if (resolvedLink_ != program_->link() || resolvedLink_ == 0)
    resolve();
  for (const Value& value : values_) {
    const GLint loc = value.location;
    if (loc < 0)
      continue;
    const float* v = value.v.data();
    switch (value.kind) {
      case Kind::Float:
        glUniform1f(loc, v[0]);
        break;
      case Kind::Int:
        glUniform1i(loc, static_cast<GLint>(v[0]));
        break;
      case Kind::Vec2:
        glUniform2f(loc, v[0], v[1]);
        break;
      case Kind::Vec3:
        glUniform3f(loc, v[0], v[1], v[2]);
        break;
      case Kind::Vec4:
        glUniform4f(loc, v[0], v[1], v[2], v[3]);
        break;
      case Kind::Mat3:
        glUniformMatrix3fv(loc, 1, GL_FALSE, v);
        break;
    }
  }
  // Callbacks run after the stored values, so one that writes the same uniform has the last word.
  for (const Callback& c : callbacks_) {
    if (c.uniform && c.callback)
      c.callback(program_.get(), *c.uniform);
  }
}

}  // namespace eng
