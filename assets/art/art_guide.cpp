// What guides a child and keeps a grown-up's door shut: the parental gate (its panel, the
// digits as words and as keys, the locked notice), the level map's padlock and celebration
// star, the pointing hand of the hints, and the gallery's confetti.
#include <array>
#include <string>

#include "assets/art/paint.h"

namespace art {

namespace {

constexpr int kGatePanelW = 560;
constexpr int kGatePanelH = 840;
constexpr int kInstructionW = 480;
constexpr int kInstructionH = 50;
constexpr int kWordW = 170;
constexpr int kWordH = 70;
constexpr int kKeySize = 112;
constexpr int kCloseSize = 84;
constexpr int kLockedW = 440;
constexpr int kLockedH = 330;

constexpr std::array<const char*, 10> kDigitWords = {"ZERO", "ONE", "TWO",   "THREE", "FOUR",
                                                     "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};

// A padlock centred at (x, y), `s` its half height.
void padlock(cairo_t* cr, double x, double y, double s, Rgb body, Rgb shackle) {
  cairo_save(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y + s * 0.15, s * 0.42, 0, M_PI);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  strokeRgb(cr, darker(shackle, 0.25), s * 0.24);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y + s * 0.15, s * 0.42, 0, M_PI);
  strokeRgb(cr, shackle, s * 0.14);
  pathRoundRectC(cr, x, y - s * 0.38, s * 1.25, s * 0.95, s * 0.16);
  fillVertical(cr, y + s * 0.1, lighter(body, 0.25), y - s * 0.85, darker(body, 0.15), true);
  strokeRgb(cr, darker(body, 0.4), s * 0.07);
  pathCircle(cr, x, y - s * 0.3, s * 0.13);
  fillRgb(cr, darker(body, 0.6));
  cairo_rectangle(cr, x - s * 0.05, y - s * 0.62, s * 0.1, s * 0.3);
  fillRgb(cr, darker(body, 0.6));
  cairo_restore(cr);
}

void gate(Output& out) {
  {
    Canvas c = Canvas::local(kGatePanelW, kGatePanelH);
    cairo_t* cr = c.cr();
    const double cx = kGatePanelW / 2.0;
    panel(cr, cx, kGatePanelH / 2.0, kGatePanelW, kGatePanelH, 46, pal::kSnow, hex(0xDDEFFF),
          pal::kDeepBlue, 10);
    centredText(cr, "For grown-ups", cx, kGatePanelH - 92, 46, pal::kDeepBlue, pal::kSnow, 6);
    c.save(out, "gate_panel.png");
  }
  {
    // Over the question only: the locked notice says something else.
    Canvas c = Canvas::local(kInstructionW, kInstructionH);
    centredText(c.cr(), "Tap these numbers in order:", kInstructionW / 2.0, kInstructionH / 2.0, 28,
                pal::kInk, pal::kSnow, 4);
    c.save(out, "gate_instruction.png");
  }
  for (int d = 0; d <= 9; ++d) {
    Canvas c = Canvas::local(kWordW, kWordH);
    cairo_t* cr = c.cr();
    pathRoundRectC(cr, kWordW / 2.0, kWordH / 2.0, kWordW - 6, kWordH - 6, 16);
    fillKeepRgb(cr, hex(0xFFF6D8));
    strokeRgb(cr, pal::kDarkGold, 4);
    centredText(cr, kDigitWords[static_cast<std::size_t>(d)], kWordW / 2.0, kWordH / 2.0, 32,
                pal::kNavy, pal::kSnow, 3);
    c.save(out, "gate_word_" + std::to_string(d) + ".png");
  }
  for (int d = 0; d <= 9; ++d) {
    Canvas c = Canvas::local(kKeySize, kKeySize);
    const double r = kKeySize / 2.0;
    roundButton(c.cr(), r, r, r - 2, pal::kBlue);
    centredText(c.cr(), std::to_string(d), r, r, 56, pal::kSnow, pal::kDeepBlue, 5);
    c.save(out, "gate_key_" + std::to_string(d) + ".png");
  }
  {
    Canvas c = Canvas::local(kCloseSize, kCloseSize);
    const double r = kCloseSize / 2.0;
    roundButton(c.cr(), r, r, r - 2, pal::kRed);
    icon(c.cr(), Icon::Close, r, r, r * 0.45, pal::kSnow);
    c.save(out, "gate_close.png");
  }
  {
    Canvas c = Canvas::local(kLockedW, kLockedH);
    cairo_t* cr = c.cr();
    pathRoundRectC(cr, kLockedW / 2.0, kLockedH / 2.0, kLockedW - 8, kLockedH - 8, 30);
    fillKeepRgb(cr, pal::kIce);
    strokeRgb(cr, pal::kSky, 5);
    padlock(cr, kLockedW / 2.0, kLockedH - 110, 70, pal::kGold, hex(0xB9C4D0));
    centredText(cr, "Please try again", kLockedW / 2.0, 92, 34, pal::kDeepBlue, pal::kSnow, 4);
    centredText(cr, "in a minute", kLockedW / 2.0, 48, 34, pal::kDeepBlue, pal::kSnow, 4);
    c.save(out, "gate_locked.png");
  }
}

void levelMapGuides(Output& out) {
  {
    constexpr int kW = 76;
    constexpr int kH = 92;
    Canvas c = Canvas::local(kW, kH);
    softShadow(c.cr(), kW / 2.0, 10, 30, 7, 0.25);
    padlock(c.cr(), kW / 2.0, kH / 2.0 + 4, 40, pal::kGold, hex(0xC9D3DE));
    c.save(out, "lock_padlock.png");
  }
  {
    constexpr int kSize = 64;
    Canvas c = Canvas::local(kSize, kSize);
    cairo_t* cr = c.cr();
    pathStar(cr, kSize / 2.0, kSize / 2.0 - 1, 30, 13, 5);
    fillRadial(cr, kSize / 2.0 - 6, kSize / 2.0 + 8, 34, hex(0xFFF6C2), pal::kGold, true);
    strokeRgb(cr, pal::kDarkGold, 3);
    sparkle(cr, kSize / 2.0 - 7, kSize / 2.0 + 8, 6, pal::kSnow);
    c.save(out, "guide_star.png");
  }
}

// A cartoon hand with its index finger pointing straight up; the fingertip is at the top,
// kHandTip from the left edge (the scene puts its anchor there).
void pointingHand(Output& out) {
  constexpr int kW = 110;
  constexpr int kH = 150;
  Canvas c = Canvas::local(kW, kH);
  cairo_t* cr = c.cr();
  const Rgb skin = pal::kSkin;
  const Rgb line = darker(pal::kSkinShade, 0.35);
  softShadow(cr, 62, 12, 38, 8, 0.2);
  // Sleeve cuff.
  pathRoundRectC(cr, 60, 20, 70, 30, 10);
  fillKeepRgb(cr, pal::kPink);
  strokeRgb(cr, darker(pal::kPink, 0.3), 3);
  // Palm and folded fingers.
  pathRoundRectC(cr, 60, 62, 76, 62, 24);
  fillKeepRgb(cr, skin);
  strokeRgb(cr, line, 3.5);
  for (int i = 0; i < 3; ++i) {
    pathRoundRectC(cr, 52 + i * 16, 88, 18, 22, 8);
    fillKeepRgb(cr, skin);
    strokeRgb(cr, line, 3);
  }
  // Thumb across the palm.
  pathEllipse(cr, 34, 66, 14, 22);
  fillKeepRgb(cr, skin);
  strokeRgb(cr, line, 3);
  // The pointing finger.
  pathRoundRectC(cr, 34, 108, 22, 76, 11);
  fillKeepRgb(cr, skin);
  strokeRgb(cr, line, 3.5);
  pathEllipse(cr, 34, 139, 6, 4);
  fillRgb(cr, pal::kSnow, 0.8);
  c.save(out, "guide_hand.png");
}

void confetti(Output& out) {
  struct Piece {
    Rgb colour;
    bool round;
  };
  const Piece pieces[] = {{pal::kRed, false},  {pal::kGold, true},  {pal::kBlue, false},
                          {pal::kGreen, true}, {pal::kPink, false}, {pal::kPurple, true}};
  int n = 1;
  for (const Piece& piece : pieces) {
    Canvas c = Canvas::local(20, 28);
    if (piece.round)
      pathEllipse(c.cr(), 10, 14, 8, 11);
    else
      pathRoundRectC(c.cr(), 10, 14, 14, 24, 3);
    fillKeepRgb(c.cr(), piece.colour);
    strokeRgb(c.cr(), darker(piece.colour, 0.25), 1.5);
    c.save(out, "confetti_" + std::to_string(n++) + ".png");
  }
}

}  // namespace

void generateGuide(Output& out) {
  gate(out);
  levelMapGuides(out);
  pointingHand(out);
  confetti(out);
}

}  // namespace art
