// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/xls/xls_program.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Which program the code of a file uses: that of the build tree it lies in, and only where
// it lies in it; else the one installed beside it, from bin/ or from the module's folder.
TEST(XlsProgram, TheProgramIsTheOneOfTheTreeTheRunningFileLiesIn) {
    const scv::TXlsProgramPlaces places{
        "/src/build/default", "/src/build/default/model/schottky-cv-xls", "../libexec/schottky-cv",
        "../../../../libexec/schottky-cv"};
    const struct {
        const char* image;
        bool isExecutable;
        const char* program;
    } cases[] = {
        {"/src/build/default/tools/schottky-cv-fit", true,
         "/src/build/default/model/schottky-cv-xls"},
        {"/src/build/default/python/schottkycv/_core.cpython-311-x86_64-linux-gnu.so", false,
         "/src/build/default/model/schottky-cv-xls"},
        {"/usr/bin/schottky-cv", true, "/usr/libexec/schottky-cv/schottky-cv-xls"},
        {"/tmp/root/usr/local/bin/schottky-cv-fit", true,
         "/tmp/root/usr/local/libexec/schottky-cv/schottky-cv-xls"},
        {"/usr/lib/python3/dist-packages/schottkycv/_core.cpython-311-x86_64-linux-gnu.so", false,
         "/usr/libexec/schottky-cv/schottky-cv-xls"},
        // A tree beside the build tree whose name begins alike is not in it.
        {"/src/build/default-old/bin/schottky-cv-fit", true,
         "/src/build/default-old/libexec/schottky-cv/schottky-cv-xls"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::XlsProgramFor(c.image, c.isExecutable, places), c.program) << c.image;
    }
}

// These tests run in the build tree: its program, there and runnable; SCV_XLS_PROGRAM names
// another where it is set.
TEST(XlsProgram, TheTestsUseTheBuildTreesProgramUnlessTheEnvironmentNamesOne) {
    ASSERT_EQ(std::getenv("SCV_XLS_PROGRAM"), nullptr);
    const std::string program = scv::XlsProgram();
    EXPECT_EQ(program, SCV_XLS_PROGRAM_IN_BUILD_TREE);
    EXPECT_EQ(access(program.c_str(), X_OK), 0) << program;
    setenv("SCV_XLS_PROGRAM", "/opt/elsewhere/schottky-cv-xls", 1);
    const std::string named = scv::XlsProgram();
    unsetenv("SCV_XLS_PROGRAM");
    EXPECT_EQ(named, "/opt/elsewhere/schottky-cv-xls");
}

}  // namespace
