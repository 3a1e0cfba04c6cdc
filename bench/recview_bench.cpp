// How fast recview answers with 100,000 records, and what a one-line scroll costs on the
// terminal. recview runs whole, from its launch switch on, in the real terminal device on an
// 80 x 25 pseudo-terminal of type xterm-256color; its keys come from a script. For every key
// the time runs from handing the key over until the program asks for the next one with its
// answer on the terminal. Not a test: run with `make bench`.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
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

using Stopwatch = std::chrono::steady_clock;

constexpr int Records = 100000;
constexpr double TargetMs = 20.0;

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
// its index and a colour file; returns the last names.
std::vector<std::string> WritePhoneBook() {
  std::mt19937 random(42);
  std::vector<std::string> lastNames;
  for (int k = 0; k < Records; ++k) lastNames.push_back(RandomName(random).substr(0, 20));
  std::sort(lastNames.begin(), lastNames.end());
  std::ofstream data(std::string(phonefile::DataFileName), std::ios::binary | std::ios::trunc);
  std::ofstream index(std::string(phonefile::IndexFileName), std::ios::binary | std::ios::trunc);
  for (int k = 1; k <= Records; ++k) {
    phonefile::PhoneRecord record{};
    phonefile::BlankAllFields(record);
    record.FirstName.Assign(RandomName(random).substr(0, 10));
    record.LastName.Assign(lastNames[k - 1]);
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
  return lastNames;
}

struct Answer {
  std::string what;
  double ms;
  std::size_t bytes;
};

// The terminal device with scripted keys: each key is timed until the program has shown
// its answer and asks for the next.
class ScriptedTerminal final : public platform::TextScreen {
 public:
  explicit ScriptedTerminal(bench::PseudoTerminal& terminal)
      : terminal_(terminal), device_(terminal::MakeTerminal(terminal.Input(), terminal.Output())) {}

  // The keys of the next run; `what` names the answer to the key before it, the first the
  // way to the first screen.
  void Script(std::vector<std::pair<std::string, int>> keys) {
    script_ = std::move(keys);
    next_ = 0;
    handedOver_ = Stopwatch::now();
  }
  const std::vector<Answer>& Answers() const { return answers_; }

  void Show() override { device_->Show(); }
  int ReadKey() override {
    device_->Show();
    const double ms = std::chrono::duration<double, std::milli>(Stopwatch::now() - handedOver_).count();
    const std::size_t bytes = terminal_.BytesOfLastUpdate();
    if (next_ >= script_.size()) {
      std::fputs("the script ran out of keys\n", stderr);
      std::exit(1);
    }
    answers_.push_back({script_[next_].first, ms, bytes});
    const int key = script_[next_++].second;
    handedOver_ = Stopwatch::now();
    return key;
  }
  void Bell() override { device_->Bell(); }
  void Release() override { device_->Release(); }
  void Retake() override { device_->Retake(); }

 private:
  bench::PseudoTerminal& terminal_;
  std::unique_ptr<platform::TextScreen> device_;
  std::vector<std::pair<std::string, int>> script_;
  std::size_t next_ = 0;
  Stopwatch::time_point handedOver_;
  std::vector<Answer> answers_;
};

int Extended(int scan) { return keycode::Extended(scan); }

void Run(ScriptedTerminal& screen, const char* launchSwitch, std::vector<std::pair<std::string, int>> keys) {
  screen.Script(std::move(keys));
  const int code = runtime::RunProgram([&] { launch::RunFrame(recview::Program(), {launchSwitch}); });
  if (code != 0) std::printf("recview %s ended with exit code %d\n", launchSwitch, code);
}

const Answer& Find(const std::vector<Answer>& answers, const std::string& what) {
  return *std::find_if(answers.begin(), answers.end(), [&](const Answer& a) { return a.what == what; });
}

void Report(const std::vector<Answer>& answers) {
  std::printf("recview with %d records, on xterm-256color 80 x 25 (Release build)\n\n", Records);
  for (const Answer& answer : answers) {
    if (answer.what.empty()) continue;
    std::printf("%-40s %8.2f ms %7zu bytes   %s\n", answer.what.c_str(), answer.ms, answer.bytes,
                answer.ms < TargetMs ? "met" : "MISSED");
  }
  // End from the first page repaints all 15 rows with records that have nothing in common
  // with those before; a page down from the first page keeps what neighbours share.
  const std::size_t scroll = Find(answers, "one-line scroll down").bytes;
  const std::size_t repaint = Find(answers, "End (15 rows repainted)").bytes;
  std::printf("\none-line scroll: %zu bytes, a quarter of repainting the 15 rows (%zu bytes) is %zu: %s\n", scroll,
              repaint, repaint / 4, scroll * 4 < repaint ? "met" : "MISSED");
}

}  // namespace

int main() {
  bench::ChooseTerminalType();
  const auto directory = std::filesystem::temp_directory_path() / ("recview-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);
  const std::vector<std::string> lastNames = WritePhoneBook();

  {
    bench::PseudoTerminal terminal;
    auto owned = std::make_unique<ScriptedTerminal>(terminal);
    ScriptedTerminal& screen = *owned;
    platform::Screen::Install(std::move(owned));
    platform::Clocks::Install(platform::MakeSystemClock());

    using namespace keycode::scan;
    Run(screen, "%B",
        {{"start to the first list screen", Extended(End)},
         {"End (15 rows repainted)", Extended(Home)},
         {"Home", Extended(PgDn)},
         {"PgDn", Extended(Down)},
         {"one-line scroll down", Extended(Up)},
         {"one-line scroll up", 'w'},
         {"letter jump to W", keycode::Esc}});
    const std::string name = lastNames[Records - 1000];
    std::vector<std::pair<std::string, int>> search;
    for (char ch : name) search.push_back({search.empty() ? "start to the search screen" : "", ch});
    search.push_back({"", keycode::Enter});
    search.push_back({"search by name (" + name + ")", keycode::Esc});
    Run(screen, "%G", search);
    Report(screen.Answers());
    platform::ReleaseAll();
  }
  std::filesystem::current_path("/");
  std::filesystem::remove_all(directory);
}
