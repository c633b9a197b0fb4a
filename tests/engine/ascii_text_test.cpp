// The ASCII helpers every part above the profile library uses: what a blank
// is, letter case, and leading numbers (profile choices, skin values, clock
// pieces).

#include "converter/engine/text/ascii_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(AsciiTextTest, BlanksAreTheSixOfTheCLocaleAndNothingElse) {
    const struct {
        std::string text;
        std::string trimmed;
        std::string trailingTrimmed;
    } cases[] = {
        {" \t\n\v\f\rtitle \t\n\v\f\r", "title", " \t\n\v\f\rtitle"},
        {"two  words", "two  words", "two  words"},
        {"", "", ""},
        {" \t ", "", ""},
        // No byte of a UTF-8 character is a blank: a no-break space (C2 A0)
        // and a NEL (C2 85) stay whole, as do NUL and other control bytes.
        {"\xC2\xA0x\xC2\x85", "\xC2\xA0x\xC2\x85", "\xC2\xA0x\xC2\x85"},
        {std::string("\0x\x1F", 3), std::string("\0x\x1F", 3), std::string("\0x\x1F", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << c.text;
        EXPECT_EQ(TrimTrailingBlanks(c.text), c.trailingTrimmed) << c.text;
    }
}

TEST(AsciiTextTest, LetterCaseTouchesOnlyAsciiLetters) {
    // "Été İstanbul [Live]": the accented letters are UTF-8 bytes and stay.
    const std::string text = "\xC3\x89t\xC3\xA9 \xC4\xB0stanbul [Live] @`{";
    EXPECT_EQ(ToLowerAscii(text), "\xC3\x89t\xC3\xA9 \xC4\xB0stanbul [live] @`{");
    EXPECT_EQ(ToUpperAscii(text), "\xC3\x89T\xC3\xA9 \xC4\xB0STANBUL [LIVE] @`{");
    EXPECT_TRUE(EqualsIgnoringCase("FLAC", "flac"));
    EXPECT_FALSE(EqualsIgnoringCase("flac", "flac "));
    EXPECT_FALSE(EqualsIgnoringCase("[", "{"));  // one case bit apart, yet no letters
    EXPECT_FALSE(EqualsIgnoringCase("\xC3\xA9", "\xC3\x89"));
    EXPECT_TRUE(StartsWithIgnoringCase("MP3 (fixed)", "mp3"));
    EXPECT_FALSE(StartsWithIgnoringCase("mp", "mp3"));
    EXPECT_TRUE(StartsWithIgnoringCase("anything", ""));

    std::vector<std::string> names = {"default", "Zebra", "aqua", "Default", "b"};
    std::stable_sort(names.begin(), names.end(), LessIgnoringCase);
    EXPECT_EQ(names, (std::vector<std::string>{"aqua", "b", "default", "Default", "Zebra"}));
}

TEST(AsciiTextTest, LeadingDecimalReadsTheSignedNumberAtTheStart) {
    const std::pair<const char*, int> cases[] = {
        {"12", 12},
        {"  -7px", -7},
        {"+5", 5},
        {"128 kbps", 128},
        {"abc", 0},
        {"kbps", 0},
        {"", 0},
        {"- 3", 0},
        {"3.9", 3},
        {"\t\n42\n", 42},
        {"\v\f\r8", 8},
        {"\xC2\xA0"
         "9",
         0},  // a no-break space is not a blank
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(LeadingDecimal(text), expected) << text;
}

}  // namespace
}  // namespace engine
