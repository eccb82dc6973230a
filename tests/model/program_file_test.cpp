// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/program_file.h"

#include <gtest/gtest.h>

namespace {

// Checks how a program's path is cut into title, file name and folder, using fixed texts that need
// not exist on disk, and last with the real path of the running test program.
TEST(ProgramFile, ApplicationTitleIsTheNameBeforeItsFirstFullStopInLowerCaseAfterTheFirst) {
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"SAMPLE.EXE", "Sample"},
        {"MyTool.exe", "Mytool"},
        {"cv.plot.exe", "cv"},
        {"tool", "tool"},
        {"/usr/local/bin/Schottky-CV", "Schottky-cv"},
        {"/opt/v1.2/bin/run", "run"},  // only the file name is cut
        {"/opt/app/.hidden", ""},
        {"/opt/app/Ärger.bin", "Ärger"},  // a multi-byte first character stays whole
    };
    // "cv.plot.exe" ends at its first full stop and gives "cv"; ".hidden" starts with one, so
    // nothing is left.
    for (const auto& c : cases) {
        EXPECT_EQ(scv::ApplicationTitle(c.path), c.title) << c.path;
    }
}

TEST(ProgramFile, ProgramFileNameKeepsExtensionAndCase) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/home/user/bin/SAMPLE.EXE", "SAMPLE.EXE"},
        {"cv.plot.exe", "cv.plot.exe"},
        {"/usr/bin/schottky-cv", "schottky-cv"},
        {"relative/dir/Tool", "Tool"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::ProgramFileName(c.path), c.name) << c.path;
    }
}

TEST(ProgramFile, ProgramFolderIsThePathBeforeTheFileName) {
    EXPECT_EQ(scv::ProgramFolder("/usr/local/bin/schottky-cv"), "/usr/local/bin");
    // A program in the root folder and a bare name both give "", so the result alone cannot tell
    // them apart.
    EXPECT_EQ(scv::ProgramFolder("/schottky-cv"), "");
    EXPECT_EQ(scv::ProgramFolder("schottky-cv"), "");
    EXPECT_EQ(scv::ProgramFolder("build/app/schottky-cv"), "build/app");
}

TEST(ProgramFile, ProgramFilePathNamesThisTestProgram) {
    const std::string path = scv::ProgramFilePath();
    EXPECT_EQ(path.front(), '/');
    // Tied to the name of the built test executable: renaming that target breaks this line.
    EXPECT_EQ(scv::ProgramFileName(path), "model_tests");
}

}  // namespace
