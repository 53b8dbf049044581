// The driver's command interpreter: parsing, the answers, and refusals that change nothing.
#include "platform/driver/Driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "platform/controller.h"
#include "platform/device.h"
#include "platform/hit_test.h"
#include "platform/host.h"
#include "platform/number_text.h"
#include "platform/preference_store.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/standin/stand_ins.h"
#include "platform/stop_signal.h"

namespace vx {

using Json = nlohmann::ordered_json;

namespace {

// The protocol's ranges: one day of waiting, one day of frames at 60 a second.
constexpr double kMaxWaitSeconds = 86400;
// The refusal sentences of FrameCount, Seconds and TimeScale spell these limits out as digits, so
// a changed limit needs its sentence changed with it.
constexpr long long kMaxFrames = 5184000;
constexpr double kMaxTimeScale = 100;

// A float as the shortest decimal that reads back as the same float ("0.6", not 0.6000000238).
double Tidy(float f) {
    // Json keeps floating numbers as doubles, and widening 0.6f directly shows the float's
    // rounding error. Reading the short text back gives the double nearest to 0.6, which is
    // written as 0.6 again.
    return std::strtod(FloatText(f).c_str(), nullptr);
}

// Hands a controller's WriteState output straight into a Json object that the caller owns and must
// keep alive. The object is ordered, so fields appear in the order the controller wrote them, and
// a name written twice keeps its first place with the later value.
class JsonState : public StateWriter {
  public:
    explicit JsonState(Json& out) : out_(out) {}
    void Field(const char* n, int v) override { out_[n] = v; }
    void Field(const char* n, bool v) override { out_[n] = v; }
    void Field(const char* n, float v) override { out_[n] = Tidy(v); }
    void Field(const char* n, const std::string& v) override { out_[n] = v; }
    void Field(const char* n, const std::vector<int>& v) override { out_[n] = v; }
    void Field(const char* n, const Sprite* v) override {
        out_[n] = v ? Json(v->name) : Json(nullptr);
    }
    void Field(const char* n, const std::vector<const Sprite*>& v) override {
        Json list = Json::array();
        for (const Sprite* s : v) list.push_back(s ? Json(s->name) : Json(nullptr));
        out_[n] = list;
    }

  private:
    Json& out_;
};

Json ColorJson(Color c) {
    return Json::array({c.r, c.g, c.b, c.a});
}

// Writes the fields shared by all elements first, then those of its kind. The casts are unchecked:
// they hold as long as kind() names the element's real class, so a new kind needs both its class
// and its case here to agree.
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
            // A Panel without a sprite has no "sprite" key at all, while a Button or Picture
            // without one answers null.
            if (p.image.sprite) j["sprite"] = p.image.sprite->name;
            break;
        }
    }
    return j;
}

// Each alternative of JavaValue needs an overload in Visit or the visit does not compile. An
// object becomes {"object": description}, so a reader can tell it from a plain string argument
// with the same text.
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
    if (!s) return nullptr;
    return Json{{"loaded", s->loaded}, {"shown", s->shown}, {"destroyed", s->destroyed}};
}

Json Ok() {
    return Json{{"ok", true}};
}

// The answer to a command that did not run because the game is ending (a stop signal).
constexpr const char* kStopping = "stopping";

// The replace handler swaps bytes that are not UTF-8 for a replacement character where dump would
// otherwise throw. That matters because a sentence may quote an exception's text, and Execute
// calls this from its catch block, where a new exception would escape.
std::string Refuse(const std::string& sentence) {
    return Json{{"ok", false}, {"error", sentence}}.dump(-1, ' ', false,
                                                         Json::error_handler_t::replace);
}

// Splits off the first word; the rest keeps its inner spaces.
std::string FirstWord(const std::string& s, std::string& rest) {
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
    // Exactly one space after the word is dropped: "Name  hi" gives "Name" and leaves " hi", which
    // lets 'type' enter text that begins with a space. The rest is assigned before the word is
    // copied out, so `rest` must not be the same string as `s`.
    rest = s.substr(end + 1);
    return s.substr(start, end - start);
}

