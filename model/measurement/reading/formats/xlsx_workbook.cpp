// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/xlsx_workbook.h"

#include <expat.h>
#include <zip.h>

#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <set>

#include "model/measurement/reading/formats/workbook_budget.h"

namespace scv {
namespace {

// How deep a part's elements nest: a sheet's deepest, a rich text run of an inline string, is
// seven down and its extensions a few more; anything near this is no spreadsheet.
constexpr std::size_t kDeepestXml = 64;
// The most bytes expat may hold of one unfinished token (a start tag, an attribute's value):
// far beyond any tag a spreadsheet writes, and the bound on what the parser keeps.
constexpr std::size_t kLongestXmlToken = std::size_t{16} << 20;
// A part is named by a zip entry's name, at most 65,535 bytes long.
constexpr std::size_t kLongestPartName = 65535;

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using TZip = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

TZip OpenZip(std::string_view bytes, const TWorkbookBudget& budget) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        budget.Fail("zip として開けません");
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        zip_source_free(source);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        budget.Fail("zip として開けません（" + why + "）");
    }
    zip_error_fini(&error);
    return TZip(archive);
}

// An XML part walked with expat: elements by their local name (a prefix "x:" aside), their
// attributes, and the text inside them. A callback may throw: what it throws is caught before
// it reaches expat's frames and thrown again once the parser has stopped.
struct XmlWalk {
    std::function<void(std::string_view, const char**)> start;
    std::function<void(std::string_view)> end;
    std::function<void(std::string_view)> text;
};

std::string_view LocalName(const char* name) {
    std::string_view local(name);
    if (const std::size_t colon = local.rfind(':'); colon != std::string_view::npos) {
        local.remove_prefix(colon + 1);
    }
    return local;
}

const char* Attribute(const char** attributes, std::string_view name) {
    for (const char** a = attributes; *a != nullptr; a += 2) {
        if (LocalName(a[0]) == name) {
            return a[1];
        }
    }
    return nullptr;
}

// One part's parse: the walk, the depth so far, and what a callback threw.
struct TParse {
    XML_Parser parser = nullptr;
    XmlWalk* walk = nullptr;
    const TWorkbookBudget* budget = nullptr;
    const std::string* part = nullptr;
    std::size_t depth = 0;
    std::exception_ptr failure;

    // Runs `step` unless the parse has failed; a throw stops the parser and is kept.
    template <class Step>
    void Guarded(Step step) {
        if (failure) {
            return;  // expat may call once more after it was stopped
        }
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
            XML_StopParser(parser, XML_FALSE);
        }
    }
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& parse = *static_cast<TParse*>(data);
    parse.Guarded([&] {
        if (++parse.depth > kDeepestXml) {
            parse.budget->Fail(*parse.part + " の要素の入れ子が " + std::to_string(kDeepestXml) +
                               " 段を超えています");
        }
        if (parse.walk->start) {
            parse.walk->start(LocalName(name), attributes);
        }
    });
}

void XMLCALL OnEnd(void* data, const XML_Char* name) {
    auto& parse = *static_cast<TParse*>(data);
    parse.Guarded([&] {
        --parse.depth;
        if (parse.walk->end) {
            parse.walk->end(LocalName(name));
        }
    });
}

void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto& parse = *static_cast<TParse*>(data);
    parse.Guarded([&] {
        if (parse.walk->text) {
            parse.walk->text(std::string_view(text, static_cast<std::size_t>(length)));
        }
    });
}

// A document type would bring entities and their expansion: no spreadsheet part has one.
void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto& parse = *static_cast<TParse*>(data);
    parse.Guarded([&] { parse.budget->Fail(*parse.part + " の XML に文書型の宣言があります"); });
}

// The parts of one workbook, each unpacked piece by piece as it is parsed, never held whole;
// every byte unpacked over the whole workbook counts against kLargestWorkbookUnpacked, whatever
// the zip says of the parts' sizes.
class TParts {
public:
    TParts(zip_t* archive, const TWorkbookBudget& budget)
        : archive_(archive), budget_(budget), piece_(std::size_t{1} << 16) {}

