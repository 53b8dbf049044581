// Controller steps shared by every controller: tasks and delayed calls.
#include "platform/controller.h"

#include <stdexcept>

#include "platform/operations.h"
#include "platform/runtime.h"

namespace vx {

Controller::~Controller() {
    // A controller made outside a running game (a test, say) has nothing scheduled.
    if (Runtime* rt = CurrentRuntime()) rt->scheduler.DropHost(this);
}

TaskHandle Controller::StartCoroutine(FrameTask task) {
    return Rt().scheduler.Start(this, std::move(task), className());
}

void Controller::StopAllCoroutines() {
    Rt().scheduler.DropHost(this);
}

void Controller::Invoke(const std::string& method, float delay) {
    const std::string full = std::string(className()) + "." + method;
    const Operation* op = Rt().operations ? Rt().operations->Find(full) : nullptr;
    if (!op || op->argType != CallArg::Type::None)
        throw std::logic_error("Invoke: no operation " + full + " without arguments");
    Rt().scheduler.Invoke(this, op, delay);
}

}  // namespace vx
