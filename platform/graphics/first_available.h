// Several graphics screens tried in turn: the first that opens shows the frame.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics.h"

namespace graphics {

class FirstAvailable final : public platform::GraphicsScreen {
 public:
  explicit FirstAvailable(std::vector<std::unique_ptr<platform::GraphicsScreen>> candidates);
  ~FirstAvailable() override { Release(); }

  bool Open() override;
  void Show(const platform::Frame& frame) override { open_->Show(frame); }
  int ReadKey() override { return open_->ReadKey(); }
  void Release() override;

 private:
  std::vector<std::unique_ptr<platform::GraphicsScreen>> candidates_;
  platform::GraphicsScreen* open_ = nullptr;
};

}  // namespace graphics
