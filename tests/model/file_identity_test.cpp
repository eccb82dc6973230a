// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/model/measurement/temporary_folder.h"

namespace {

// Every name that leads to a file is that file; a copy, a folder, a FIFO and a name not there
// are not.
TEST(FileIdentity, EveryNameOfAFileIsThatFileWhateverItsSpelling) {
    const TemporaryFolder folder;
    const std::string file = folder.Path("cv.csv");
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and closed before copy_file reads the file below.
    std::ofstream(file) << "V,C\n-1,1e-12\n";
    // The folder has to exist for "sub/../cv.csv" to resolve, and it serves again below as a name
    // that is there but is no regular file.
    std::filesystem::create_directory(folder.Path("sub"));
    std::filesystem::create_symlink(file, folder.Path("link.csv"));
    // A relative target is looked up from the folder that holds the link, not from the working
    // directory, so this name takes two hops to reach cv.csv.
    std::filesystem::create_symlink("link.csv", folder.Path("link-to-link.csv"));
    std::filesystem::create_hard_link(file, folder.Path("hard.csv"));
    std::filesystem::copy_file(file, folder.Path("copy.csv"));
    ASSERT_EQ(::mkfifo(folder.Path("fifo").c_str(), 0600), 0);
    const std::optional<scv::TFileIdentity> original = scv::RegularFileIdentity(file);
    // Two empty optionals compare equal: without a value here, missing.csv would count as the same
    // file in the table below.
    ASSERT_TRUE(original.has_value());
    const struct {
        std::string name;
        bool same;
    } cases[] = {
        {folder.Path("./cv.csv"), true},     {folder.Path("sub/../cv.csv"), true},
        {folder.Path("/cv.csv"), true},  // a doubled slash
        {folder.Path("link.csv"), true},     {folder.Path("link-to-link.csv"), true},
        {folder.Path("hard.csv"), true},     {folder.Path("copy.csv"), false},
        {folder.Path("missing.csv"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::RegularFileIdentity(c.name) == original, c.same) << c.name;
    }
    // The table only shows that a name is not the original; these names must have no identity at
    // all, though two of them exist.
    for (const char* notAFile : {"sub", "fifo", "missing.csv"}) {
        EXPECT_FALSE(scv::RegularFileIdentity(folder.Path(notAFile)).has_value()) << notAFile;
    }
}

// A descriptor of the file (standard output redirected to it) is the file; a pipe's is none.
TEST(FileIdentity, AnOpenFileIsTheFileItWasOpenedFromAndAPipeIsNone) {
    const TemporaryFolder folder;
    const std::string file = folder.Path("cv.csv");
    std::ofstream(file) << "V,C\n";
    std::filesystem::create_symlink(file, folder.Path("link.csv"));
    // Opening follows the link, so the descriptor is on cv.csv itself, and O_APPEND without
    // O_TRUNC leaves its text alone.
    const int appended = ::open(folder.Path("link.csv").c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(appended, 0);
    EXPECT_EQ(scv::OpenFileIdentity(appended), scv::RegularFileIdentity(file));
    ::close(appended);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    EXPECT_FALSE(scv::OpenFileIdentity(pipe[0]).has_value());
    EXPECT_FALSE(scv::OpenFileIdentity(pipe[1]).has_value());
    ::close(pipe[0]);
    ::close(pipe[1]);
    // No open descriptor is negative, so -1 is what a failed open leaves; it must give an empty
    // answer too.
    EXPECT_FALSE(scv::OpenFileIdentity(-1).has_value());
}

}  // namespace
