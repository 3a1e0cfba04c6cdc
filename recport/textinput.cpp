#include "recport/textinput.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace recport::textinput {
namespace {

constexpr std::size_t BlockBytes = 64 * 1024;
constexpr std::size_t SampleBytes = 4096;  // looked at for UTF-16 without a byte order mark

// The next block of the input into `block`; empty at the end. A read error is thrown.
using ReadBlock = std::function<void(std::string& block)>;

struct ReadFailed {
  int error;
};

// Lines cut from the text as it comes, numbered from 1.
class LineSplitter {
 public:
  explicit LineSplitter(const TakeLine& take) : take_(take) {}

  void Add(std::string_view utf8) {
    text_.append(utf8);
    std::size_t start = 0;
    for (std::size_t end; (end = text_.find('\n', start)) != std::string::npos; start = end + 1) {
      Emit(std::string_view(text_).substr(start, end - start));
    }
    text_.erase(0, start);
  }
  void Finish() {
    if (!text_.empty()) Emit(text_);
    text_.clear();
  }
  int NextNumber() const { return number_ + 1; }

 private:
  void Emit(std::string_view line) {
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    take_(++number_, line);
  }

  const TakeLine& take_;
  std::string text_;
  int number_ = 0;
};

// iconv from the file's encoding to UTF-8, across block boundaries.
class Decoder {
 public:
  explicit Decoder(const std::string& from) : handle_(iconv_open("UTF-8", from.c_str())) {}
  ~Decoder() {
    if (Opened()) iconv_close(handle_);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  bool Opened() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts `pending` to UTF-8 into `out`, keeping a sequence cut by the block's end in
  // `pending`; false at bytes that are no sequence of the encoding.
  bool Convert(std::string& pending, std::string& out) {
    out.assign(pending.size() * 3 + 16, '\0');
    char* in = pending.data();
    std::size_t inLeft = pending.size();
    char* next = out.data();
    std::size_t outLeft = out.size();
    bool good = true;
    if (iconv(handle_, &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1)) good = errno != EILSEQ;
    out.resize(out.size() - outLeft);
    pending.erase(0, pending.size() - inLeft);
    return good;
  }

 private:
  iconv_t handle_;
};

std::string_view ByteOrderMarkEncoding(std::string_view start, std::size_t& markBytes) {
  if (start.starts_with("\xEF\xBB\xBF")) {
    markBytes = 3;
    return "UTF-8";
  }
  markBytes = 2;
  if (start.starts_with("\xFF\xFE")) return "UTF-16LE";
  if (start.starts_with("\xFE\xFF")) return "UTF-16BE";
  markBytes = 0;
  return "";
}

// Text of Latin letters in UTF-16 has a zero in every other byte: its high byte.
std::string_view Utf16WithoutMark(std::string_view start) {
  start = start.substr(0, SampleBytes);
  std::size_t zeros[2] = {0, 0};
  for (std::size_t i = 0; i < start.size(); ++i) zeros[i % 2] += start[i] == '\0';
  const std::size_t pairs = start.size() / 2;
  if (pairs < 2) return "";
  if (zeros[1] * 4 > pairs && zeros[0] * 4 < zeros[1]) return "UTF-16LE";
  if (zeros[0] * 4 > pairs && zeros[1] * 4 < zeros[0]) return "UTF-16BE";
  return "";
}


void Read(const ReadBlock& readBlock, const std::string& encoding, const TakeLine& take) {
  LineSplitter lines(take);
  std::string block;
  readBlock(block);
  std::size_t markBytes = 0;
  std::string from(ByteOrderMarkEncoding(block, markBytes));
  block.erase(0, markBytes);
  if (from.empty() && !encoding.empty()) from = encoding;
  if (from.empty()) {
    if (const std::string_view utf16 = Utf16WithoutMark(block); !utf16.empty()) {
      Fail(1, "the file looks like " + std::string(utf16) + " without a byte order mark; name its encoding: --encoding " +
                  std::string(utf16));
    }
  }
  if (from.empty() || from == "UTF-8") {
    for (; !block.empty(); readBlock(block)) lines.Add(block);
    lines.Finish();
    return;
  }
  Decoder decoder(from);
  if (!decoder.Opened()) Fail(1, "the encoding " + from + " is not known (iconv --list names them)");
  std::string pending, utf8;
  for (; !block.empty(); readBlock(block)) {
    pending += block;
    const bool good = decoder.Convert(pending, utf8);
    lines.Add(utf8);
    if (!good) Fail(lines.NextNumber(), "the text is not " + from + " here");
  }
  if (!pending.empty()) Fail(lines.NextNumber(), "the file ends inside a character of " + from);
  lines.Finish();
}

std::optional<InputError> Guarded(const ReadBlock& readBlock, const std::string& encoding, const TakeLine& take) {
  try {
    Read(readBlock, encoding, take);
  } catch (const InputFault& fault) {
    return fault.error;
  } catch (const ReadFailed& failed) {
    return InputError{0, std::strerror(failed.error)};
  }
  return std::nullopt;
}

// Shift-JIS: ASCII, single-byte katakana, or a lead byte and a trail byte. Japanese text
// has many leads in 0x81-0x9F (kana, common kanji); Windows-1252 text rarely has those, and
// its accented letters (0xC0-0xFF) are seldom followed by a valid trail byte.
bool LooksLikeShiftJis(std::string_view bytes) {
  int commonLeads = 0, otherLeads = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80 || (lead >= 0xA1 && lead <= 0xDF)) continue;
    const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    if (!isLead || i + 1 >= bytes.size()) return false;
    const auto trail = static_cast<unsigned char>(bytes[++i]);
    if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
    (lead <= 0x9F ? commonLeads : otherLeads) += 1;
  }
  return commonLeads > 0 && commonLeads >= otherLeads;
}

}  // namespace

std::optional<InputError> ForEachLine(std::FILE* stream, const std::string& encoding, const TakeLine& take) {
  return Guarded(
      [stream](std::string& block) {
        block.resize(BlockBytes);
        block.resize(std::fread(block.data(), 1, block.size(), stream));
        if (block.empty() && std::ferror(stream)) throw ReadFailed{errno};
      },
      encoding, take);
}

std::optional<InputError> ForEachLine(std::string_view bytes, const std::string& encoding, const TakeLine& take) {
  return Guarded(
      [&bytes](std::string& block) {
        block.assign(bytes.substr(0, BlockBytes));
        bytes.remove_prefix(block.size());
      },
      encoding, take);
}

std::optional<InputError> Finished(const std::function<void()>& finish) {
  try {
    finish();
  } catch (const InputFault& fault) {
    return fault.error;
  }
  return std::nullopt;
}

std::string NotUtf8(std::string_view bytes) {
  const bool japanese = LooksLikeShiftJis(bytes);
  return std::string("the text is not UTF-8; it is most likely ") + (japanese ? "Shift-JIS" : "Windows-1252") +
         ": name it with --encoding " + (japanese ? "SHIFT_JIS" : "WINDOWS-1252");
}

}  // namespace recport::textinput
