// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/formats/xlsx_workbook.h"

#include <expat.h>
#include <zip.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "model/exceptions.h"

namespace scv {
namespace {

[[noreturn]] void FailWorkbook(const std::string& fileName, const std::string& what) {
    throw Exception("'" + fileName + "': ブック（xlsx）として読めません: " + what);
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using TZip = std::unique_ptr<zip_t, ZipCloser>;

TZip OpenZip(std::string_view bytes, const std::string& fileName) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        FailWorkbook(fileName, "zip として開けません");
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        zip_source_free(source);
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        FailWorkbook(fileName, "zip として開けません（" + why + "）");
    }
    zip_error_fini(&error);
    return TZip(archive);
}

// A part of the zip, unpacked; nothing where the zip has no such part.
std::optional<std::string> Part(zip_t* archive, const std::string& name,
                                const std::string& fileName) {
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
    if (index < 0) {
        return std::nullopt;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) != 0) {
        FailWorkbook(fileName, name + " を読めません");
    }
    if ((stat.valid & ZIP_STAT_SIZE) != 0 && stat.size > kLargestWorkbookPart) {
        FailWorkbook(fileName, name + " が大きすぎます");
    }
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (file == nullptr) {
        FailWorkbook(fileName, name + " を開けません");
    }
    std::string text;
    char buffer[1 << 16];
    while (true) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            zip_fclose(file);
            FailWorkbook(fileName, name + " を展開できません");
        }
        if (got == 0) {
            break;
        }
        // The stated size is the zip's word only: what is unpacked is counted as it comes.
        if (text.size() + static_cast<std::size_t>(got) > kLargestWorkbookPart) {
            zip_fclose(file);
            FailWorkbook(fileName, name + " が大きすぎます");
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    zip_fclose(file);
    return text;
}

// An XML part walked with expat: elements by their local name (a prefix "x:" aside), their
// attributes, and the text inside them.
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

void WalkXml(std::string_view xml, XmlWalk& walk, const std::string& fileName,
             const std::string& part) {
    struct ParserFree {
        void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
    };
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserFree> parser(
        XML_ParserCreate("UTF-8"));
    XML_SetUserData(parser.get(), &walk);
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto& w = *static_cast<XmlWalk*>(data);
            if (w.start) {
                w.start(LocalName(name), attributes);
            }
        },
        [](void* data, const XML_Char* name) {
            auto& w = *static_cast<XmlWalk*>(data);
            if (w.end) {
                w.end(LocalName(name));
            }
        });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* text, int length) {
        auto& w = *static_cast<XmlWalk*>(data);
        if (w.text) {
            w.text(std::string_view(text, static_cast<std::size_t>(length)));
        }
    });
    // Parsed in pieces: expat takes an int length.
    constexpr std::size_t kPiece = 1 << 24;
    for (std::size_t at = 0; at < xml.size() || at == 0; at += kPiece) {
        const std::size_t length = std::min(kPiece, xml.size() - at);
        const bool last = at + length >= xml.size();
        if (XML_Parse(parser.get(), xml.data() + at, static_cast<int>(length), last) ==
            XML_STATUS_ERROR) {
            FailWorkbook(fileName, part + " の XML が壊れています（" +
                                       XML_ErrorString(XML_GetErrorCode(parser.get())) + "）");
        }
        if (last) {
            break;
        }
    }
}

const char* Attribute(const char** attributes, std::string_view name) {
    for (const char** a = attributes; *a != nullptr; a += 2) {
        if (LocalName(a[0]) == name) {
            return a[1];
        }
    }
    return nullptr;
}

std::vector<std::string> SharedStrings(zip_t* archive, const std::string& fileName) {
    std::vector<std::string> strings;
    const std::optional<std::string> xml = Part(archive, "xl/sharedStrings.xml", fileName);
    if (!xml) {
        return strings;
    }
    bool inText = false;
    bool inPhonetic = false;  // a reading aid under the text, not part of it
    XmlWalk walk;
    walk.start = [&](std::string_view name, const char**) {
        if (name == "si") {
            strings.emplace_back();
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
        }
    };
    walk.text = [&](std::string_view text) {
        if (inText && !strings.empty()) {
            strings.back() += text;
        }
    };
    WalkXml(*xml, walk, fileName, "xl/sharedStrings.xml");
    return strings;
}

