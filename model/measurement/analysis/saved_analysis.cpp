// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/analysis/saved_analysis.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <nlohmann/json.hpp>

#include "model/byte_source.h"
#include "model/exceptions.h"
#include "model/measurement/junction/device_quantities.h"
#include "model/measurement/junction/materials.h"
#include "model/measurement/mos/gate_stack.h"
#include "model/measurement/reading/device_kind.h"
#include "model/quoted_text.h"

namespace scv {
namespace {

using TJson = nlohmann::json;

// Ties the two halves of this code together: AnalysisJson stamps this marker on what it writes,
// and ReadAnalysisJson refuses a document without it before it looks at the version or any other
// field. After that the files, settings, quantity, keys and sweeps are read in turn, each field
// through TReader, which throws at the first one that does not fit. ReopenedState then checks the
// result against the real tables, runs the analysis again and compares its numbers with the saved
// ones. A changed marker would make each file saved under the old one unreadable.
const std::string kFormat = "schottky-cv-analysis";
// A double because IndexOf compares in doubles before it converts. Both 2^32 - 1 and the 2^32 got
// by adding 1 are exact in a double, so the exclusive bound `kLargestIndex + 1` admits 4294967295
// and refuses 4294967296.
constexpr double kLargestIndex = 4294967295.0;  // a row of a table is a 32-bit number

// The one table for both directions: Quantity looks up the name to write and QuantityOf the kind
// to restore. A name changed here makes files that hold the old one fail as an unknown quantity.
constexpr std::array<std::pair<TSweepQuantity, const char*>, 5> kQuantities = {{
    {TSweepQuantity::Frequency, "frequency"},
    {TSweepQuantity::Temperature, "temperature"},
    {TSweepQuantity::Cycle, "cycle"},
    {TSweepQuantity::Area, "area"},
    {TSweepQuantity::Code, "code"},
}};

// ---- Writing -----------------------------------------------------------------------------------

TJson Optional(const std::optional<double>& value) {
    // Having no value is written as null and not left out, because OptionalFinite accepts null but
    // refuses a missing field.
    return value ? TJson(*value) : TJson(nullptr);
}

// Writes [from, to], the order in which OptionalRange takes the two apart again.
TJson Range(const std::optional<TFitRange>& range) {
    return range ? TJson::array({range->from, range->to}) : TJson(nullptr);
}

// An empty optional equals no kind in the table, so it falls through the loop to null, which
// QuantityOf turns back into an empty optional.
TJson Quantity(const std::optional<TSweepQuantity>& quantity) {
    for (const auto& [kind, name] : kQuantities) {
        if (quantity == kind) {
            return name;
        }
    }
    return nullptr;
}

// The counterpart of SettingsOf: a field added here needs its reading there. Device, material and
// gate go out as names, since the pointers mean nothing in another process, and are looked up
// again on reading. The material's band gap is not written, because SettingsOf takes it from the
// material it finds.
TJson SettingsJson(const TAnalysisSettings& s) {
    return {
        {"permittivity", s.permittivity},
        {"area", s.area},
        {"convention", s.convention == TConvention::Device ? "device" : "electrochemical"},
        {"carrier", s.carrier == TCarrier::N ? "n" : "p"},
        {"carrierStated", s.carrierStated},
        {"profileWindow", s.profileWindow},
        {"temperature", Optional(s.temperature)},
        {"statesAt300", Optional(s.statesAt300)},
        {"fullDepletion", s.fullDepletion},
        {"rise", Range(s.depletionRanges.rising)},
        {"plateau", Range(s.depletionRanges.plateau)},
        {"device", s.device ? TJson(DeviceName(*s.device)) : TJson(nullptr)},
        {"deviceStated", s.deviceStated},
        {"material", s.material != nullptr ? TJson(std::string(s.material->name)) : TJson(nullptr)},
        {"oxidePermittivity", Optional(s.oxidePermittivity)},
        {"oxideName", s.oxideName},
        {"gate", s.gate != nullptr ? TJson(std::string(s.gate->name)) : TJson(nullptr)},
        {"workFunctionDifference", Optional(s.workFunctionDifference)},
        {"seriesResistance", Optional(s.seriesResistance)},
    };
}

// A column's name in `table`, where it is one of its columns; else empty.
std::string NameOf(const TMeasurementTable* table, std::optional<std::size_t> column) {
    // The tests run left to right, so the table is not touched when it is null and the column is
    // not used when it is absent or past the last one. With 4 columns, column 3 has a name and
    // column 4 gives an empty one.
    return table != nullptr && column && *column < table->ColumnCount()
               ? table->columns[*column].name
               : std::string();
}

// Columns are saved both as numbers, which ChoiceOf reads, and as names, which NamesOf reads into
// a separate list. `table` may be null; the numbers are then still written, with empty names.
TJson ChoiceJson(const TSweepChoice& c, const TMeasurementTable* table) {
    TJson o = {
        {"capacitanceColumn", c.capacitanceColumn ? TJson(*c.capacitanceColumn) : TJson(nullptr)},
        {"voltageColumn", c.voltageColumn ? TJson(*c.voltageColumn) : TJson(nullptr)},
        {"flip", c.flipVoltage},
        {"capacitanceName", NameOf(table, c.capacitanceColumn)},
        {"voltageName", NameOf(table, c.voltageColumn)},
    };
    // Unlike the columns, "unit" and "sweep" are left out when there is none. ChoiceOf asks Has
    // for them, and a null in their place would be refused as not being an object.
    if (c.capacitanceUnit) {
        o["unit"] = {{"name", c.capacitanceUnit->name}, {"farads", c.capacitanceUnit->farads}};
    }
    if (c.sweep) {
        TJson keys = TJson::array();
        for (const TKeyValue& key : c.sweep->keys) {
            // Four bare values in the fixed order column, value, low, high; ChoiceOf reads them by
            // position.
            keys.push_back({key.column, key.value, key.low, key.high});
        }
        // Runs parallel to `keys`: the name at place k belongs to the column of key k, so both
        // loops must go over the same list in the same order.
        TJson keyNames = TJson::array();
        for (const TKeyValue& key : c.sweep->keys) {
            keyNames.push_back(NameOf(table, key.column));
        }
        TJson sweep = {{"keys", keys}, {"keyNames", keyNames}};
        // Without rows of its own the sweep gets no "rows" field, and ChoiceOf then leaves the row
        // list null, which is not the same as an empty list.
        if (c.sweep->HasRows()) {
            const std::span<const std::uint32_t> rows = c.sweep->Rows();
            sweep["rows"] = std::vector<std::uint32_t>(rows.begin(), rows.end());
        }
        o["sweep"] = sweep;
    }
    return o;
}

// ---- Reading, each field checked ---------------------------------------------------------------

// The deepest nesting of `json`'s arrays and objects, counted outside its strings, before a
// parser recurses into it: a file of a million '[' would otherwise exhaust the stack.
std::size_t NestingOf(std::string_view json) {
    // Only `depth` goes up and down; `deepest` keeps its peak. For [{"a":"["}] the two opening
    // brackets give 2, and the one inside the string is not counted.
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\') {
                // Steps over the escaped character, so that the quote in "a\"[" does not end the
                // string and let the bracket after it count as nesting.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Raised before the comparison, so that a single pair of brackets already counts as
            // depth 1.
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Reached only above zero: the counter is unsigned and a stray closing bracket would
            // wrap it to a huge depth. Unbalanced text is left for the parser to refuse.
            --depth;
        }
    }
    return deepest;
}

