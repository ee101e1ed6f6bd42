/*
 * Keeps one replaceable plug-in pointer per ad network and falls back to an object that does
 * nothing, so callers never have to test for null.
 */
#include "engine/adsdk/ad_plugins.h"

namespace eng::ads {
namespace {

class InertAdMob final : public AdMob {
 public:
  void init() override {}
  void setListener(AdMobListener*) override {}
  void cache(const std::string&) override {}
  void show(const std::string&) override {}
  bool isAvailable(const std::string&) override { return false; }
  float bannerHeightInPixels(const std::string&) override { return 0; }
};

class InertUnityAds final : public UnityAds {
 public:
  void init() override {}
  void setListener(UnityAdsListener*) override {}
  bool isReady(const std::string&) override { return false; }
  void show(const std::string&) override {}
};

AdMob* installedAdMob = nullptr;
UnityAds* installedUnityAds = nullptr;

}  // namespace

AdMob& adMob() {
  static InertAdMob inert;
  // Looked up on each call, so a reference kept from before setAdMob() still names the earlier
  // plug-in.
  return installedAdMob ? *installedAdMob : inert;
}

UnityAds& unityAds() {
  static InertUnityAds inert;
  return installedUnityAds ? *installedUnityAds : inert;
}

void setAdMob(AdMob* plugin) {
  // Only the pointer is kept: the host must replace it before destroying the plug-in. Listeners
  // are not carried over.
  installedAdMob = plugin;
}

void setUnityAds(UnityAds* plugin) {
  installedUnityAds = plugin;
}

}  // namespace eng::ads
