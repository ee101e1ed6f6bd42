// The peer of the frame benchmark: replays the draw lists that frame_bench --dump wrote through
// SDL2's own batching renderer (SDL_Renderer, opengles2 driver, render batching on), in a
// 640 x 1136 window of SDL's offscreen video driver, and prints the same per-frame figures.
//
//   sdl_peer [--callgrind] [--repeat N] FILE.drawlist ...
//
// Every quad becomes SDL_RenderGeometry with the same texture, corners, texture coordinates,
// premultiplied colours and blend factors (a custom SDL blend mode); clears and render-target
// passes are replayed in order; the scroll view's clip becomes SDL's clip rectangle. SDL has no
// hue shader: hue quads are drawn plain. A frame ends with a 1-pixel SDL_RenderReadPixels,
// which flushes SDL's batch and makes the rasteriser finish, as the benchmark's frames do.
// Files are parsed and textures uploaded before anything is timed. Textures made in code and
// render targets start from the texels the dump saved; hue quads come with textures the dump
// baked through the hue program.
//
// After the timed replays, the frames of each list are replayed once more from fresh textures
// and the screen is compared with the picture frame_bench saved beside the list
// (<list>.png): max_diff is the largest difference of a channel, diff_pixels the pixels that
// differ by more than kTolerance.

#include <SDL.h>
#include <time.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/texture.h"

