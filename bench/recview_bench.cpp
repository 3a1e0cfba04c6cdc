// How fast recview answers with 100,000 and 1,000,000 records, and what a one-line scroll
// costs on the terminal. recview runs whole, from its launch switch on, in the real terminal
// device on an 80 x 25 pseudo-terminal of type xterm-256color; its keys come from a script.
// For every key the time runs from handing the key over until the program asks for the next
// one with its answer on the terminal. Keys that recur (letter jumps, searches) are timed
// several times and their median is shown. The phone books are made once in the benchmark
// build folder and used again. Not a test: run with `make bench`.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/pseudo_terminal.h"
#include "common/indexfile.h"
#include "common/launch.h"
#include "common/phonefile.h"
#include "platform/clock.h"
#include "platform/keycodes.h"
#include "platform/runtime.h"
#include "platform/terminal/terminal.h"
#include "recview/recview.h"

namespace {

namespace fs = std::filesystem;
using Stopwatch = std::chrono::steady_clock;

constexpr int Samples = 7;
constexpr int PastedLetters = 300;
// A user's pause before a key, long enough to look at the screen.
constexpr int UserPauseMs = 300;

// What each kind of key may cost, by book size.
double TargetMs(int records) { return records <= 100000 ? 5.0 : 20.0; }

std::string RandomName(std::mt19937& random) {
  static const char* const syllables[] = {"an", "ber", "cor", "dan", "el", "fis", "gor", "han", "is", "jo",
                                          "kel", "lin", "mor", "ne", "os", "per", "qui", "ros", "sm", "th",
                                          "ul", "vor", "wen", "xa", "yor", "zim"};
  std::string name;
  const int parts = 2 + static_cast<int>(random() % 3);
  for (int i = 0; i < parts; ++i) name += syllables[random() % 26];
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

std::string RandomDigits(std::mt19937& random, int count) {
  std::string digits;
  for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + random() % 10);
  return digits;
}

// A phone book as varied as a real one, in last-name order as the re-sort leaves it, with
// its index and a colour file, in the current directory.
void WritePhoneBook(int records) {
  std::mt19937 random(42);
  std::vector<std::string> lastNames;
  for (int k = 0; k < records; ++k) lastNames.push_back(RandomName(random).substr(0, 20));
  std::sort(lastNames.begin(), lastNames.end());
  std::ofstream data(std::string(phonefile::DataFileName), std::ios::binary | std::ios::trunc);
  std::ofstream index(std::string(phonefile::IndexFileName), std::ios::binary | std::ios::trunc);
  for (int k = 1; k <= records; ++k) {
    phonefile::PhoneRecord record{};
    phonefile::BlankAllFields(record);
    record.FirstName.Assign(RandomName(random).substr(0, 10));
    record.LastName.Assign(lastNames[static_cast<std::size_t>(k - 1)]);
    record.Telephone.Assign("(" + RandomDigits(random, 3) + ") " + RandomDigits(random, 3) + "-" +
                            RandomDigits(random, 4));
    record.Extension.Assign(RandomDigits(random, static_cast<int>(random() % 5)));
    data.write(reinterpret_cast<const char*>(&record), sizeof record);
    index << indexfile::IndexLine(k, record.LastName.View()) << "\r\n";
  }
  std::string colours(17 * 24, '\0');
  colours[15 * 24] = 1;   // list background: blue
  colours[16 * 24] = 15;  // list text: white
  std::ofstream(std::string(phonefile::ColourFileName), std::ios::binary) << colours;
}

// The book of this size in the benchmark build folder, made when it is not there; the
// current directory becomes its folder. A book written just now is dated an hour back, as
// a book the user made earlier: the lookup trusts only files that settled.
void EnterPhoneBook(int records) {
  const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path().parent_path() /
                          ("recview-bench-book-" + std::to_string(records));
  fs::create_directories(folder);
  fs::current_path(folder);
  const std::string data(phonefile::DataFileName);
  std::error_code error;
  if (fs::file_size(data, error) == static_cast<std::uintmax_t>(records) * phonefile::RecordSize &&
      fs::exists(std::string(phonefile::IndexFileName)) && fs::exists(std::string(phonefile::ColourFileName))) {
    return;
  }
  std::printf("making the book of %d records in %s\n", records, folder.c_str());
  WritePhoneBook(records);
  for (const std::string_view name : {phonefile::DataFileName, phonefile::IndexFileName}) {
    const std::string path(name);
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
  }
}

// Last names of the book at evenly spread places, to search for.
std::vector<std::string> NamesToSearch(int count) {
  phonefile::LastNames names;
  if (!names.Open()) std::exit(1);
  std::vector<std::string> picked;
  for (int i = 1; i <= count; ++i) picked.emplace_back(names.Of(names.Count() / (count + 1) * i));
  return picked;
}

struct Answer {
  std::string what;
  double ms;
  std::size_t bytes;
  double frameMs;  // when the first picture after the key reached the terminal
};

struct ScriptKey {
  std::string what;  // names the answer to the key before it; empty: not reported
  int key;
  bool pasted = false;  // comes with the keys before it, as from a paste
  std::function<void()> before = nullptr;  // another program's work before the key is handed over
  // The user pauses this long before typing the key: the program waits for it at the
  // terminal, doing what it does while the user is idle.
  int pauseMs = 0;
};

// The terminal device with scripted keys: each key is timed until the program has shown
// its answer and asks for the next. Pasted keys are waiting already; the time of the answer
// after a paste runs from the paste's first key.
class ScriptedTerminal final : public platform::TextScreen {
 public:
  explicit ScriptedTerminal(bench::PseudoTerminal& terminal)
      : terminal_(terminal), device_(terminal::MakeTerminal(terminal.Input(), terminal.Output())) {}

