#pragma once
// Every key the game keeps in the settings store.

#include <string>

namespace keys {

inline constexpr const char* kIsGameLaunchFirstTime = "isGameLaunchFirstTime";  // bool
inline constexpr const char* kIsMusicOn = "isMusicOn";                          // bool
inline constexpr const char* kIsSoundOn = "isSoundOn";                          // bool
inline constexpr const char* kIsReviewCancle = "isReviewCancle";  // int: 0 may ask, 1 never
inline constexpr const char* kAdScaleRatio = "AdScaleRatio";      // float: vertical squeeze
inline constexpr const char* kAdShowCounter = "AD_SHOW_COUNTER";  // int: seconds between ads
inline constexpr const char* kBannerAdSequenceCounter = "bannerAdSequence_counter";
inline constexpr const char* kIntertialAdSequenceCounter = "intertialAdSequence_counter";
inline constexpr const char* kRewardAdSequenceCounter = "rewardAdSequence_counter";

inline constexpr int kLevelCount = 5;

// "Level_%d_open" (int): 1 = level n can be entered.
std::string levelOpen(int level);
// "bannerAdSequence_%d", "intertialAdSequence_%d", "rewardAdSequence_%d" (string), n from 1.
std::string bannerAdSequence(int n);
std::string intertialAdSequence(int n);
std::string rewardAdSequence(int n);

// Values of "isReviewCancle".
inline constexpr int kReviewMayAsk = 0;
inline constexpr int kReviewDone = 1;
inline constexpr int kReviewAskedThisRun = 2;  // reset to kReviewMayAsk at every launch

}  // namespace keys
