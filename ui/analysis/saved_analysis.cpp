// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/saved_analysis.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <bit>
#include <string>
#include <utility>

#include "model/exceptions.h"
#include "model/measurement/junction/materials.h"
#include "model/measurement/mos/gate_stack.h"
#include "model/measurement/reading/device_kind.h"

namespace scv {
namespace {

const QString kFormat = QStringLiteral("schottky-cv-analysis");

constexpr std::array<std::pair<TSweepQuantity, const char*>, 5> kQuantities = {{
    {TSweepQuantity::Frequency, "frequency"},
    {TSweepQuantity::Temperature, "temperature"},
    {TSweepQuantity::Cycle, "cycle"},
    {TSweepQuantity::Area, "area"},
    {TSweepQuantity::Code, "code"},
}};

QJsonValue Optional(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue Range(const std::optional<TFitRange>& range) {
    return range ? QJsonValue(QJsonArray{range->from, range->to}) : QJsonValue();
}

QJsonValue Quantity(const std::optional<TSweepQuantity>& quantity) {
    for (const auto& [kind, name] : kQuantities) {
        if (quantity == kind) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

QJsonObject SettingsJson(const TAnalysisSettings& s) {
    QJsonObject o;
    o["permittivity"] = s.permittivity;
    o["area"] = s.area;
    o["convention"] = s.convention == TConvention::Device ? "device" : "electrochemical";
    o["carrier"] = s.carrier == TCarrier::N ? "n" : "p";
    o["carrierStated"] = s.carrierStated;
    o["profileWindow"] = static_cast<double>(s.profileWindow);
    o["temperature"] = Optional(s.temperature);
    o["statesAt300"] = Optional(s.statesAt300);
    o["fullDepletion"] = s.fullDepletion;
    o["rise"] = Range(s.depletionRanges.rising);
    o["plateau"] = Range(s.depletionRanges.plateau);
    o["device"] =
        s.device ? QJsonValue(QString::fromStdString(DeviceName(*s.device))) : QJsonValue();
    o["deviceStated"] = s.deviceStated;
    o["material"] =
        s.material != nullptr
            ? QJsonValue(QString::fromUtf8(s.material->name.data(),
                                           static_cast<qsizetype>(s.material->name.size())))
            : QJsonValue();
    o["oxidePermittivity"] = Optional(s.oxidePermittivity);
    o["oxideName"] = QString::fromStdString(s.oxideName);
    o["gate"] = s.gate != nullptr
                    ? QJsonValue(QString::fromUtf8(s.gate->name.data(),
                                                   static_cast<qsizetype>(s.gate->name.size())))
                    : QJsonValue();
    o["workFunctionDifference"] = Optional(s.workFunctionDifference);
    return o;
}

QJsonObject ChoiceJson(const TSweepChoice& c) {
    QJsonObject o;
    o["capacitanceColumn"] =
        c.capacitanceColumn ? QJsonValue(static_cast<double>(*c.capacitanceColumn)) : QJsonValue();
    o["voltageColumn"] =
        c.voltageColumn ? QJsonValue(static_cast<double>(*c.voltageColumn)) : QJsonValue();
    if (c.capacitanceUnit) {
        o["unit"] = QJsonObject{{"name", QString::fromStdString(c.capacitanceUnit->name)},
                                {"farads", c.capacitanceUnit->farads}};
    }
    o["flip"] = c.flipVoltage;
    if (c.sweep) {
        QJsonArray keys;
        for (const TKeyValue& key : c.sweep->keys) {
            keys.append(QJsonArray{static_cast<double>(key.column), key.value, key.low, key.high});
        }
        QJsonObject sweep{{"keys", keys}};
        if (c.sweep->rows) {
            QJsonArray rows;
            for (const std::uint32_t row : *c.sweep->rows) {
                rows.append(static_cast<double>(row));
            }
            sweep["rows"] = rows;
        }
        o["sweep"] = sweep;
    }
    return o;
}

// Reading back, each field checked: what is missing or of another kind is named.
class TReader {
public:
    explicit TReader(QJsonObject object, QString where)
        : o_(std::move(object)), where_(std::move(where)) {}

    QJsonValue Field(const char* name) const {
        if (!o_.contains(QLatin1String(name))) {
            Fail(name, "がありません");
        }
        return o_.value(QLatin1String(name));
    }
    double Number(const char* name) const {
        const QJsonValue v = Field(name);
        if (!v.isDouble()) {
            Fail(name, "が数ではありません");
        }
        return v.toDouble();
    }
    std::optional<double> OptionalNumber(const char* name) const {
        return Field(name).isNull() ? std::nullopt : std::optional(Number(name));
    }
    std::size_t Index(const char* name) const {
        const double v = Number(name);
        if (!(v >= 0 && v < 1e9) || v != static_cast<double>(static_cast<std::size_t>(v))) {
            Fail(name, "が番号ではありません");
        }
        return static_cast<std::size_t>(v);
    }
    std::optional<std::size_t> OptionalIndex(const char* name) const {
        return Field(name).isNull() ? std::nullopt : std::optional(Index(name));
    }
    bool Bool(const char* name) const {
        const QJsonValue v = Field(name);
        if (!v.isBool()) {
            Fail(name, "が真偽値ではありません");
        }
        return v.toBool();
    }
    QString String(const char* name) const {
        const QJsonValue v = Field(name);
        if (!v.isString()) {
            Fail(name, "が文字列ではありません");
        }
        return v.toString();
    }
    std::optional<QString> OptionalString(const char* name) const {
        return Field(name).isNull() ? std::nullopt : std::optional(String(name));
    }
    QJsonArray Array(const char* name) const {
        const QJsonValue v = Field(name);
        if (!v.isArray()) {
            Fail(name, "が配列ではありません");
        }
        return v.toArray();
    }
    TReader Object(const char* name) const {
        const QJsonValue v = Field(name);
        if (!v.isObject()) {
            Fail(name, "がオブジェクトではありません");
        }
        return TReader(v.toObject(), where_ + "." + name);
    }
    std::optional<TFitRange> OptionalRange(const char* name) const {
        if (Field(name).isNull()) {
            return std::nullopt;
        }
        const QJsonArray pair = Array(name);
        if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble()) {
            Fail(name, "が二つの数の範囲ではありません");
        }
        return TFitRange{pair[0].toDouble(), pair[1].toDouble()};
    }
    bool Has(const char* name) const { return o_.contains(QLatin1String(name)); }
    [[noreturn]] void Fail(const char* name, const char* what) const {
        throw Exception("解析ファイルの " + (where_ + "." + name).toStdString() + " " + what);
    }

private:
    QJsonObject o_;
    QString where_;
};

TAnalysisSettings SettingsOf(const TReader& r) {
    TAnalysisSettings s;
    s.permittivity = r.Number("permittivity");
    s.area = r.Number("area");
    s.convention = r.String("convention") == "electrochemical" ? TConvention::Electrochemical
                                                               : TConvention::Device;
    s.carrier = r.String("carrier") == "p" ? TCarrier::P : TCarrier::N;
    s.carrierStated = r.Bool("carrierStated");
    s.profileWindow = r.Index("profileWindow");
    CheckProfileWindow(s.profileWindow);
    s.temperature = r.OptionalNumber("temperature");
    s.statesAt300 = r.OptionalNumber("statesAt300");
    s.fullDepletion = r.Bool("fullDepletion");
    s.depletionRanges.rising = r.OptionalRange("rise");
    s.depletionRanges.plateau = r.OptionalRange("plateau");
    if (const auto device = r.OptionalString("device")) {
        s.device = DeviceNamed(device->toStdString());
        if (!s.device) {
            r.Fail("device", "が知らないデバイスです");
        }
    }
    s.deviceStated = r.Bool("deviceStated");
    if (const auto material = r.OptionalString("material")) {
        s.material = FindMaterial(material->toStdString());
        if (s.material == nullptr) {
            r.Fail("material", "が知らない材料です");
        }
        s.bandGap = s.material->bandGap;
    }
    s.oxidePermittivity = r.OptionalNumber("oxidePermittivity");
    s.oxideName = r.String("oxideName").toStdString();
    if (const auto gate = r.OptionalString("gate")) {
        s.gate = FindGate(gate->toStdString());
        if (s.gate == nullptr) {
            r.Fail("gate", "が知らないゲートです");
        }
    }
    s.workFunctionDifference = r.OptionalNumber("workFunctionDifference");
    return s;
}

TSweepChoice ChoiceOf(const TReader& r) {
    TSweepChoice c;
    c.capacitanceColumn = r.OptionalIndex("capacitanceColumn");
    c.voltageColumn = r.OptionalIndex("voltageColumn");
    if (r.Has("unit")) {
        const TReader unit = r.Object("unit");
        c.capacitanceUnit =
            TCapacitanceUnit{unit.String("name").toStdString(), unit.Number("farads")};
    }
    c.flipVoltage = r.Bool("flip");
    if (r.Has("sweep")) {
        const TReader sweep = r.Object("sweep");
        std::vector<TKeyValue> keys;
        for (const QJsonValue& key : sweep.Array("keys")) {
            const QJsonArray k = key.toArray();
            if (k.size() != 4) {
                sweep.Fail("keys", "の要素が [列, 値, 下限, 上限] ではありません");
            }
            keys.push_back({static_cast<std::size_t>(k[0].toDouble()), k[1].toDouble(),
                            k[2].toDouble(), k[3].toDouble()});
        }
        std::shared_ptr<const std::vector<std::uint32_t>> rows;
        if (sweep.Has("rows")) {
            auto list = std::make_shared<std::vector<std::uint32_t>>();
            for (const QJsonValue& row : sweep.Array("rows")) {
                list->push_back(static_cast<std::uint32_t>(row.toDouble()));
            }
            rows = std::move(list);
        }
        c.sweep = TSweepRows(std::move(keys), std::move(rows));
    }
    return c;
}

}  // namespace

QByteArray FileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Exception("'" + path.toStdString() +
                        "' を読めません: " + file.errorString().toStdString());
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        throw Exception("'" + path.toStdString() +
                        "' を読めません: " + file.errorString().toStdString());
    }
    return hash.result().toHex();
}

QByteArray AnalysisJson(const TAnalysisState& state, const std::vector<TSavedFile>& files) {
    QJsonObject root;
    root["format"] = kFormat;
    root["version"] = kSavedAnalysisVersion;
    QJsonArray fileArray;
    for (const TSavedFile& file : files) {
        fileArray.append(
            QJsonObject{{"path", file.path}, {"sha256", QString::fromLatin1(file.sha256)}});
    }
    root["files"] = fileArray;
    root["settings"] = SettingsJson(state.given);
    root["quantity"] = Quantity(state.quantity);
    QJsonArray keys;
    for (const TSeriesKey& key : state.keys) {
        keys.append(QJsonObject{{"name", QString::fromStdString(key.name)},
                                {"quantity", Quantity(key.quantity)}});
    }
    root["keys"] = keys;
    QJsonArray sweeps;
    for (const TSweepRun& sweep : state.sweeps) {
        QJsonObject o;
        o["table"] = static_cast<double>(sweep.source.table);
        o["choice"] = ChoiceJson(sweep.source.choice);
        o["label"] = QString::fromStdString(sweep.source.label);
        o["value"] = Optional(sweep.source.value);
        QJsonArray values;
        for (const auto& value : sweep.source.keyValues) {
            values.append(Optional(value));
        }
        o["keyValues"] = values;
        o["range"] = Range(sweep.range);
        if (sweep.analysis) {
            const TMottSchottkyFit& fit = sweep.analysis->fit;
            o["result"] = QJsonObject{{"density", fit.density},
                                      {"densityError", fit.densityError},
                                      {"intercept", fit.voltageIntercept},
                                      {"interceptError", fit.voltageInterceptError},
                                      {"rSquared", fit.rSquared},
                                      {"points", static_cast<double>(fit.points)}};
        } else {
            o["result"] = QJsonObject{{"failure", QString::fromStdString(sweep.failure)}};
        }
        sweeps.append(o);
    }
    root["sweeps"] = sweeps;
    root["active"] = static_cast<double>(state.active);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

TSavedAnalysis ReadAnalysisJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (document.isNull() || !document.isObject()) {
        throw Exception("解析ファイルではありません（JSON として読めません: " +
                        error.errorString().toStdString() + "）");
    }
    const TReader root(document.object(), QStringLiteral("解析"));
    if (!root.Has("format") || root.String("format") != kFormat) {
        throw Exception("解析ファイルではありません（format が " + kFormat.toStdString() +
                        " ではありません）");
    }
    const double version = root.Number("version");
    if (version > kSavedAnalysisVersion) {
        throw Exception("この解析ファイルは新しい版（" + std::to_string(static_cast<int>(version)) +
                        "）で保存されています。この版で読めるのは " +
                        std::to_string(kSavedAnalysisVersion) + " までです");
    }
    TSavedAnalysis saved;
    for (const QJsonValue& value : root.Array("files")) {
        const TReader file(value.toObject(), QStringLiteral("解析.files"));
        saved.files.push_back({file.String("path"), file.String("sha256").toLatin1()});
    }
    saved.settings = SettingsOf(root.Object("settings"));
    const auto quantityOf = [](const QJsonValue& value) -> std::optional<TSweepQuantity> {
        for (const auto& [kind, name] : kQuantities) {
            if (value.toString() == QLatin1String(name)) {
                return kind;
            }
        }
        return std::nullopt;
    };
    saved.series.quantity = quantityOf(root.Field("quantity"));
    for (const QJsonValue& value : root.Array("keys")) {
        const QJsonObject key = value.toObject();
        saved.series.keys.push_back(
            {key.value("name").toString().toStdString(), quantityOf(key.value("quantity"))});
    }
    for (const QJsonValue& value : root.Array("sweeps")) {
        const TReader sweep(value.toObject(), QStringLiteral("解析.sweeps"));
        TSeriesSweep source;
        source.table = sweep.Index("table");
        if (source.table >= saved.files.size()) {
            sweep.Fail("table", "が files の外です");
        }
        source.choice = ChoiceOf(sweep.Object("choice"));
        source.label = sweep.String("label").toStdString();
        source.value = sweep.OptionalNumber("value");
        for (const QJsonValue& key : sweep.Array("keyValues")) {
            source.keyValues.push_back(key.isDouble() ? std::optional(key.toDouble())
                                                      : std::nullopt);
        }
        saved.series.sweeps.push_back(std::move(source));
        saved.ranges.push_back(sweep.OptionalRange("range"));
        const TReader result = sweep.Object("result");
        saved.results.push_back(
            result.Has("density")
                ? std::optional(std::pair{result.Number("density"), result.Number("intercept")})
                : std::nullopt);
    }
    if (saved.series.sweeps.empty()) {
        throw Exception("解析ファイルに掃引がありません");
    }
    saved.active = root.Index("active");
    if (saved.active >= saved.series.sweeps.size()) {
        root.Fail("active", "が掃引の外です");
    }
    return saved;
}

bool IsAnalysisFile(const QString& path) {
    return QFileInfo(path).suffix().compare(kAnalysisSuffix, Qt::CaseInsensitive) == 0;
}

TAnalysisState ReopenedState(std::shared_ptr<std::vector<TMeasurementTable>> tables,
                             const TSavedAnalysis& saved, const TAnalysisProgress& progress) {
    TAnalysisState state = OpenState(tables, saved.series, saved.settings, progress);
    for (std::size_t k = 0; k < saved.ranges.size() && k < state.sweeps.size(); ++k) {
        if (saved.ranges[k]) {
            state = WithRange(WithActive(state, k), saved.ranges[k], false, progress);
        }
    }
    state = WithActive(state, saved.active);
    // The same inputs give the same numbers, to the last bit; anything else is said.
    for (std::size_t k = 0; k < saved.results.size() && k < state.sweeps.size(); ++k) {
        const auto& analysis = state.sweeps[k].analysis;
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
