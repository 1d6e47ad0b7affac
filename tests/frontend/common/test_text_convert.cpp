/*
 * Checks Utf8ToWide and WideToUtf8. Null and empty input give empty strings, and text outside
 * ASCII, including a surrogate pair, round-trips exactly with no embedded terminator. An invalid
 * byte is replaced rather than failing the whole conversion.
 */
#include <string>

#include <gtest/gtest.h>

#include "common/text_convert.h"

namespace {

TEST(TextConvert, NullAndEmptyGiveEmptyStrings) {
    EXPECT_TRUE(Utf8ToWide(nullptr).empty());
    EXPECT_TRUE(Utf8ToWide("").empty());
    EXPECT_TRUE(WideToUtf8(nullptr).empty());
    EXPECT_TRUE(WideToUtf8(L"").empty());
}

TEST(TextConvert, RoundTripsTextOutsideAsciiWithoutATerminatorInside) {
    // Latin-1, CJK and a character outside the basic plane (a surrogate pair).
    const std::wstring wide = L"C:\\Spiele\\K\u00f6rvex \u4f60\u597d \U0001F3AE\\Korvex (USA).nes";
    const std::string utf8 = WideToUtf8(wide.c_str());
    EXPECT_EQ(utf8, "C:\\Spiele\\K\xc3\xb6rvex \xe4\xbd\xa0\xe5\xa5\xbd \xf0\x9f\x8e\xae\\Korvex (USA).nes");
    // A length counted with the terminator included would leave a '\0' inside the string, which
    // this check catches.
    EXPECT_EQ(utf8.find('\0'), std::string::npos);
    const std::wstring back = Utf8ToWide(utf8.c_str());
    EXPECT_EQ(back, wide);
    EXPECT_EQ(back.find(L'\0'), std::wstring::npos);
}

TEST(TextConvert, IllFormedUtf8IsReplacedNotRefused) {
    const std::wstring wide = Utf8ToWide("a\xff" "b");
    ASSERT_FALSE(wide.empty());
    EXPECT_EQ(wide.front(), L'a');
    EXPECT_EQ(wide.back(), L'b');
}

}  // namespace
