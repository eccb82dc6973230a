// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_file_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/model/measurement/temporary_folder.h"
#include "tests/support/failure_of.h"

namespace {

// A descriptor of `path` opened as a shell's redirect opens it, closed at the end.
class TOpened {
public:
    // The mode 0600 counts only when `flags` holds O_CREAT; the opens below pass none, so they
    // need a file that is already there.
    TOpened(const std::string& path, int flags) : fd_(::open(path.c_str(), flags, 0600)) {}
    ~TOpened() {
        // A failed open leaves -1 in `fd_`, which is no descriptor to close.
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would hold the same number and close it a second time, by when the system may have
    // given that number to another open file.
    TOpened(const TOpened&) = delete;
    TOpened& operator=(const TOpened&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// Every file a run writes (the report, standard output) against every file it reads (the
// measurements, standard input, the recipe), by what the file is and not how it is spelled.
TEST(FitFileGuard, NothingWrittenIsAFileReadWhateverItsName) {
    const TemporaryFolder folder;
    const auto at = [&](const char* name) { return folder.Path(name); };
    // "new.pdf", the report of a later case, is left out here: that case needs a name with no file
    // behind it.
    for (const char* name : {"cv.csv", "other.csv", "set-up.cvanalysis", "old.pdf"}) {
        // The unnamed stream is closed at the end of the statement, so each file exists with its
        // text before the links and descriptors below are made.
        std::ofstream(at(name)) << name;
    }
    std::filesystem::create_symlink(at("cv.csv"), at("link.csv"));
    // A hard link is no pointer to another path: resolving "hard.csv" gives "hard.csv" again. Only
    // the identity of the file, its device and inode, shows that it is cv.csv.
    std::filesystem::create_hard_link(at("cv.csv"), at("hard.csv"));
    std::filesystem::create_symlink(at("set-up.cvanalysis"), at("recipe-link.pdf"));
    // As a shell's `>>` would leave it. The descriptor carries no name, so a match with an input
    // has to come from the open file itself.
    const TOpened appendedToInput(at("cv.csv"), O_WRONLY | O_APPEND);
    const TOpened readFromInput(at("cv.csv"), O_RDONLY);
    const TOpened appendedToReport(at("old.pdf"), O_WRONLY | O_APPEND);
    // The two ends stand for a standard input and output that are none of the folder's files, so a
    // case using both can be refused only for its report.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const std::string cv = at("cv.csv");
    // `files` and `recipe` are read, "-" among the files meaning standard input; `report` is
    // written, and empty where the case has none. `in` and `out` are the descriptors taken for
    // standard input and output.
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::string recipe, report;
        int in, out;
        std::string refusal;  // empty: none
    } cases[] = {
        {"a report onto its measurement",
         {cv},
         "",
         cv,
         pipe[0],
         pipe[1],
         "'" + cv + "' に保存できません: 解析の入力ファイル '" + cv +
             "' です。上書きすると測定データが失われます"},
        {"spelled another way",
         {cv},
         "",
         folder.Path("./cv.csv"),
         pipe[0],
         pipe[1],
         "'" + folder.Path("./cv.csv") + "' に保存できません: 解析の入力ファイル '" + cv +
             "' です。上書きすると測定データが失われます"},
        {"through a symbolic link",
         {at("other.csv"), cv},
         "",
         at("link.csv"),
         pipe[0],
         pipe[1],
         "'" + at("link.csv") + "' に保存できません: 解析の入力ファイル '" + cv +
             "' です。上書きすると測定データが失われます"},
        {"through a hard link",
         {cv},
         "",
         at("hard.csv"),
         pipe[0],
         pipe[1],
         "'" + at("hard.csv") + "' に保存できません: 解析の入力ファイル '" + cv +
             "' です。上書きすると測定データが失われます"},
        {"a report onto the recipe",
         {cv},
         at("set-up.cvanalysis"),
         at("recipe-link.pdf"),
         pipe[0],
         pipe[1],
         "'" + at("recipe-link.pdf") + "' に保存できません: --recipe のファイル '" +
             at("set-up.cvanalysis") + "' です。上書きするとレシピが失われます"},
        {"a report onto standard input's file",
         {"-"},
         "",
         cv,
         readFromInput.Fd(),
         pipe[1],
         "'" + cv +
             "' に保存できません: "
             "標準入力から読む測定ファイルです。上書きすると測定データが失われます"},
        {"standard output appended to a measurement",
         {at("other.csv"), at("hard.csv")},
         "",
         "",
         pipe[0],
         appendedToInput.Fd(),
         "標準出力に書けません: 解析の入力ファイル '" + at("hard.csv") +
             "' です。書き込むと測定データが失われます"},
        {"standard output appended to the recipe",
         {at("other.csv")},
         cv,
         "",
         pipe[0],
         appendedToInput.Fd(),
         "標準出力に書けません: --recipe のファイル '" + cv +
             "' です。書き込むとレシピが失われます"},
        {"the report onto standard output's file",
         {cv},
         "",
         at("old.pdf"),
         pipe[0],
         appendedToReport.Fd(),
         "'" + at("old.pdf") +
             "' に保存できません: "
             "標準出力と同じファイルです。上書きすると標準出力に書いた表が失われます"},
        {"a report beside its files",
         {cv, "-"},
         at("set-up.cvanalysis"),
         at("old.pdf"),
         pipe[0],
         pipe[1],
         ""},
        {"a report not there yet", {cv}, "", at("new.pdf"), pipe[0], pipe[1], ""},
        {"a file read twice, written never",
         {cv, at("link.csv")},
         cv,
         "",
         readFromInput.Fd(),
         pipe[1],
         ""},
        {"standard input is a file, but not read",
         {cv},
         "",
         at("old.pdf"),
         readFromInput.Fd(),
         pipe[1],
         "(no failure)"},
    };
    for (const auto& c : cases) {
        // Fresh options for each case, so that no recipe or report stays from the one before.
        scv::TFitOptions options;
        options.files = c.files;
        options.recipe = c.recipe;
        options.report = c.report;
        // The descriptors are handed over as arguments, so the test's own standard input and
        // output stay as they are.
        const std::string refusal =
            FailureOf([&] { scv::RefuseWritingOverInputs(options, c.in, c.out); });
        // The whole sentence is compared, so the spelling counts too: with output appended to
        // cv.csv and "hard.csv" given as the input, the refusal must name "hard.csv".
        EXPECT_EQ(refusal, c.refusal.empty() ? "(no failure)" : c.refusal) << c.what;
    }
    ::close(pipe[0]);
    ::close(pipe[1]);
}

}  // namespace
