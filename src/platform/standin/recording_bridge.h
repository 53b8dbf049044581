// The recording stand-in of the Android bridge, used off Android: it hands out object handles
// and keeps every call in order, so the share sheet can be checked anywhere.
#pragma once

#include <string>
#include <vector>

#include "platform/android_bridge.h"

namespace vx {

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
