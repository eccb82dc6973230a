// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/analysis/control_wording.h"

namespace scv {

// Puts the model's remedies, settings and constant sources into the words the window shows.
// ControlWording is handed to a remedied text as the function that names its remedies, so both
// forms of Worded agree with whatever else is given the same function. FieldName and SourceName
// choose from fixed words and have a fallback for the values they do not list.
std::string ControlWording(const TRemedy& remedy) {
    const std::string name = RemedyName(remedy);
    // A name with a bracket at either end, such as 規約「電気化学」, is returned as it is, so that it
    // never gets a second pair.
    if (!remedy.aside || name.starts_with("「") || name.ends_with("」")) {
        return name;
    }
    return "「" + name + "」";
}

QString Worded(const TRemediedText& text) {
    // An aside stands before words of its own ("「伝導型」 で変えられます"): Japanese puts no
    // space after a bracket.
    return QString::fromStdString(text.Worded(ControlWording))
        .replace(QStringLiteral("」 "), QStringLiteral("」"));
}

QString Worded(const TWarning& warning) {
    return Worded(warning.text);
}

QString FieldName(TSetting setting) {
    switch (setting) {
        case TSetting::Permittivity:
            return QStringLiteral("比誘電率 ε_s");
        case TSetting::Area:
            return QStringLiteral("電極面積 S");
        case TSetting::Temperature:
            return QStringLiteral("温度 T");
        case TSetting::States:
            return QStringLiteral("N_C / N_V");
        case TSetting::Range:
            return QStringLiteral("当てはめ範囲");
        case TSetting::Rise:
            return QStringLiteral("立ち上がりの範囲");
        case TSetting::Plateau:
            return QStringLiteral("平坦部の範囲");
        case TSetting::OxidePermittivity:
            return QStringLiteral("酸化膜の ε_ox");
        case TSetting::Gate:
            return QStringLiteral("ゲート");
        case TSetting::WorkFunctionDifference:
            return QStringLiteral("仕事関数差 φ_ms");
        case TSetting::SeriesResistance:
            return QStringLiteral("直列抵抗 R_s");
        case TSetting::ProfileWindow:
            return QStringLiteral("N(W) の窓");
        default:
            break;
    }
    // A setting without words of its own above takes the model's name for it, so a newly added one
    // still gets a text.
    return QString::fromStdString(RemedyName({setting, ""}));
}

QString SourceName(TConstantSource source, const QString& given, const std::string& detail,
                   const TAnalysisSettings& used) {
    switch (source) {
        case TConstantSource::Given:
            return given.isEmpty() ? QStringLiteral("入力") : given;
        case TConstantSource::Header:
        case TConstantSource::Series:
            return QStringLiteral("ファイルのヘッダー");
        case TConstantSource::Column:
            return QString::fromStdString(detail);
        case TConstantSource::Material:
            // The name is passed with its length and so needs no terminating zero; with no
            // material set, 材料 stands alone.
            return QStringLiteral("材料 ") +
                   QString::fromUtf8(used.material != nullptr ? used.material->name.data() : "",
                                     used.material != nullptr
                                         ? static_cast<qsizetype>(used.material->name.size())
                                         : 0);
        case TConstantSource::Default:
            break;
    }
    // Reached for Default and for a value that matches no case.
    return QStringLiteral("既定");
}

}  // namespace scv
