// The driver's command interpreter: parsing, the answers, and refusals that change nothing.
#include "platform/headless/Driver.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/ads_standin.h"
#include "platform/android_bridge.h"
#include "platform/controller.h"
#include "platform/device.h"
#include "platform/hit_test.h"
#include "platform/host.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace vx {

using Json = nlohmann::ordered_json;

namespace {

// A float as the shortest decimal that reads back as the same float ("0.6", not 0.6000000238).
double Tidy(float f) {
    // JSON numbers are held as doubles, so the float goes through its text first; widening it
    // directly would carry its binary rounding into the answer.
    return std::strtod(FloatText(f).c_str(), nullptr);
}

// Collects the fields a controller reports into a JSON object it only borrows, so that object must
// outlive the writer. A field name reported twice keeps the later value.
class JsonState : public StateWriter {
  public:
    explicit JsonState(Json& out) : out_(out) {}
    void Field(const char* n, int v) override { out_[n] = v; }
    void Field(const char* n, bool v) override { out_[n] = v; }
    void Field(const char* n, float v) override { out_[n] = Tidy(v); }
    void Field(const char* n, const std::string& v) override { out_[n] = v; }
    void Field(const char* n, const std::vector<int>& v) override { out_[n] = v; }
    void Field(const char* n, const Sprite* v) override {
        // A missing sprite is written as null, so the key is there either way.
        out_[n] = v ? Json(v->name) : Json(nullptr);
    }
    void Field(const char* n, const std::vector<const Sprite*>& v) override {
        Json list = Json::array();
        // Null entries keep their place in the list, so each index still matches the game's own
        // vector.
        for (const Sprite* s : v) list.push_back(s ? Json(s->name) : Json(nullptr));
        out_[n] = list;
    }

