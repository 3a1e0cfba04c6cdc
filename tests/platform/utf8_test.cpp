#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(Utf8, EncodesEachLengthAndReadsItBack) {
  const std::pair<char32_t, std::string> cases[] = {
      {U'A', "A"},          {U'\u00E9', "\xC3\xA9"},         {U'\u07FF', "\xDF\xBF"},
      {U'\u2302', "\xE2\x8C\x82"}, {U'\uFFFD', "\xEF\xBF\xBD"}, {U'\U0001F600', "\xF0\x9F\x98\x80"},
      {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& [character, bytes] : cases) {
    EXPECT_EQ(utf8::Encode(character), bytes) << static_cast<long>(character);
    const std::optional<utf8::Character> read = utf8::First(bytes + "rest");
    ASSERT_TRUE(read.has_value()) << static_cast<long>(character);
    EXPECT_EQ(read->code, character);
    EXPECT_EQ(read->length, bytes.size());
    EXPECT_EQ(utf8::SequenceLength(bytes[0]), bytes.size());
  }
}

TEST(Utf8, RefusesWhatIsNotWellFormed) {
  const std::string cases[] = {
      "",                  // nothing
      "\x80",              // a continuation byte alone
      "\xC0\x80",          // an overlong NUL
      "\xC1\xBF",          // an overlong ASCII letter
      "\xE0\x80\xAF",      // an overlong slash
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xF5\x80\x80\x80",  // a lead no character has
      "\xC3",              // cut short
      "\xE2\x8C",          // cut short
      "\xE2\x28\x82",      // a second byte that is no continuation
      "\xE2\x8C\x28",      // a third byte that is no continuation
  };
  for (const std::string& bytes : cases) EXPECT_FALSE(utf8::First(bytes).has_value()) << testing::PrintToString(bytes);
}

TEST(Utf8, TellsContinuationBytesApart) {
  EXPECT_TRUE(utf8::IsContinuationByte('\x80'));
  EXPECT_TRUE(utf8::IsContinuationByte('\xBF'));
  EXPECT_FALSE(utf8::IsContinuationByte('A'));
  EXPECT_FALSE(utf8::IsContinuationByte('\xC3'));
  EXPECT_EQ(utf8::SequenceLength('\x80'), 1u);  // cannot start a character
}

}  // namespace
