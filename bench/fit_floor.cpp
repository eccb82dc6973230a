// SPDX-License-Identifier: GPL-3.0-or-later
// The least a fit of a measured sweep must do, the yardstick of schottky-cv-fit:
//   fit_floor FILE   reads the file in one go, converts the two fields of every row after the
//                    header with std::from_chars and fits 1/C² = a + b·V with gsl_fit_linear.
#include <fcntl.h>
#include <gsl/gsl_fit.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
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
    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t have = 0;
    while (have < text.size()) {
        const ssize_t got = ::read(file, text.data() + have, text.size() - have);
        if (got <= 0) {
            break;
        }
        have += static_cast<std::size_t>(got);
    }
    ::close(file);
    std::vector<double> voltage;
    std::vector<double> inverseSquare;
    const char* p = text.data() + text.find('\n') + 1;
    const char* end = text.data() + have;
    while (p < end) {
        const char* line = std::find(p, end, '\n');
        const char* comma = std::find(p, line, ',');
        double v = 0;
        double c = 0;
        std::from_chars(p, comma, v);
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
