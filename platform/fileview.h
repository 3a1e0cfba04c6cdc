// A read-only view of a whole existing file, mapped into memory.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

namespace fileview {

// The bytes of an existing file, mapped into memory for reading: a pass over a large file
// without copying it. The programs never shorten a file in place (they write a new one and
// rename it), but another program may: the bytes past the new end then read as zeros, and
// Shrank says so.
class FileView {
 public:
  explicit FileView(std::string_view name);
  ~FileView();
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;

  // Maps the existing file; false when it cannot be opened or mapped, with the operating
  // system's error code in LastError.
  bool Open();
  int LastError() const { return lastError_; }
  std::string_view Bytes() const { return {bytes_, size_}; }
  // True once the file was found shorter than the view: what was read may be wrong.
  bool Shrank() const { return shrank_ != 0; }

 private:
  void Release();

  std::string name_;
  volatile std::sig_atomic_t shrank_ = 0;
  const char* bytes_ = nullptr;
  std::size_t size_ = 0;
  int lastError_ = 0;
};

}  // namespace fileview