std::string Trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

namespace fs = std::filesystem;

// Looks at the first eight bytes and no further. An empty, shorter or unreadable file leaves
// gcount below eight and counts as not a PNG, so ScreenshotTarget refuses to replace it.
bool IsPng(const fs::path& file) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::ifstream in(file, std::ios::binary);
    unsigned char head[8] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    return in.gcount() == sizeof head && std::equal(head, head + 8, kSignature);
}

// Whether `inner` (resolved) lies in `root` (resolved) or is it.
bool Within(const fs::path& root, const fs::path& inner) {
    // Compares whole path components, not characters: with root /a/shots, the folder /a/shots2
    // differs at its last component and is outside, though its text begins with the root's.
    // Reaching root's end means every component of root was matched.
    return std::mismatch(root.begin(), root.end(), inner.begin(), inner.end()).first == root.end();
}

// Where `screenshot FILE` may write: a .png name inside the screenshot folder once every link
// is resolved, never a link itself and never an existing file that is not a PNG. Anything else
// could overwrite the store or any other file of the player's. False and a sentence otherwise.
bool ScreenshotTarget(const std::string& folder, const std::string& file, fs::path& target,
                      std::string& error) {
    // The checks on the name alone come first and the ones that touch the disk after them.
    // `target` is set only once the folder has passed, and `error` holds the sentence whenever the
    // result is false.
    const fs::path name(file);
    if (name.has_root_path()) {
        error =
            "The screenshot's file must be named inside the screenshot folder, not by an "
            "absolute path.";
        return false;
    }
    for (const fs::path& part : name) {
        if (part == "..") {
            error = "The screenshot's file name may not climb out of its folder.";
            return false;
        }
    }
    // The ending is compared in lower case, so Shot.PNG passes. A file called just ".png" does
    // not, since a leading dot starts a hidden name and leaves the extension empty. The unsigned
    // char parameter keeps bytes above 127 within what tolower accepts.
    std::string ext = name.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext != ".png") {
        error = "A screenshot is a PNG: its file name must end in .png.";
        return false;
    }
    std::error_code ec;
    const fs::path root = fs::canonical(folder, ec);
    if (ec || !fs::is_directory(root, ec)) {
        error = "The screenshot folder '" + folder + "' is not a folder that can be used.";
        return false;
    }
    // For a bare "shot.png" the parent path is empty and this resolves to the root itself. For
    // "day1/shot.png" the folder day1 must already exist, as nothing here creates it. Resolving
    // links before Within is what makes that comparison one of real locations.
    const fs::path parent = fs::canonical(root / name.parent_path(), ec);
    if (ec || !fs::is_directory(parent, ec)) {
        error = "The screenshot's folder '" + name.parent_path().string() + "' does not exist.";
        return false;
    }
    if (!Within(root, parent)) {
        error = "The screenshot's file name leads out of the screenshot folder through a link.";
        return false;
    }
    target = parent / name.filename();
    // The last component is deliberately left unresolved: symlink_status describes the name
    // itself, so a link is noticed even when what it points to does not exist.
    const fs::file_status st = fs::symlink_status(target, ec);
    if (!ec && fs::exists(st)) {
        if (fs::is_symlink(st)) {
            error = "The screenshot's file '" + file + "' is a link; links are not followed.";
            return false;
        }
        if (!fs::is_regular_file(st) || !IsPng(target)) {
            error = "The screenshot's file '" + file +
                    "' exists and is not a PNG; only a PNG is replaced.";
            return false;
        }
    }
    return true;
}