    // The zip's index of part `name`; nothing where it has none.
    std::optional<zip_uint64_t> Find(const std::string& name) const {
        const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
        return index < 0 ? std::nullopt : std::optional(static_cast<zip_uint64_t>(index));
    }

    // Walks part `name` with `walk`; false where the zip has no such part.
    bool Walk(const std::string& name, XmlWalk& walk) {
        const std::optional<zip_uint64_t> index = Find(name);
        if (!index) {
            return false;
        }
        WalkAt(*index, name, walk);
        return true;
    }

    void WalkAt(zip_uint64_t index, const std::string& name, XmlWalk& walk) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_, index, 0, &stat) != 0) {
            budget_.Fail(name + " を読めません");
        }
        if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > kLargestWorkbookUnpacked - unpacked_) {
            FailTooLarge(name);
        }
        const std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive_, index, 0));
        if (!file) {
            budget_.Fail(name + " を開けません");
        }
        struct ParserFree {
            void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
        };
        const std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree> parser(
            XML_ParserCreate("UTF-8"));
        if (!parser) {
            throw std::bad_alloc();
        }
        TParse parse{parser.get(), &walk, &budget_, &name, 0, nullptr};
        XML_SetUserData(parser.get(), &parse);
        XML_SetElementHandler(parser.get(), OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser.get(), OnText);
        XML_SetStartDoctypeDeclHandler(parser.get(), OnDoctype);
        std::size_t fed = 0;
        while (true) {
            const zip_int64_t got = zip_fread(file.get(), piece_.data(), piece_.size());
            if (got < 0) {
                budget_.Fail(name + " を展開できません");
            }
            const auto length = static_cast<std::size_t>(got);
            if (length > kLargestWorkbookUnpacked - unpacked_) {
                FailTooLarge(name);
            }
            unpacked_ += length;
            fed += length;
            const bool last = length == 0;
            const XML_Status status =
                XML_Parse(parser.get(), piece_.data(), static_cast<int>(length), last);
            if (parse.failure) {
                std::rethrow_exception(parse.failure);
            }
            if (status == XML_STATUS_ERROR) {
                budget_.Fail(name + " の XML が壊れています（" +
                             XML_ErrorString(XML_GetErrorCode(parser.get())) + "）");
            }
            if (last) {
                return;
            }
            // What expat has been given but not yet parsed is the token it is inside of.
            const XML_Index parsed = XML_GetCurrentByteIndex(parser.get());
            if (fed - static_cast<std::size_t>(std::max<XML_Index>(parsed, 0)) > kLongestXmlToken) {
                budget_.Fail(name + " の XML に " + std::to_string(kLongestXmlToken >> 20) +
                             " MiB を超える一つのタグがあります");
            }
        }
    }

private:
    [[noreturn]] void FailTooLarge(const std::string& name) const {
        budget_.Fail("展開した大きさが " + name + " で合わせて " +
                     std::to_string(kLargestWorkbookUnpacked >> 30) + " GiB を超えます");
    }

    zip_t* archive_;
    const TWorkbookBudget& budget_;
    std::vector<char> piece_;
    std::size_t unpacked_ = 0;
};

// The shared strings, added to `texts` in their order, so that a cell's string index i is
// text i; none where the workbook has no such part.
void ReadSharedStrings(TParts& parts, TWorkbookTexts& texts, TWorkbookBudget& budget) {
    std::string current;
    bool inText = false;
    bool inPhonetic = false;  // a reading aid under the text, not part of it
    XmlWalk walk;
    const auto where = [&] { return "共有の文字列 " + std::to_string(texts.Count()) + " 番"; };
    walk.start = [&](std::string_view name, const char**) {
        if (name == "si") {
            current.clear();
        } else if (name == "rPh") {
            inPhonetic = true;
        } else if (name == "t") {
            inText = !inPhonetic;
        }
    };
    walk.end = [&](std::string_view name) {
        if (name == "t") {
            inText = false;
        } else if (name == "rPh") {
            inPhonetic = false;
        } else if (name == "si") {
            budget.AddText(texts, current, where);
            current.clear();
        }
    };
    walk.text = [&](std::string_view text) {
        if (inText) {
            budget.CheckTextSoFar(current.size() + text.size(), where);
            current += text;
        }
    };
    parts.Walk("xl/sharedStrings.xml", walk);
}

