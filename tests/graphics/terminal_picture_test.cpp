// The picture inside the terminal, on a pseudo-terminal that answers as a kitty, a sixel or
// a plain terminal: the queries, the picture, the keys, and the terminal given back.
#include "platform/graphics/terminal_picture.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keycodes.h"
#include "tests/graphics/pty_terminal.h"
#include "tests/support/keys.h"

namespace {

using namespace std::chrono_literals;
using ptytest::PtyTerminal;

// The bytes written before any picture is shown. Every terminal gets these first, whatever it
// answers, and a terminal without pictures gets nothing else.
constexpr std::string_view Queries = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[14t\x1b[c";
// EnterGraphics and LeaveGraphics bracket a shown picture. The kitty test expects EnterGraphics
// right after Queries, and LeaveGraphics as the last bytes Release writes.
constexpr std::string_view EnterGraphics = "\x1b[?1049h\x1b[?25l\x1b[2J";
constexpr std::string_view LeaveGraphics = "\x1b[2J\x1b[?25h\x1b[?1049l";

// The program end serves for both input and output. The third argument is a 500 ms limit given to
// the factory, and with NoAnswers the test still expects Open to return false.
std::unique_ptr<platform::GraphicsScreen> PictureOn(const PtyTerminal& terminal) {
  return graphics::MakeTerminalPicture(terminal.ProgramEnd(), terminal.ProgramEnd(), 500ms);
}

// For a terminal that answers without picture support, or not at all, Open fails after writing
// only the queries. The modes stay as they were, and a later Release writes nothing more.
TEST(TerminalPicture, WithoutPicturesTheTerminalIsLeftAsItWas) {
  for (const std::string& answers : {ptytest::PlainAnswers, ptytest::NoAnswers}) {
    PtyTerminal terminal(answers);
    const termios before = terminal.Modes();
    auto screen = PictureOn(terminal);
    EXPECT_FALSE(screen->Open());
    EXPECT_EQ(terminal.Output(), Queries);
    EXPECT_TRUE(ptytest::SameModes(terminal.Modes(), before));
    screen->Release();
    EXPECT_EQ(terminal.Output(), Queries);
  }
}

// A pipe is not a terminal, so Open must fail on it. The test closes both ends itself.
TEST(TerminalPicture, NoTerminalNoPicture) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  EXPECT_FALSE(graphics::MakeTerminalPicture(pipeEnds[0], pipeEnds[1])->Open());
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

TEST(TerminalPicture, KittyShowsThePictureAtTheTopLeftAndTakesItAway) {
  PtyTerminal terminal(ptytest::KittyAnswers);
  const termios before = terminal.Modes();
  auto screen = PictureOn(terminal);
  ASSERT_TRUE(screen->Open());
  // Between Open and Release the modes differ from the saved ones. SameModes being equal again
  // after Release shows that they were put back.
  EXPECT_FALSE(ptytest::SameModes(terminal.Modes(), before));  // raw while the picture shows
  screen->Show(platform::Frame{});
  ASSERT_TRUE(terminal.WaitForOutput("m=0;"));
  const std::string shown = terminal.Output();
  // The 3 bytes after EnterGraphics are "\x1b[H", placing the picture at the top left. The next 17
  // bytes are the start of the kitty command that carries the picture.
  EXPECT_EQ(shown.substr(Queries.size(), EnterGraphics.size() + 3), std::string(EnterGraphics) + "\x1b[H");
  EXPECT_EQ(shown.substr(Queries.size() + EnterGraphics.size() + 3, 17), "\x1b_Ga=T,f=24,o=z,s");
  terminal.Type("x");
  EXPECT_EQ(screen->ReadKey(), 'x');
  screen->Release();
  ASSERT_TRUE(terminal.WaitForOutput(LeaveGraphics));
  const std::string output = terminal.Output();
  EXPECT_TRUE(output.ends_with(std::string(LeaveGraphics))) << output.substr(shown.size());
  // The search starts after the bytes written while showing, so the ",d=I," found can only come
  // from Release.
  EXPECT_NE(output.find(",d=I,", shown.size()), std::string::npos);  // the image is deleted
  EXPECT_TRUE(ptytest::SameModes(terminal.Modes(), before));
}

TEST(TerminalPicture, SixelShowsThePictureInDisplayModeAndResetsIt) {
  PtyTerminal terminal(ptytest::SixelAnswers);
  auto screen = PictureOn(terminal);
  ASSERT_TRUE(screen->Open());
  screen->Show(platform::Frame{});
  // Waits for the mode switch that comes just before the sixel data. Release must switch it back
  // before LeaveGraphics.
  ASSERT_TRUE(terminal.WaitForOutput("\x1b[H\x1b[?80h\x1bP"));
  terminal.Type("\r");
  EXPECT_EQ(screen->ReadKey(), keys::Enter);
  screen->Release();
  EXPECT_TRUE(terminal.WaitForOutput("\x1b[?80l" + std::string(LeaveGraphics)));
}

// Started by the menu, the title screen leaves the menu's screen for the menu to take back.
TEST(TerminalPicture, OnALentTerminalThePictureGoesAndTheScreenStays) {
  // With PHONEBOOK_KEEP_SCREEN set, Release ends with the first two parts of LeaveGraphics and
  // never writes its last part. The variable is unset again before the checks, so later tests in
  // this process run without it.
  setenv("PHONEBOOK_KEEP_SCREEN", "1", 1);
  PtyTerminal terminal(ptytest::KittyAnswers);
  auto screen = PictureOn(terminal);
  ASSERT_TRUE(screen->Open());
  screen->Show(platform::Frame{});
  ASSERT_TRUE(terminal.WaitForOutput("m=0;"));
  screen->Release();
  unsetenv("PHONEBOOK_KEEP_SCREEN");
  ASSERT_TRUE(terminal.WaitForOutput("\x1b[2J\x1b[?25h"));
  const std::string output = terminal.Output();
  EXPECT_TRUE(output.ends_with("\x1b[2J\x1b[?25h")) << output.substr(output.size() - 20);
  EXPECT_EQ(output.find("\x1b[?1049l"), std::string::npos);
}

TEST(TerminalPicture, KeysComeAsThePcGivesThem) {
  PtyTerminal terminal(ptytest::KittyAnswers);
  auto screen = PictureOn(terminal);
  ASSERT_TRUE(screen->Open());
  screen->Show(platform::Frame{});
  // Six keys arrive in one burst: Up, PgDn, Home, Ctrl-Right, Ctrl-C and a lone Esc. Each ReadKey
  // must take exactly one whole sequence from the buffered bytes.
  terminal.Type("\x1b[A\x1b[6~\x1b[H\x1b[1;5C\x03\x1b");
  EXPECT_EQ(screen->ReadKey(), keys::Up);
  EXPECT_EQ(screen->ReadKey(), keys::PgDn);
  EXPECT_EQ(screen->ReadKey(), keys::Home);
  EXPECT_EQ(screen->ReadKey(), keycode::Extended(116));  // Ctrl-Right
  EXPECT_EQ(screen->ReadKey(), 3);         // Ctrl-C is a key like any other
  // The Esc is last with nothing after it, so it cannot begin a longer sequence and comes back as
  // keys::Esc.
  EXPECT_EQ(screen->ReadKey(), keys::Esc);  // once nothing follows it
  screen->Release();
}

// TERM for this test alone; empty unsets it.
class TerminalType {
 public:
  // Saves the old TERM before changing it, so that the destructor can restore it, or unset it if
  // it was unset. Copying is deleted so that only one object restores the value.
  explicit TerminalType(const std::string& type) {
    if (const char* before = std::getenv("TERM")) before_ = before;
    if (type.empty()) {
      unsetenv("TERM");
    } else {
      setenv("TERM", type.c_str(), 1);
    }
  }
  ~TerminalType() {
    if (before_) {
      setenv("TERM", before_->c_str(), 1);
    } else {
      unsetenv("TERM");
    }
  }
  TerminalType(const TerminalType&) = delete;
  TerminalType& operator=(const TerminalType&) = delete;

 private:
  std::optional<std::string> before_;
};

// The keys as the terminal's description names them where it can be loaded (the linux
// console sends Esc Tab for Shift-Tab), else as terminals commonly send them.
TEST(TerminalPicture, KeysFollowTheTerminalsDescription) {
  // The same typed bytes give different keys depending on TERM. With "linux", Esc Tab is one
  // extended key followed by Home. With TERM unset, Esc and Tab come as two separate keys before
  // Home.
  struct Case {
    std::string type;
    std::vector<int> keys;
  };
  const Case cases[] = {
      {"linux", {keycode::Extended(15), keys::Home}},
      {"", {keys::Esc, keys::Tab, keys::Home}},
  };
  for (const Case& c : cases) {
    const TerminalType type(c.type);
    PtyTerminal terminal(ptytest::KittyAnswers);
    auto screen = PictureOn(terminal);
    ASSERT_TRUE(screen->Open()) << c.type;
    terminal.Type("\x1b\t\x1b[1~");
    std::vector<int> read;
    // Reads exactly as many keys as the case expects: two for "linux" and three for the unset
    // TERM, from the same bytes.
    for (std::size_t i = 0; i < c.keys.size(); ++i) read.push_back(screen->ReadKey());
    EXPECT_EQ(read, c.keys) << c.type;
    screen->Release();
  }
}

TEST(TerminalPicture, KeysTypedBeforeTheAnswersAreKept) {
  // The pseudo-terminal sends "q" before its answers and Down after them. Open must keep the q it
  // read while waiting, so ReadKey yields q and then Down.
  PtyTerminal terminal("q" + ptytest::SixelAnswers + "\x1b[B");
  auto screen = PictureOn(terminal);
  ASSERT_TRUE(screen->Open());
  screen->Show(platform::Frame{});
  EXPECT_EQ(screen->ReadKey(), 'q');
  EXPECT_EQ(screen->ReadKey(), keys::Down);
  screen->Release();
}

}  // namespace
