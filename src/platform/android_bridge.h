// Calls into Android's Java classes by name. Off Android a recording stand-in answers: it hands
// out object handles and keeps every call in order, so the share sheet can be checked anywhere.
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

class RecordingAndroidBridge : public AndroidBridge {
  public:
    struct Record {
        std::string op;      // "class", "new", "call", "callStatic", "getStatic"
        std::string target;  // class name, or "ClassName#id" for an object
        std::string member;  // the method or static field, where there is one
        std::vector<JavaValue> args;
    };

    JavaClass FindClass(const std::string& name) override;
    JavaObject NewObject(const JavaClass& cls, const std::vector<JavaValue>& args) override;
    JavaValue Call(const JavaObject& target, const std::string& method,
                   const std::vector<JavaValue>& args) override;
    JavaValue CallStatic(const JavaClass& cls, const std::string& method,
                         const std::vector<JavaValue>& args) override;
    JavaValue GetStatic(const JavaClass& cls, const std::string& field) override;

    const std::vector<Record>& calls() const { return calls_; }
    static std::string Describe(const JavaObject& o);

  private:
    JavaObject Make(const std::string& className);
    std::vector<Record> calls_;
    int nextId_ = 1;
};

}  // namespace vx