struct SheetPart {
    std::string name;
    std::string part;
    zip_uint64_t index = 0;  // the part's in the zip
};

// The sheets' names and parts, in the workbook's order. Two sheets that name one part are
// refused: a part is unpacked and parsed once.
std::vector<SheetPart> SheetParts(TParts& parts, TWorkbookBudget& budget) {
    std::vector<SheetPart> sheets;  // the part a relation id until the relations are read
    std::set<std::string> ids;
    XmlWalk walk;
    walk.start = [&](std::string_view name, const char** attributes) {
        if (name == "sheet") {
            const char* sheetName = Attribute(attributes, "name");
            const char* id = Attribute(attributes, "id");
            if (sheetName != nullptr && id != nullptr) {
                budget.AddSheet(sheetName);
                budget.AddTextBytes(std::string_view(id).size());
                sheets.push_back({sheetName, id, 0});
                ids.insert(id);
            }
        }
    };
    if (!parts.Walk("xl/workbook.xml", walk)) {
        budget.Fail("xl/workbook.xml がありません");
    }
    std::map<std::string, std::string> targets;  // of the relation ids the sheets name only
    XmlWalk relationWalk;
    relationWalk.start = [&](std::string_view name, const char** attributes) {
        const char* id = Attribute(attributes, "Id");
        const char* target = Attribute(attributes, "Target");
        if (name == "Relationship" && id != nullptr && target != nullptr && ids.contains(id)) {
            std::string path = target;
            path = path.starts_with('/') ? path.substr(1) : "xl/" + path;
            if (path.size() > kLongestPartName) {
                budget.Fail("シートの場所の名前が長すぎます");
            }
            budget.AddTextBytes(path.size());
            targets[id] = std::move(path);
        }
    };
    parts.Walk("xl/_rels/workbook.xml.rels", relationWalk);
    std::map<zip_uint64_t, std::string> named;  // part index → the first sheet that names it
    for (SheetPart& sheet : sheets) {
        const auto found = targets.find(sheet.part);
        if (found == targets.end()) {
            budget.Fail("シート " + sheet.name + " の場所がありません");
        }
        sheet.part = found->second;
        const std::optional<zip_uint64_t> index = parts.Find(sheet.part);
        if (!index) {
            budget.Fail("シート " + sheet.name + " の " + sheet.part + " がありません");
        }
        sheet.index = *index;
        if (const auto [first, added] = named.emplace(*index, sheet.name); !added) {
            budget.Fail("シート " + sheet.name + " はシート " + first->second + " と同じ " +
                        sheet.part + " を指しています");
        }
    }
    return sheets;
}

// "C5" → column 2 (from 0); nothing for a reference without letters.
std::optional<std::size_t> ColumnOfReference(std::string_view reference) {
    std::size_t column = 0;
    std::size_t letters = 0;
    for (const char c : reference) {
        if (c < 'A' || c > 'Z') {
            break;
        }
        column = column * 26 + static_cast<std::size_t>(c - 'A' + 1);
        ++letters;
        if (letters > 3) {
            return std::nullopt;
        }
    }
    if (letters == 0) {
        return std::nullopt;
    }
    return column - 1;
}

