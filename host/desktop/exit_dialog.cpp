// The desktop's exit dialog: an SDL message box over the game's window.

#include <SDL.h>

#include <iterator>

#include "engine/core/log.h"
#include "host/desktop/bridge_methods.h"

namespace {

constexpr const char* kLogTag = "host";
constexpr const char* kExitTitle = "Glimmora";
constexpr const char* kExitQuestion = "Do you want to leave the game?";
constexpr int kQuitButton = 1;
constexpr int kStayButton = 0;

}  // namespace

bool askToLeaveTheGame() {
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kStayButton, "Stay"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kQuitButton, "Quit"},
  };
  SDL_MessageBoxData box{};
  box.flags = SDL_MESSAGEBOX_INFORMATION;
  box.window = SDL_GL_GetCurrentWindow();
  box.title = kExitTitle;
  box.message = kExitQuestion;
  box.numbuttons = static_cast<int>(std::size(buttons));
  box.buttons = buttons;
  int pressed = kStayButton;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    eng::logf(kLogTag, "exit dialog could not be shown: %s", SDL_GetError());
    return false;
  }
  return pressed == kQuitButton;
}
