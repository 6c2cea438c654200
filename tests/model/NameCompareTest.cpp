/*
 * Checks that EqualNamesNoCase, CompareNamesNoCase and NameSortKey agree on each pair. ASCII
 * letters match without case, while bytes that do not form valid UTF-8 are compared as they are,
 * so they match only the same bytes. Each row also checks that a sorts before b exactly when b
 * sorts after a.
 */
#include "model/NameCompare.h"

#include <gtest/gtest.h>

#include <string>

TEST(NameCompare, InvalidUtf8ComparesAsItsBytes) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const Case cases[] = {
        {"readme.TXT", "README.txt", true},
        {"\xC1\x81", "A", false},              // overlong "A"
        {"\xC1\x81", "a", false},
        {"\xE0\x81\x81", "a", false},          // three-byte overlong
        {"\xF0\x80\x81\x81", "a", false},      // four-byte overlong
        {"\xF8\x81\x81", "a", false},          // no five-byte forms
        {"\xFC\x81\x81\x81", "\xFD\x81\x81\x81", false},
        {"\xED\xA0\x80", "\xED\xB0\x80", false},  // surrogates
        {"\xF4\x90\x80\x80", "\xF4\x90\x80\x81", false},  // beyond U+10FFFF
        {"\xC3", "\xE3", false},               // stray bytes are not Latin-1 letters
        {"\xC3", "\xC3\xA3", false},
        {"x\xC3", "X\xC3", true},
        {"\xC3\xA9", "\xC3\xA9", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EqualNamesNoCase(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(CompareNamesNoCase(c.a, c.b) == 0, c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(CompareNamesNoCase(c.a, c.b) < 0, CompareNamesNoCase(c.b, c.a) > 0) << c.a << " vs " << c.b;
        EXPECT_EQ(NameSortKey(c.a) == NameSortKey(c.b), c.equal) << c.a << " vs " << c.b;
    }
    // The malformed prefix does not fold to a, yet the name still starts with its own first byte.
    EXPECT_FALSE(StartsWithNoCase("\xC1\x81pple", "a"));
    EXPECT_TRUE(StartsWithNoCase("\xC1\x81pple", "\xC1"));
}
