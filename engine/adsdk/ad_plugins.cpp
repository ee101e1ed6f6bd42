#include "engine/adsdk/ad_plugins.h"

#include <array>
#include <utility>

#include "engine/core/log.h"

namespace eng::ads {
namespace {

constexpr const char* kLogTag = "ads";

class InertAdMob final : public AdMob {
 public:
  void setAudience(const AdAudience&) override {}
  void init() override {}
  void setListener(AdMobListener*) override {}
  void cache(const std::string&) override {}
  void show(const std::string&) override {}
  bool isAvailable(const std::string&) override { return false; }
  float bannerHeightInPixels(const std::string&) override { return 0; }
};

class InertUnityAds final : public UnityAds {
 public:
  void setAudience(const AdAudience&) override {}
  void init() override {}
  void setListener(UnityAdsListener*) override {}
  bool isReady(const std::string&) override { return false; }
  void show(const std::string&) override {}
};

// Whether a plug-in may be started and asked: only once it knows its audience.
class AudienceCheck {
 public:
  explicit AudienceCheck(const char* network) : network_(network) {}
  void given(const AdAudience& audience) { audience_ = audience; }
  void forget() { audience_.reset(); }
  const std::optional<AdAudience>& audience() const { return audience_; }
  // True (and a log line) when `call` must not reach the plug-in.
  bool refuses(const char* call, const std::string& name) const {
    if (audience_)
      return false;
    logf(kLogTag, "%s %s%s%s refused: the network has not been told its audience", network_, call,
         name.empty() ? "" : " ", name.c_str());
    return true;
  }

 private:
  const char* network_;
  std::optional<AdAudience> audience_;
};

// What every guarded plug-in shares: the installed plug-in (an inert one until then), and its
// audience, which must come before it is started or asked.
template <class Plugin, class Inert>
class Guarded : public Plugin {
 public:
  explicit Guarded(const char* network) : check_(network) {}
  void install(Plugin* plugin) {
    plugin_ = plugin;
    check_.forget();
  }
  const std::optional<AdAudience>& audience() const { return check_.audience(); }

  void setAudience(const AdAudience& audience) override {
    target().setAudience(audience);
    check_.given(audience);
  }
  void init() override {
    if (!check_.refuses("init", ""))
      target().init();
  }

 protected:
  Plugin& target() {
    static Inert inert;
    return plugin_ ? *plugin_ : inert;
  }
  AudienceCheck check_;

 private:
  Plugin* plugin_ = nullptr;
};

class GuardedAdMob final : public Guarded<AdMob, InertAdMob> {
 public:
  GuardedAdMob() : Guarded("AdMob") {}
  void setListener(AdMobListener* listener) override { target().setListener(listener); }
  void cache(const std::string& name) override {
    if (!check_.refuses("cache", name))
      target().cache(name);
  }
  void show(const std::string& name) override {
    if (!check_.refuses("show", name))
      target().show(name);
  }
  bool isAvailable(const std::string& name) override {
    return !check_.refuses("isAvailable", name) && target().isAvailable(name);
  }
  float bannerHeightInPixels(const std::string& name) override {
    return target().bannerHeightInPixels(name);
  }
};

class GuardedUnityAds final : public Guarded<UnityAds, InertUnityAds> {
 public:
  GuardedUnityAds() : Guarded("Unity Ads") {}
  void setListener(UnityAdsListener* listener) override { target().setListener(listener); }
  bool isReady(const std::string& placement) override {
    return !check_.refuses("isReady", placement) && target().isReady(placement);
  }
  void show(const std::string& placement) override {
    if (!check_.refuses("show", placement))
      target().show(placement);
  }
};

GuardedAdMob& guardedAdMob() {
  static GuardedAdMob guard;
  return guard;
}

GuardedUnityAds& guardedUnityAds() {
  static GuardedUnityAds guard;
  return guard;
}

constexpr std::array<std::pair<AdContentRating, std::string_view>, 4> kRatings = {{
    {AdContentRating::G, "G"},
    {AdContentRating::PG, "PG"},
    {AdContentRating::T, "T"},
    {AdContentRating::MA, "MA"},
}};

// The members of the text form, in the order they are written.
struct FlagMember {
  std::string_view key;
  bool AdAudience::*flag;
};
constexpr std::array<FlagMember, 3> kFlags = {{
    {"childDirected", &AdAudience::childDirected},
    {"underAgeOfConsent", &AdAudience::underAgeOfConsent},
    {"nonPersonalised", &AdAudience::nonPersonalisedOnly},
}};
constexpr std::string_view kRatingKey = "maxContentRating";

}  // namespace

std::string audienceText(const AdAudience& audience) {
  std::string text;
  for (const FlagMember& member : kFlags)
    text += std::string(member.key) + "=" + (audience.*member.flag ? "1" : "0") + " ";
  for (const auto& [rating, name] : kRatings) {
    if (rating == audience.maxContentRating)
      text += std::string(kRatingKey) + "=" + std::string(name);
  }
  return text;
}

std::optional<AdAudience> parseAudienceText(std::string_view text) {
  AdAudience audience;
  std::array<bool, kFlags.size()> seenFlags{};
  bool seenRating = false;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos)
      return std::nullopt;
    const std::string_view key = word.substr(0, equals);
    const std::string_view value = word.substr(equals + 1);
    bool known = false;
    for (std::size_t i = 0; i < kFlags.size(); ++i) {
      if (key != kFlags[i].key)
        continue;
      if (seenFlags[i] || (value != "0" && value != "1"))
        return std::nullopt;
      seenFlags[i] = true;
      audience.*kFlags[i].flag = value == "1";
      known = true;
    }
    if (key == kRatingKey) {
      if (seenRating)
        return std::nullopt;
      for (const auto& [rating, name] : kRatings) {
        if (value == name) {
          audience.maxContentRating = rating;
          seenRating = true;
        }
      }
      if (!seenRating)
        return std::nullopt;
      known = true;
    }
    if (!known)
      return std::nullopt;
  }
  for (bool seen : seenFlags) {
    if (!seen)
      return std::nullopt;
  }
  if (!seenRating)
    return std::nullopt;
  return audience;
}

AdMob& adMob() {
  return guardedAdMob();
}

UnityAds& unityAds() {
  return guardedUnityAds();
}

void setAdMob(AdMob* plugin) {
  guardedAdMob().install(plugin);
}

void setUnityAds(UnityAds* plugin) {
  guardedUnityAds().install(plugin);
}

std::optional<AdAudience> adMobAudience() {
  return guardedAdMob().audience();
}

std::optional<AdAudience> unityAdsAudience() {
  return guardedUnityAds().audience();
}

}  // namespace eng::ads
