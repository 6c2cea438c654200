/*
 * Builds the properties dialog for a real file of mode 0640 and checks its name, folder, the type
 * label passed in, permissions and modified time.
 */
#include "local/TformProperties.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

TEST(TformProperties, ShowsTheItemsFacts) {
    const std::string folder = testenv::MakeTempDir("props");
    std::ofstream(folder + "/report.txt") << std::string(2048, 'x');
    ::chmod((folder + "/report.txt").c_str(), 0640);
    TformProperties dialog(folder + "/report.txt", "TXT File");
    EXPECT_EQ(dialog.Value("Name"), "report.txt");
    EXPECT_EQ(dialog.Value("Location").toStdString(), folder);
    EXPECT_EQ(dialog.Value("Type"), "TXT File");
    // 2048 bytes read as 2.0k, followed by the exact count with a thousands comma.
    EXPECT_EQ(dialog.Value("Size"), "2.0k (2,048 bytes)");
    EXPECT_EQ(dialog.Value("Permissions"), "rw-r-----");
    EXPECT_FALSE(dialog.Value("Modified").isEmpty());
}
