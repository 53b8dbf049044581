// The current runtime of a test that builds controllers by hand: an in-memory store, a device
// and the operation registry. Held as a base so that it outlives the controllers, which leave
// the scheduler when they are destroyed.
#pragma once

#include <cstdint>

#include "platform/device.h"
#include "platform/operations.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"

namespace vx_test {

struct TestRuntime {
    explicit TestRuntime(std::uint64_t seed) : rt(seed) {
        vx::SetRuntime(&rt);
        rt.prefs = &store;
        rt.device = &device;
        rt.operations = &ops;
        device.today = "12/22/26 00:00:00";
    }
    ~TestRuntime() { vx::SetRuntime(nullptr); }
    TestRuntime(const TestRuntime&) = delete;
    TestRuntime& operator=(const TestRuntime&) = delete;

    vx::Runtime rt;
    vx::MemoryPreferenceStore store;
    vx::Device device;
    vx::OperationRegistry ops;
};

}  // namespace vx_test
