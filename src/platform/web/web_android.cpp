// The page's side of the game's Android activity.
#include "platform/web/web_android.h"

#include <emscripten.h>

#include <charconv>

#include "platform/std_compat.h"

namespace vx::web {

namespace {

// The scripts are JavaScript: clang-format would split their === in two.
// clang-format off
EM_JS(int, vx_js_in_android_app, (), {
    return typeof window.VornelBridge === "object" && typeof window.VornelDevice === "object";
});

// Runs one of the activity's interface methods with up to three text arguments; writes its
// answer into `out` and returns the answer's length in bytes (-1: no answer).
EM_JS(int, vx_js_android, (const char* api, const char* method, int argc, const char* a,
                           const char* b, const char* c, char* out, int size), {
    const target = UTF8ToString(api) === "bridge" ? window.VornelBridge : window.VornelDevice;
    const args = [UTF8ToString(a), UTF8ToString(b), UTF8ToString(c)].slice(0, argc);
    let answer;
    try {
        // Applied with the interface object as `this`, since Android's injected methods run only
        // on their own object. A missing method throws here too and ends as -1.
        answer = target[UTF8ToString(method)].apply(target, args);
    } catch (e) {
        console.error("vornel-xo: the activity's " + UTF8ToString(method) + " failed", e);
        return -1;
    }
    if (answer === undefined || answer === null) return 0;
    answer = String(answer);
    if (lengthBytesUTF8(answer) >= size) return -1;
    return stringToUTF8(answer, out, size);
});
// clang-format on

std::string Ask(const char* api, const char* method, int argc, std::vector<std::string> args) {
    // Pads with empty texts so the three indexings below exist for every caller; `argc` still
    // tells the script how many to pass on.
    args.resize(3);
    // stringToUTF8 adds a zero byte, so the longest answer that fits is 8191 bytes; the script
    // answers -1 for a longer one rather than cutting it.
    std::vector<char> out(8192);
    const int n = vx_js_android(api, method, argc, args[0].c_str(), args[1].c_str(),
                                args[2].c_str(), out.data(), static_cast<int>(out.size()));
    return n < 0 ? std::string() : std::string(out.data(), static_cast<std::size_t>(n));
}

bool Unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

// Escapes each byte outside Unreserved, so a text holds no bare comma and EncodeArgs can join
// tokens with one: "a,b" becomes "sa%2Cb". The loop variable is unsigned because a byte of a UTF-8
// letter, such as 0xC3, could otherwise be negative and index outside `hex`.
std::string EncodeText(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "s";
    for (unsigned char c : text) {
        if (Unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// On false `text` may hold the part decoded before the bad escape, so the caller must drop it, as
// Decode does.
bool DecodeText(const std::string& encoded, std::string& text) {
    text.clear();
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            text += encoded[i];
            continue;
        }
        // Both digits must be there: "%4" has size 2 and is refused at i = 0, while "%41" goes on
        // to give 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= encoded.size()) return false;
        const int hi = HexDigit(encoded[i + 1]), lo = HexDigit(encoded[i + 2]);
        if (hi < 0 || lo < 0) return false;
        text += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

std::string Encode(const JavaValue& v) {
    struct {
        std::string operator()(std::monostate) const { return "n"; }
        std::string operator()(bool b) const { return b ? "b1" : "b0"; }
        std::string operator()(int i) const { return "i" + std::to_string(i); }
        // The activity takes no fractions; it refuses this as it refuses any value it does not
        // expect.
        std::string operator()(double d) const { return "d" + ShortestText(d); }
        std::string operator()(const std::string& s) const { return EncodeText(s); }
        std::string operator()(const JavaObject& o) const { return "o" + std::to_string(o.id); }
    } encode;
    return std::visit(encode, v);
}

// Every token begins with its kind letter and so is never empty; an empty `out` therefore means
// the first argument. 7, true and "a,b" give "i7,b1,sa%2Cb"; no arguments give an empty string.
std::string EncodeArgs(const std::vector<JavaValue>& args) {
    std::string out;
    for (const JavaValue& v : args) {
        if (!out.empty()) out += ',';
        out += Encode(v);
    }
    return out;
}

// An answer of the activity: "n", "s<text>", "o<id>@<class>", "i<n>", "b0"/"b1"; a refusal
// ("!") or anything unreadable is no value.
JavaValue Decode(const std::string& answer) {
    // Tested first because substr(1) throws on an empty string.
    if (answer.empty()) return {};
    const std::string rest = answer.substr(1);
    switch (answer[0]) {
        case 's': {
            std::string text;
            if (DecodeText(rest, text)) return text;
            return {};
        }
        case 'o': {
            const std::size_t at = rest.find('@');
            int id = 0;
            const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
            // The number must end exactly at the @: "12@x" stops at offset 2 and passes, while
            // "12x@y" stops at 2 with its @ at 3 and does not. Zero and negative ids are refused
            // too.
            if (ec != std::errc() || at == std::string::npos || end != rest.data() + at || id <= 0)
                return {};
            return JavaObject{id, rest.substr(at + 1)};
        }
        case 'i': {
            int n = 0;
            const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
            // Digits followed by anything else, or a number too big for an int, give no value
            // instead of a partial one.
            if (ec != std::errc() || end != rest.data() + rest.size()) return {};
            return n;
        }
        case 'b':
            if (rest == "0" || rest == "1") return rest == "1";
            return {};
        default:
            return {};
    }
}

}  // namespace

bool InAndroidApp() {
    return vx_js_in_android_app() != 0;
}

std::string AndroidLanguage() {
    return Ask("device", "language", 0, {});
}

void AndroidOpenLink(const std::string& url) {
    Ask("device", "openLink", 1, {url});
}

void AndroidExit() {
    Ask("device", "exit", 0, {});
}

// The activity's answer is not read: the class returned carries just the name, which the later
// calls send again.
JavaClass WebAndroidBridge::FindClass(const std::string& name) {
    Ask("bridge", "findClass", 1, {name});
    return JavaClass{name};
}

JavaObject WebAndroidBridge::NewObject(const JavaClass& cls, const std::vector<JavaValue>& args) {
    const JavaValue v = Decode(Ask("bridge", "newObject", 2, {cls.name, EncodeArgs(args)}));
    const JavaObject* o = std::get_if<JavaObject>(&v);
    return o ? *o : JavaObject{};
}

JavaValue WebAndroidBridge::Call(const JavaObject& target, const std::string& method,
                                 const std::vector<JavaValue>& args) {
    // The method name needs no escaping, as it travels as a script argument of its own; only the
    // argument list is packed into one text.
    return Decode(Ask("bridge", "call", 3, {Encode(target), method, EncodeArgs(args)}));
}

JavaValue WebAndroidBridge::CallStatic(const JavaClass& cls, const std::string& method,
                                       const std::vector<JavaValue>& args) {
    return Decode(Ask("bridge", "callStatic", 3, {cls.name, method, EncodeArgs(args)}));
}

JavaValue WebAndroidBridge::GetStatic(const JavaClass& cls, const std::string& field) {
    return Decode(Ask("bridge", "getStatic", 2, {cls.name, field}));
}

}  // namespace vx::web