namespace {

constexpr int kWidth = 640, kHeight = 1136;
constexpr int kCallgrindRestFrames = 4;
constexpr int kCallgrindHeavyFrames = 12;
// Rounding: the same blend in two drivers' shaders may differ by a step or two.
constexpr int kTolerance = 2;

// One replayable step of a frame. `kind` decides which of the other fields mean anything; parse
// fills just those and the rest keep their defaults.
struct Op {
  enum Kind { Pass, End, Clear, Quads };
  explicit Op(Kind k) : kind(k) {}
  Kind kind;
  unsigned target = 0;  // Pass: texture id, 0 the screen
  // The size of a pass. parse needs it to turn the quads inside that pass into pixels; replay does
  // not read it.
  int width = 0, height = 0;
  SDL_Color clear{};
  unsigned texture = 0;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  bool clipped = false;
  // In SDL's top-left pixel coordinates, and read only when `clipped` is set.
  SDL_Rect clip{};
  // Four per quad, already converted to pixels by parse, so that no conversion is timed.
  std::vector<SDL_Vertex> vertices;
};

// `kind` steers Peer::load: "target" makes a render target, "file" reads the PNG at `path`, and
// anything else gets a white image of the given size.
struct TextureInfo {
  int width = 0, height = 0;
  std::string kind, path;
};

struct DrawList {
  std::string scene, phase;
  std::map<unsigned, TextureInfo> textures;
  std::vector<std::vector<Op>> frames;
};

// GL_ONE has no case of its own: it takes the default, as does any value not listed here.
SDL_BlendFactor factor(unsigned gl) {
  switch (gl) {
    case GL_ZERO:
      return SDL_BLENDFACTOR_ZERO;
    case GL_ONE:
      return SDL_BLENDFACTOR_ONE;
    case GL_SRC_COLOR:
      return SDL_BLENDFACTOR_SRC_COLOR;
    case GL_ONE_MINUS_SRC_COLOR:
      return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case GL_SRC_ALPHA:
      return SDL_BLENDFACTOR_SRC_ALPHA;
    case GL_ONE_MINUS_SRC_ALPHA:
      return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case GL_DST_COLOR:
      return SDL_BLENDFACTOR_DST_COLOR;
    case GL_ONE_MINUS_DST_COLOR:
      return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    case GL_DST_ALPHA:
      return SDL_BLENDFACTOR_DST_ALPHA;
    case GL_ONE_MINUS_DST_ALPHA:
      return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
    default:
      return SDL_BLENDFACTOR_ONE;
  }
}

// Source ONE with destination ZERO overwrites the destination, which SDL already has as a built-in
// mode. Other pairs are composed, with the same two factors for colour and for alpha, as a single
// GL blend function applies them.
SDL_BlendMode blendMode(unsigned src, unsigned dst) {
  if (src == GL_ONE && dst == GL_ZERO)
    return SDL_BLENDMODE_NONE;
  return SDL_ComposeCustomBlendMode(factor(src), factor(dst), SDL_BLENDOPERATION_ADD, factor(src),
                                    factor(dst), SDL_BLENDOPERATION_ADD);
}

// Reads two hex digits of either case: setting bit 0x20 turns 'F' into 'f', which gives 15. "7f"
// becomes 7 * 16 + 15 = 127. The digits are not checked.
uint8_t hexByte(const char* s) {
  auto nib = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
  return static_cast<uint8_t>(nib(s[0]) * 16 + nib(s[1]));
}

// "<dir>/<scene>.<phase>.drawlist"
void nameOf(const std::string& path, DrawList& list) {
  // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
  // "out/menu.scroll.drawlist" ends as scene "menu" and phase "scroll"; a name with no phase part
  // gets "rest", which main also uses to choose the callgrind cap.
  std::string base = path.substr(path.find_last_of('/') + 1);
  base = base.substr(0, base.rfind(".drawlist"));
  const std::size_t dot = base.find('.');
  list.scene = base.substr(0, dot);
  list.phase = dot == std::string::npos ? "rest" : base.substr(dot + 1);
}

bool parse(const std::string& path, DrawList& list, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  nameOf(path, list);
  // Nesting: the size of each open pass, and whether it draws into a texture.
  struct OpenPass {
    int width, height;
    bool target;
  };
  std::vector<OpenPass> passSizes;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty())
      continue;
    std::istringstream s(line.substr(1));
    const char tag = line[0];
    if (tag == 'T') {
      unsigned id;
      TextureInfo t;
      s >> id >> t.width >> t.height >> t.kind >> t.path;
      list.textures[id] = t;
    } else if (tag == 'F') {
      list.frames.emplace_back();
    } else if (list.frames.empty()) {
      *error = path + ":" + std::to_string(lineNo) + ": record before the first frame";
      return false;
    } else if (tag == 'P') {
      Op op(Op::Pass);
      s >> op.target >> op.width >> op.height;
      passSizes.push_back({op.width, op.height, op.target != 0});
      list.frames.back().push_back(std::move(op));
    } else if (tag == 'E') {
      if (!passSizes.empty())
        passSizes.pop_back();
      list.frames.back().push_back(Op(Op::End));
    } else if (tag == 'C') {
      float r, g, b, a;
      s >> r >> g >> b >> a;
      Op op(Op::Clear);
      op.clear = {static_cast<uint8_t>(r * 255 + 0.5f), static_cast<uint8_t>(g * 255 + 0.5f),
                  static_cast<uint8_t>(b * 255 + 0.5f), static_cast<uint8_t>(a * 255 + 0.5f)};
      list.frames.back().push_back(op);
    } else if (tag == 'Q') {
      Op op(Op::Quads);
      unsigned src, dst;
      int hue;
      std::string clipX;
      s >> op.texture >> src >> dst >> hue >> clipX;
      const int w = passSizes.empty() ? kWidth : passSizes.back().width;
      const int h = passSizes.empty() ? kHeight : passSizes.back().height;
      // SDL draws into a texture with y = 0 on its first row, where GL puts clip y = -1 (the
      // screen has y = 0 at the top).
      const bool intoTexture = !passSizes.empty() && passSizes.back().target;
      if (clipX != "-") {
        int x = std::atoi(clipX.c_str()), y, cw, ch;
        s >> y >> cw >> ch;
        op.clipped = true;
        // GL's origin is bottom-left, SDL's top-left (a texture's first row, in a texture).
        op.clip = {x, intoTexture ? y : h - y - ch, cw, ch};
      }
      std::size_t n = 0;
      s >> n;
      op.blend = blendMode(src, dst);
      op.vertices.reserve(n * 4);
      for (std::size_t q = 0; q < n; ++q) {
        if (!std::getline(in, line)) {
          *error = path + ": quad list cut short";
          return false;
        }
        ++lineNo;
        std::istringstream qs(line);
        for (int k = 0; k < 4; ++k) {
          float x, y, u, v;
          std::string rgba;
          qs >> x >> y >> u >> v >> rgba;
          if (rgba.size() != 8) {
            *error = path + ":" + std::to_string(lineNo) + ": bad vertex";
            return false;
          }
          SDL_Vertex vert;
          vert.position = {(x + 1) * 0.5f * w, (intoTexture ? y + 1 : 1 - y) * 0.5f * h};
          vert.color = {hexByte(&rgba[0]), hexByte(&rgba[2]), hexByte(&rgba[4]), hexByte(&rgba[6])};
          vert.tex_coord = {u, v};
          op.vertices.push_back(vert);
        }
      }
      list.frames.back().push_back(std::move(op));
    }
  }
  return true;
}