// A JSON object read field by field: what is missing, of another kind or out of its bounds is
// named by its place ("解析.sweeps[2].choice.flip").
class TReader {
public:
    // Keeps a reference to the object and no copy, so the parsed document must outlive the reader
    // and the readers made from it. The place is an own string, which grows with each step down.
    TReader(const TJson& object, std::string where) : o_(object), where_(std::move(where)) {}

    // The base of the checked getters. Fail does not return, so the end iterator is never
    // dereferenced.
    const TJson& Field(const char* name) const {
        const auto found = o_.find(name);
        if (found == o_.end()) {
            Fail(name, "がありません");
        }
        return *found;
    }
    bool Has(const char* name) const { return o_.contains(name); }
    // A missing field is a failure here and does not count as null; a field that may be missing
    // has to be asked for with Has first.
    bool IsNull(const char* name) const { return Field(name).is_null(); }

    double Number(const char* name) const { return NumberOf(Field(name), name); }
    // A finite number.
    double Finite(const char* name) const {
        const double value = Number(name);
        if (!std::isfinite(value)) {
            Fail(name, "が有限の数ではありません");
        }
        return value;
    }
    // Null means that no value was given, while a number that is not finite is still refused.
    std::optional<double> OptionalFinite(const char* name) const {
        return IsNull(name) ? std::nullopt : std::optional(Finite(name));
    }
    // A whole number of zero or more, below `bound`: an index into something of that size.
    std::size_t Index(const char* name, double bound = kLargestIndex + 1) const {
        // `bound` is exclusive. The default admits what fits in 32 bits; a caller with a list
        // passes its size, so that the index can be used on that list unchecked.
        return IndexOf(Field(name), name, bound);
    }
    std::optional<std::size_t> OptionalIndex(const char* name) const {
        return IsNull(name) ? std::nullopt : std::optional(Index(name));
    }
    bool Bool(const char* name) const {
        const TJson& v = Field(name);
        if (!v.is_boolean()) {
            Fail(name, "が真偽値ではありません");
        }
        return v.get<bool>();
    }
    std::string String(const char* name) const {
        const TJson& v = Field(name);
        if (!v.is_string()) {
            Fail(name, "が文字列ではありません");
        }
        return v.get<std::string>();
    }
    std::optional<std::string> OptionalString(const char* name) const {
        return IsNull(name) ? std::nullopt : std::optional(String(name));
    }
    const TJson& Array(const char* name) const {
        const TJson& v = Field(name);
        if (!v.is_array()) {
            Fail(name, "が配列ではありません");
        }
        return v;
    }
    // The new reader carries the longer place, so a failure deep inside names its whole path, such
    // as 解析.settings.area.
    TReader Object(const char* name) const {
        const TJson& v = Field(name);
        if (!v.is_object()) {
            Fail(name, "がオブジェクトではありません");
        }
        return TReader(v, Place(name));
    }
    // `k` must be below the array's size, since a const JSON array does not check its index; the
    // callers loop up to that size.
    TReader Element(const char* name, std::size_t k) const {
        const TJson& v = Array(name)[k];
        const std::string place = Place(name) + "[" + std::to_string(k) + "]";
        if (!v.is_object()) {
            throw Exception("解析ファイルの " + place + " がオブジェクトではありません");
        }
        return TReader(v, place);
    }
    std::optional<TFitRange> OptionalRange(const char* name) const {
        if (IsNull(name)) {
            return std::nullopt;
        }
        const TJson& pair = Array(name);
        // The size is tested first, so that the two elements exist when their kinds are looked at.
        if (pair.size() != 2 || !pair[0].is_number() || !pair[1].is_number()) {
            Fail(name, "が二つの数の範囲ではありません");
        }
        const TFitRange range{pair[0].get<double>(), pair[1].get<double>()};
        if (std::isnan(range.from) || std::isnan(range.to)) {
            Fail(name, "が二つの数の範囲ではありません");
        }
        return range;
    }