// A new, empty file beside `target` for the shot to be written into, created so that it cannot
// be an existing file or a link; empty on failure.
fs::path MakeTempBeside(const fs::path& target) {
    // The process id keeps two running games apart and the counter keeps shots of one process
    // apart, as in ".shot.png.tmp-4321-1". The caller owns the file made here and must rename or
    // remove it. It lies in the target's folder so that the later rename stays on one file system.
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temp =
            target.parent_path() / ("." + target.filename().string() + ".tmp-" +
                                    std::to_string(::getpid()) + "-" + std::to_string(++counter));
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return temp;
        }
        // Only a name already taken is worth another try with the next counter. Any other error,
        // such as a folder that cannot be written, would come back on all hundred attempts.
        if (errno != EEXIST) break;
    }
    return {};
}

}  // namespace

// `standIns` may be null. The handlers that use it check first and then answer with empty lists,
// nulls or a refusal.
Driver::Driver(GameHost& host, StandIns* standIns, Config config)
    : host_(host), standIns_(standIns), config_(std::move(config)) {}

// True when all `n` frames were played or the driver has finished, false when a stop signal ended
// the run early. With n = 0 no frame is played and the result is true. A set `frame` hook replaces
// the host's own frame and then decides how much time passes.
bool Driver::RunFrames(long long n) {
    // A stop signal cuts a long wait short; the answer says so.
    long long i = 0;
    for (; i < n && !finished_ && !StopRequested(); ++i) {
        if (frame)
            frame();
        else
            host_.RunFrame(config_.frameTime);
    }
    // The count is compared, not the stop flag: a signal that arrives during the last of 10 frames
    // still leaves i at 10, and the command answers as completed.
    return i == n || finished_;
}

// Plays one frame without looking at the stop signal, so an action already begun by Press, Back or
// Ad reaches the game before its answer goes out. Dispatch has checked the signal before those
// handlers run.
void Driver::FinishFrame() {
    if (frame)
        frame();
    else
        host_.RunFrame(config_.frameTime);
}

// `kind` is written only when the result is true. An ad counts while it is shown and not
// destroyed, since a destroyed ad's state may still say shown. Banners are left out because they
// do not cover the game.
bool Driver::FullScreenAd(AdKind& kind) const {
    const StandInAdsSdk* ads = standIns_ ? standIns_->ads() : nullptr;
    if (!ads) return false;
    // The video lies over an interstitial, should both be up.
    for (AdKind k : {AdKind::Rewarded, AdKind::Interstitial}) {
        const StandInAdsSdk::AdState* s = ads->current(k);
        if (s && s->shown && !s->destroyed) {
            kind = k;
            return true;
        }
    }
    return false;
}

std::string Driver::LineTooLong() {
    return Refuse("The line is longer than 1 MiB; it was not read.");
}

