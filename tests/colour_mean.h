// The mean colour of some pixels, and how far apart two such means are: for tests that check a
// picture by its colours rather than pixel by pixel.
#pragma once

#include <cmath>

struct Mean {
    double r = 0, g = 0, b = 0;
};

inline double Distance(Mean a, Mean b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                     (a.b - b.b) * (a.b - b.b));
}