    // Takes the value itself and not a field's name, for numbers inside arrays. The name serves
    // only for the message and may be a place such as "keys[1]".
    double NumberOf(const TJson& v, const std::string& name) const {
        if (!v.is_number()) {
            Fail(name, "が数ではありません");
        }
        return v.get<double>();
    }
    // A whole number checked as the double it is before it is turned into an index: a negative
    // one, 2.5 or 1e300 is no index, and turning it would be undefined.
    std::size_t IndexOf(const TJson& v, const std::string& name, double bound) const {
        const double value = NumberOf(v, name);
        // Written as a negated "in range", so that a NaN, for which each comparison is false, is
        // refused too. With a bound of 2, the values 0 and 1 pass and 2 fails.
        if (!(value >= 0 && value < bound) || value != std::floor(value)) {
            Fail(name, "が番号ではありません");
        }
        return static_cast<std::size_t>(value);
    }
    std::string Place(const std::string& name) const { return where_ + "." + name; }
    // Declared as not returning, which lets the getters and QuantityOf end on it without a return
    // value.
    [[noreturn]] void Fail(const std::string& name, const std::string& what) const {
        throw Exception("解析ファイルの " + Place(name) + " " + what);
    }

private:
    const TJson& o_;
    std::string where_;
};

// The field of the saved settings that holds a setting, for a refusal.
const char* FieldOf(TSetting setting) {
    switch (setting) {
        case TSetting::Permittivity:
            return "permittivity";
        case TSetting::Area:
            return "area";
        case TSetting::Temperature:
            return "temperature";
        case TSetting::States:
            return "statesAt300";
        case TSetting::ProfileWindow:
            return "profileWindow";
        case TSetting::Rise:
            return "rise";
        case TSetting::Plateau:
            return "plateau";
        case TSetting::OxidePermittivity:
            return "oxidePermittivity";
        case TSetting::Gate:
            return "gate";
        case TSetting::WorkFunctionDifference:
            return "workFunctionDifference";
        case TSetting::SeriesResistance:
            return "seriesResistance";
        // A setting without a field in the file still gets a message, with "?" as its place.
        default:
            break;
    }
    return "?";
}

