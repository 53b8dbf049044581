// The intro scene's loading bar: the shown progress and its percentage text.
#include <gtest/gtest.h>

#include "screens/IntroGameScript.h"

namespace {

using vx::IntroGameScript;

TEST(IntroProgress, LoadProgressIsShownAgainstNinetyPercent) {
    const struct {
        float load;
        const char* text;
    } cases[] = {
        {0.0f, "0%"}, {0.45f, "50%"}, {0.9f, "100%"}, {0.95f, "100%"}, {1.0f, "100%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IntroGameScript::PercentText(IntroGameScript::ShownProgress(c.load)), c.text)
            << c.load;
}

TEST(IntroProgress, HalfPercentsGoToTheEvenNeighbour) {
    // 0.125 and 0.375 are exact in binary, so the products are exact halves.
    EXPECT_EQ(IntroGameScript::PercentText(0.125f), "12%");
    EXPECT_EQ(IntroGameScript::PercentText(0.375f), "38%");
}

}  // namespace
