// UTF-8 at the edges: what counts as valid text, how its characters are counted, and what the
// window's typing does with bytes that are not valid text.
#include <gtest/gtest.h>

#include <string>

#include "platform/elements.h"
#ifdef VX_HAVE_WINDOW
#include "platform/sdl/Input.h"
#endif

namespace vx {
namespace {

struct Utf8Case {
    const char* what;
    std::string bytes;
    bool valid;
};

const Utf8Case kCases[] = {
    {"ascii", "Ann", true},
    {"two-byte", "Zo\xC3\xAB", true},
    {"three-byte", "\xE6\x97\xA5", true},
    {"four-byte, the largest code point", "\xF4\x8F\xBF\xBF", true},
    {"empty", "", true},
    {"overlong NUL", "\xC0\x80", false},
    {"overlong slash", "\xE0\x80\xAF", false},
    {"high surrogate", "\xED\xA0\x80", false},
    {"low surrogate", "\xED\xBF\xBF", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    {"five-byte form", "\xF8\x88\x80\x80\x80", false},
    {"lone continuation", "a\x80", false},
    {"cut sequence", "\xE6\x97", false},
    {"0xFF", "\xFF", false},
};

TEST(Utf8, OnlyWellFormedTextIsValid) {
    for (const Utf8Case& c : kCases) EXPECT_EQ(ValidUtf8(c.bytes), c.valid) << c.what;
}

TEST(Utf8, CharactersAreCodePoints) {
    EXPECT_EQ(CodePoints("Zo\xC3\xAB"), 3u);
    EXPECT_EQ(CodePoints("\xF0\x9F\x98\x80!"), 2u);
    EXPECT_EQ(CodePoints(""), 0u);
    // A broken text still gets a count, never more than its bytes.
    for (const Utf8Case& c : kCases) EXPECT_LE(CodePoints(c.bytes), c.bytes.size()) << c.what;
}

#ifdef VX_HAVE_WINDOW
TEST(Utf8, TypingDropsTextThatIsNotValid) {
    for (const Utf8Case& c : kCases) {
        const std::string typed = sdl::AppendLimited("Ann", c.bytes, 16);
        EXPECT_EQ(typed, c.valid ? "Ann" + c.bytes : std::string("Ann")) << c.what;
    }
    EXPECT_EQ(sdl::DropLastCodePoint("A\xF4\x8F\xBF\xBF"), "A");
}

// A phone keyboard's text box as the field follows it: each row is what the field held, what
// the box holds now, the field's limit and what the field must hold then.
TEST(Utf8, FieldFollowsTheKeyboardsTextBox) {
    struct Case {
        const char *what, *held, *typed;
        std::size_t max;
        const char* want;
    } cases[] = {
        {"a word composed from nothing", "", "Ann", 10, "Ann"},
        {"a composition growing", "An", "Ann", 10, "Ann"},
        {"a composition shrinking", "Ann", "An", 10, "An"},
        {"an accent replacing its letter", "Zoe", "Zo\u00e9", 10, "Zo\u00e9"},
        {"a letter deleted before its accent", "Zo\u00e9", "Zo", 10, "Zo"},
        // \u00e9 and \u00e8 share their first byte: the whole letter is replaced.
        {"one accented letter for another", "Zo\u00e9", "Zo\u00e8", 10, "Zo\u00e8"},
        {"an autocorrected word", "Anm", "Ann", 10, "Ann"},
        {"everything replaced", "Ann", "Bob", 10, "Bob"},
        {"the box cleared", "Ann", "", 10, ""},
        {"cut at the limit, by code points", "", "Zo\u00e9Zo\u00e9", 5, "Zo\u00e9Zo"},
        {"nothing more past the limit", "Zo\u00e9Zo", "Zo\u00e9Zo\u00e9", 5, "Zo\u00e9Zo"},
        {"a held name that is not valid UTF-8 keeps its valid start", "Ann\xff", "Annie", 10,
         "Annie"},
        {"typed bytes that are not valid UTF-8 are dropped whole", "Ann", "Ann\xe9x", 10, "Ann"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sdl::FollowTyped(c.held, c.typed, c.max), c.want) << c.what;
}
#endif

}  // namespace
}  // namespace vx
