// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/measurement/reading/file_header.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The ways instruments write their header lines, each read into SI.
TEST(FileHeader, ReadsTheQuantitiesOfEveryHeaderStyle) {
    // An empty optional means that nothing may be read, so each case also guards against false
    // finds: the one-entry frequency list must not set the single frequency. A value may stand on
    // the line below its key. One literal is split before its "2" because a hex escape would
    // otherwise swallow that digit.
    const struct {
        std::string text;
        std::optional<double> temperature, frequency, area, permittivity;
    } cases[] = {
        {"Temperature [K]: \t303\nFrequency [Hz]: \t1.0E5\nCell Area (cm\xC2\xB2) \t0.57\n",
         303,
         1e5,
         0.57e-4,
         {}},
        {":temperature [C]\n19.95\n:List of frequencies\n1 kHz,\n", 19.95 + 273.15, {}, {}, {}},
        {"Electrode surface area : 0.001 cm\xB2\n", {}, {}, 0.001e-4, {}},
        {"SVETLANA\tS (\xF1\xEC"
         "2) = 0.00144\t  #Epsilon = 8.90\n# Set Temp from (K)=  6.0\n",
         {},
         {},
         0.00144e-4,
         8.9},
        {"# LCR measurement frequency:       1.00E+03 Hz\n", {}, 1e3, {}, {}},
        // A temperature without a unit says nothing sure; a bare frequency is in hertz.
        {"Temperature: 20\nFrequency: 1000\n", {}, 1000, {}, {}},
    };
    // Areas come back in m², so 0.57 cm² is 0.57e-4. Scaling may round the last bit, hence the
    // looser comparison for the area alone, made only once both sides are known to hold a value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const scv::TFileHeader header = scv::ReadFileHeader(c.text);
        EXPECT_EQ(header.temperature, c.temperature);
        EXPECT_EQ(header.frequency, c.frequency);
        ASSERT_EQ(header.area.has_value(), c.area.has_value());
        if (c.area) {
            EXPECT_DOUBLE_EQ(*header.area, *c.area);
        }
        EXPECT_EQ(header.permittivity, c.permittivity);
    }
}

// A value the program would use but cannot read is left out and named with its line.
TEST(FileHeader, AValueThatCannotBeReadIsNamedInAWarning) {
    // Only the sample line is acceptable here. The bare 20 could be °C or K, so it is dropped, not
    // guessed.
    const scv::TFileHeader header = scv::ReadFileHeader(
        "Sample: x\nTemperature: 20\nArea: 0.5 parsec2\nFrequency: fast\nepsilon: 11.9 F/m\n");
    // An optional tests true when it holds a value, even 0, so this demands that all four are
    // absent.
    EXPECT_FALSE(header.temperature || header.area || header.frequency || header.permittivity);
    // Comparing the whole list fixes the order, which follows the lines, and rules out a fifth
    // warning.
    EXPECT_EQ(header.warnings,
              (std::vector<std::string>{
                  "ヘッダーの 2 行 'Temperature: 20': 単位がないので温度には使いません（単位を"
                  "書いてください）",
                  "ヘッダーの 3 行 'Area: 0.5 parsec2': 単位がわからないので電極面積には使いません",
                  "ヘッダーの 4 行 'Frequency: fast': 周波数として読めませんでした",
                  "ヘッダーの 5 行 'epsilon: 11.9 F/m': 比誘電率として読めませんでした（単位のない"
                  "数のはずです）"}));
}

TEST(FileHeader, KeepsNamesListsAndEveryEntry) {
    // The tab before SAMPLE must be trimmed, and the comma that ends the frequency list must not
    // yield an empty fourth entry.
    const scv::TFileHeader header = scv::ReadFileHeader(
        "Sample name: \tSAMPLE\nCell name: \tf1\n:List of frequencies\n100 Hz,1 kHz,2 MHz,\n"
        ":legend\nbias [V],T[C],C[F],G[S]\n");
    EXPECT_EQ(header.sample, "SAMPLE");
    EXPECT_EQ(header.cell, "f1");
    ASSERT_EQ(header.frequencies.size(), 3u);
    // Each frequency keeps its text as written beside its value in hertz: 2 MHz is 2e6.
    EXPECT_EQ(header.frequencies[1].text, "1 kHz");
    EXPECT_EQ(header.frequencies[2].hertz, 2e6);
    EXPECT_EQ(header.legend, (std::vector<std::string>{"bias [V]", "T[C]", "C[F]", "G[S]"}));
    // Six lines make four entries, as a key that starts with a colon takes the line below it as
    // its value.
    ASSERT_EQ(header.entries.size(), 4u);
    EXPECT_EQ(header.entries[0].key, "Sample name");
    EXPECT_EQ(header.entries[0].value, "SAMPLE");
}

// The type of the depleted side, as labs write it on a header line; a line that names both, or
// neither, says nothing.
TEST(FileHeader, ReadsTheCarrierTypeAsLabsWriteIt) {
    // The type may be a word of its own, follow from N_A (acceptors, so p), or sit inside a stack
    // such as Au/n-GaAs. The cases without a type matter as much: "n-" before an ordinary word
    // must not count.
    const struct {
        const char* line;
        std::optional<scv::TCarrier> carrier;
    } cases[] = {
        {"Bulk: p FZ", scv::TCarrier::P},
        {"Substrate: n-type", scv::TCarrier::N},
        {"N_A = 1e16", scv::TCarrier::P},
        {"Sample: Au/n-GaAs Schottky dot", scv::TCarrier::N},
        {"Sample: Pt/p-InP", scv::TCarrier::P},
        {"Structure: n-Si/p-Si", std::nullopt},
        {"Operator: n-person", std::nullopt},
        {"Sample: GaAs", std::nullopt},
    };
    for (const auto& c : cases) {
        // Each line is read as a commented header line. Comparing optionals makes nullopt a demand
        // that no type is reported, not even a default.
        EXPECT_EQ(scv::ReadFileHeader(std::string("# ") + c.line + "\n").carrier, c.carrier)
            << c.line;
    }
}

// A header's words suggest the kind of device; a gain-layer detector is a detector, a sensor
// and a pad too, so that its own word decides beside theirs, in either order. Words of two
// other kinds suggest none.
TEST(FileHeader, TheMostTellingWordSuggestsTheDevice) {
    const struct {
        const char* header;
        std::optional<scv::TDeviceKind> device;
    } cases[] = {
        {"# LGAD 50 microns\n", scv::TDeviceKind::Lgad},
        {"# sensor W5, pad 3\n# LGAD 50 microns\n", scv::TDeviceKind::Lgad},
        {"# LGAD 50 microns\n# detector: pad 3\n", scv::TDeviceKind::Lgad},
        {"# Schottky diode\n# MOS capacitor\n", std::nullopt},
        {"# pad diode\n", scv::TDeviceKind::PN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(scv::ReadFileHeader(c.header).device, c.device) << c.header;
    }
}

}  // namespace
