#include <gtest/gtest.h>

#include "engine/ui/menu.h"
#include "tests/widgets/widget_test_support.h"

namespace eng::test {
namespace {

constexpr Vec2 kItemAt{300, 500};  // the item is 100 x 60 around this point
constexpr Vec2 kOffItem{500, 900};

class MenuTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    normal = writeSolidPng("normal.png", 100, 60, {200, 0, 0, 255});
    pressed = writeSolidPng("pressed.png", 100, 60, {0, 200, 0, 255});
    below = std::make_unique<TouchRecorder>(*scene, 0);
  }

  // A menu on a panel (both at the origin) holding one item at kItemAt.
  Ref<MenuItemImage> addItem() {
    Ref<MenuItemImage> item = MenuItemImage::create(
        normal, pressed, [this](MenuItem* sender) { activated.push_back(sender); });
    EXPECT_TRUE(item);
    item->setPosition(kItemAt);
    panel = Node::create();
    scene->addChild(panel, 10);
    menu = Menu::create({item});
    panel->addChild(menu);
    return item;
  }

  std::string normal, pressed;
  std::unique_ptr<TouchRecorder> below;
  Ref<Node> panel;
  Ref<Menu> menu;
  std::vector<MenuItem*> activated;
};

TEST_F(MenuTest, TapOnEnabledItemActivatesItAndTheLayerBelowNeverSeesTheTouch) {
  Ref<MenuItemImage> item = addItem();
  item->setTag(102);
  tap(kItemAt + Vec2{45, 25});  // inside near a corner
  ASSERT_EQ(activated.size(), 1u);
  EXPECT_EQ(activated[0], item.get());
  EXPECT_EQ(activated[0]->tag(), 102);
  EXPECT_TRUE(below->heard.empty());

  // Elsewhere the touch passes on and nothing activates.
  tap(kOffItem);
  EXPECT_EQ(activated.size(), 1u);
  EXPECT_EQ(below->heard, (std::vector<std::string>{"began", "ended"}));
}