// The sheets' names and parts, in the workbook's order.
std::vector<std::pair<std::string, std::string>> SheetParts(zip_t* archive,
                                                            const std::string& fileName) {
    const std::optional<std::string> workbook = Part(archive, "xl/workbook.xml", fileName);
    if (!workbook) {
        FailWorkbook(fileName, "xl/workbook.xml がありません");
    }
    std::vector<std::pair<std::string, std::string>> sheets;  // name, relation id
    XmlWalk walk;
    walk.start = [&](std::string_view name, const char** attributes) {
        if (name == "sheet") {
            const char* sheetName = Attribute(attributes, "name");
            const char* id = Attribute(attributes, "id");
            if (sheetName != nullptr && id != nullptr) {
                sheets.emplace_back(sheetName, id);
            }
        }
    };
    WalkXml(*workbook, walk, fileName, "xl/workbook.xml");
    std::map<std::string, std::string> targets;
    if (const std::optional<std::string> relations =
            Part(archive, "xl/_rels/workbook.xml.rels", fileName)) {
        XmlWalk relationWalk;
        relationWalk.start = [&](std::string_view name, const char** attributes) {
            const char* id = Attribute(attributes, "Id");
            const char* target = Attribute(attributes, "Target");
            if (name == "Relationship" && id != nullptr && target != nullptr) {
                std::string path = target;
                path = path.starts_with('/') ? path.substr(1) : "xl/" + path;
                targets[id] = path;
            }
        };
        WalkXml(*relations, relationWalk, fileName, "xl/_rels/workbook.xml.rels");
    }
    for (auto& [name, id] : sheets) {
        const auto found = targets.find(id);
        if (found == targets.end()) {
            FailWorkbook(fileName, "シート " + name + " の場所がありません");
        }
        id = found->second;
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

// `cells` counts what the workbook's sheets hold so far, empty rows and cells among them.
TWorksheet ReadSheet(const std::string& xml, std::string name,
                     const std::vector<std::string>& strings, const std::string& fileName,
                     const std::string& part, std::size_t& cells) {
    TWorksheet sheet;
    sheet.name = std::move(name);
    std::string type;
    std::string value;
    bool inValue = false;
    std::size_t column = 0;
    XmlWalk walk;
    walk.start = [&](std::string_view element, const char** attributes) {
        if (element == "row") {
            sheet.rows.emplace_back();
            if (const char* r = Attribute(attributes, "r")) {
                // A row's number: rows the sheet leaves out are empty ones.
                if (const std::optional<double> number = NumberOfText(r);
                    number && *number >= 1 && *number <= 1048576 &&
                    static_cast<std::size_t>(*number) > sheet.rows.size()) {
                    // An empty row costs as a cell does: a sheet of a million empty rows in
                    // each of many sheets is no small file.
                    cells += static_cast<std::size_t>(*number) - sheet.rows.size();
                    if (cells > kLargestWorkbookCells) {
                        FailWorkbook(fileName, "シート " + sheet.name + " のセルが多すぎます");
                    }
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
            TWorkbookCell cell;
            if (type == "s") {
                const std::optional<double> index = NumberOfText(value);
                if (index && *index >= 0 && *index < static_cast<double>(strings.size())) {
                    cell.text = strings[static_cast<std::size_t>(*index)];
                }
            } else if (type == "str" || type == "inlineStr" || type == "e") {
                cell.text = value;
            } else if (!value.empty()) {
                cell.number = NumberOfText(value);
                if (!cell.number) {
                    cell.text = value;
                }
            }
            auto& row = sheet.rows.back();
            if (row.size() <= column) {
                if (column >= kMeasurementColumnLimit) {
                    FailWorkbook(fileName, "シート " + sheet.name + " の列が " +
                                               std::to_string(kMeasurementColumnLimit) +
                                               " を超えています");
                }
                cells += column + 1 - row.size();
                if (cells > kLargestWorkbookCells) {
                    FailWorkbook(fileName, "シート " + sheet.name + " のセルが多すぎます");
                }
                row.resize(column + 1);
            }
            row[column] = std::move(cell);
            ++column;
        }
    };
    walk.text = [&](std::string_view text) {
        if (inValue) {
            value += text;
        }
    };
    WalkXml(xml, walk, fileName, part);
    return sheet;
}

}  // namespace

bool IsZipBytes(std::string_view firstBytes) {
    return firstBytes.starts_with(std::string_view("PK\x03\x04", 4));
}

TWorkbook ReadXlsxWorkbook(std::string_view bytes, const std::string& fileName) {
    const TZip archive = OpenZip(bytes, fileName);
    TWorkbook workbook;
    workbook.format = "xlsx";
    const std::vector<std::string> strings = SharedStrings(archive.get(), fileName);
    std::size_t cells = 0;
    for (const auto& [name, part] : SheetParts(archive.get(), fileName)) {
        const std::optional<std::string> xml = Part(archive.get(), part, fileName);
        if (!xml) {
            FailWorkbook(fileName, "シート " + name + " の " + part + " がありません");
        }
        workbook.sheets.push_back(ReadSheet(*xml, name, strings, fileName, part, cells));
    }
    return workbook;
}

}  // namespace scv
