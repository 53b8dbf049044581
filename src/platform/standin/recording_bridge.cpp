// The recording stand-in of the Android bridge.
#include "platform/standin/recording_bridge.h"

#include <cctype>
#include <map>

namespace vx {

std::string RecordingAndroidBridge::Describe(const JavaObject& o) {
    return o.className + "#" + std::to_string(o.id);
}

JavaObject RecordingAndroidBridge::Make(const std::string& className) {
    return JavaObject{nextId_++, className};
}

JavaClass RecordingAndroidBridge::FindClass(const std::string& name) {
    calls_.push_back({"class", name, "", {}});
    return JavaClass{name};
}

JavaObject RecordingAndroidBridge::NewObject(const JavaClass& cls,
                                             const std::vector<JavaValue>& args) {
    JavaObject o = Make(cls.name);
    calls_.push_back({"new", Describe(o), "", args});
    return o;
}

JavaValue RecordingAndroidBridge::Call(const JavaObject& target, const std::string& method,
                                       const std::vector<JavaValue>& args) {
    calls_.push_back({"call", Describe(target), method, args});
    // Builder-style calls hand back their object; nothing else answers anything off Android.
    return target;
}

JavaValue RecordingAndroidBridge::CallStatic(const JavaClass& cls, const std::string& method,
                                             const std::vector<JavaValue>& args) {
    calls_.push_back({"callStatic", cls.name, method, args});
    return Make(cls.name);
}

JavaValue RecordingAndroidBridge::GetStatic(const JavaClass& cls, const std::string& field) {
    calls_.push_back({"getStatic", cls.name, field, {}});
    // Static text constants answer with Android's value where it is known, else with their
    // own name; other fields (an activity, say) with a fresh object handle.
    static const std::map<std::string, std::string> constants = {
        {"android.content.Intent.ACTION_SEND", "android.intent.action.SEND"},
        {"android.content.Intent.EXTRA_TEXT", "android.intent.extra.TEXT"},
    };
    if (auto it = constants.find(cls.name + "." + field); it != constants.end()) return it->second;
    if (!field.empty() && std::isupper(static_cast<unsigned char>(field[0]))) {
        return cls.name + "." + field;
    }
    return Make(cls.name);
}

}  // namespace vx
