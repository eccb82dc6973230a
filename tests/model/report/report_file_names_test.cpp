// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/report/report_file_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The folder said once, and every file within it, whatever folder the names were typed from.
TEST(ReportFileNames, TheFolderIsSaidOnceAndEachFileWithinIt) {
    const struct {
        std::vector<std::string> names;
        std::string workingFolder;
        std::string folder;
        std::vector<std::string> shown;
    } cases[] = {
        {{"/data/cv/a.csv", "/data/cv/b.csv"}, "/home/u", "/data/cv", {"a.csv", "b.csv"}},
        {{"/data/cv/a.csv", "/data/iv/b.csv"}, "", "/data", {"cv/a.csv", "iv/b.csv"}},
        {{"/data/cv/a.csv"}, "", "/data/cv", {"a.csv"}},
        {{"a.csv", "./b.csv"}, "/home/u", "/home/u", {"a.csv", "b.csv"}},
        {{"../shared/cv-data/t/a.txt", "../shared/cv-data/t/b.txt"},
         "/tmp/a-much-longer-folder/main",
         "/tmp/a-much-longer-folder/shared/cv-data/t",
         {"a.txt", "b.txt"}},
        // The same file spelled two ways (as typed, and as the window cleans it) is one name.
        {{"/w/main/../shared/t/a.txt", "/w/shared/t/a.txt"}, "", "/w/shared/t", {"a.txt", "a.txt"}},
        {{"/../a.csv"}, "", "/", {"a.csv"}},
        {{"../../a.csv", "../b.csv"}, "", "..", {"../a.csv", "b.csv"}},
        {{"/data//cv/./a.csv", "/data/cv/b.csv"}, "", "/data/cv", {"a.csv", "b.csv"}},
        {{"/a.csv", "/b/c.csv"}, "", "/", {"a.csv", "b/c.csv"}},
        {{"/data/cv/a.csv", "-"}, "/home/u", "/data/cv", {"a.csv", "標準入力"}},
        {{"-"}, "/home/u", "", {"標準入力"}},
        // Without a working folder a relative name stays relative, and apart from an absolute one.
        {{"cv/a.csv", "/cv/b.csv"}, "", "", {"cv/a.csv", "/cv/b.csv"}},
        {{"a.csv"}, "", "", {"a.csv"}},
        // A name may hold a line end or an escape: the page shows their pictures.
        {{"/data/evil\n\x1b[31m.csv"}, "", "/data", {"evil\u240a\u241b[31m.csv"}},
    };
    for (const auto& c : cases) {
        const scv::TReportFileNames names(c.names, c.workingFolder);
        EXPECT_EQ(names.Folder(), c.folder) << c.names.front();
        for (std::size_t k = 0; k < c.names.size(); ++k) {
            EXPECT_EQ(names.Shown(c.names[k]), c.shown[k]) << c.names[k];
        }
    }
}

// A name outside the folder (not among those given) is shown whole, never cut wrongly.
TEST(ReportFileNames, ANameOutsideTheFolderIsShownWhole) {
    const scv::TReportFileNames names({"/data/cv/a.csv", "/data/cv/b.csv"}, "");
    EXPECT_EQ(names.Shown("/data/iv/c.csv"), "/data/iv/c.csv");
    EXPECT_EQ(names.Shown("/data/cv"), "/data/cv");  // the folder itself is no file in it
    EXPECT_EQ(names.Shown("/data/cvx/a.csv"), "/data/cvx/a.csv");
}

}  // namespace
