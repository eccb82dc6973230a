// SPDX-License-Identifier: GPL-3.0-or-later
// The cells stream's writing half: the xls program links it alone, without the model.
#include <cstring>
#include <utility>

#include "model/measurement/reading/formats/xls/cells_stream.h"

namespace scv {
namespace {

// Builds the stream as one growing string, each record a tag byte followed by its fields copied
// raw, without padding. Nothing here checks order, positions or counts: the caller has to write
// the book, then each sheet before its cells, then an end or a failure, or the reader refuses the
// stream.
template <class Field>
void Append(std::string& bytes, Field field) {
    char raw[sizeof field];
    std::memcpy(raw, &field, sizeof field);
    bytes.append(raw, sizeof field);
}

}  // namespace

void TCellsStreamWriter::Book(std::uint32_t sheets) {
    bytes_ += 'B';
    Append(bytes_, sheets);
}

void TCellsStreamWriter::Sheet(std::string_view name, std::uint32_t rows, std::uint32_t columns) {
    bytes_ += 'S';
    // Widened to 64 bits, the width the reader takes, whatever the size of size_t.
    Append(bytes_, std::uint64_t{name.size()});
    bytes_ += name;
    Append(bytes_, rows);
    Append(bytes_, columns);
}

void TCellsStreamWriter::Number(std::uint32_t row, std::uint32_t column, double value) {
    bytes_ += 'N';
    Append(bytes_, row);
    Append(bytes_, column);
    Append(bytes_, value);
}

void TCellsStreamWriter::Text(std::uint32_t row, std::uint32_t column, std::string_view text) {
    bytes_ += 'T';
    Append(bytes_, row);
    Append(bytes_, column);
    Append(bytes_, std::uint64_t{text.size()});
    bytes_ += text;
}

void TCellsStreamWriter::Failure(TCellsFailure what, std::uint32_t sheet) {
    bytes_ += 'F';
    Append(bytes_, static_cast<std::uint8_t>(what));
    Append(bytes_, sheet);
}

void TCellsStreamWriter::End() {
    bytes_ += 'E';
}

std::string TCellsStreamWriter::Take() {
    // Leaves an empty string behind, without the mark: the constructor alone writes it, so only
    // the first Take carries it.
    return std::exchange(bytes_, std::string());
}

}  // namespace scv
