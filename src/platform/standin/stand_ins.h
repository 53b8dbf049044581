// The stand-ins a backend off Android opens for each launch: the recording Android bridge and
// the test-ad SDK. It keeps an eye on the current launch's ones, so the driver's `bridge`, `ads`
// and `ad` commands and the window's test-ad overlay reach what the game is talking to.
//
// Supports: any number of launches, one after the other (the latest one's are current).
// Limits: the Application owns the services; between two launches both getters are null.
// Depends on: the standard library only.
#pragma once

#include <memory>

#include "platform/standin/ads_standin.h"
#include "platform/standin/recording_bridge.h"

namespace vx {

class StandIns {
  public:
    std::shared_ptr<AndroidBridge> OpenAndroidBridge();
    std::shared_ptr<AdsSdk> OpenAds(bool autoLoad);
    // Whether the test-ad SDKs opened from now on raise their events on a thread of their own
    // (the default) or on the frame loop's (a backend without threads).
    void SetEventThread(StandInAdsSdk::EventThread thread) { thread_ = thread; }

    // The running launch's stand-ins; null while none runs.
    RecordingAndroidBridge* bridge() const { return bridge_.lock().get(); }
    StandInAdsSdk* ads() const { return ads_.lock().get(); }

  private:
    std::weak_ptr<RecordingAndroidBridge> bridge_;
    std::weak_ptr<StandInAdsSdk> ads_;
    StandInAdsSdk::EventThread thread_ = StandInAdsSdk::EventThread::Own;
};

}  // namespace vx
