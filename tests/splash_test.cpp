// The title screen on a graphics screen of the tests' own: what it draws, its key, and
// graphics that cannot start.
#include "splash/splash.h"

#include <deque>
#include <memory>

#include "platform/graphics/graph.h"
#include "platform/pccolours.h"
#include "platform/runtime.h"
#include "tests/support/screentest.h"
#include "tests/support/titlescreen.h"

namespace {

using titlescreen::TestGraphics;

// Tests for splash that run on a TestGraphics installed per test, with stdout captured into
// printed.
class TitleScreenTest : public support::ScreenTest {
 protected:
  TestGraphics& InstallGraphics(bool available, std::deque<int> keys) {
    auto installed = std::make_unique<TestGraphics>(available);
    installed->keys = std::move(keys);
    // The reference is taken before the move, because the unique_ptr is empty once Install owns
    // the object.
    TestGraphics& graphics = *installed;
    platform::Graphics::Install(std::move(installed));
    return graphics;
  }

  // Runs splash with a launch switch; what it prints goes to `printed`.
  int RunSplash(const std::string& launchSwitch) {
    ::testing::internal::CaptureStdout();
    // Capture has to start before the run and end after it, so every line splash prints lands in
    // printed.
    const int exitCode = support::RunAction([&] { launch::RunFrame(splash::Program(), {launchSwitch}); });
    printed = ::testing::internal::GetCapturedStdout();
    return exitCode;
  }

  titlescreen::ColourAt Shown(const TestGraphics& graphics) {
    // The lambda captures graphics by reference, so it must not outlive the TestGraphics that
    // Install owns.
    return [&graphics](int x, int y) { return graphics.shown->Shown(x, y); };
  }

  std::string printed;
};

TEST_F(TitleScreenTest, DrawsTheTitleAndWaitsForAKey) {
  TestGraphics& graphics = InstallGraphics(true, {'x'});
  // One G shows the screen once, and the single key ends it; graphics are closed afterwards.
  EXPECT_EQ(RunSplash("%G"), 0);
  EXPECT_EQ(printed, "");
  ASSERT_TRUE(graphics.shown);
  titlescreen::ExpectTitleScreen(Shown(graphics));
  EXPECT_TRUE(graphics.keys.empty());
  EXPECT_FALSE(graphics.open);
}

TEST_F(TitleScreenTest, WithoutItsFontTheTextsComeInTheBuiltInFontAtSizeOne) {
  TestGraphics& graphics = InstallGraphics(true, {keys::Enter});
  graphics.fontFile = directory / "missing.jhf";
  EXPECT_EQ(RunSplash("%g"), 0);
  ASSERT_TRUE(graphics.shown);
  const titlescreen::ColourAt shown = Shown(graphics);
  EXPECT_EQ(shown(0, 0), pccolour::Blue);
  struct Text {
    int colour;
    int x;
    int y;
    int characters;
  };
  // With the built-in 8 x 8 font each character is 8 pixels wide: the 8-character yellow text at x
  // = 105 must end at or after 161 and before 169, and it must stay within 8 rows of its top.
  for (const Text& text : {Text{pccolour::Yellow, 105, 50, 8}, Text{pccolour::White, 170, 430, 28}}) {
    const titlescreen::Box box = titlescreen::BoxOf(shown, text.colour);
    EXPECT_EQ(box.left, text.x);
    EXPECT_EQ(box.top, text.y);
    EXPECT_GE(box.right, text.x + 8 * (text.characters - 1));
    EXPECT_LT(box.right, text.x + 8 * text.characters);
    EXPECT_LT(box.bottom, text.y + 8);
  }
  const titlescreen::Box version = titlescreen::BoxOf(shown, pccolour::LightRed, 0, 251);
  EXPECT_EQ(version.left, 230);
  EXPECT_EQ(version.top, 220);
  // Bottom below 228 keeps the version within one 8-pixel row starting at 220.
  EXPECT_LT(version.bottom, 228);
  EXPECT_TRUE(graphics.keys.empty());
}

TEST_F(TitleScreenTest, ADamagedFontFileIsNotUsed) {
  support::WriteFile("damaged.jhf", " 3199  1JZ\n 3214 34MXRFQGQIRQ RRFRTST\n");
  TestGraphics& graphics = InstallGraphics(true, {'x'});
  // The font file is unusable, so the title falls back to the built-in font, as the box height
  // shows.
  graphics.fontFile = directory / "damaged.jhf";
  EXPECT_EQ(RunSplash("%G"), 0);
  ASSERT_TRUE(graphics.shown);
  EXPECT_LT(titlescreen::BoxOf(Shown(graphics), pccolour::Yellow).bottom, 50 + 8);  // the 8 x 8 font
}

TEST_F(TitleScreenTest, WithoutGraphicsTheProgramCannotBeLoaded) {
  TestGraphics& graphics = InstallGraphics(false, {'x'});
  // When graphics cannot start, splash makes a single attempt to open them, prints the message,
  // exits with 1, shows nothing and reads no key.
  EXPECT_EQ(RunSplash("%GG"), 1);
  EXPECT_EQ(printed, "Program can't be loaded.\n");
  EXPECT_EQ(graphics.opens, 1);
  EXPECT_EQ(graphics.shows, 0);
  EXPECT_EQ(graphics.keys.size(), 1u);
}

TEST_F(TitleScreenTest, EachLetterGShowsTheScreenOnceAndAnExtendedKeyEndsTwo) {
  struct Case {
    const char* launchSwitch;
    std::deque<int> keys;
    int shows;
    std::size_t keysLeft;
  };
  // An ordinary key ends one screen. F1 and Up end two, judged by the counts: %GG with F1 then 'b'
  // leaves 'b' unread. Letters other than G in the switch show nothing.
  const Case cases[] = {
      {"%GG", {'a', 'b', 'c'}, 2, 1},
      {"%GG", {keys::F1, 'b'}, 2, 1},  // the scan code ends the second screen at once
      {"%GGG", {keys::Up, 'b'}, 3, 0},
      {"%GAxG", {'a', 'b'}, 2, 0},     // other letters are skipped
  };
  for (const Case& c : cases) {
    Restart();
    TestGraphics& graphics = InstallGraphics(true, c.keys);
    EXPECT_EQ(RunSplash(c.launchSwitch), 0) << c.launchSwitch;
    EXPECT_EQ(graphics.shows, c.shows) << c.launchSwitch;
    EXPECT_EQ(graphics.keys.size(), c.keysLeft) << c.launchSwitch;
    EXPECT_FALSE(graphics.open);
  }
}

TEST_F(TitleScreenTest, AProgramEndingInGraphicsModeGivesTheScreenBack) {
  TestGraphics& graphics = InstallGraphics(true, {});
  // Ending the program with code 3 while in graphics mode still closes graphics, and the code
  // passes through RunAction.
  EXPECT_EQ(support::RunAction([] {
              graph::InitGraph();
              runtime::EndProgram(3);
            }),
            3);
  EXPECT_FALSE(graphics.open);
}

}  // namespace
