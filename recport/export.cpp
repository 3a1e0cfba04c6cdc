#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "recport/actions.h"
#include "recport/book.h"
#include "recport/csv.h"
#include "recport/messages.h"
#include "recport/vcard.h"

namespace recport {
namespace {

constexpr std::size_t WriteBytes = 1 << 20;  // the text gathered before each write

// Where an export goes: a file, created only once the phone book has been read, or
// standard output.
class Output {
 public:
  explicit Output(std::optional<std::filesystem::path> path) : path_(std::move(path)) {}
  ~Output() {
    if (stream_ != nullptr && stream_ != stdout) std::fclose(stream_);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  bool Open() {
    stream_ = path_ ? std::fopen(path_->c_str(), "wb") : stdout;
    return stream_ != nullptr;
  }
  bool Write(std::string_view bytes) { return std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size(); }
  bool Close() {
    std::FILE* stream = std::exchange(stream_, nullptr);
    return stream == stdout ? std::fflush(stream) == 0 : std::fclose(stream) == 0;
  }
  std::string Name() const { return path_ ? path_->string() : "standard output"; }
  const std::optional<std::filesystem::path>& Path() const { return path_; }

 private:
  std::optional<std::filesystem::path> path_;
  std::FILE* stream_ = nullptr;
};

// Given before the phone book's directory becomes current, so a relative name is the user's.
std::optional<std::filesystem::path> TargetOf(const Options& options) {
  if (options.files.empty() || options.files.front() == "-") return std::nullopt;
  std::error_code noDirectory;
  const std::filesystem::path absolute = std::filesystem::absolute(options.files.front(), noDirectory);
  return noDirectory ? std::filesystem::path(options.files.front()) : absolute;
}

// An export written over the data file or the index would destroy the phone book.
std::optional<std::string_view> BookFileAt(const std::optional<std::filesystem::path>& target) {
  if (!target) return std::nullopt;
  for (std::string_view name : {phonefile::DataFileName, phonefile::IndexFileName}) {
    std::error_code missing;
    if (std::filesystem::equivalent(*target, name, missing)) return name;
  }
  return std::nullopt;
}

void AppendContact(Format format, const Contact& contact, std::string& text) {
  if (format == Format::Csv) {
    csv::AppendRow(contact, text);
  } else {
    vcard::AppendCard(contact, text);
  }
}

bool WriteBook(const book::Records& book, Format format, Output& output) {
  std::string text;
  if (format == Format::Csv) csv::AppendHeader(text);
  for (std::size_t k = 0; k < book.Count(); ++k) {
    AppendContact(format, ContactOf(book.At(k)), text);
    if (text.size() < WriteBytes) continue;
    if (!output.Write(text)) return false;
    text.clear();
  }
  return output.Write(text);
}

}  // namespace

int Export(const Options& options) {
  Output output(TargetOf(options));
  const book::InDirectory directory(options.directory);
  if (!directory.Entered()) {
    Complain("cannot use the directory " + options.directory + ": " + directory.Error());
    return BadInput;
  }
  if (const std::optional<std::string_view> bookFile = BookFileAt(output.Path())) {
    Complain("will not write over the phone book's own " + std::string(*bookFile));
    return BadInput;
  }
  book::Records book;
  if (!book.Open()) {
    Complain(BookOpenFailure(book.LastError()));
    return BadInput;
  }
  if (book.FragmentBytes() != 0) {
    Complain(std::string(phonefile::DataFileName) + " is damaged: its last " + std::to_string(book.FragmentBytes()) +
             " bytes are no whole record and were left out");
  }
  if (!output.Open() || !WriteBook(book, options.format, output) || !output.Close()) {
    Complain("cannot write " + output.Name() + ": " + std::strerror(errno));
    return BadInput;
  }
  return Done;
}

}  // namespace recport