std::optional<double> NumberOfText(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// One sheet's cells. Every row counts as a cell, and so does every row a row's number skips
// and every cell a cell's column skips: a sheet of a million empty rows, in each of many
// sheets, is no small file.
TWorksheet ReadSheet(TParts& parts, const SheetPart& where, TWorkbook& book,
                     std::size_t sharedStrings, TWorkbookBudget& budget) {
    TWorksheet sheet;
    sheet.name = where.name;
    std::string type;
    std::string value;
    bool inValue = false;
    std::size_t column = 0;
    const auto cellName = [&] {
        return sheet.rows.empty() ? "シート " + sheet.name + " の文字列"
                                  : "シート " + sheet.name + " の " +
                                        CellName(sheet.rows.size() - 1, column) + " の文字列";
    };
    XmlWalk walk;
    walk.start = [&](std::string_view element, const char** attributes) {
        if (element == "row") {
            budget.AddCells(1, sheet.name);
            sheet.rows.emplace_back();
            if (const char* r = Attribute(attributes, "r")) {
                // A row's number: rows the sheet leaves out are empty ones.
                if (const std::optional<double> number = NumberOfText(r);
                    number && *number >= 1 && *number <= 1048576 &&
                    static_cast<std::size_t>(*number) > sheet.rows.size()) {
                    budget.AddCells(static_cast<std::size_t>(*number) - sheet.rows.size(),
                                    sheet.name);
                    sheet.rows.resize(static_cast<std::size_t>(*number));
                }
            }
            column = 0;
        } else if (element == "c") {
            const char* t = Attribute(attributes, "t");
            type = t != nullptr ? t : "n";
            value.clear();
            if (const char* r = Attribute(attributes, "r")) {
                if (const std::optional<std::size_t> c = ColumnOfReference(r)) {
                    column = *c;
                }
            }
        } else if (element == "v" || element == "t") {
            inValue = true;
        }
    };
    walk.end = [&](std::string_view element) {
        if (element == "v" || element == "t") {
            inValue = false;
        } else if (element == "c" && !sheet.rows.empty()) {
            auto& row = sheet.rows.back();
            if (row.size() <= column) {
                budget.CheckColumns(column + 1, sheet.name);
                budget.AddCells(column + 1 - row.size(), sheet.name);
                row.resize(column + 1);
            }
            TWorkbookCell cell;
            if (type == "s") {
                const std::optional<double> index = NumberOfText(value);
                if (index && *index >= 0 && *index < static_cast<double>(sharedStrings)) {
                    const auto i = static_cast<std::uint32_t>(*index);
                    if (!book.texts[i].empty()) {
                        cell = TWorkbookCell::Text(i);
                    }
                }
            } else if (type == "str" || type == "inlineStr" || type == "e") {
                if (!value.empty()) {
                    cell = TWorkbookCell::Text(budget.AddText(book.texts, value, cellName));
                }
            } else if (!value.empty()) {
                if (const std::optional<double> number = NumberOfText(value)) {
                    cell = TWorkbookCell::Number(*number);
                } else {
                    cell = TWorkbookCell::Text(budget.AddText(book.texts, value, cellName));
                }
            }
            row[column] = cell;
            ++column;
        }
    };
    walk.text = [&](std::string_view text) {
        if (inValue) {
            budget.CheckTextSoFar(value.size() + text.size(), cellName);
            value += text;
        }
    };
    parts.WalkAt(where.index, where.part, walk);
    return sheet;
}

TWorkbook ReadZippedWorkbook(std::string_view bytes, TWorkbookBudget& budget) {
    const TZip archive = OpenZip(bytes, budget);
    TParts parts(archive.get(), budget);
    TWorkbook workbook;
    workbook.format = "xlsx";
    ReadSharedStrings(parts, workbook.texts, budget);
    const std::size_t sharedStrings = workbook.texts.Count();
    for (const SheetPart& sheet : SheetParts(parts, budget)) {
        workbook.sheets.push_back(ReadSheet(parts, sheet, workbook, sharedStrings, budget));
    }
    return workbook;
}

}  // namespace

bool IsZipBytes(std::string_view firstBytes) {
    return firstBytes.starts_with(std::string_view("PK\x03\x04", 4));
}

TWorkbook ReadXlsxWorkbook(std::string_view bytes, const std::string& fileName) {
    TWorkbookBudget budget("xlsx", fileName);
    try {
        return ReadZippedWorkbook(bytes, budget);
    } catch (const std::bad_alloc&) {
        budget.Fail("メモリが足りません");
    }
}

}  // namespace scv
