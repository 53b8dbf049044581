// The music fade's two stages each step by the frame time of the frame they run in: the fade-in
// comes a frame after the fade-out, whose frame may have been far longer or shorter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "screens_fixture.h"

namespace screens_test {
namespace {

// The volumes the log shows after `prefix`, in order.
std::vector<float> Volumes(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<float> out;
    for (const auto& l : lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(std::stof(l.substr(prefix.size())));
    return out;
}

class SoundFadeFrames : public ScreensFixture {};

TEST_F(SoundFadeFrames, EachStageStepsByItsOwnFrameTime) {
    // The fade-out's frame, then the fade-in's frame, of different lengths both ways.
    const struct {
        double outFrame, inFrame;
    } cases[] = {{0.25, 1.0 / 60}, {1.0 / 60, 0.05}, {0.5, 0.002}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.outFrame) + " then " + std::to_string(c.inFrame));
        sounds.gameMenuMusic->SetVolume(1);
        sounds.gameMenuMusic->Play();
        sounds.gameMainMusic->SetVolume(0);
        sounds.gameMainMusic->Stop();
        Frame(c.outFrame);
        rt.log.TakeNew();
        ui.StartCoroutine(
            sounds.PlayMusicWithTransition(sounds.gameMainMusic, sounds.gameMenuMusic));
        const std::vector<float> down = Volumes(rt.log.TakeNew(), "soundToStop vol : ");
        ASSERT_FALSE(down.empty());
        EXPECT_NEAR(down.front(), 1 - c.outFrame, 1e-4);
        EXPECT_EQ(down.back(), 0.0f);
        ASSERT_FALSE(sounds.gameMainMusic->isPlaying()) << "the fade-in came in the same frame";

        Frame(c.inFrame);
        EXPECT_FALSE(sounds.gameMenuMusic->isPlaying());
        ASSERT_TRUE(sounds.gameMainMusic->isPlaying());
        const std::vector<float> up = Volumes(rt.log.TakeNew(), "soundToPlay vol : ");
        // From 0 to at least 0.6 in steps of the fade-in frame's time.
        ASSERT_GE(up.size(), static_cast<std::size_t>(std::floor(0.6 / c.inFrame)));
        EXPECT_NEAR(up.front(), c.inFrame, 1e-4);
        for (std::size_t i = 1; i < up.size(); ++i)
            ASSERT_NEAR(up[i] - up[i - 1], c.inFrame, 1e-4) << "step " << i;
        EXPECT_GE(sounds.gameMainMusic->volume(), 0.6f);
        EXPECT_LT(sounds.gameMainMusic->volume(), 0.6f + c.inFrame);
    }
}

}  // namespace
}  // namespace screens_test
