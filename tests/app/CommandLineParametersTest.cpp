#include "app/CommandLineParameters.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineParameters, Tokenising) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"prog", {"prog"}},
        {"  prog   a  ", {"prog", "a"}},
        {"prog a\tb", {"prog", "a\tb"}},                       // only blanks separate
        {"\"/usr/my prog\" \"x y\" z", {"/usr/my prog", "x y", "z"}},
        {"prog x\"y z", {"prog", "x\"y", "z"}},                // a quote inside a token is ordinary
        {"prog \"unterminated rest", {"prog", "unterminated rest"}},
        {"prog \"\" b", {"prog", "", "b"}},
        {"", {}},
    };
    for (const auto& [line, tokens] : cases) {
        const CCommandLineParameters params("-/", line);
        ASSERT_EQ(params.Count(), static_cast<int>(tokens.size())) << line;
        for (size_t i = 0; i < tokens.size(); ++i)
            EXPECT_EQ(params.Param(static_cast<int>(i)), tokens[i]) << line;
    }
}

TEST(CommandLineParameters, AtMostOneHundredTokens) {
    std::string line = "prog";
    for (int i = 1; i < 150; ++i)
        line += " t" + std::to_string(i);
    const CCommandLineParameters params("-/", line);
    EXPECT_EQ(params.Count(), 100);
    EXPECT_EQ(params.Param(99), "t99");
    EXPECT_EQ(params.Param(100), "");
    EXPECT_EQ(params.Param(-1), "");
    EXPECT_EQ(CCommandLineParameters("-/", "p a b c").Param(1, true), "a b c");
}

TEST(CommandLineParameters, ConnectionSwitchValue) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"prog /C \"My Site\" /nosplash", "My Site"},
        {"prog /c:MySite", "MySite"},
        {"prog -C MySite", "MySite"},
        {"prog /C /nosplash", "<default>"},
        {"prog /CX:abc", "abc"},
        {"prog /C", "<default>"},
        {"prog /Cname", "<default>"},
        {"prog C MySite", "<default>"},
        {"/C first", "<default>"},  // the program path is never a switch
        {"prog /nosplash /C:a:b /C second", "a:b"},
    };
    for (const auto& [line, value] : cases)
        EXPECT_EQ(CCommandLineParameters("-/", line).SwitchValue("C", "<default>"), value) << line;
}

TEST(CommandLineParameters, FindSwitch) {
    const CCommandLineParameters params("-/", "prog -NoSplash /NOLOGGING /x:1");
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
    EXPECT_NE(ProcessCommandLine().Param(0).find("parvane_tests"), std::string::npos);
}

}  // namespace