  private:
    Json& out_;
};

Json ColorJson(Color c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

// Writes the keys shared by the element kinds first, then those of its own kind. The static casts
// rely on kind() naming the element's real class.
Json ElementJson(const Element& e) {
    Json j;
    j["name"] = e.name();
    j["kind"] = KindName(e.kind());
    j["shown"] = e.shown();
    j["visible"] = e.visible();
    auto spriteName = [](const Sprite* s) { return s ? Json(s->name) : Json(nullptr); };
    switch (e.kind()) {
        case ElementKind::Label:
            j["text"] = static_cast<const Label&>(e).text();
            break;
        case ElementKind::Button: {
            const auto& b = static_cast<const Button&>(e);
            j["enabled"] = b.interactable();
            j["sprite"] = spriteName(b.sprite());
            j["color"] = ColorJson(b.color());
            break;
        }
        case ElementKind::Picture: {
            const auto& p = static_cast<const Picture&>(e);
            j["sprite"] = spriteName(p.sprite());
            j["color"] = ColorJson(p.color());
            break;
        }
        case ElementKind::TextInput: {
            const auto& t = static_cast<const TextInput&>(e);
            j["text"] = t.text();
            j["enabled"] = t.interactable();
            break;
        }
        case ElementKind::Slider:
            j["value"] = Tidy(static_cast<const Slider&>(e).value());
            break;
        case ElementKind::Panel: {
            const auto& p = static_cast<const Panel&>(e);
            // A Panel without a sprite gets no "sprite" key at all, whereas a Button or Picture
            // gets null.
            if (p.image.sprite) j["sprite"] = p.image.sprite->name;
            break;
        }
    }
    return j;
}

// Picks one overload per alternative of the variant, so a Java boolean stays true or false instead
// of turning into 1 or 0, and an empty value becomes null.
Json JavaValueJson(const JavaValue& v) {
    struct Visit {
        Json operator()(std::monostate) const { return nullptr; }
        Json operator()(bool b) const { return b; }
        Json operator()(int i) const { return i; }
        Json operator()(double d) const { return d; }
        Json operator()(const std::string& s) const { return s; }
        Json operator()(const JavaObject& o) const {
            return Json{{"object", RecordingAndroidBridge::Describe(o)}};
        }
    };
    return std::visit(Visit{}, v);
}

Json AdJson(const StandInAdsSdk::AdState* s) {
    // Null tells an ad that does not exist from one that exists with its three flags still false.
    if (!s) return nullptr;
    return Json{{"loaded", s->loaded}, {"shown", s->shown}, {"destroyed", s->destroyed}};
}

// The base of a successful answer. The ordered JSON type keeps "ok" in front of the keys a command
// adds afterwards.
Json Ok() {
    return Json{{"ok", true}};
}

// The indent of -1 keeps the answer on one line, with line breaks inside strings escaped, as one
// answer per line requires. The replace handler matters because exception text may hold broken
// UTF-8: the strict default would throw, and Execute calls this from its catch block, where
// nothing would stop that exception.
std::string Refuse(const std::string& sentence) {
    return Json{{"ok", false}, {"error", sentence}}.dump(-1, ' ', false,
                                                         Json::error_handler_t::replace);
}

// Splits off the first word; the rest keeps its inner spaces.
std::string FirstWord(const std::string& s, std::string& rest) {
    // Only spaces separate words, and one space after the word is dropped: "Name  hi" with two
    // spaces gives "Name" and " hi". `rest` is written before the word is cut out, so it must not
    // be the same string as `s`.
    std::size_t start = s.find_first_not_of(' ');
    if (start == std::string::npos) {
        rest.clear();
        return "";
    }
    std::size_t end = s.find(' ', start);
    if (end == std::string::npos) {
        rest.clear();
        return s.substr(start);
    }
    rest = s.substr(end + 1);
    return s.substr(start, end - start);
}

// Accepts digits that fill the whole text. "12x" fails because parsing stops early, "+5" because
// from_chars takes no plus sign, "-3" by the range check, and a number too big for long long by
// the error code.
bool ParseCount(const std::string& text, long long& out) {
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && out >= 0;
}

bool ParseNumber(const std::string& text, double& out) {
    // strtod skips leading blanks by itself, so blanks have to be refused up front.
    if (text.empty() || text.find_first_of(" \t") != std::string::npos) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The whole text must be used up, and the result must be finite: "inf", "nan" and "1e999",
    // which overflows to infinity, are refused.
    return end == text.c_str() + text.size() && std::isfinite(out);
}

std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Walks the text one character at a time: the lead byte gives the length, and each following byte
// must have the form 10xxxxxx.
bool ValidUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // For the bytes C3 A9, C3 >> 5 is 6, so the length is 2, and A9 & C0 is 80, so the second
        // byte fits. A continuation byte in the lead position gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A sequence cut off by the end of the text is refused here, before the loop below would
        // read past it.
        if (len == 0 || i + len > s.size()) return false;
        for (int k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += len;
    }
    return true;
}

// A name the driver can safely turn into a file path: no directories climbing out.
bool SafeFileName(const std::string& name) {
    if (name.empty()) return false;
    std::filesystem::path p(name);
    // Whole path parts are compared, so "a..b.png" passes while "x/../y.png" does not.
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

Driver::Driver(GameHost& host, Config config) : host_(host), config_(std::move(config)) {}

void Driver::RunFrames(long long n) {
    // The flag is looked at before each frame, so a long `frames` or `wait` stops early once it is
    // set. A count of 0 runs nothing.
    for (long long i = 0; i < n && !finished_; ++i) {
        // A `frame` hook, when set, replaces the host's fixed step of config_.frameTime; how far
        // the clock moves is then up to the hook.
        if (frame)
            frame();
        else
            host_.RunFrame(config_.frameTime);
    }
}

// Turns one input line into exactly one answer line. Standard exceptions become refusals, so a
// failing command does not end the session, but whatever it changed before throwing stays changed.
std::string Driver::Execute(const std::string& rawLine) {
    std::string line = rawLine;
    // Input with CRLF line ends leaves a carriage return here. `type` does not trim its text, so
    // the character would otherwise land in the field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!ValidUtf8(line)) return Refuse("The command is not valid UTF-8 text.");
    std::string rest;
    std::string cmd = FirstWord(line, rest);
    if (cmd.empty()) return Refuse("The line holds no command.");
    try {
        return Dispatch(cmd, rest);
    } catch (const std::exception& e) {
        return Refuse(std::string("The command failed inside the game: ") + e.what());
    }
}

// Tries the command names in turn; the matching branch checks its arguments and the game's state
// before it acts, and returns the answer itself.
std::string Driver::Dispatch(const std::string& cmd, const std::string& rest) {
    Runtime& rt = host_.runtime();
    // Uses the same settings as Refuse, since names, log lines and other strings from the game
    // have not passed Execute's UTF-8 check.
    auto dump = [](const Json& j) {
        return j.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    // An empty result means there was no argument; otherwise it is the finished refusal, which the
    // caller returns as it is.
    auto noArgs = [&](const char* name) -> std::string {
        if (!Trim(rest).empty()) return Refuse(std::string("'") + name + "' takes no argument.");
        return "";
    };
    // Reads the clock after the frames have run, so the answer gives the time reached, not the
    // time asked for.
    auto timeAnswer = [&]() {
        Json j = Ok();
        j["time"] = ToSeconds(host_.runtime().clock.realMicros());
        return dump(j);
    };

    if (cmd == "press") {
        std::string name = Trim(rest);
        if (name.empty()) return Refuse("'press' needs the name of a Button.");
        // Existence, kind, visibility, enabled flag and reach are checked in that order, so the
        // refusal names the first obstacle. The cast below depends on the kind check.
        Element* e = host_.scene().Find(name);
        if (!e) return Refuse("There is no element named '" + name + "'.");
        if (e->kind() != ElementKind::Button)
            return Refuse("'" + name + "' is a " + KindName(e->kind()) + ", not a Button.");
        auto* b = static_cast<Button*>(e);
        if (!b->visible()) return Refuse("The Button '" + name + "' is not visible.");
        if (!b->interactable()) return Refuse("The Button '" + name + "' is not enabled.");
        // As a finger: a popup's dim layer or card in front of the Button's centre takes the tap.
        if (!ReachableAtCentre(host_.scene(), *b))
            return Refuse("The Button '" + name +
                          "' is covered: a tap at its centre would not reach it.");
        if (tap)
            tap(*b);
        else
            b->Click();
        // One frame runs before the answer, so the game gets a turn to react to the press and a
        // following `state` can show the result.
        RunFrames(1);
        return dump(Ok());
    }
    if (cmd == "type") {
        std::string text;
        // The text is everything after the single space behind the name, untrimmed, so leading and
        // trailing spaces are typed too. With no text, the field is set to an empty string.
        std::string name = FirstWord(rest, text);
        if (name.empty()) return Refuse("'type' needs the name of a TextInput.");
        Element* e = host_.scene().Find(name);
        if (!e) return Refuse("There is no element named '" + name + "'.");
        if (e->kind() != ElementKind::TextInput)
            return Refuse("'" + name + "' is a " + KindName(e->kind()) + ", not a TextInput.");
        auto* t = static_cast<TextInput*>(e);
        if (!t->visible()) return Refuse("The TextInput '" + name + "' is not visible.");
        if (!t->interactable()) return Refuse("The TextInput '" + name + "' is not enabled.");
        // The limit is compared with CodePoints, not the byte size, so an accented letter of two
        // bytes does not use up two places.
        if (CodePoints(text) > t->maxLength)
            return Refuse("The text is longer than the " + std::to_string(t->maxLength) +
                          " characters '" + name + "' takes.");
        t->SetText(text);
        return dump(Ok());
    }
    if (cmd == "back") {
        if (auto r = noArgs("back"); !r.empty()) return r;
        // Set before the frame runs, so code in that frame can find the key down.
        host_.device().SetBackKeyDown(true);
        RunFrames(1);
        return dump(Ok());
    }
    if (cmd == "frames") {
        long long n = 0;
        if (!ParseCount(Trim(rest), n))
            return Refuse("'frames' needs a whole number of frames, 0 or more.");
        RunFrames(n);
        return timeAnswer();
    }
    if (cmd == "wait") {
        double s = 0;
        if (!ParseNumber(Trim(rest), s) || s < 0)
            return Refuse("'wait' needs a number of seconds, 0 or more.");
        const Micros target = rt.clock.realMicros() + ToMicros(s);
        const Micros step = config_.frameTime > 0 ? config_.frameTime : 1;
        // Rounds up, so the wait is not cut short: 50,000 microseconds at a step of 20,000 gives
        // (50,000 + 19,999) / 20,000 = 3 frames. The step is at least 1, which keeps a frame time
        // of zero from dividing by zero.
        long long n = (target - rt.clock.realMicros() + step - 1) / step;
        RunFrames(n);
        return timeAnswer();
    }
    if (cmd == "timescale") {
        double x = 0;
        if (!ParseNumber(Trim(rest), x) || x < 0)
            return Refuse("'timescale' needs a number, 0 or more.");
        rt.clock.SetTimeScale(static_cast<float>(x));
        return dump(Ok());
    }
    if (cmd == "state") {
        if (auto r = noArgs("state"); !r.empty()) return r;
        Json j = Ok();
        j["scene"] = host_.scene().name();
        j["time"] = ToSeconds(rt.clock.realMicros());
        j["timeScale"] = Tidy(rt.clock.timeScale());
        Json controllers = Json::object();
        for (Controller* c : host_.scene().controllers()) {
            Json fields = Json::object();
            // The writer fills `fields` by reference, so WriteState must run before `fields` is
            // copied under the class name. Two controllers of one class share a key, and the later
            // one stays.
            JsonState writer(fields);
            c->WriteState(writer);
            controllers[c->className()] = fields;
        }
        j["controllers"] = controllers;
        j["tasks"] = rt.scheduler.RunningTaskNames();
        return dump(j);
    }
    if (cmd == "element") {
        std::string name = Trim(rest);
        if (name.empty()) return Refuse("'element' needs the name of an element.");
        // Hidden and disabled elements are answered too, unlike with `press` and `type`.
        Element* e = host_.scene().Find(name);
        if (!e) return Refuse("There is no element named '" + name + "'.");
        Json j = Ok();
        j["element"] = ElementJson(*e);
        return dump(j);
    }
    if (cmd == "visible") {
        if (auto r = noArgs("visible"); !r.empty()) return r;
        Json panels = Json::array();
        // Keeps the order of the scene's elements, which HitTest searches from the end as the
        // front, so the last panel listed is the frontmost.
        for (Element* e : host_.scene().elements()) {
            if (e->kind() == ElementKind::Panel && e->visible()) panels.push_back(e->name());
        }
        Json j = Ok();
        j["panels"] = panels;
        return dump(j);
    }
    if (cmd == "log") {
        if (auto r = noArgs("log"); !r.empty()) return r;
        Json j = Ok();
        j["lines"] = rt.log.TakeNew();
        return dump(j);
    }
    if (cmd == "prefs") {
        if (auto r = noArgs("prefs"); !r.empty()) return r;
        Json prefs = Json::object();
        for (const auto& [key, value] : host_.store().All()) {
            Json v;
            // The type is written beside the value because an int 1 and a float 1 would be hard to
            // tell apart in JSON.
            if (auto* i = std::get_if<std::int32_t>(&value))
                v = {{"type", "int"}, {"value", *i}};
            else if (auto* f = std::get_if<float>(&value))
                v = {{"type", "float"}, {"value", Tidy(*f)}};
            else
                v = {{"type", "text"}, {"value", std::get<std::string>(value)}};
            prefs[key] = v;
        }
        Json j = Ok();
        j["prefs"] = prefs;
        return dump(j);
    }
    if (cmd == "sounds") {
        if (auto r = noArgs("sounds"); !r.empty()) return r;
        Json sounds = Json::object();
        for (SoundPlayer* s : host_.scene().sounds()) {
            sounds[s->name()] = {{"playing", s->isPlaying()}, {"volume", Tidy(s->volume())}};
        }
        Json j = Ok();
        j["masterVolume"] = Tidy(rt.audio.masterVolume());
        j["sounds"] = sounds;
        return dump(j);
    }
    if (cmd == "device") {
        if (auto r = noArgs("device"); !r.empty()) return r;
        Json j = Ok();
        j["opened"] = host_.device().opened();
        j["copied"] = host_.device().copied();
        j["quit"] = host_.device().quitRequested();
        return dump(j);
    }
    if (cmd == "bridge") {
        if (auto r = noArgs("bridge"); !r.empty()) return r;
        Json calls = Json::array();
        // Without a recording bridge the answer is an empty list, not a refusal.
        if (RecordingAndroidBridge* b = host_.recordingBridge()) {
            for (const auto& c : b->calls()) {
                Json args = Json::array();
                for (const JavaValue& v : c.args) args.push_back(JavaValueJson(v));
                Json call = {{"op", c.op}, {"target", c.target}};
                if (!c.member.empty()) call["member"] = c.member;
                call["args"] = args;
                calls.push_back(call);
            }
        }
        Json j = Ok();
        j["calls"] = calls;
        return dump(j);
    }
    if (cmd == "ads") {
        if (auto r = noArgs("ads"); !r.empty()) return r;
        StandInAdsSdk* ads = host_.standInAds();
        Json j = Ok();
        // Without an ad SDK this is false, the ads below are null and the request counts are 0, so
        // the answer keeps the same keys.
        j["initialised"] = ads && ads->initialised();
        Json requests = Json::object();
        for (AdKind k : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
            j[AdKindName(k)] = ads ? AdJson(ads->current(k)) : Json(nullptr);
            requests[AdKindName(k)] = ads ? ads->requests(k) : 0;
        }
        j["requests"] = requests;
        return dump(j);
    }
    if (cmd == "ad") {
        std::string afterKind, afterEvent;
        // Peels off two words and leaves the message: "banner failed no fill" gives the kind
        // "banner", the event "failed" and the message "no fill".
        std::string kindText = FirstWord(rest, afterKind);
        std::string eventText = FirstWord(afterKind, afterEvent);
        AdKind kind;
        AdEventType type;
        if (!ParseAdKind(kindText, kind))
            return Refuse("'ad' needs a kind: banner, interstitial or rewarded.");
        if (!ParseAdEvent(eventText, type))
            return Refuse(
                "'ad' needs an event: loaded, failed, opening, closed, left, failedtoshow or "
                "reward.");
        StandInAdsSdk* ads = host_.standInAds();
        if (!ads) return Refuse("No stand-in ad SDK is running.");
        // An event needs an ad to land on, so it is refused until the game has made one of this
        // kind.
        if (!ads->current(kind))
            return Refuse(std::string("The game has not made a ") + AdKindName(kind) + " ad yet.");
        AdEvent event;
        event.type = type;
        // Only the two failure events carry a message; extra words after another event are refused
        // before anything is raised.
        if (type == AdEventType::FailedToLoad || type == AdEventType::FailedToShow)
            event.message = Trim(afterEvent);
        else if (!Trim(afterEvent).empty())
            return Refuse("Only 'failed' and 'failedtoshow' take a message.");
        if (type == AdEventType::UserEarnedReward) {
            event.rewardType = "Reward";
            event.rewardAmount = 1;
        }
        ads->Raise(kind, event);
        RunFrames(1);
        return dump(Ok());
    }
    if (cmd == "restart") {
        if (auto r = noArgs("restart"); !r.empty()) return r;
        host_.Restart();
        return dump(Ok());
    }
    if (cmd == "screenshot") {
        std::string file = Trim(rest);
        if (file.empty()) return Refuse("'screenshot' needs a file name.");
        if (!SafeFileName(file))
            return Refuse("The screenshot's file name may not climb out of its folder.");
        if (!screenshot)
            return Refuse(
                "No renderer is available in driver mode, so no screenshot can be taken.");
        // An absolute path is used as given; a relative one is placed under config_.screenshotDir.
        std::filesystem::path path = std::filesystem::path(file).is_absolute()
                                         ? std::filesystem::path(file)
                                         : std::filesystem::path(config_.screenshotDir) / file;
        std::string error;
        if (!screenshot(path.string(), error)) return Refuse(error);
        Json j = Ok();
        j["path"] = path.string();
        return dump(j);
    }
    if (cmd == "quit") {
        if (auto r = noArgs("quit"); !r.empty()) return r;
        // Only sets the flag: this answer is still written, and the reading loop ends at its next
        // check.
        finished_ = true;
        return dump(Ok());
    }
    return Refuse("Unknown command '" + cmd + "'.");
}

int Driver::Run(std::istream& in, std::ostream& out) {
    std::string line;
    // The flag is tested before getline, so no line is consumed after `quit`. Each answer is
    // flushed because a program on the other end of a pipe may wait for it before sending its next
    // command.
    while (!finished_ && std::getline(in, line)) {
        // The game asking to quit does not end the driver: `device` reports it.
        out << Execute(line) << '\n' << std::flush;
    }
    return 0;
}

}  // namespace vx
