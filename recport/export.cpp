#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/filereplace.h"
#include "recport/actions.h"
#include "recport/book.h"
#include "recport/csv.h"
#include "recport/messages.h"
#include "recport/vcard.h"

namespace recport {
namespace {

constexpr std::size_t WriteBytes = 1 << 20;  // the text gathered before each write

// Where an export goes: standard output, or a file written beside its place and renamed into
// it once the whole export is written, so a failed export leaves the previous one whole.
class Output {
 public:
  explicit Output(std::optional<std::filesystem::path> path) : path_(std::move(path)) {}

  bool Open() {
    if (path_) file_.emplace(path_->string());
    return !file_ || file_->Open();
  }
  bool Write(std::string_view bytes) {
    return file_ ? file_->Write(bytes) : std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
  }
  filereplace::Outcome Close() {
    if (file_) return file_->Finish();
    return std::fflush(stdout) == 0 ? filereplace::Outcome::Replaced : filereplace::Outcome::Failed;
  }
  std::string Name() const { return path_ ? path_->string() : "standard output"; }
  const std::optional<std::filesystem::path>& Path() const { return path_; }

 private:
  std::optional<std::filesystem::path> path_;
  std::optional<filereplace::Replacement> file_;
};

// Given before the phone book's directory becomes current, so a relative name is the user's.
// A link at the name is the user's: the file it leads to is replaced, and the link kept.
std::optional<std::filesystem::path> TargetOf(const Options& options) {
  if (options.files.empty() || options.files.front() == "-") return std::nullopt;
  const std::filesystem::path given(options.files.front());
  std::error_code missing;
  const std::filesystem::path linked = std::filesystem::canonical(given, missing);
  if (!missing) return linked;
  std::error_code noDirectory;
  const std::filesystem::path absolute = std::filesystem::absolute(given, noDirectory);
  return noDirectory ? given : absolute;
}

// An export written over the data file, the index or the colour file would destroy them.
std::optional<std::string_view> BookFileAt(const std::optional<std::filesystem::path>& target) {
  if (!target) return std::nullopt;
  for (std::string_view name : {phonefile::DataFileName, phonefile::IndexFileName, phonefile::ColourFileName}) {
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

int Finish(Output& output) {
  switch (output.Close()) {
    case filereplace::Outcome::Replaced: return Done;
    case filereplace::Outcome::NotDurable:
      Complain("wrote " + output.Name() + ", but its folder could not be synced (" + std::strerror(errno) +
               "): a crash now could still lose it");
      return BadInput;
    case filereplace::Outcome::Failed: break;
  }
  Complain("cannot write " + output.Name() + ": " + std::strerror(errno));
  return BadInput;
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
  if (!output.Open() || !WriteBook(book, options.format, output)) {
    Complain("cannot write " + output.Name() + ": " + std::strerror(errno));
    return BadInput;
  }
  if (book.Changed()) {
    // A file is left as it was; what went to standard output is already out, and cut short.
    const std::string written = output.Path() ? "nothing was written" : "what was written is incomplete";
    Complain(std::string(phonefile::DataFileName) + " was changed by another program while it was read; " + written +
             ". Try again.");
    return BadInput;
  }
  return Finish(output);
}

}  // namespace recport