  void Script(std::vector<ScriptKey> keys) {
    script_ = std::move(keys);
    next_ = 0;
    handedOver_ = Stopwatch::now();
    frameMs_.reset();
    inPaste_ = false;
  }
  std::vector<Answer> TakeAnswers() { return std::exchange(answers_, {}); }

  // The picture may go out before the program asks for a key: the index is checked after it.
  void Show() override {
    device_->Show();
    if (!frameMs_) frameMs_ = SinceHandOver();
  }
  int ReadKey() override {
    device_->Show();
    const double ms = SinceHandOver();
    const std::size_t bytes = terminal_.BytesOfLastUpdate();
    const double frameMs = frameMs_.value_or(ms);
    frameMs_.reset();
    if (next_ >= script_.size()) {
      std::fputs("the script ran out of keys\n", stderr);
      std::exit(1);
    }
    const ScriptKey& next = script_[next_++];
    if (!next.what.empty()) answers_.push_back({next.what, ms, bytes, frameMs});
    if (next.before) next.before();
    if (next.pauseMs > 0) return TypedAfterPause(next);
    if (!(next.pasted && inPaste_)) handedOver_ = Stopwatch::now();
    inPaste_ = next.pasted;
    return next.key;
  }
  bool KeyWaiting() override { return next_ < script_.size() && script_[next_].pasted && inPaste_; }
  void Bell() override { device_->Bell(); }
  void Release() override { device_->Release(); }
  void Retake() override { device_->Retake(); }

 private:
  // The key typed at the terminal after the pause, and read there by the device's own wait.
  int TypedAfterPause(const ScriptKey& key) {
    inPaste_ = false;
    Stopwatch::time_point typed;
    std::thread user([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(key.pauseMs));
      typed = Stopwatch::now();
      terminal_.Type(std::string(1, static_cast<char>(key.key)));
    });
    const int read = device_->ReadKey();
    user.join();
    handedOver_ = typed;
    return read;
  }

  double SinceHandOver() const {
    return std::chrono::duration<double, std::milli>(Stopwatch::now() - handedOver_).count();
  }

  bench::PseudoTerminal& terminal_;
  std::unique_ptr<platform::TextScreen> device_;
  std::optional<double> frameMs_;
  std::vector<ScriptKey> script_;
  std::size_t next_ = 0;
  Stopwatch::time_point handedOver_;
  bool inPaste_ = false;
  std::vector<Answer> answers_;
};

int Extended(int scan) { return keycode::Extended(scan); }

std::vector<Answer> Run(ScriptedTerminal& screen, const char* launchSwitch, std::vector<ScriptKey> keys) {
  screen.Script(std::move(keys));
  const int code = runtime::RunProgram([&] { launch::RunFrame(recview::Program(), {launchSwitch}); });
  if (code != 0) std::printf("recview %s ended with exit code %d\n", launchSwitch, code);
  return screen.TakeAnswers();
}

std::vector<Answer> Matching(const std::vector<Answer>& answers, const std::string& what) {
  std::vector<Answer> found;
  for (const Answer& answer : answers) {
    if (answer.what == what) found.push_back(answer);
  }
  return found;
}

// The median of the samples' times, with the bytes of that sample.
Answer Median(std::vector<Answer> samples) {
  std::sort(samples.begin(), samples.end(), [](const Answer& a, const Answer& b) { return a.ms < b.ms; });
  return samples[samples.size() / 2];
}

void Print(const Answer& answer, std::size_t samples, double target) {
  const std::string what = samples > 1 ? answer.what + " (median of " + std::to_string(samples) + ")" : answer.what;
  std::printf("  %-56s %8.2f ms %7zu bytes", what.c_str(), answer.ms, answer.bytes);
  if (target > 0) std::printf("   %s", answer.ms <= target ? "met" : "MISSED");
  if (answer.frameMs < answer.ms - 0.5) std::printf("   (picture out at %.2f ms, then the index checked)", answer.frameMs);
  std::printf("\n");
}

// As an import leaves the book: a new data file and index renamed over the old ones, the
// same records here.
void ReplaceBook() {
  for (const std::string_view name : {phonefile::DataFileName, phonefile::IndexFileName}) {
    const std::string path(name);
    fs::copy_file(path, "NEW.TMP", fs::copy_options::overwrite_existing);
    fs::rename("NEW.TMP", path);
  }
}

