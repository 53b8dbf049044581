// The stand-ins of each launch, watched while they live.
#include "platform/standin/stand_ins.h"

namespace vx {

std::shared_ptr<AndroidBridge> StandIns::OpenAndroidBridge() {
    auto bridge = std::make_shared<RecordingAndroidBridge>();
    bridge_ = bridge;
    return bridge;
}

std::shared_ptr<AdsSdk> StandIns::OpenAds(bool autoLoad) {
    auto ads = std::make_shared<StandInAdsSdk>(autoLoad, thread_);
    ads_ = ads;
    return ads;
}

}  // namespace vx
