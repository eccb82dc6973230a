// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/xls/xls_program.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "model/program_file.h"

namespace scv {
namespace {

// `path` with its links and dots resolved where it exists, as it is where it does not.
std::string RealPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? path : real.string();
}

// The file the code of this function was loaded from, and whether it is the executable.
std::pair<std::string, bool> ThisImage() {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&ThisImage), &info, reinterpret_cast<void**>(&map),
                RTLD_DL_LINKMAP) == 0 ||
        map == nullptr) {
        return {{}, false};
    }
    // The executable's entry has no name of its own (dladdr would give argv[0]).
    if (map->l_name == nullptr || map->l_name[0] == '\0') {
        return {ProgramFilePath(), true};
    }
    return {RealPath(map->l_name), false};
}

}  // namespace

std::string XlsProgramFor(const std::string& image, bool isExecutable,
                          const TXlsProgramPlaces& places) {
    if (!places.buildTree.empty() && image.starts_with(places.buildTree + "/")) {
        return places.inBuildTree;
    }
    const std::filesystem::path folder = std::filesystem::path(image).parent_path();
    return (folder / (isExecutable ? places.fromPrograms : places.fromModule) / kXlsProgramName)
        .lexically_normal()
        .string();
}

std::string XlsProgram() {
    if (const char* named = std::getenv("SCV_XLS_PROGRAM"); named != nullptr && *named != '\0') {
        return named;
    }
    const auto [image, isExecutable] = ThisImage();
    if (image.empty()) {
        return {};
    }
    const TXlsProgramPlaces places{RealPath(SCV_BUILD_TREE), SCV_XLS_PROGRAM_IN_BUILD_TREE,
                                   SCV_XLS_PROGRAM_FROM_PROGRAMS, SCV_XLS_PROGRAM_FROM_MODULE};
    return XlsProgramFor(RealPath(image), isExecutable, places);
}

}  // namespace scv