// Turns one line into one JSON answer, whatever happens on the way. A single trailing carriage
// return is dropped so lines with Windows endings work, and an exception from a handler becomes a
// refusal, which leaves the driver ready for the next line.
std::string Driver::Execute(const std::string& rawLine) {
    std::string line = rawLine;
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

namespace {

std::string Dump(const Json& j) {
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The argument readers: each takes the rest of the line into `args`, or gives the sentence that
// refuses it.
using Refusal = std::optional<std::string>;

Refusal NoArgument(const char* command, const std::string& rest, Driver::Args&) {
    if (!Trim(rest).empty()) return std::string("'") + command + "' takes no argument.";
    return std::nullopt;
}

// One name (the rest of the line, trimmed), which must be there.
template <const char* kMissing>
Refusal OneName(const char*, const std::string& rest, Driver::Args& args) {
    // The whole rest of the line is the name, so an element called "Play Again" can be pressed
    // without quotes.
    args.name = Trim(rest);
    if (args.name.empty()) return std::string(kMissing);
    return std::nullopt;
}

// These are named arrays because OneName takes its sentence as a template argument, and a string
// literal cannot be one.
constexpr char kPressNeeds[] = "'press' needs the name of a Button.";
constexpr char kElementNeeds[] = "'element' needs the name of an element.";
constexpr char kScreenshotNeeds[] = "'screenshot' needs a file name.";

// A name, then the rest of the line as it is (which may be empty).
Refusal NameAndText(const char*, const std::string& rest, Driver::Args& args) {
    // The name ends at the first space, so unlike OneName this cannot reach an element with a
    // space in its name. A name with nothing after it is accepted and gives an empty text, which
    // empties the input.
    args.name = FirstWord(rest, args.text);
    if (args.name.empty()) return std::string("'type' needs the name of a TextInput.");
    return std::nullopt;
}

Refusal FrameCount(const char*, const std::string& rest, Driver::Args& args) {
    if (!ParseWhole(Trim(rest), args.whole) || args.whole > kMaxFrames)
        return std::string("'frames' needs a whole number of frames from 0 to 5184000.");
    return std::nullopt;
}

Refusal Seconds(const char*, const std::string& rest, Driver::Args& args) {
    if (!ParseDecimal(Trim(rest), args.number) || args.number > kMaxWaitSeconds)
        return std::string("'wait' needs a number of seconds from 0 to 86400.");
    return std::nullopt;
}

Refusal TimeScale(const char*, const std::string& rest, Driver::Args& args) {
    if (!ParseDecimal(Trim(rest), args.number) || args.number > kMaxTimeScale)
        return std::string("'timescale' needs a number from 0 to 100.");
    return std::nullopt;
}

// KIND EVENT [TEXT]; whether TEXT may be there is the handler's to say, once it knows the ad.
Refusal AdKindEvent(const char*, const std::string& rest, Driver::Args& args) {
    // For "ad rewarded failed no fill" the kind is "rewarded", the event "failed" and the text "no
    // fill". The kind is judged before the event, so a line with both wrong is refused for its
    // kind.
    std::string afterKind;
    const std::string kindText = FirstWord(rest, afterKind);
    const std::string eventText = FirstWord(afterKind, args.text);
    if (!ParseAdKind(kindText, args.adKind))
        return std::string("'ad' needs a kind: banner, interstitial or rewarded.");
    if (!ParseAdEvent(eventText, args.adEvent))
        return std::string(
            "'ad' needs an event: loaded, failed, opening, closed, left, failedtoshow or reward.");
    return std::nullopt;
}

}  // namespace

// The commands: the name on the line, what reads its argument, and what runs it.
const std::vector<Driver::Command>& Driver::Commands() {
    // The final true marks a command that plays frames, which Dispatch refuses once a stop signal
    // has come. A new handler that calls RunFrames or FinishFrame needs it; commands without it
    // are still answered while the game is stopping.
    static const std::vector<Command> kCommands = {
        {"press", OneName<kPressNeeds>, &Driver::Press, true},
        {"type", NameAndText, &Driver::Type},
        {"back", NoArgument, &Driver::Back, true},
        {"frames", FrameCount, &Driver::Frames, true},
        {"wait", Seconds, &Driver::Wait, true},
        {"timescale", TimeScale, &Driver::SetTimeScale},
        {"state", NoArgument, &Driver::State},
        {"element", OneName<kElementNeeds>, &Driver::ElementAnswer},
        {"visible", NoArgument, &Driver::Visible},
        {"log", NoArgument, &Driver::Log},
        {"prefs", NoArgument, &Driver::Prefs},
        {"sounds", NoArgument, &Driver::Sounds},
        {"device", NoArgument, &Driver::DeviceAnswer},
        {"bridge", NoArgument, &Driver::Bridge},
        {"ads", NoArgument, &Driver::Ads},
        {"ad", AdKindEvent, &Driver::Ad, true},
        {"restart", NoArgument, &Driver::Restart},
        {"screenshot", OneName<kScreenshotNeeds>, &Driver::Screenshot},
        {"quit", NoArgument, &Driver::Quit},
    };
    return kCommands;
}

std::string Driver::Dispatch(const std::string& cmd, const std::string& rest) {
    for (const Command& c : Commands()) {
        if (cmd != c.name) continue;
        Args args;
        // The argument is read before the stop signal is looked at, so a malformed command gets
        // its own sentence even while the game is stopping. No handler runs until both checks have
        // passed.
        if (Refusal r = c.read(c.name, rest, args)) return Refuse(*r);
        if (c.playsFrames && StopRequested()) return Refuse(kStopping);
        return (this->*c.run)(args);
    }
    return Refuse("Unknown command '" + cmd + "'.");
}

// A run that was cut short answers "stopping" without a time, though the frames played until then
// have taken effect. The time given otherwise is the clock's real time, not game time.
std::string Driver::TimeAnswer(bool ranAll) {
    if (!ranAll) return Refuse(kStopping);
    Json j = Ok();
    j["time"] = ToSeconds(host_.runtime().clock.realMicros());
    return Dump(j);
}

// All refusals come before the tap, so a refused press leaves the game as it was. The order also
// picks the most basic reason: a hidden Button under an ad is reported as not visible, not as
// covered.
std::string Driver::Press(const Args& args) {
    const std::string& name = args.name;
    Element* e = host_.scene().Find(name);
    if (!e) return Refuse("There is no element named '" + name + "'.");
    if (e->kind() != ElementKind::Button)
        return Refuse("'" + name + "' is a " + KindName(e->kind()) + ", not a Button.");
    auto* b = static_cast<Button*>(e);
    if (!b->visible()) return Refuse("The Button '" + name + "' is not visible.");
    if (!b->interactable()) return Refuse("The Button '" + name + "' is not enabled.");
    // A full-screen ad lies over the whole game: the tap would land on the ad.
    if (AdKind ad; FullScreenAd(ad))
        return Refuse("The Button '" + name + "' is covered: the " +
                      (ad == AdKind::Rewarded ? "rewarded video" : "interstitial") +
                      " is shown over the game, and a tap would land on the ad.");
    // As a finger: a popup's dim layer or card in front of the Button's centre takes the tap.
    if (!ReachableAtCentre(host_.scene(), *b))
        return Refuse("The Button '" + name +
                      "' is covered: a tap at its centre would not reach it.");
    if (tap)
        tap(*b);
    else
        b->Click();
    // The answer waits for one frame after the tap, so a command that follows sees the game with
    // that frame already played.
    FinishFrame();
    return Dump(Ok());
}

std::string Driver::Type(const Args& args) {
    const std::string& name = args.name;
    Element* e = host_.scene().Find(name);
    if (!e) return Refuse("There is no element named '" + name + "'.");
    if (e->kind() != ElementKind::TextInput)
        return Refuse("'" + name + "' is a " + KindName(e->kind()) + ", not a TextInput.");
    auto* t = static_cast<TextInput*>(e);
    if (!t->visible()) return Refuse("The TextInput '" + name + "' is not visible.");
    if (!t->interactable()) return Refuse("The TextInput '" + name + "' is not enabled.");
    // The limit counts code points, not bytes: with a maxLength of 3, "été" fits although it takes
    // five bytes. A longer text is refused whole, not cut to fit.
    if (CodePoints(args.text) > t->maxLength)
        return Refuse("The text is longer than the " + std::to_string(t->maxLength) +
                      " characters '" + name + "' takes.");
    t->SetText(args.text);
    return Dump(Ok());
}

std::string Driver::Back(const Args&) {
    // Over a full-screen ad the back key is the ad's, as on Android: it closes an interstitial,
    // and a video once it has paid out (before that it does nothing); the game sees no key.
    if (AdKind ad; FullScreenAd(ad))
        standIns_->ads()->CloseAd(ad);
    else
        host_.device().SetBackKeyDown(true);
    FinishFrame();
    return Dump(Ok());
}

std::string Driver::Frames(const Args& args) {
    return TimeAnswer(RunFrames(args.whole));
}

std::string Driver::Wait(const Args& args) {
    // The span is rounded up to whole frames: 50000 microseconds at 20000 a frame is 2 full frames
    // and a remainder, so 3 frames are played. A wait of 0 plays none. A frame time of zero or
    // less is taken as 1 to keep the division defined.
    const Micros span = ToMicros(args.number);
    const Micros step = config_.frameTime > 0 ? config_.frameTime : 1;
    return TimeAnswer(RunFrames(span / step + (span % step != 0 ? 1 : 0)));
}

std::string Driver::SetTimeScale(const Args& args) {
    host_.runtime().clock.SetTimeScale(static_cast<float>(args.number));
    return Dump(Ok());
}

std::string Driver::State(const Args&) {
    Runtime& rt = host_.runtime();
    // A scene loaded on the last frame has not run its Start steps yet: its controllers hold no
    // state worth showing, so the answer says so and shows none.
    const bool started = host_.scene().started();
    Json j = Ok();
    j["scene"] = host_.scene().name();
    j["started"] = started;
    j["time"] = ToSeconds(rt.clock.realMicros());
    j["timeScale"] = Tidy(rt.clock.timeScale());
    Json controllers = Json::object();
    if (started) {
        for (Controller* c : host_.scene().controllers()) {
            Json fields = Json::object();
            JsonState writer(fields);
            c->WriteState(writer);
            // The key is the class name, so this relies on a scene holding one controller of each
            // class; a second one would take the first one's place.
            controllers[c->className()] = fields;
        }
    }
    j["controllers"] = controllers;
    j["tasks"] = rt.scheduler.RunningTaskNames();
    return Dump(j);
}

// Visibility is not asked for here: a hidden element is answered too, with its "shown" and
// "visible" fields telling its condition.
std::string Driver::ElementAnswer(const Args& args) {
    Element* e = host_.scene().Find(args.name);
    if (!e) return Refuse("There is no element named '" + args.name + "'.");
    Json j = Ok();
    j["element"] = ElementJson(*e);
    return Dump(j);
}

std::string Driver::Visible(const Args&) {
    Json panels = Json::array();
    for (Element* e : host_.scene().elements()) {
        if (e->kind() == ElementKind::Panel && e->visible()) panels.push_back(e->name());
    }
    Json j = Ok();
    j["panels"] = panels;
    return Dump(j);
}

std::string Driver::Log(const Args&) {
    Json j = Ok();
    // TakeNew moves the log's read mark, so a line is handed out once and a second 'log' straight
    // after the first has none to give. Lines the log dropped to stay within its memory limit
    // before this call are not in the answer.
    j["lines"] = host_.runtime().log.TakeNew();
    return Dump(j);
}

std::string Driver::Prefs(const Args&) {
    Json prefs = Json::object();
    // The store's keys are unique, so each entry is appended as it is: a lookup per key would
    // make the answer quadratic in the number of keys.
    auto& entries = static_cast<Json::object_t::Container&>(*prefs.get_ptr<Json::object_t*>());
    const auto all = host_.store().All();
    entries.reserve(all.size());
    for (const auto& [key, value] : all) {
        // The type goes beside the value because the JSON value alone would not tell a stored
        // float 1 from a stored int 1. Anything that is neither int nor float is read as text.
        Json v;
        if (auto* i = std::get_if<std::int32_t>(&value))
            v = {{"type", "int"}, {"value", *i}};
        else if (auto* f = std::get_if<float>(&value))
            v = {{"type", "float"}, {"value", Tidy(*f)}};
        else
            v = {{"type", "text"}, {"value", std::get<std::string>(value)}};
        entries.emplace_back(key, std::move(v));
    }
    Json j = Ok();
    j["prefs"] = prefs;
    return Dump(j);
}

std::string Driver::Sounds(const Args&) {
    Json sounds = Json::object();
    for (SoundPlayer* s : host_.scene().sounds()) {
        // This is the player's own volume; the master volume is given separately and is not
        // multiplied in.
        sounds[s->name()] = {{"playing", s->isPlaying()}, {"volume", Tidy(s->volume())}};
    }
    Json j = Ok();
    j["masterVolume"] = Tidy(host_.runtime().audio.masterVolume());
    j["sounds"] = sounds;
    return Dump(j);
}

std::string Driver::DeviceAnswer(const Args&) {
    Json j = Ok();
    // Reading these lists does not empty them, unlike the lines of 'log', so a later answer
    // repeats the earlier entries.
    j["opened"] = host_.device().opened();
    j["copied"] = host_.device().copied();
    j["quit"] = host_.device().quitRequested();
    return Dump(j);
}

std::string Driver::Bridge(const Args&) {
    Json calls = Json::array();
    // Without a recording bridge the answer is still ok, with an empty list of calls.
    if (RecordingAndroidBridge* b = (standIns_ ? standIns_->bridge() : nullptr)) {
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
    return Dump(j);
}

std::string Driver::Ads(const Args&) {
    StandInAdsSdk* ads = standIns_ ? standIns_->ads() : nullptr;
    Json j = Ok();
    j["initialised"] = ads && ads->initialised();
    Json requests = Json::object();
    for (AdKind k : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
        j[AdKindName(k)] = ads ? AdJson(ads->current(k)) : Json(nullptr);
        requests[AdKindName(k)] = ads ? ads->requests(k) : 0;
    }
    j["requests"] = requests;
    return Dump(j);
}

std::string Driver::Ad(const Args& args) {
    StandInAdsSdk* ads = standIns_ ? standIns_->ads() : nullptr;
    if (!ads) return Refuse("No stand-in ad SDK is running.");
    if (!ads->current(args.adKind))
        return Refuse(std::string("The game has not made ") +
                      (args.adKind == AdKind::Interstitial ? "an " : "a ") +
                      AdKindName(args.adKind) + " ad yet.");
    // The event is completed and checked before it is raised, so a message given with an event
    // that takes none is refused without the game hearing anything.
    AdEvent event;
    event.type = args.adEvent;
    if (event.type == AdEventType::FailedToLoad || event.type == AdEventType::FailedToShow)
        event.message = Trim(args.text);
    else if (!Trim(args.text).empty())
        return Refuse("Only 'failed' and 'failedtoshow' take a message.");
    if (event.type == AdEventType::UserEarnedReward) {
        event.rewardType = "Reward";
        event.rewardAmount = 1;
    }
    // The result can be ignored because the current ad of this kind was checked above. Raise
    // queues the event for the next frame, so the frame played right after it is the one in which
    // the game receives it.
    ads->Raise(args.adKind, event);
    FinishFrame();
    return Dump(Ok());
}

std::string Driver::Restart(const Args&) {
    host_.Restart();
    return Dump(Ok());
}

std::string Driver::Screenshot(const Args& args) {
    const std::string& file = args.name;
    fs::path target;
    std::string error;
    // The name is checked before the renderer is asked for, so a bad file name gets its own
    // sentence even where no screenshot could be taken.
    if (!ScreenshotTarget(config_.screenshotDir, file, target, error)) return Refuse(error);
    if (!screenshot)
        return Refuse("No renderer is available in driver mode, so no screenshot can be taken.");
    // Written beside the target and renamed over it: a shot that fails half-way leaves the old
    // file whole.
    const fs::path temp = MakeTempBeside(target);
    if (temp.empty())
        return Refuse("No file for the screenshot could be made in '" +
                      target.parent_path().string() + "'.");
    std::error_code ec;
    // The callback writes to the path it is given and fills `error` when it fails. From here on
    // each failing way out removes the temporary file, so no half-written shot stays in the
    // folder.
    if (!screenshot(temp.string(), error)) {
        fs::remove(temp, ec);
        return Refuse(error);
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        return Refuse("The screenshot could not be put in place as '" + file + "'.");
    }
    Json j = Ok();
    // The path is answered as the folder was configured and the file was named, not with its links
    // resolved.
    j["path"] = (fs::path(config_.screenshotDir) / file).string();
    return Dump(j);
}

std::string Driver::Quit(const Args&) {
    // Only the flag is set here: the command is answered as usual, and RunFrames plays no further
    // frame once it sees the flag.
    finished_ = true;
    return Dump(Ok());
}

}  // namespace vx