double cpuMs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Interpolates linearly between the two nearest samples. For 1, 2, 3, 4 and p = 0.9 the position
// is 2.7, so the result is 3 + (4 - 3) * 0.7 = 3.7. `v` is a copy, so sorting leaves the caller's
// samples in order.
double percentile(std::vector<double> v, double p) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  const double at = p * static_cast<double>(v.size() - 1);
  const std::size_t lo = static_cast<std::size_t>(at);
  // The clamp keeps the index valid when the position falls on the last sample, as with p = 1 or a
  // single sample.
  const std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}

class Peer {
 public:
  // Call once, before load and replay. The order matters: the driver hints must be set before the
  // renderer is created, and the GL attributes before the window. After a failure the destructor
  // cleans up whatever was made.
  bool open(std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      *error = std::string("SDL_Init: ") + SDL_GetError();
      return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window_ =
        SDL_CreateWindow("peer", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
      *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
      return false;
    }
    renderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
      *error = std::string("SDL_CreateRenderer: ") + SDL_GetError();
      return false;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    // The driver hint is only a preference, and SDL may pick another driver; figures from a
    // different one would not be comparable.
    if (std::strcmp(info.name, "opengles2") != 0) {
      *error = std::string("the renderer is ") + info.name + ", not opengles2";
      return false;
    }
    return true;
  }