// Items that are not visible and enabled (themselves and everything up the tree) neither react
// nor keep the touch from the scene.
TEST_F(MenuTest, HiddenOrDisabledItemsDoNotReactAndDoNotConsume) {
  struct Case {
    const char* what;
    std::function<void(MenuItem*, Menu*, Node*)> set;
    bool reacts;
  };
  const Case cases[] = {
      {"visible and enabled", [](MenuItem*, Menu*, Node*) {}, true},
      {"disabled item", [](MenuItem* i, Menu*, Node*) { i->setEnabled(false); }, false},
      {"invisible item", [](MenuItem* i, Menu*, Node*) { i->setVisible(false); }, false},
      {"invisible panel", [](MenuItem*, Menu*, Node* p) { p->setVisible(false); }, false},
      {"disabled menu", [](MenuItem*, Menu* m, Node*) { m->setEnabled(false); }, false},
      {"item at scale 0", [](MenuItem* i, Menu*, Node*) { i->setScale(0); }, false},
      {"panel at scale 0", [](MenuItem*, Menu*, Node* p) { p->setScale(0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<MenuItemImage> item = addItem();
    c.set(item.get(), menu.get(), panel.get());
    activated.clear();
    below->heard.clear();
    tap(kItemAt);
    EXPECT_EQ(activated.size(), c.reacts ? 1u : 0u);
    EXPECT_EQ(below->heard.empty(), c.reacts);
    panel->removeFromParent();
  }
}

TEST_F(MenuTest, OnlyATouchThatBeginsAndEndsOnTheItemActivatesIt) {
  Ref<MenuItemImage> item = addItem();
  // Down on the item, off it and back: pressed image while on it, activation at the end.
  touch(TouchPhase::kBegan, kItemAt);
  EXPECT_TRUE(item->selectedImage()->isVisible());
  EXPECT_FALSE(item->normalImage()->isVisible());
  touch(TouchPhase::kMoved, kOffItem);
  EXPECT_TRUE(item->normalImage()->isVisible());
  EXPECT_FALSE(item->selectedImage()->isVisible());
  touch(TouchPhase::kMoved, kItemAt);
  EXPECT_TRUE(item->selectedImage()->isVisible());
  touch(TouchPhase::kEnded, kItemAt);
  EXPECT_EQ(activated.size(), 1u);
  EXPECT_TRUE(item->normalImage()->isVisible());

  // Down on the item, up elsewhere: nothing, and the scene never hears of it.
  touch(TouchPhase::kBegan, kItemAt);
  touch(TouchPhase::kEnded, kOffItem);
  EXPECT_EQ(activated.size(), 1u);
  EXPECT_TRUE(below->heard.empty());

  // Down elsewhere, up on the item: the scene's touch; the item does not react.
  touch(TouchPhase::kBegan, kOffItem);
  touch(TouchPhase::kEnded, kItemAt);
  EXPECT_EQ(activated.size(), 1u);
  EXPECT_EQ(below->heard, (std::vector<std::string>{"began", "ended"}));

  // Disabled while the finger is down: no activation.
  touch(TouchPhase::kBegan, kItemAt);
  item->setEnabled(false);
  touch(TouchPhase::kEnded, kItemAt);
  EXPECT_EQ(activated.size(), 1u);
}

// The settings panel stacks hidden, disabled buttons over its visible one.
TEST_F(MenuTest, TheTopmostLiveItemGetsTheTouch) {
  Ref<MenuItemImage> bottom = addItem();
  std::vector<std::string> order;
  bottom->setCallback([&](MenuItem*) { order.push_back("bottom"); });
  Ref<MenuItemImage> hidden =
      MenuItemImage::create(normal, pressed, [&](MenuItem*) { order.push_back("hidden"); });
  Ref<MenuItemImage> disabled =
      MenuItemImage::create(normal, pressed, [&](MenuItem*) { order.push_back("disabled"); });
  Ref<MenuItemImage> top =
      MenuItemImage::create(normal, pressed, [&](MenuItem*) { order.push_back("top"); });
  for (const Ref<MenuItemImage>& i : {hidden, disabled, top}) {
    i->setPosition(kItemAt);
    menu->addChild(i);
  }
  hidden->setVisible(false);
  disabled->setEnabled(false);
  tap(kItemAt);
  top->setVisible(false);
  tap(kItemAt);
  EXPECT_EQ(order, (std::vector<std::string>{"top", "bottom"}));
}

TEST_F(MenuTest, SwappingTheNormalImageKeepsTheItem) {
  Ref<MenuItemImage> item = addItem();
  item->setTag(103);
  item->setScale(0.5f);
  const std::string off = writeSolidPng("off.png", 80, 40, {0, 0, 200, 255});
  ASSERT_TRUE(item->setNormalImage(off));
  EXPECT_EQ(item->normalImage()->imageName(), off);
  EXPECT_EQ(item->contentSize(), Size(80, 40));
  EXPECT_EQ(item->parent(), menu.get());
  EXPECT_EQ(item->tag(), 103);
  EXPECT_EQ(item->position(), kItemAt);
  EXPECT_EQ(item->scale(), 0.5f);
  EXPECT_EQ(menu->children().size(), 1u);
  tap(kItemAt);
  EXPECT_EQ(activated.size(), 1u) << "the callback survives the swap";

  std::vector<std::string>& log = captureLog();
  EXPECT_FALSE(item->setNormalImage(path("missing.png")));
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(item->normalImage()->imageName(), off) << "a missing file changes nothing";

  // What is drawn follows the state: the new normal image, the pressed one under the finger.
  const Image idle = drawAndRead();
  EXPECT_EQ(pixelAt(idle, 300, 500), (Rgba{0, 0, 200, 255}));
  touch(TouchPhase::kBegan, kItemAt);
  const Image down = drawAndRead();
  EXPECT_EQ(pixelAt(down, 300, 500), (Rgba{0, 200, 0, 255}));
  touch(TouchPhase::kEnded, kItemAt);
}

// Items outside a menu are plain nodes (the rate-us popup tests them itself).
TEST_F(MenuTest, ItemsOutsideAMenuReactToNothing) {
  Ref<MenuItemImage> loose =
      MenuItemImage::create(normal, pressed, [this](MenuItem* s) { activated.push_back(s); });
  ASSERT_TRUE(loose);
  loose->setPosition(kItemAt);
  scene->addChild(loose, 20);
  tap(kItemAt);
  EXPECT_TRUE(activated.empty());
  EXPECT_EQ(below->heard, (std::vector<std::string>{"began", "ended"}));
  // Children of an item live in its image's space (a lit star inside a star button).
  Ref<Node> child = Node::create();
  child->setPosition(50, 30);
  loose->addChild(child);
  EXPECT_EQ(child->convertToWorldSpace({0, 0}), kItemAt);
}

TEST_F(MenuTest, MissingNormalImageGivesNoItem) {
  std::vector<std::string>& log = captureLog();
  EXPECT_FALSE(MenuItemImage::create(path("nope.png"), pressed));
  EXPECT_EQ(log.size(), 1u);
  Ref<MenuItemImage> item = MenuItemImage::create(normal, path("nope.png"));
  ASSERT_TRUE(item) << "a missing pressed image falls back to the normal one";
}

}  // namespace
}  // namespace eng::test