// Two stages: each field is first checked for its kind and for names that are known, and the
// finished settings then go through SettingProblems as a whole. The first failure of either stage
// throws, so a half-read object is never returned.
TAnalysisSettings SettingsOf(const TReader& r) {
    TAnalysisSettings s;
    s.permittivity = r.Finite("permittivity");
    s.area = r.Finite("area");
    const std::string convention = r.String("convention");
    // Tested against both words before the choice below, which would otherwise take any unknown
    // word for the device convention. The carrier is handled in the same way.
    if (convention != "device" && convention != "electrochemical") {
        r.Fail("convention", "が規約ではありません（device か electrochemical）");
    }
    s.convention =
        convention == "electrochemical" ? TConvention::Electrochemical : TConvention::Device;
    const std::string carrier = r.String("carrier");
    if (carrier != "n" && carrier != "p") {
        r.Fail("carrier", "が伝導型ではありません（n か p）");
    }
    s.carrier = carrier == "p" ? TCarrier::P : TCarrier::N;
    s.carrierStated = r.Bool("carrierStated");
    // Whole and at most 999999 here; SettingProblems judges the value again with the other
    // settings.
    s.profileWindow = r.Index("profileWindow", 1e6);
    s.temperature = r.OptionalFinite("temperature");
    s.statesAt300 = r.OptionalFinite("statesAt300");
    s.fullDepletion = r.Bool("fullDepletion");
    s.depletionRanges.rising = r.OptionalRange("rise");
    s.depletionRanges.plateau = r.OptionalRange("plateau");
    if (const auto device = r.OptionalString("device")) {
        // An unknown name comes back as no device. That is refused, because it would otherwise
        // look the same as a null, meaning that none was chosen.
        s.device = DeviceNamed(*device);
        if (!s.device) {
            r.Fail("device", "が知らないデバイスです");
        }
    }
    s.deviceStated = r.Bool("deviceStated");
    if (const auto material = r.OptionalString("material")) {
        s.material = FindMaterial(*material);
        if (s.material == nullptr) {
            r.Fail("material", "が知らない材料です");
        }
        // Follows from the material and is not in the file. With a null material the band gap
        // keeps the default of TAnalysisSettings.
        s.bandGap = s.material->bandGap;
    }
    s.oxidePermittivity = r.OptionalFinite("oxidePermittivity");
    s.oxideName = r.String("oxideName");
    // An empty name is accepted as it is, and only another one has to be found among the oxides.
    // The permittivity is read on its own and is not replaced by the oxide's.
    if (!s.oxideName.empty() && FindOxide(s.oxideName) == nullptr) {
        r.Fail("oxideName", "が知らない酸化膜です");
    }
    if (const auto gate = r.OptionalString("gate")) {
        s.gate = FindGate(*gate);
        if (s.gate == nullptr) {
            r.Fail("gate", "が知らないゲートです");
        }
    }
    s.workFunctionDifference = r.OptionalFinite("workFunctionDifference");
    // Saved before a series resistance could be given: none.
    s.seriesResistance =
        r.Has("seriesResistance") ? r.OptionalFinite("seriesResistance") : std::nullopt;
    // The bounds the command line and the panel apply, by the same one check.
    const std::vector<TSettingProblem> problems = SettingProblems(s);
    if (!problems.empty()) {
        // Only the first problem is told. FieldOf turns its setting into the file's field name, so
        // the message points at a place the user can find in the JSON.
        throw Exception("解析ファイルの " + r.Place(FieldOf(problems.front().setting)) + ": " +
                        problems.front().why.Worded(RemedyName));
    }
    return s;
}

