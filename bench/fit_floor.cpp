// SPDX-License-Identifier: GPL-3.0-or-later
// The least a fit of a measured sweep must do, the yardstick of schottky-cv-fit:
//   fit_floor FILE   reads the file in one go, converts the two fields of every row after the
//                    header with std::from_chars and fits 1/C² = a + b·V with gsl_fit_linear.
// As tight as such a pass is written by hand: the text is read into memory that is not
// cleared first, lines are found with memchr, the arrays are sized once from the first row's
// length, and nothing is checked.
#include <fcntl.h>
#include <gsl/gsl_fit.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fit_floor FILE\n");
        return 2;
    }
    const int file = ::open(argv[1], O_RDONLY);
    struct stat status {};
    if (file < 0 || ::fstat(file, &status) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    const auto text = std::make_unique_for_overwrite<char[]>(size + 1);
    std::size_t have = 0;
    while (have < size) {
        const ssize_t got = ::read(file, text.get() + have, size - have);
        if (got <= 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    ::close(file);
    const char* const end = text.get() + have;
    const auto lineEnd = [end](const char* from) {
        const auto* found =
            static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
        return found != nullptr ? found : end;
    };
    const char* p = lineEnd(text.get()) + 1;
    const std::size_t rows = p < end ? have / static_cast<std::size_t>(lineEnd(p) - p + 1) + 1 : 0;
    std::vector<double> voltage;
    std::vector<double> inverseSquare;
    voltage.reserve(rows);
    inverseSquare.reserve(rows);
    while (p < end) {
        const char* line = lineEnd(p);
        double v = 0;
        double c = 0;
        const auto [comma, error] = std::from_chars(p, line, v);
        std::from_chars(comma + 1, line, c);
        voltage.push_back(v);
        inverseSquare.push_back(1 / (c * c));
        p = line + 1;
    }
    double a, b, c00, c01, c11, sumSquares;
    gsl_fit_linear(voltage.data(), 1, inverseSquare.data(), 1, voltage.size(), &a, &b, &c00, &c01,
                   &c11, &sumSquares);
    std::printf("%zu points: 1/C^2 = %.17g + %.17g V\n", voltage.size(), a, b);
    return 0;
}
