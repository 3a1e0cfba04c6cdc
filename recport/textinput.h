// A contact file read as a stream of UTF-8 lines. Its encoding comes from a byte order mark
// or from the user, never from a guess; it is converted block by block, so a large file is
// never held whole.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "recport/contact.h"

namespace recport::textinput {

using TakeLine = std::function<void(int number, std::string_view text)>;

// Calls `take` for each line of the stream, numbered from 1, without its LF and the CRs
// before it (CR CR LF is one line end). `encoding` names the file's encoding for iconv;
// empty means UTF-8, or UTF-16 where a byte order mark says so. Returns the first fault of
// the bytes themselves: an unknown encoding, bytes that are not in it, UTF-16 without a
// byte order mark, or a read error. `take` may throw; the stream is left where it was.
std::optional<InputError> ForEachLine(std::FILE* stream, const std::string& encoding, const TakeLine& take);

// The same over bytes in memory.
std::optional<InputError> ForEachLine(std::string_view bytes, const std::string& encoding, const TakeLine& take);

// Runs a reader's last step; its fault, if it throws one.
std::optional<InputError> Finished(const std::function<void()>& finish);

// Reads bytes in memory through a reader fed line by line (a RowStream, a CardStream): every
// contact, or none and the first error.
template <typename Stream>
ReadResult ReadWhole(std::string_view bytes) {
  ReadResult result;
  Stream stream({[&](Contact&& contact) { result.contacts.push_back(std::move(contact)); },
                 [&](const InputError& notice) { result.notices.push_back(notice); }});
  result.error = ForEachLine(bytes, "", [&](int number, std::string_view text) { stream.Feed(number, text); });
  if (!result.error) result.error = Finished([&] { stream.Finish(); });
  if (result.error) result.contacts.clear();
  return result;
}

// "the text is not UTF-8", with the encoding the bytes most likely are and how to name it.
std::string NotUtf8(std::string_view bytes);

}  // namespace recport::textinput
