// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/fit/fit_file_guard.h"

#include <optional>
#include <string>
#include <vector>

#include "model/exceptions.h"
#include "model/file_identity.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

// A file the run reads: which one it is, in the words of a refusal, and what it holds.
struct TReadFile {
    std::optional<TFileIdentity> identity;
    std::string named;  // "解析の入力ファイル 'cv.csv' です"
    std::string holds;  // "測定データ"
};

// A file the run writes: how a refusal to write it begins, and how it would be lost.
struct TWrittenFile {
    std::optional<TFileIdentity> identity;
    std::string refused;  // "'r.pdf' に保存できません: "
    std::string writing;  // "上書きすると"
};

std::string InQuotes(const std::string& path) {
    return "'" + Printable(path) + "'";
}

std::vector<TReadFile> FilesRead(const TFitOptions& options, int standardInput) {
    std::vector<TReadFile> read;
    for (const std::string& file : options.files) {
        if (file == "-") {
            read.push_back({OpenFileIdentity(standardInput), "標準入力から読む測定ファイルです",
                            "測定データ"});
        } else {
            read.push_back({RegularFileIdentity(file),
                            "解析の入力ファイル " + InQuotes(file) + " です", "測定データ"});
        }
    }
    if (!options.recipe.empty()) {
        read.push_back({RegularFileIdentity(options.recipe),
                        "--recipe のファイル " + InQuotes(options.recipe) + " です", "レシピ"});
    }
    return read;
}

}  // namespace

void RefuseWritingOverInputs(const TFitOptions& options, int standardInput, int standardOutput) {
    std::vector<TWrittenFile> written = {
        {OpenFileIdentity(standardOutput), "標準出力に書けません: ", "書き込むと"}};
    if (!options.report.empty()) {
        written.push_back({RegularFileIdentity(options.report),
                           InQuotes(options.report) + " に保存できません: ", "上書きすると"});
    }
    for (const TWrittenFile& output : written) {
        if (!output.identity) {
            continue;  // a terminal, a pipe, or a file still to be made
        }
        for (const TReadFile& input : FilesRead(options, standardInput)) {
            if (input.identity == output.identity) {
                throw Exception(output.refused + input.named + "。" + output.writing + input.holds +
                                "が失われます");
            }
        }
    }
    // The report is saved by a new file renamed over the old one: a table written into the old
    // one would be lost with it.
    if (written.size() == 2 && written[1].identity && written[0].identity == written[1].identity) {
        throw Exception(written[1].refused + "標準出力と同じファイルです。" + written[1].writing +
                        "標準出力に書いた表が失われます");
    }
}

}  // namespace scv