// The key comes a moment later, but the program sees no idle moment before it.
void ReplaceBookRightBeforeTheKey() {
  ReplaceBook();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// The browse list: the moves, one-line scrolls, letter jumps, and a paste of letters.
std::vector<Answer> BrowseKeys(ScriptedTerminal& screen) {
  using namespace keycode::scan;
  std::vector<ScriptKey> keys{{"start to the first list screen", Extended(End)},
                              {"End (15 rows repainted)", Extended(Home)},
                              {"Home", Extended(PgDn)},
                              {"PgDn", Extended(Down)},
                              {"one-line scroll down", Extended(Up)},
                              {"one-line scroll up", 'c'}};
  const std::string letters = "wmstbkdpglrh";
  for (std::size_t i = 0; i < Samples; ++i) keys.push_back({"letter jump", letters[i % letters.size()]});
  keys.push_back({"letter jump", 'n', false, ReplaceBook, UserPauseMs});
  keys.push_back({"letter jump " + std::to_string(UserPauseMs) + " ms after an import replaced the book", 'f'});
  keys.push_back({"letter jump", 'g', false, ReplaceBookRightBeforeTheKey});
  keys.push_back({"letter jump at once after an import replaced the book", 'j'});
  keys.push_back({"letter jump", 'a'});
  for (int i = 1; i < PastedLetters; ++i) keys.push_back({"", "qwertyuiopasdfghjklzxcvbnm"[i % 26], true});
  keys.push_back({std::to_string(PastedLetters) + " letters pasted, until the list settles", keycode::Esc});
  return Run(screen, "%B", keys);
}

// The search screen: a name typed and Enter, once for each name; then a record number.
std::vector<Answer> SearchKeys(ScriptedTerminal& screen, const std::vector<std::string>& names, int records) {
  std::vector<Answer> answers;
  // Enter comes after `beforeEnter` and a pause of pauseMs.
  const auto search = [&](const std::string& text, const std::string& what,
                          std::function<void()> beforeEnter = nullptr, int pauseMs = 0) {
    std::vector<ScriptKey> keys;
    for (char ch : text) keys.push_back({keys.empty() ? "start to the search screen" : "", ch});
    keys.push_back({"", keycode::Enter, false, std::move(beforeEnter), pauseMs});
    keys.push_back({what, keycode::Esc});
    const std::vector<Answer> run = Run(screen, "%G", keys);
    answers.insert(answers.end(), run.begin(), run.end());
  };
  for (const std::string& name : names) search(name, "search by name, to the list");
  for (int i = 1; i <= Samples; ++i) search(std::to_string(records / (Samples + 1) * i), "search by number, to the list");
  search(names.front(), "search " + std::to_string(UserPauseMs) + " ms after an import replaced the book",
         ReplaceBook, UserPauseMs);
  search(names.front(), "search at once after an import replaced the book", ReplaceBookRightBeforeTheKey);
  return answers;
}

void Report(int records, const std::vector<Answer>& answers) {
  const double target = TargetMs(records);
  std::printf("\nrecview with %d records, on xterm-256color 80 x 25 (Release build); key goal %.0f ms\n", records, target);
  std::vector<std::string> shown;
  for (const Answer& answer : answers) {
    if (std::find(shown.begin(), shown.end(), answer.what) != shown.end()) continue;
    shown.push_back(answer.what);
    const std::vector<Answer> samples = Matching(answers, answer.what);
    const bool start = answer.what.starts_with("start");
    const bool once = answer.what.find("pasted") != std::string::npos;
    Print(Median(samples), samples.size(), start || once ? 0.0 : target);
  }
  // End from the first page repaints all 15 rows with records that have nothing in common
  // with those before; a page down from the first page keeps what neighbours share.
  const std::size_t scroll = Matching(answers, "one-line scroll down").front().bytes;
  const std::size_t repaint = Matching(answers, "End (15 rows repainted)").front().bytes;
  std::printf("  one-line scroll: %zu bytes, a quarter of repainting the 15 rows (%zu bytes) is %zu: %s\n", scroll,
              repaint, repaint / 4, scroll * 4 < repaint ? "met" : "MISSED");
}

}  // namespace

int main() {
  bench::ChooseTerminalType();
  const fs::path start = fs::current_path();
  bench::PseudoTerminal terminal;
  auto owned = std::make_unique<ScriptedTerminal>(terminal);
  ScriptedTerminal& screen = *owned;
  platform::Screen::Install(std::move(owned));
  platform::Clocks::Install(platform::MakeSystemClock());
  for (const int records : {100000, 1000000}) {
    EnterPhoneBook(records);
    std::vector<Answer> answers = BrowseKeys(screen);
    const std::vector<Answer> search = SearchKeys(screen, NamesToSearch(Samples), records);
    answers.insert(answers.end(), search.begin(), search.end());
    Report(records, answers);
    std::fflush(stdout);
  }
  platform::ReleaseAll();
  fs::current_path(start);
}
