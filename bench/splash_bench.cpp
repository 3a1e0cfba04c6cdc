// What the title screen costs: drawing its frame (the font read from its file included),
// and the bytes and time of its picture inside the terminal, in kitty graphics and in sixel.
// Not a test: run with `make bench`.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics.h"
#include "platform/graphics/picture_codes.h"
#include "platform/keycodes.h"
#include "splash/splash.h"

namespace {

using Stopwatch = std::chrono::steady_clock;
constexpr int Runs = 20;

// A graphics screen that keeps the frame and answers every wait with Enter.
class KeptFrame final : public platform::GraphicsScreen {
 public:
  bool Open() override { return true; }
  void Show(const platform::Frame& frame) override { shown = frame; }
  int ReadKey() override { return keycode::Enter; }
  void Release() override {}

  std::optional<platform::Frame> shown;
};

// The median of the runs, in milliseconds.
double MedianMilliseconds(const std::function<void()>& run) {
  std::vector<double> times;
  for (int i = 0; i < Runs; ++i) {
    const auto start = Stopwatch::now();
    run();
    times.push_back(std::chrono::duration<double, std::milli>(Stopwatch::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  auto screen = std::make_unique<KeptFrame>();
  const KeptFrame& kept = *screen;
  platform::Graphics::Install(std::move(screen));
  const double drawing = MedianMilliseconds(splash::TitleScreen);
  const graphics::Picture picture = graphics::PictureOf(*kept.shown);

  std::size_t kittyBytes = 0;
  std::size_t sixelBytes = 0;
  const double kitty = MedianMilliseconds([&] { kittyBytes = graphics::KittyPicture(picture, 1).size(); });
  const double sixel = MedianMilliseconds([&] { sixelBytes = graphics::SixelPicture(picture).size(); });

  std::printf("title screen, 640 x 480, median of %d runs\n\n", Runs);
  std::printf("%-40s %9.2f ms\n", "drawing the frame (font file read)", drawing);
  std::printf("%-40s %9.2f ms %9zu bytes\n", "kitty graphics (zlib, base64)", kitty, kittyBytes);
  std::printf("%-40s %9.2f ms %9zu bytes\n", "sixel (libsixel)", sixel, sixelBytes);
  std::printf("%-40s %12s %9zu bytes\n", "raw RGB, for comparison", "", picture.colours.size() * 3);
  return 0;
}