  // Textures go first: destroying the renderer frees its textures too, which would leave the
  // pointers in `textures_` dangling.
  ~Peer() {
    for (auto& [id, t] : textures_)
      SDL_DestroyTexture(t);
    if (renderer_)
      SDL_DestroyRenderer(renderer_);
    if (window_)
      SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  bool load(const DrawList& list, std::string* error) {
    for (auto& [id, t] : textures_)
      SDL_DestroyTexture(t);
    textures_.clear();
    for (const auto& [id, info] : list.textures) {
      SDL_Texture* t = nullptr;
      eng::Image saved;  // texels as stored (premultiplied), for targets and made textures
      std::string why;
      const bool haveSaved = info.kind != "file" && info.path != "-" &&
                             eng::loadPngFile(info.path, &saved, &why) &&
                             saved.width == info.width && saved.height == info.height;
      if (info.kind == "target") {
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                              info.width, info.height);
        if (t && haveSaved)
          SDL_UpdateTexture(t, nullptr, saved.pixels.data(), saved.width * 4);
      } else {
        eng::Image image;
        if (info.kind == "file" && eng::loadPngFile(info.path, &image, &why)) {
          eng::premultiplyImage(image);
        } else if (haveSaved) {
          image = std::move(saved);
        } else {
          // Made in code (the colour layer's white, pictures drawn at run time): same size.
          image.width = info.width;
          image.height = info.height;
          image.pixels.assign(static_cast<std::size_t>(info.width) * info.height * 4, 255);
        }
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                              image.width, image.height);
        if (t)
          SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
      }
      if (!t) {
        *error = "texture " + std::to_string(id) + ": " + SDL_GetError();
        return false;
      }
      textures_[id] = t;
    }
    return true;
  }

  // The whole screen, top row first, RGBA.
  std::vector<uint8_t> readScreen() {
    std::vector<uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 4);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), kWidth * 4);
    return pixels;
  }

  void replay(const std::vector<Op>& frame) {
    // The open passes, innermost last. Ending a pass returns to the one around it, or to the
    // screen when none is left.
    std::vector<SDL_Texture*> targets;
    for (const Op& op : frame) {
      switch (op.kind) {
        case Op::Pass: {
          SDL_Texture* target = op.target ? textures_[op.target] : nullptr;
          targets.push_back(target);
          SDL_SetRenderTarget(renderer_, target);
          break;
        }
        case Op::End:
          if (!targets.empty())
            targets.pop_back();
          SDL_SetRenderTarget(renderer_, targets.empty() ? nullptr : targets.back());
          break;
        case Op::Clear:
          SDL_SetRenderDrawColor(renderer_, op.clear.r, op.clear.g, op.clear.b, op.clear.a);
          SDL_RenderClear(renderer_);
          break;
        case Op::Quads: {
          SDL_Texture* t = op.texture ? textures_[op.texture] : nullptr;
          // SDL keeps the blend mode on the texture, so it is set again for each batch: the same
          // texture may be drawn with other factors.
          if (t)
            SDL_SetTextureBlendMode(t, op.blend);
          SDL_RenderSetClipRect(renderer_, op.clipped ? &op.clip : nullptr);
          const int n = static_cast<int>(op.vertices.size());
          // Six indices per quad. The vector is a member so that its storage is reused from frame
          // to frame.
          indices_.resize(static_cast<std::size_t>(n / 4 * 6));
          for (int q = 0; q < n / 4; ++q) {
            int* i = &indices_[static_cast<std::size_t>(q * 6)];
            i[0] = q * 4;
            i[1] = q * 4 + 1;
            i[2] = q * 4 + 2;
            // The second triangle shares the diagonal between corners 1 and 2, so the corners run
            // in strip order. The second quad of a batch gets 4, 5, 6 and 7, 6, 5.
            i[3] = q * 4 + 3;
            i[4] = q * 4 + 2;
            i[5] = q * 4 + 1;
          }
          SDL_RenderGeometry(renderer_, t, op.vertices.data(), n, indices_.data(),
                             static_cast<int>(indices_.size()));
          break;
        }
      }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    uint32_t pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
  }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::map<unsigned, SDL_Texture*> textures_;
  std::vector<int> indices_;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("EGL_PLATFORM", "surfaceless", 0);
  bool callgrind = false;
  int repeat = 1;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--callgrind") {
      callgrind = true;
    } else if (a == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (!a.empty() && a[0] != '-') {
      files.push_back(a);
    } else {
      std::fprintf(stderr, "usage: sdl_peer [--callgrind] [--repeat N] FILE.drawlist ...\n");
      return 2;
    }
  }
  Peer peer;
  std::string error;
  if (!peer.open(&error)) {
    std::fprintf(stderr, "sdl_peer: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& path : files) {
    DrawList list;
    if (!parse(path, list, &error) || !peer.load(list, &error)) {
      std::fprintf(stderr, "sdl_peer: %s\n", error.c_str());
      return 1;
    }
    std::size_t n = list.frames.size();
    if (callgrind)
      n = std::min<std::size_t>(
          n, list.phase == "rest" ? kCallgrindRestFrames : kCallgrindHeavyFrames);
    if (n == 0)
      continue;
    // Warm-up: the driver's shaders and buffers exist before timing.
    peer.replay(list.frames[0]);
    std::vector<double> wall, cpu, processCpu;
    for (int r = 0; r < (callgrind ? 1 : repeat); ++r) {
      for (std::size_t f = 0; f < n; ++f) {
        if (callgrind)
          CALLGRIND_TOGGLE_COLLECT;
        const double c0 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        const double p0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const auto t0 = std::chrono::steady_clock::now();
        peer.replay(list.frames[f]);
        const auto t1 = std::chrono::steady_clock::now();
        const double p1 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        const double c1 = cpuMs(CLOCK_THREAD_CPUTIME_ID);
        processCpu.push_back(p1 - p0);
        if (callgrind)
          CALLGRIND_TOGGLE_COLLECT;
        wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        cpu.push_back(c1 - c0);
      }
    }
    if (callgrind) {
      const std::string label = list.scene + "." + list.phase + ".frames=" + std::to_string(n);
      CALLGRIND_DUMP_STATS_AT(label.c_str());
    }
    // The same frames once more from fresh textures, and the picture against ours.
    std::string compared;
    eng::Image ours;
    const std::string png = path.substr(0, path.rfind(".drawlist")) + ".png";
    if (!callgrind && eng::loadPngFile(png, &ours, &error) && ours.width == kWidth &&
        ours.height == kHeight && peer.load(list, &error)) {
      for (std::size_t f = 0; f < list.frames.size(); ++f)
        peer.replay(list.frames[f]);
      const std::vector<uint8_t> theirs = peer.readScreen();
      int maxDiff = 0;
      long differing = 0;
      for (std::size_t i = 0; i < theirs.size(); i += 4) {
        int worst = 0;
        for (std::size_t k = 0; k < 4; ++k)
          worst = std::max(worst, std::abs(int{theirs[i + k]} - int{ours.pixels[i + k]}));
        maxDiff = std::max(maxDiff, worst);
        differing += worst > kTolerance ? 1 : 0;
      }
      compared =
          " max_diff=" + std::to_string(maxDiff) + " diff_pixels=" + std::to_string(differing);
    }
    std::printf(
        "scene=%s phase=%s frames=%zu wall_median_ms=%.3f wall_p90_ms=%.3f "
        "cpu_median_ms=%.3f cpu_p90_ms=%.3f process_cpu_median_ms=%.3f%s\n",
        list.scene.c_str(), list.phase.c_str(), wall.size(), percentile(wall, 0.5),
        percentile(wall, 0.9), percentile(cpu, 0.5), percentile(cpu, 0.9),
        percentile(processCpu, 0.5), compared.c_str());
    std::fflush(stdout);
  }
  return 0;
}
