#pragma once
// The parental gate: a panel in front of every way out of the game (the store pages, the
// support mail, the share sheet). It asks for three digits, given as words ("SEVEN TWO FIVE"),
// to be tapped in order on a number pad: a reading adult answers at once, a child who cannot
// read yet cannot. The right answer closes the panel and runs what was asked for; a wrong digit,
// the close button or the back key closes it with nothing opened. Three wrong answers in a row
// lock the gate for kLockSeconds: asking then shows a notice, which any touch closes.
//
// The digits come from the engine's random numbers, so a seeded run asks the same question.
// The build setting GLIMMORA_PARENTAL_GATE (on by default) turns the gate on; off, ask() runs
// what was asked for at once, as the buttons do without a gate.

#include <array>
#include <functional>

#include "engine/render/sprite.h"
#include "game/app/scene_skeleton.h"

class ParentalGate : public GameLayer {
 public:
  static constexpr int kAnswerLength = 3;
  static constexpr int kDigitCount = 10;
  static constexpr int kWrongAnswersToLock = 3;
  static constexpr float kLockSeconds = 60.0f;
  // Over everything a scene shows, the rate-us popup (z 5000) included.
  static constexpr int kZ = 6000;
  static constexpr const char* kName = "ParentalGate";
  static constexpr const char* kKeySound = "tap button.mp3";
  static constexpr const char* kWrongSound = "gate_wrong.mp3";
  static constexpr const char* kPanelImage = "gate_panel.png";
  static constexpr const char* kInstructionImage = "gate_instruction.png";
  static constexpr const char* kWordImagePattern = "gate_word_%d.png";
  static constexpr const char* kKeyImagePattern = "gate_key_%d.png";
  static constexpr const char* kCloseImage = "gate_close.png";
  static constexpr const char* kLockedImage = "gate_locked.png";

  // Puts the gate over the running scene; `passed` runs once the answer is right (after the
  // gate has gone). With the gate off it runs at once. While a gate is on screen, or with no
  // running scene, nothing happens.
  static void ask(std::function<void()> passed);

  // The build setting, unless changed here (tests of the buttons without a gate, tools).
  static bool isOn();
  static void setOn(bool on);
  static bool isBuiltOn();
  // The gate on screen, or null.
  static ParentalGate* onScreen();
  // Locked after kWrongAnswersToLock wrong answers in a row, for kLockSeconds of engine time.
  static bool isLocked();
  static int wrongAnswersInARow();
  // Forgets wrong answers and the lock, as a new process would (tests).
  static void forgetWrongAnswers();

  bool init() override;

  // The digits to tap, in order, and how many have been tapped right so far.
  const std::array<int, kAnswerLength>& answer() const { return answer_; }
  int answered() const { return answered_; }
  // True for the notice shown while the gate is locked (no question, no keys).
  bool showsLockNotice() const { return locked_; }
  // Where to tap, in design space (tests and the script's gate-answer).
  eng::Vec2 keyCentre(int digit) const;
  eng::Vec2 closeCentre() const;

 protected:
  void onTouchesBegan(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;
  void onTouchesMoved(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;
  void onTouchesEnded(const std::vector<eng::Touch*>& touches, eng::TouchEvent& event) override;
  void onKeyReleased(eng::KeyCode key) override;

 private:
  void buildQuestion();
  void buildLockNotice();
  void pressKey(int digit);
  // Takes the gate off the screen; `passed_` runs when the answer was right.
  void leave(bool answeredRight);

  std::function<void()> passed_;
  std::array<int, kAnswerLength> answer_{};
  int answered_ = 0;
  bool locked_ = false;
  bool leaving_ = false;
  std::array<eng::Ref<eng::Sprite>, kAnswerLength> words_;
  std::array<eng::Ref<eng::Sprite>, kDigitCount> keys_;
  eng::Ref<eng::Sprite> close_;
};