// Reads the same "choice" object as ChoiceOf, but only its column names. They may be missing and
// then stay empty, whereas a name that is present and not a string is refused.
TSavedNames NamesOf(const TReader& r) {
    TSavedNames names;
    names.capacitance = r.Has("capacitanceName") ? r.String("capacitanceName") : std::string();
    names.voltage = r.Has("voltageName") ? r.String("voltageName") : std::string();
    if (r.Has("sweep")) {
        const TReader sweep = r.Object("sweep");
        if (sweep.Has("keyNames")) {
            const TJson& list = sweep.Array("keyNames");
            for (const TJson& name : list) {
                if (!name.is_string()) {
                    sweep.Fail("keyNames", "の名前が文字列ではありません");
                }
                names.keys.push_back(name.get<std::string>());
            }
        }
    }
    return names;
}

// Checks the form only: whether a column or row exists is not known until the tables are read, and
// CheckAgainstTables tests it then.
TSweepChoice ChoiceOf(const TReader& r) {
    TSweepChoice c;
    c.capacitanceColumn = r.OptionalIndex("capacitanceColumn");
    c.voltageColumn = r.OptionalIndex("voltageColumn");
    if (r.Has("unit")) {
        const TReader unit = r.Object("unit");
        const std::optional<TCapacitanceUnit> named = CapacitanceUnitNamed(unit.String("name"));
        // The unit must be known by name, and its factor must equal the known one exactly. Exact
        // comparison works because the JSON writer gives a double enough digits to read back as
        // the same double.
        if (!named || unit.Number("farads") != named->farads) {
            unit.Fail("name", "が容量の単位ではありません");
        }
        c.capacitanceUnit = named;
    }
    c.flipVoltage = r.Bool("flip");
    if (r.Has("sweep")) {
        const TReader sweep = r.Object("sweep");
        std::vector<TKeyValue> keys;
        const TJson& list = sweep.Array("keys");
        for (std::size_t k = 0; k < list.size(); ++k) {
            const std::string place = "keys[" + std::to_string(k) + "]";
            const TJson& key = list[k];
            if (!key.is_array() || key.size() != 4) {
                sweep.Fail(place, "が [列, 値, 下限, 上限] ではありません");
            }
            // By position, as ChoiceJson wrote them: [2, 300, 299.5, 300.5] is column 2 with the
            // value 300 between 299.5 and 300.5.
            TKeyValue value{sweep.IndexOf(key[0], place, kLargestIndex + 1),
                            sweep.NumberOf(key[1], place), sweep.NumberOf(key[2], place),
                            sweep.NumberOf(key[3], place)};
            // The value has to lie in its own range, ends included: 300 within 299.5 to 300.5
            // passes, and 300 with a range of 301 to 302 fails.
            if (!std::isfinite(value.value) || !std::isfinite(value.low) ||
                !std::isfinite(value.high) || !(value.low <= value.value) ||
                !(value.value <= value.high)) {
                sweep.Fail(place, "の値と範囲が下限 ≤ 値 ≤ 上限の有限の数ではありません");
            }
            keys.push_back(value);
        }
        // Stays null unless the file has "rows", so that a sweep without a row list is restored as
        // one without.
        std::shared_ptr<const std::vector<std::uint32_t>> rows;
        if (sweep.Has("rows")) {
            // Filled through a non-const pointer and handed over as const below; from then on the
            // rows are shared and can no longer be changed through the sweep.
            auto found = std::make_shared<std::vector<std::uint32_t>>();
            const TJson& numbers = sweep.Array("rows");
            found->reserve(numbers.size());
            for (std::size_t k = 0; k < numbers.size(); ++k) {
                const std::string place = "rows[" + std::to_string(k) + "]";
                const auto row =
                    static_cast<std::uint32_t>(sweep.IndexOf(numbers[k], place, kLargestIndex + 1));
                // A sweep's rows are its file's, each once and in the file's order: a row
                // twice would count its point twice in the fit.
                if (!found->empty() && row <= found->back()) {
                    sweep.Fail(place,
                               "が前の行より後の行ではありません（行はファイルの順に一度ずつ）");
                }
                // The list is strictly rising at this point, so comparing with the last row is
                // enough to find a repeat anywhere: 4, 7, 7 fails at rows[2], and so does 4, 7, 5.
                found->push_back(row);
            }
            rows = std::move(found);
        }
        c.sweep = TSweepRows(std::move(keys), std::move(rows));
    }
    return c;
}

