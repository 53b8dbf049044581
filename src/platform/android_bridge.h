// Calls into Android's Java classes by name. Off Android a recording stand-in answers
// (standin/recording_bridge.h), so the share sheet can be checked anywhere.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace vx {

struct JavaObject {
    int id = 0;  // 0: no object
    std::string className;
    bool operator==(const JavaObject&) const = default;
};

struct JavaClass {
    std::string name;
};

using JavaValue = std::variant<std::monostate, bool, int, double, std::string, JavaObject>;

class AndroidBridge {
  public:
    virtual ~AndroidBridge() = default;
    virtual JavaClass FindClass(const std::string& name) = 0;
    virtual JavaObject NewObject(const JavaClass& cls, const std::vector<JavaValue>& args) = 0;
    virtual JavaValue Call(const JavaObject& target, const std::string& method,
                           const std::vector<JavaValue>& args) = 0;
    virtual JavaValue CallStatic(const JavaClass& cls, const std::string& method,
                                 const std::vector<JavaValue>& args) = 0;
    virtual JavaValue GetStatic(const JavaClass& cls, const std::string& field) = 0;
};

// The game's own Android activity class, whose static field "currentActivity" holds the running
// activity.
inline constexpr const char* kPlayerActivityClass = "com.vornel.xo.GameActivity";

}  // namespace vx
