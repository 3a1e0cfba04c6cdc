#include <memory>
#include <vector>

#include "platform/graphics/first_available.h"
#include "platform/graphics/sdl_window.h"
#include "platform/graphics/terminal_picture.h"
#include "splash/splash.h"

// The title screen goes to a desktop window where there is a desktop, else into the
// terminal where it can show pictures.
int main(int argc, char** argv) {
  std::vector<std::unique_ptr<platform::GraphicsScreen>> screens;
  screens.push_back(graphics::MakeSdlWindow());
  screens.push_back(graphics::MakeTerminalPicture());
  platform::Graphics::Install(std::make_unique<graphics::FirstAvailable>(std::move(screens)));
  return launch::Main(splash::Program(), argc, argv);
}