// Null is a valid answer, no quantity, but an unknown name is refused rather than read as none.
std::optional<TSweepQuantity> QuantityOf(const TReader& r, const char* name) {
    if (r.IsNull(name)) {
        return std::nullopt;
    }
    const std::string text = r.String(name);
    for (const auto& [kind, quantity] : kQuantities) {
        if (text == quantity) {
            return kind;
        }
    }
    r.Fail(name, "が知らない量です");
}

// Lower-case digits only, so each digest has one spelling and can be compared as plain text.
bool IsHexDigest(const std::string& text) {
    return text.size() == 64 && std::ranges::all_of(text, [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Has to run before ReadSweeps, which takes the number of files as the bound for each sweep's
// table.
void ReadFiles(const TReader& root, TSavedAnalysis& saved) {
    const TJson& files = root.Array("files");
    for (std::size_t k = 0; k < files.size(); ++k) {
        const TReader file = root.Element("files", k);
        TSavedFile named{file.String("path"), file.String("sha256")};
        if (named.path.empty() || named.path.find('\0') != std::string::npos) {
            file.Fail("path", "がファイルの名前ではありません");
        }
        if (!IsHexDigest(named.sha256)) {
            file.Fail("sha256", "が SHA-256 の 16 進数 64 桁ではありません");
        }
        saved.files.push_back(std::move(named));
    }
    if (saved.files.empty()) {
        root.Fail("files", "が空です");
    }
}

// Appends one entry for each sweep to `series.sweeps`, `names`, `ranges` and `results`. The four
// must grow together, since index k stands for the same sweep in each of them.
void ReadSweeps(const TReader& root, TSavedAnalysis& saved) {
    const TJson& sweeps = root.Array("sweeps");
    for (std::size_t k = 0; k < sweeps.size(); ++k) {
        const TReader sweep = root.Element("sweeps", k);
        TSeriesSweep source;
        // With two files, table 0 or 1 is accepted and 2 is refused.
        source.table = sweep.Index("table", static_cast<double>(saved.files.size()));
        source.choice = ChoiceOf(sweep.Object("choice"));
        saved.names.push_back(NamesOf(sweep.Object("choice")));
        source.label = sweep.String("label");
        source.value = sweep.OptionalFinite("value");
        const TJson& values = sweep.Array("keyValues");
        for (const TJson& value : values) {
            // A null is kept as an unknown key value, so that the others stay at their places. The
            // kind is tested before the number is taken, because taking a number from a string
            // would throw the library's own exception.
            if (!value.is_null() && !(value.is_number() && std::isfinite(value.get<double>()))) {
                sweep.Fail("keyValues", "の値が有限の数でも null でもありません");
            }
            source.keyValues.push_back(value.is_null() ? std::nullopt
                                                       : std::optional(value.get<double>()));
        }
        saved.series.sweeps.push_back(std::move(source));
        saved.ranges.push_back(sweep.OptionalRange("range"));
        const TReader result = sweep.Object("result");
        // The presence of "density" tells a fitted sweep from a failed one. Only the density and
        // the intercept are kept, for the comparison in ReopenedState; the errors, R², the points
        // and the text of a failure are for readers of the file.
        saved.results.push_back(
            result.Has("density")
                ? std::optional(std::pair{result.Number("density"), result.Number("intercept")})
                : std::nullopt);
    }
    if (saved.series.sweeps.empty()) {
        throw Exception("解析ファイルに掃引がありません");
    }
}

}  // namespace

// Writes the settings as they were given, and each sweep with its choice, its range and its
// result. The result is not needed to rebuild the analysis: it is there for ReopenedState to test
// the new one against.
std::string AnalysisJson(const TAnalysisState& state, const std::vector<TSavedFile>& files) {
    TJson root;
    root["format"] = kFormat;
    root["version"] = kSavedAnalysisVersion;
    // Made an array explicitly, as are the lists below: a default JSON value is null, and with
    // nothing added it would be written as null, which TReader::Array refuses.
    TJson fileArray = TJson::array();
    for (const TSavedFile& file : files) {
        fileArray.push_back({{"path", file.path}, {"sha256", file.sha256}});
    }
    root["files"] = fileArray;
    root["settings"] = SettingsJson(state.given);
    root["quantity"] = Quantity(state.quantity);
    TJson keys = TJson::array();
    for (const TSeriesKey& key : state.keys) {
        keys.push_back({{"name", key.name}, {"quantity", Quantity(key.quantity)}});
    }
    root["keys"] = keys;
    TJson sweeps = TJson::array();
    for (const TSweepRun& sweep : state.sweeps) {
        TJson values = TJson::array();
        for (const auto& value : sweep.source.keyValues) {
            values.push_back(Optional(value));
        }
        TJson result;
        if (sweep.analysis) {
            const TMottSchottkyFit& fit = sweep.analysis->fit;
            result = {{"density", fit.density},
                      {"densityError", fit.densityError},
                      {"intercept", fit.voltageIntercept},
                      {"interceptError", fit.voltageInterceptError},
                      {"rSquared", fit.rSquared},
                      {"points", fit.points}};
        } else {
            // Without a "density" field, which is how ReadSweeps recognises a sweep that has no
            // fit.
            result = {{"failure", sweep.failure.Worded(RemedyName)}};
        }
        // The table is passed on only where the state has tables and the index is among them;
        // otherwise ChoiceJson gets null and writes empty names.
        sweeps.push_back(
            {{"table", sweep.source.table},
             {"choice", ChoiceJson(sweep.source.choice,
                                   state.tables && sweep.source.table < state.tables->size()
                                       ? &state.tables->at(sweep.source.table)
                                       : nullptr)},
             {"label", sweep.source.label},
             {"value", Optional(sweep.source.value)},
             {"keyValues", values},
             {"range", Range(sweep.range)},
             {"result", result}});
    }
    root["sweeps"] = sweeps;
    root["active"] = state.active;
    // Names and labels hold what the files hold: a byte that is not UTF-8 is replaced rather
    // than refused.
    return root.dump(4, ' ', false, TJson::error_handler_t::replace) + "\n";
}

// The checks go from the outside in: nesting, JSON syntax, an object at the top, the format, the
// version, then the contents. The depth has to be tested on the raw text, before the parser sees
// it.
TSavedAnalysis ReadAnalysisJson(std::string_view json) {
    if (NestingOf(json) > kDeepestAnalysisNesting) {
        throw Exception("解析ファイルではありません（入れ子が深すぎます）");
    }
    TJson document;
    // Turns the library's exception into the program's own, so that callers have one kind to
    // handle.
    try {
        document = TJson::parse(json);
    } catch (const TJson::exception&) {
        throw Exception("解析ファイルではありません（JSON として読めません）");
    }
    if (!document.is_object()) {
        throw Exception("解析ファイルではありません（JSON のオブジェクトではありません）");
    }
    const TReader root(document, "解析");
    // Has must come first, as indexing a document that is not const would insert a missing field
    // as null.
    if (!root.Has("format") || !document["format"].is_string() ||
        document["format"].get<std::string>() != kFormat) {
        throw Exception("解析ファイルではありません（format が " + kFormat + " ではありません）");
    }
    const double version = root.Number("version");
    // A whole number from 1 up to a million: 0, 2.5 and NaN are refused. The upper limit also
    // makes sure that the conversion to int in the message below fits.
    if (!(version >= 1 && version <= 1e6) || version != std::floor(version)) {
        root.Fail("version", "は版の番号ではありません");
    }
    // Tested before any content is read, so a file of a later version is reported as such and not
    // as one with a wrong field.
    if (version > kSavedAnalysisVersion) {
        throw Exception("この解析ファイルは新しい版（" + std::to_string(static_cast<int>(version)) +
                        "）で保存されています。この版で読めるのは " +
                        std::to_string(kSavedAnalysisVersion) + " までです");
    }
    TSavedAnalysis saved;
    ReadFiles(root, saved);
    saved.settings = SettingsOf(root.Object("settings"));
    saved.series.quantity = QuantityOf(root, "quantity");
    const TJson& keys = root.Array("keys");
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const TReader key = root.Element("keys", k);
        saved.series.keys.push_back({key.String("name"), QuantityOf(key, "quantity")});
    }
    // After ReadFiles, whose count bounds the table indices, and before "active", whose bound is
    // the number of sweeps read here. At least one sweep is certain afterwards, so 0 is a possible
    // active index.
    ReadSweeps(root, saved);
    saved.active = root.Index("active", static_cast<double>(saved.series.sweeps.size()));
    return saved;
}

std::string ReadAnalysisFile(const std::string& path) {
    TRegularFile file(path);
    std::string bytes;
    char chunk[1 << 16];
    // Reads 64 KiB at a time until a read gives nothing. As the size is tested after each piece,
    // at most one piece beyond the limit is held in memory, whatever the file's length; a file of
    // exactly the limit is accepted.
    while (const std::size_t got = file.Read(chunk, sizeof chunk)) {
        bytes.append(chunk, got);
        if (bytes.size() > kLargestAnalysisFile) {
            throw Exception("'" + path + "' は解析ファイルとして大きすぎます（16 MB まで）");
        }
    }
    return bytes;
}

// The second half of the checking, once the files are read. `tables` must be in the order of the
// saved files, because each sweep names its table by index; a list that is too short makes `at`
// throw.
void CheckAgainstTables(const TSavedAnalysis& saved, const std::vector<TMeasurementTable>& tables) {
    for (std::size_t k = 0; k < saved.series.sweeps.size(); ++k) {
        const TSeriesSweep& sweep = saved.series.sweeps[k];
        const TMeasurementTable& table = tables.at(sweep.table);
        const std::string place = "解析ファイルの 解析.sweeps[" + std::to_string(k) + "].choice.";
        // Indices count from 0 and the message from 1: with 4 columns, index 4 is refused and told
        // as column 5. A column that was not chosen passes.
        const auto column = [&](const std::optional<std::size_t>& index, const char* name) {
            if (index && *index >= table.ColumnCount()) {
                throw Exception(place + name + "（" + std::to_string(*index + 1) + " 列目）は '" +
                                table.fileName + "' にありません（" +
                                std::to_string(table.ColumnCount()) + " 列）");
            }
        };
        column(sweep.choice.capacitanceColumn, "capacitanceColumn");
        column(sweep.choice.voltageColumn, "voltageColumn");
        if (!sweep.choice.sweep) {
            continue;
        }
        for (const TKeyValue& key : sweep.choice.sweep->keys) {
            column(key.column, "sweep.keys");
        }
        if (sweep.choice.sweep->HasRows()) {
            for (const std::uint32_t row : sweep.choice.sweep->Rows()) {
                // As with the columns, a row equal to the row count is already one past the last.
                if (row >= table.RowCount()) {
                    throw Exception(place + "sweep.rows（" + std::to_string(row + 1) +
                                    " 行目）は '" + table.fileName + "' にありません（" +
                                    std::to_string(table.RowCount()) + " 行）");
                }
            }
        }
    }
}

TAnalysisState ReopenedState(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                             const TSavedAnalysis& saved, const TAnalysisProgress& progress) {
    // Must come before OpenState, so that no saved column or row outside the tables reaches the
    // analysis.
    CheckAgainstTables(saved, *tables);
    TAnalysisState state = OpenState(tables, saved.series, saved.settings, progress);
    for (std::size_t k = 0; k < saved.ranges.size() && k < state.sweeps.size(); ++k) {
        if (saved.ranges[k]) {
            // WithRange is given no sweep index, so sweep k is made active first. Sweeps without a
            // saved range are skipped and keep what OpenState gave them.
            state = WithRange(WithActive(state, k), saved.ranges[k], false, progress);
        }
    }
    // The loop above leaves the last sweep with a range active, so the saved choice is restored
    // only after it.
    state = WithActive(state, saved.active);
    // The same inputs give the same numbers, to the last bit; anything else is said.
    for (std::size_t k = 0; k < saved.results.size() && k < state.sweeps.size(); ++k) {
        const auto& analysis = state.sweeps[k].analysis;
        // Two sweeps without an analysis count as the same, whatever their failures say; one with
        // and one without do not. The first test also makes sure that both values exist when they
        // are dereferenced. Comparing bits is stricter than ==, which would take 0.0 and -0.0 for
        // equal.
        const bool same =
            saved.results[k].has_value() == analysis.has_value() &&
            (!analysis || (std::bit_cast<std::uint64_t>(analysis->fit.density) ==
                               std::bit_cast<std::uint64_t>(saved.results[k]->first) &&
                           std::bit_cast<std::uint64_t>(analysis->fit.voltageIntercept) ==
                               std::bit_cast<std::uint64_t>(saved.results[k]->second)));
        if (!same) {
            throw Exception(
                "掃引 " + std::to_string(k + 1) +
                " の結果が保存したときと違います（この版の計算が変わったか、ファイルの読み方が"
                "変わりました）");
        }
    }
    return state;
}

}  // namespace scv
