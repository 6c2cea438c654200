/*
 * Tests CCommandLineParameters, built from an argument vector with "-" and "/" as switch
 * characters. Each argument stays one token, and the count is capped at 100. /C takes its value
 * either after a colon or from the next argument, whatever that argument holds. Switch lookups
 * ignore letter case and return the argument's index. The last test reads the real command line of
 * the test program.
 */
#include "app/CommandLineParameters.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLineParameters, EachArgumentIsOneToken) {
    // Blanks, quotes, tabs and empty strings are neither split nor unquoted.
    const Arguments arguments = {"/usr/my prog", "x y", "x\"y", "\"quoted\"", "", "a\tb"};
    const CCommandLineParameters params("-/", arguments);
    ASSERT_EQ(params.Count(), static_cast<int>(arguments.size()));
    for (size_t i = 0; i < arguments.size(); ++i)
        EXPECT_EQ(params.Param(static_cast<int>(i)), arguments[i]);
    EXPECT_EQ(CCommandLineParameters("-/", Arguments{}).Count(), 0);
}

TEST(CommandLineParameters, AtMostOneHundredTokens) {
    Arguments arguments = {"prog"};
    for (int i = 1; i < 150; ++i) {
        std::string token = "t";  // appended: GCC 12 at -O3 warns falsely about "t" + std::to_string(i)
        token += std::to_string(i);
        arguments.push_back(token);
    }
    const CCommandLineParameters params("-/", arguments);
    // Of 150 arguments only indexes 0 to 99 are kept, so Param(99) is "t99", and indexes past the
    // end or below zero give an empty string.
    EXPECT_EQ(params.Count(), 100);
    EXPECT_EQ(params.Param(99), "t99");
    EXPECT_EQ(params.Param(100), "");
    EXPECT_EQ(params.Param(-1), "");
    // With true, the tokens from index 1 to the end are joined with single spaces.
    EXPECT_EQ(CCommandLineParameters("-/", Arguments{"p", "a", "b c"}).Param(1, true), "a b c");
}

TEST(CommandLineParameters, ConnectionSwitchValue) {
    // A switch without a colon and without a following argument, glued text such as "/Cname", and
    // "C" without a switch character all give the default. After a colon everything counts, "a:b"
    // included, and the first matching switch wins.
    const std::vector<std::pair<Arguments, std::string>> cases = {
        {{"prog", "/C", "My Site", "/nosplash"}, "My Site"},
        {{"prog", "/c:MySite"}, "MySite"},
        {{"prog", "-C", "MySite"}, "MySite"},
        {{"prog", "/CX:abc"}, "abc"},
        {{"prog", "/C"}, "<default>"},
        {{"prog", "/Cname"}, "<default>"},
        {{"prog", "C", "MySite"}, "<default>"},
        {{"/C", "first"}, "<default>"},  // the program path is never a switch
        {{"prog", "/nosplash", "/C:a:b", "/C", "second"}, "a:b"},
        // The argument after the switch is the name, whatever it holds.
        {{"prog", "/C", "Bob's \"main\" server", "/nosplash"}, "Bob's \"main\" server"},
        {{"prog", "/C", "-backup", "/nosplash"}, "-backup"},
        {{"prog", "/C", "/srv box", "/nosplash"}, "/srv box"},
        {{"prog", "/C", "\"", "/nosplash"}, "\""},
        {{"prog", "/C:/srv box"}, "/srv box"},
    };
    for (const auto& [arguments, value] : cases)
        EXPECT_EQ(CCommandLineParameters("-/", arguments).SwitchValue("C", "<default>"), value) << arguments[1];
}

TEST(CommandLineParameters, FindSwitch) {
    const CCommandLineParameters params("-/", Arguments{"prog", "-NoSplash", "/NOLOGGING", "/x:1"});
    // The result is the argument's index, so 0 means not found, since index 0 is the program path.
    // A query may carry its own switch character, but a prefix such as "NOLOG" does not match, and
    // with true the differently cased "-NoSplash" is not found.
    EXPECT_EQ(params.FindSwitch("NOSPLASH"), 1);
    EXPECT_EQ(params.FindSwitch("/nologging"), 2);
    EXPECT_EQ(params.FindSwitch("x"), 3);
    EXPECT_EQ(params.FindSwitch("nosplash", true), 0);
    EXPECT_EQ(params.FindSwitch(""), 0);
    EXPECT_EQ(params.FindSwitch("/"), 0);
    EXPECT_EQ(params.FindSwitch("NOLOG"), 0);
}

TEST(CommandLineParameters, ProcessCommandLineStartsWithThisProgram) {
    EXPECT_GE(ProcessCommandLine().Count(), 1);
    // Argument 0 must hold the test binary's own name.
    EXPECT_NE(ProcessCommandLine().Param(0).find("parvane_tests"), std::string::npos);
}

}  // namespace
