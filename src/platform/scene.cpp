// Loading a scene description and running a scene's controller steps.
//
// The description is one JSON object:
//   "sprites":     ["button", {"name": "cross", "mark": 1}, ...]  named images
//   "sounds":      [{"name", "clip", "loop", "volume", "playOnAwake"}]
//   "elements":    [{"name", "kind", "parent", "rect": [x, y, w, h], "shown", ...}]
//   "controllers": {"UIManager": {"XSprite": "cross", "StarsScore1": ["StarsScore1_0", ...]}}
// A sprite is a name, or an object with its "name" and what it stands for: "mark" (1 or 2, a
// player's mark on a board) or "frame" ("empty" or "filled", a winner frame's two looks); "theme"
// (the theme a background belongs to) and "themed" ({"dark": "header_dark"}: its look in the
// theme of the background in view).
// Elements are listed parents first; an element's "rect" is relative to its parent's (a card moved
// moves what lies on it), and the loader resolves it to the canvas. Kind-specific keys: Panel
// "sprite", "color", "logo", "grid": {"size", "line"}, "bannerFree"; Label "text", "fontSize",
// "color", "align", "bold", "onlyWhileEmpty", "sizeGroup"; Picture "sprite", "color", "pulse",
// "backdropOf", "lockedSprite", "onlyWhileEmpty", "shownWhile": {"pictures": [names listed
// before], "sprite"}, "turn": {"mark", "label"}; Button "sprite", "color", "enabled", "onClick":
// [{"call": "Class.Op", "arg": ..., "whileShown": element run only while it is visible}]; TextInput
// "text", "hint", "fontSize", "maxLength", "enabled"; Slider "value". Any other key stops the load.
#include "platform/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/operations.h"
#include "platform/runtime.h"

namespace vx {

using nlohmann::json;

namespace {

std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// A whole number written as one (no fraction, no exponent) within [lo, hi]. The check comes
// before any conversion: a number that does not fit must not wrap into one that does.
bool IntegerIn(const json& v, long long lo, long long hi, long long& out) {
    // The unsigned test has to come first: the JSON library also answers true to is_number_integer
    // for unsigned numbers, and reading a very large one as signed would wrap it to a negative
    // value. A value written with a fraction or exponent, such as 3.0 or 1e2, is stored as a float
    // and falls through to the last branch.
    if (v.is_number_unsigned()) {
        const std::uint64_t u = v.get<std::uint64_t>();
        // A negative `hi` is ruled out before the cast, because as an unsigned number it would
        // turn into a huge limit that everything passes. For a colour entry of 300 with the range
        // 0 to 255, 300 > 255 ends the check here.
        if (hi < 0 || u > static_cast<std::uint64_t>(hi)) return false;
        out = static_cast<long long>(u);
    } else if (v.is_number_integer()) {
        const std::int64_t i = v.get<std::int64_t>();
        if (i < lo || i > hi) return false;
        out = i;
    } else {
        return false;
    }
    // The unsigned branch has compared with `hi` only, so the lower bound is settled here. A
    // "mark" of 0 with the range 1 to 2 gets this far and is refused because 0 < 1. `out` has been
    // written by then, so callers may use it only when the result is true.
    return out >= lo;
}

// Reads through a long long and narrows only after IntegerIn has accepted the value, so the cast
// cannot lose anything. 2147483648 is one past the largest 32-bit int and is refused instead of
// becoming negative.
int IntOf(const json& v, const std::string& what, const std::string& where) {
    long long n = 0;
    if (!IntegerIn(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n))
        throw SceneError(where + ": " + what + " must be a whole number that fits an int");
    return static_cast<int>(n);
}

// A number that a float holds: finite and within its range.
float FloatOf(const json& v, const std::string& what, const std::string& where) {
    // The limits are compared as doubles, before the narrowing: converting a double outside a
    // float's range is undefined in C++. 1e39 is a fine double but exceeds the float maximum of
    // about 3.4e38, so it is refused. Digits a float cannot hold are simply rounded.
    const double max = std::numeric_limits<float>::max();
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() > max ||
        v.get<double>() < -max)
        throw SceneError(where + ": " + what + " must be a number a float holds");
    return static_cast<float>(v.get<double>());
}

// Entries are written through pointers in the order r, g, b, a. With three entries the loop ends
// before the fourth pointer, so the alpha keeps the value a default Color has; [255, 0, 0] sets
// only the first three parts.
Color ParseColor(const json& j, const std::string& where) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        throw SceneError(where + ": \"color\" must be [r, g, b] or [r, g, b, a]");
    Color c;
    std::uint8_t* parts[4] = {&c.r, &c.g, &c.b, &c.a};
    for (std::size_t i = 0; i < j.size(); ++i) {
        long long v = 0;
        if (!IntegerIn(j[i], 0, 255, v))
            throw SceneError(where + ": \"color\" entries must be integers 0 to 255");
        *parts[i] = static_cast<std::uint8_t>(v);
    }
    return c;
}

// Reads an optional key. A missing key gives the fallback, while a key that is present with
// another type, null included, is an error. When `obj` is not an object at all, find reports
// nothing and the fallback comes back, which callers with a required key catch by testing for an
// empty result.
template <class T>
T Get(const json& obj, const char* key, T fallback, const std::string& where) {
    // The library converts between number types without complaint, so Get<int> on 2.7 would
    // quietly give 2. The assertion sends numbers to IntegerIn, IntOf or FloatOf at compile time;
    // bool is let through because the library accepts only true or false for it.
    static_assert(!std::is_arithmetic_v<T> || std::is_same_v<T, bool>,
                  "numbers are read with their range checked");
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        throw SceneError(where + ": \"" + key + "\" has the wrong type");
    }
}

// The fallback is returned as it is, without a check, so a caller can pass the object's current
// value to mean "leave it unchanged". Make does so for the font sizes.
float GetFloat(const json& obj, const char* key, float fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    return FloatOf(*it, std::string("\"") + key + "\"", where);
}

}  // namespace

// The loader's state while one description is read.
struct SceneBinder::Impl {
    // Both are references, so the file name and the scene must outlive the binder. MakeControllers
    // builds one Impl per controller on its stack, and it lives just for that controller's Bind
    // and the key check after it.
    const std::string& file;
    Scene& scene;
    std::string controller;
    // Points at the controller's object inside the parsed document, or is null when the
    // description has no entry for the controller. Every reader below has to allow for null.
    const json* fields = nullptr;
    // The fields that Bind has asked for, whether or not the description had them. MakeControllers
    // compares the description's keys with this set afterwards, so a new reader that forgets to
    // insert its field would make a correct file stop with "no field named".
    std::set<std::string> used;

    std::string Where(const char* field) const {
        return file + ": controller " + Quote(controller) + ", field " + Quote(field);
    }
    // The name the description gives for a field, or the field's own name.
    std::string NameFor(const char* field) {
        // Recorded before the lookup, so the field counts as known even when the description
        // leaves it out. With "XSprite": "cross" the result is "cross"; without that entry the
        // result is "XSprite", and the scene must then hold something of that very name.
        used.insert(field);
        if (fields) {
            auto it = fields->find(field);
            if (it != fields->end()) {
                if (!it->is_string()) throw SceneError(Where(field) + ": expected a name");
                return it->get<std::string>();
            }
        }
        return field;
    }
    // Unlike a single name, a list has no default: a field's own name could stand for one element
    // but not for several. An empty list is accepted and gives an empty vector.
    std::vector<std::string> NamesFor(const char* field) {
        used.insert(field);
        const json* list = nullptr;
        if (fields) {
            auto it = fields->find(field);
            if (it != fields->end()) list = &*it;
        }
        if (!list) throw SceneError(Where(field) + ": the list is missing");
        if (!list->is_array()) throw SceneError(Where(field) + ": expected a list of names");
        std::vector<std::string> names;
        for (const json& n : *list) {
            if (!n.is_string()) throw SceneError(Where(field) + ": expected a list of names");
            names.push_back(n.get<std::string>());
        }
        return names;
    }
    template <class T>
    T* Element(const char* field, const std::string& name) {
        // The type needs its namespace here, since inside Impl the plain name Element means this
        // member template. The kind is compared before the static_cast below, which itself checks
        // nothing; asking for a plain Element accepts any kind and skips the comparison.
        vx::Element* e = scene.Find(name);
        if (!e) throw SceneError(Where(field) + ": no element named " + Quote(name));
        if constexpr (!std::is_same_v<T, vx::Element>) {
            if (e->kind() != KindOf<T>())
                throw SceneError(Where(field) + ": " + Quote(name) + " is a " +
                                 KindName(e->kind()) + ", not a " + KindName(KindOf<T>()));
        }
        return static_cast<T*>(e);
    }
    const Sprite* SpriteNamed(const char* field, const std::string& name) {
        const Sprite* s = scene.FindSprite(name);
        if (!s) throw SceneError(Where(field) + ": no sprite named " + Quote(name));
        return s;
    }
};

// Defines one overload for each element type. The type of the controller's pointer field picks the
// overload, and with it the kind the named element must have, so a Button field given the name of
// a Label stops the load instead of holding a wrongly cast pointer.
#define VX_BIND_ELEMENT(T)                                     \
    void SceneBinder::operator()(const char* field, T*& out) { \
        out = impl_.Element<T>(field, impl_.NameFor(field));   \
    }
VX_BIND_ELEMENT(Element)
VX_BIND_ELEMENT(Panel)
VX_BIND_ELEMENT(Label)
VX_BIND_ELEMENT(Picture)
VX_BIND_ELEMENT(Button)
VX_BIND_ELEMENT(TextInput)
VX_BIND_ELEMENT(Slider)
#undef VX_BIND_ELEMENT

void SceneBinder::operator()(const char* field, const Sprite*& out) {
    out = impl_.SpriteNamed(field, impl_.NameFor(field));
}

// The result is stored before it is tested, so `out` is null when the error is thrown. The scene
// keeps ownership of the player, and the field is valid only as long as the scene is.
void SceneBinder::operator()(const char* field, SoundPlayer*& out) {
    std::string name = impl_.NameFor(field);
    out = impl_.scene.FindSound(name);
    if (!out) throw SceneError(impl_.Where(field) + ": no sound named " + Quote(name));
}

// The buttons come out in the order the description lists them, so a controller may rely on
// positions in the vector. The vector is cleared first, so that nothing from before the binding
// stays in front of the listed ones.
void SceneBinder::operator()(const char* field, std::vector<Button*>& out) {
    out.clear();
    for (const std::string& n : impl_.NamesFor(field))
        out.push_back(impl_.Element<Button>(field, n));
}

void SceneBinder::operator()(const char* field, std::vector<Picture*>& out) {
    out.clear();
    for (const std::string& n : impl_.NamesFor(field))
        out.push_back(impl_.Element<Picture>(field, n));
}

void SceneBinder::operator()(const char* field, std::vector<const Sprite*>& out) {
    out.clear();
    for (const std::string& n : impl_.NamesFor(field)) out.push_back(impl_.SpriteNamed(field, n));
}

// The text is taken as written and not looked up as a name. It has no default either: falling back
// to the field's own name, as the element overloads do, would put an identifier where a text
// belongs.
void SceneBinder::operator()(const char* field, std::string& out) {
    impl_.used.insert(field);
    const json* v = nullptr;
    if (impl_.fields) {
        auto it = impl_.fields->find(field);
        if (it != impl_.fields->end()) v = &*it;
    }
    if (!v) throw SceneError(impl_.Where(field) + ": the text is missing");
    if (!v->is_string()) throw SceneError(impl_.Where(field) + ": expected a text");
    out = v->get<std::string>();
}

// A missing field leaves `out` alone, so the controller's own initial value is the default. The
// field is marked as used before the early return, as in the other overloads.
void SceneBinder::Optional(const char* field, int& out) {
    impl_.used.insert(field);
    if (!impl_.fields || !impl_.fields->contains(field)) return;
    // Indexing a const JSON object with a key it lacks is not allowed by the library, which is why
    // the contains test above must come first.
    const json& v = (*impl_.fields)[field];
    // This separates two errors: a text or a list gets "expected an integer", while 2.5 or a
    // number too large is a number and goes on to IntOf, which says that it must be whole and fit
    // an int.
    if (!v.is_number()) throw SceneError(impl_.Where(field) + ": expected an integer");
    out = IntOf(v, "the value", impl_.Where(field));
}

void SceneBinder::Optional(const char* field, bool& out) {
    impl_.used.insert(field);
    if (!impl_.fields || !impl_.fields->contains(field)) return;
    const json& v = (*impl_.fields)[field];
    if (!v.is_boolean()) throw SceneError(impl_.Where(field) + ": expected true or false");
    out = v.get<bool>();
}

void SceneBinder::Optional(const char* field, std::string& out) {
    impl_.used.insert(field);
    if (!impl_.fields || !impl_.fields->contains(field)) return;
    const json& v = (*impl_.fields)[field];
    if (!v.is_string()) throw SceneError(impl_.Where(field) + ": expected a text");
    out = v.get<std::string>();
}

// Builds one scene from its description.
class SceneBuilder {
  public:
    SceneBuilder(const SceneSetup& setup, Runtime& rt, bool awake)
        : setup_(setup), rt_(rt), awake_(awake) {}

    // The order of the steps matters. Elements look up sprites, controllers bind to sprites,
    // sounds and elements, and click calls need the finished controllers. `doc` has to stay alive
    // and unchanged throughout, because the pending lists hold pointers into it. If a step throws,
    // the unique_ptr destroys the half-built scene.
    std::unique_ptr<Scene> Build() {
        json doc = Parse();
        auto scene = std::make_unique<Scene>(setup_.name, setup_.index);
        scene_ = scene.get();
        ReadSprites(doc);
        ReadSounds(doc);
        ReadElements(doc);
        MakeControllers(doc);
        ResolveCalls();
        // Awake runs only after all fields are bound and all click calls resolved, so a controller
        // can use any of its fields there. Without `awake` the scene comes back complete and
        // bound, but with no controller code beyond construction, attaching and Bind having run.
        if (awake_) {
            for (Controller* c : scene_->controllerOrder_) c->Awake();
        }
        return scene;
    }

  private:
    json Parse() {
        // Opening is tested apart from parsing, so that a missing file is reported as unreadable
        // and not as broken JSON at its first byte.
        std::ifstream in(setup_.file);
        if (!in) throw SceneError(setup_.file + ": cannot be read");
        try {
            return json::parse(in);
        } catch (const json::parse_error& e) {
            throw SceneError(setup_.file + ": not valid JSON (byte " + std::to_string(e.byte) +
                             ")");
        } catch (const json::exception&) {
            // A number beyond a double's range (1e400) is refused by the parser, not mistyped.
            throw SceneError(setup_.file + ": not valid JSON (a number beyond any range)");
        }
    }

    std::string At(const std::string& what, const std::string& name) const {
        return setup_.file + ": " + what + " " + Quote(name);
    }

    // The list may be absent, but then any sprite named later stops the load. Each entry is
    // checked and stored in a first pass, and the themed looks are linked in a second one, when
    // every name is known.
    void ReadSprites(const json& doc) {
        if (!doc.contains("sprites")) return;
        if (!doc["sprites"].is_array())
            throw SceneError(setup_.file + ": \"sprites\" must be a list");
        for (const json& s : doc["sprites"]) {
            if (!s.is_string() && !s.is_object())
                throw SceneError(setup_.file + ": \"sprites\" must list names or objects");
            auto sprite = std::make_unique<Sprite>();
            if (s.is_string()) {
                sprite->name = s.get<std::string>();
            } else {
                sprite->name = Get<std::string>(s, "name", "", setup_.file + ": sprite");
                if (sprite->name.empty())
                    throw SceneError(setup_.file + ": a sprite has no \"name\"");
            }
            const std::string& name = sprite->name;
            const std::string where = At("sprite", name);
            if (scene_->sprites_.count(name)) throw SceneError(where + ": duplicate name");
            // The check is a function pointer that may be unset, and then every name passes. It is
            // asked for each listed sprite, even one that no element uses.
            if (SpriteNameCheck known = GetSpriteNameCheck(); known && !known(name))
                throw SceneError(where + ": no drawing of that name");
            if (s.is_object()) {
                OnlyKeys(s, {"name", "mark", "frame", "theme", "themed"}, where);
                if (s.contains("theme")) sprite->theme = Get<std::string>(s, "theme", "", where);
                if (s.contains("themed")) {
                    if (!s["themed"].is_object())
                        throw SceneError(where + ": \"themed\" must map themes to sprite names");
                    // The raw pointer stays good after the sprite is moved into the map below,
                    // since moving a unique_ptr leaves the object itself where it is. The second
                    // pointer refers to the parsed document.
                    pendingThemed_.push_back({sprite.get(), &s["themed"], where});
                }
                if (s.contains("mark")) {
                    long long m = 0;
                    if (!IntegerIn(s["mark"], 1, 2, m))
                        throw SceneError(where + ": \"mark\" must be 1 or 2");
                    sprite->mark = static_cast<int>(m);
                }
                if (s.contains("frame")) {
                    const std::string f = Get<std::string>(s, "frame", "", where);
                    if (f == "empty")
                        sprite->frame = Sprite::Frame::Empty;
                    else if (f == "filled")
                        sprite->frame = Sprite::Frame::Filled;
                    else
                        throw SceneError(where + ": \"frame\" must be empty or filled");
                }
                // A mark of 0 means the sprite stands for no mark, so the two values can be tested
                // together. A sprite that names both keys is refused because it can stand for only
                // one of them.
                if (sprite->mark && sprite->frame != Sprite::Frame::None)
                    throw SceneError(where + ": a mark is not a frame");
            }
            // The raw pointer is taken before the unique_ptr is moved away, since afterwards
            // `sprite` would be null. The vector keeps the order of the description, which the map
            // by name does not promise.
            scene_->spriteOrder_.push_back(sprite.get());
            scene_->sprites_[name] = std::move(sprite);
        }
        // A themed look is another listed sprite, which may come later in the list.
        for (const PendingThemed& t : pendingThemed_)
            for (const auto& [theme, look] : t.looks->items()) {
                if (!look.is_string())
                    throw SceneError(t.where + ": \"themed\" must map themes to sprite names");
                const Sprite* other = scene_->FindSprite(look.get<std::string>());
                if (!other)
                    throw SceneError(t.where + ": its " + Quote(theme) + " look " +
                                     Quote(look.get<std::string>()) + " is no listed sprite");
                // Links to the other sprite by pointer, so no name has to be looked up later. For
                // a sprite with {"dark": "header_dark"} this adds the pair of "dark" and the
                // sprite header_dark, which must itself be in the "sprites" list.
                t.sprite->themed.emplace_back(theme, other);
            }
    }

    void ReadSounds(const json& doc) {
        if (!doc.contains("sounds")) return;
        for (const json& s : doc["sounds"]) {
            std::string name = Get<std::string>(s, "name", "", setup_.file + ": sound");
            std::string where = At("sound", name);
            if (name.empty()) throw SceneError(setup_.file + ": a sound has no \"name\"");
            if (scene_->sounds_.count(name)) throw SceneError(where + ": duplicate name");
            std::string clipName = Get<std::string>(s, "clip", "", where);
            // The clip must be known to the audio system by the time the scene is loaded; a name
            // it does not find stops the load here, not when the sound is first played.
            auto clip = rt_.audio.FindClip(clipName);
            if (!clip) throw SceneError(where + ": no clip named " + Quote(clipName));
            auto player = std::make_unique<SoundPlayer>(rt_.audio, name, clip);
            player->loop = Get<bool>(s, "loop", false, where);
            player->SetVolume(GetFloat(s, "volume", 1.0f, where));
            // Only remembered here. Nothing is heard while loading; RunStartAndUpdate plays these
            // sounds on its first call.
            player->playOnAwake = Get<bool>(s, "playOnAwake", false, where);
            scene_->soundOrder_.push_back(player.get());
            scene_->sounds_[name] = std::move(player);
        }
    }

    // A missing "sprite" and an explicit null both mean no image and give a null pointer. A name
    // that is not listed is an error, so a null result cannot come from a typing mistake.
    const Sprite* SpriteOf(const json& e, const std::string& where) {
        if (!e.contains("sprite") || e["sprite"].is_null()) return nullptr;
        std::string name = Get<std::string>(e, "sprite", "", where);
        const Sprite* s = scene_->FindSprite(name);
        if (!s) throw SceneError(where + ": no sprite named " + Quote(name));
        return s;
    }

    void ReadElements(const json& doc) {
        if (!doc.contains("elements") || !doc["elements"].is_array())
            throw SceneError(setup_.file + ": \"elements\" must be a list");
        for (const json& e : doc["elements"]) {
            std::string name = Get<std::string>(e, "name", "", setup_.file + ": element");
            if (name.empty()) throw SceneError(setup_.file + ": an element has no \"name\"");
            std::string where = At("element", name);
            if (scene_->byName_.count(name)) throw SceneError(where + ": duplicate name");
            std::string kind = Get<std::string>(e, "kind", "", where);
            // Make runs before CheckKeys, because the allowed keys depend on the kind, and an
            // unknown kind should be reported as such. Make handles what belongs to the kind;
            // place, parent, visibility and links to other entries are handled in the rest of this
            // loop.
            std::unique_ptr<Element> el = Make(kind, name, e, where);
            CheckKeys(*el, e, where);
            double rect[4] = {0, 0, 0, 0};
            if (e.contains("rect")) {
                const json& r = e["rect"];
                if (!r.is_array() || r.size() != 4 || !r[0].is_number() || !r[1].is_number() ||
                    !r[2].is_number() || !r[3].is_number())
                    throw SceneError(where + ": \"rect\" must be [x, y, w, h]");
                // The first loop is there for its range check; its values are rounded to float, so
                // the second loop replaces them with the full doubles. The sum with the parent's
                // place further down depends on that precision.
                for (int i = 0; i < 4; ++i) rect[i] = FloatOf(r[i], "\"rect\" entries", where);
                for (int i = 0; i < 4; ++i) rect[i] = r[i].get<double>();
            }
            el->SetActive(Get<bool>(e, "shown", true, where));
            std::string parent = Get<std::string>(e, "parent", "", where);
            Origin origin;
            // An element enters byName_ only at the end of its own turn, so this lookup finds
            // earlier entries alone. An element therefore cannot be its own parent, and no ring of
            // parents can arise.
            if (!parent.empty()) {
                Element* p = scene_->Find(parent);
                if (!p)
                    throw SceneError(where + ": parent " + Quote(parent) +
                                     " is not listed before it");
                el->AttachTo(p);
                // The parent's entry exists, because every element that finished its turn has
                // stored one. It is already a place on the canvas, so one addition is enough at
                // any depth: a child at 8 in a card at 40, itself inside a panel at 100, gets 100
                // + 40 + 8 = 148.
                origin = origins_[p];
            } else {
                scene_->roots_.push_back(el.get());
            }
            // The parent's place is added in double precision, so that a place written as
            // 648.4 relative to 40 lands where 688.4 written on the canvas would.
            origin.x += rect[0];
            origin.y += rect[1];
            // Each entry fits a float by itself, but the sum may not: 3e38 inside a parent at 3e38
            // gives 6e38, above the limit of about 3.4e38. It is tested before the casts below.
            // Width and height are not added to anything, so their earlier check is enough.
            const double most = std::numeric_limits<float>::max();
            if (std::abs(origin.x) > most || std::abs(origin.y) > most)
                throw SceneError(where +
                                 ": \"rect\" lies beyond what a float holds once its "
                                 "parents' places are added");
            el->rect = {static_cast<float>(origin.x), static_cast<float>(origin.y),
                        static_cast<float>(rect[2]), static_cast<float>(rect[3])};
            // Children add to this unrounded place and not to `rect`, so rounding errors do not
            // pile up from level to level.
            origins_[el.get()] = origin;
            // The logo must be read before "pulse": InsideLogo begins with the element itself, and
            // a logo Panel that pulses as a whole is recognised only once its animation is in
            // animationOrder_.
            if (Get<bool>(e, "logo", false, where)) {
                auto anim = std::make_unique<LogoAnimation>();
                if (el->kind() != ElementKind::Panel)
                    throw SceneError(where + ": only a Panel carries a logo");
                anim->host = static_cast<Panel*>(el.get());
                scene_->animationOrder_.push_back(anim.get());
                scene_->animations_.push_back(std::move(anim));
            }
            if (Get<bool>(e, "pulse", false, where)) {
                if (!InsideLogo(el.get()))
                    throw SceneError(where + ": only what a logo Panel holds carries its pulse");
                scene_->pulsing_.insert(el.get());
            }
            if (Get<bool>(e, "bannerFree", false, where)) scene_->bannerFree_.push_back(el.get());
            // Resolved at once and not queued, so the Pictures it names must come earlier in the
            // list. "backdropOf", "onlyWhileEmpty" and "turn" are queued instead and may name
            // elements further down.
            if (e.contains("shownWhile")) ReadShownWhile(el.get(), e["shownWhile"], where);
            // The cast to Panel rests on CheckKeys, which has already refused "grid" on any other
            // kind. Allowing the key for another kind there would make this cast wrong.
            if (e.contains("grid")) ReadGrid(static_cast<Panel*>(el.get()), e["grid"], where);
            // The first letter tells the two keys apart, 'b' standing for "backdropOf". A Picture
            // may carry both and then gives two pending parts, one for each role.
            for (const char* key : {"backdropOf", "onlyWhileEmpty"}) {
                if (e.contains(key))
                    pendingParts_.push_back(
                        {el.get(), Get<std::string>(e, key, "", where), key[0] == 'b', &e, where});
            }
            if (e.contains("turn")) pendingTurns_.push_back({el.get(), &e["turn"], where});
            // Only ResolveFieldParts reads "lockedSprite", and only for a backdrop. Without this
            // test the key would pass CheckKeys on a Picture and then have no effect.
            if (e.contains("lockedSprite") && !e.contains("backdropOf"))
                throw SceneError(where + ": \"lockedSprite\" belongs to a field's \"backdropOf\"");
            scene_->order_.push_back(el.get());
            scene_->byName_[name] = el.get();
            // Make has refused "onClick" on anything but a Button, which makes the cast valid. The
            // calls themselves wait for ResolveCalls, since their controllers do not exist yet.
            if (e.contains("onClick"))
                pendingCalls_.push_back({static_cast<Button*>(el.get()), &e, where});
            // The move comes last, because `el` is null afterwards and the steps above still take
            // pointers from it.
            scene_->owned_.push_back(std::move(el));
        }
        // These run after the loop, when every element is known by name and every child hangs on
        // its parent. A grid could not count its Buttons earlier, as they are listed after their
        // Panel.
        ResolveGrids();
        ResolveFieldParts();
        ResolveTurns();
    }

    // A badge names its side's Label, which may be listed after it.
    void ResolveTurns() {
        for (const PendingTurn& t : pendingTurns_) {
            const json& turn = *t.entry;
            if (!turn.is_object() || !turn.contains("mark") || !turn.contains("label"))
                throw SceneError(t.where + ": \"turn\" must be {\"mark\", \"label\"}");
            OnlyKeys(turn, {"mark", "label"}, t.where + ", turn");
            long long mark = 0;
            if (!IntegerIn(turn["mark"], 1, 2, mark))
                throw SceneError(t.where + ": a turn's \"mark\" must be 1 or 2");
            const std::string name = Get<std::string>(turn, "label", "", t.where);
            const Element* label = scene_->Find(name);
            if (!label || label->kind() != ElementKind::Label)
                throw SceneError(t.where + ": a turn's \"label\" names no Label " + Quote(name));
            // The badge can be cast to Picture because CheckKeys allows "turn" on that kind alone;
            // the label's kind was compared just above.
            scene_->turnParts_.push_back({static_cast<const Picture*>(t.badge),
                                          static_cast<const Label*>(label),
                                          static_cast<int>(mark)});
        }
    }

    // Every key an element of this kind may carry; any other one is a mistake in the file.
    static void CheckKeys(const Element& el, const json& e, const std::string& where) {
        static const std::set<std::string> common = {"name", "kind", "parent", "rect", "shown"};
        std::set<std::string> own;
        // This table must be kept in step with the keys that Make and ReadElements read: a key
        // read there but absent here makes every file that uses it stop. Several casts elsewhere
        // also rely on it, namely those for "grid" and "turn".
        switch (el.kind()) {
            case ElementKind::Panel:
                own = {"sprite", "color", "logo", "grid", "pulse", "bannerFree"};
                break;
            case ElementKind::Label:
                own = {"text", "fontSize", "color", "align", "bold", "onlyWhileEmpty", "sizeGroup"};
                break;
            case ElementKind::Picture:
                own = {"sprite",       "color",          "pulse",      "backdropOf",
                       "lockedSprite", "onlyWhileEmpty", "shownWhile", "turn"};
                break;
            case ElementKind::Button:
                own = {"sprite", "color", "enabled", "onClick"};
                break;
            case ElementKind::TextInput:
                own = {"text", "hint", "fontSize", "maxLength", "enabled"};
                break;
            case ElementKind::Slider:
                own = {"value"};
                break;
        }
        for (const auto& [key, _] : e.items()) {
            if (!common.count(key) && !own.count(key))
                throw SceneError(where + ": a " + KindName(el.kind()) + " has no key " +
                                 Quote(key));
        }
    }

    // Refuses unknown keys in the small nested objects, as CheckKeys does for elements, so a
    // misspelt optional key is reported and not ignored. The comparison is between a std::string
    // and a C string and so goes by the text, not the address.
    static void OnlyKeys(const json& obj, std::initializer_list<const char*> keys,
                         const std::string& where) {
        for (const auto& item : obj.items()) {
            const std::string& key = item.key();
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; }))
                throw SceneError(where + ": no key " + Quote(key));
        }
    }

    // Walks from the element itself up through its parents, so the logo Panel counts as inside its
    // own logo. ReadElements must have attached the element to its parent before asking.
    bool InsideLogo(const Element* e) const {
        for (; e; e = e->parent())
            if (scene_->AnimationOf(e)) return true;
        return false;
    }

    // A decoration drawn only while every Picture named carries one sprite (a side's three
    // stars all won: the match is won).
    void ReadShownWhile(const Element* el, const json& c, const std::string& where) {
        const std::string what =
            where + ": \"shownWhile\" must be {\"pictures\": [names], \"sprite\": name}";
        // An empty list is refused as well: with no Picture to disagree, ConditionHolds would be
        // true at any time and the condition would mean nothing.
        if (!c.is_object() || !c.contains("pictures") || !c["pictures"].is_array() ||
            c["pictures"].empty())
            throw SceneError(what);
        OnlyKeys(c, {"pictures", "sprite"}, where + ", shownWhile");
        Scene::SpriteCondition cond;
        for (const json& n : c["pictures"]) {
            if (!n.is_string()) throw SceneError(what);
            const Picture* p = scene_->FindAs<Picture>(n.get<std::string>());
            if (!p)
                throw SceneError(where + ": \"shownWhile\" names no Picture listed before it: " +
                                 Quote(n.get<std::string>()));
            cond.pictures.push_back(p);
        }
        cond.sprite = SpriteOf(c, where);
        // SpriteOf gives null for a missing or null "sprite". That must not get into the
        // condition, since a null would equal the sprite of a Picture that shows nothing.
        if (!cond.sprite) throw SceneError(what);
        scene_->conditions_[el] = std::move(cond);
    }

    void ReadGrid(Panel* host, const json& g, const std::string& where) {
        if (!g.is_object()) throw SceneError(where + ": \"grid\" must be {\"size\", \"line\"}");
        OnlyKeys(g, {"size", "line"}, where + ", grid");
        long long size = 0, line = 0;
        // A board beyond this many cells a side is no board anyone plays.
        if (!g.contains("size") || !IntegerIn(g["size"], 1, 16, size))
            throw SceneError(where + ": a grid's \"size\" must be a whole number from 1 to 16");
        // The upper limit is the size read just before, so the two keys must be checked in this
        // order. With a size of 3, a line of 3 is accepted and a line of 4 is not.
        if (!g.contains("line") || !IntegerIn(g["line"], 1, size, line))
            throw SceneError(where +
                             ": a grid's \"line\" must be a whole number from 1 to its size");
        auto grid = std::make_unique<Grid>();
        grid->host = host;
        grid->size = static_cast<int>(size);
        grid->line = static_cast<int>(line);
        scene_->gridOrder_.push_back(grid.get());
        scene_->grids_.push_back(std::move(grid));
        // Runs parallel to scene_->grids_, with one text added for each grid, so that ResolveGrids
        // can name the right element in its error by the same index.
        gridWhere_.push_back(where);
    }

    // A grid's cells are the Buttons it holds, as many as it has cells; what else it holds
    // only lies on it.
    void ResolveGrids() {
        // Only the Panel's direct children are looked at, so a Button inside a nested Panel does
        // not count as a cell. Labels or Pictures among the children are passed over.
        for (std::size_t g = 0; g < scene_->grids_.size(); ++g) {
            Grid& grid = *scene_->grids_[g];
            for (Element* c : grid.host->children()) {
                if (c->kind() == ElementKind::Button) grid.cells.push_back(static_cast<Button*>(c));
            }
            // A size of 3 wants 3 * 3 = 9 Buttons. The limit of 16 in ReadGrid keeps the product
            // at 256 or less, so it cannot overflow.
            const std::size_t want = static_cast<std::size_t>(grid.size * grid.size);
            if (grid.cells.size() != want)
                throw SceneError(gridWhere_[g] + ": a grid of " + std::to_string(grid.size) +
                                 " x " + std::to_string(grid.size) + " holds " +
                                 std::to_string(want) + " Buttons, not " +
                                 std::to_string(grid.cells.size()));
            // The index counts from 0 in the order of the Panel's children: in a grid of 3 the
            // fifth Button gets index 4. CellOf reads this map, so reordering the Buttons in the
            // description renumbers the cells.
            for (std::size_t i = 0; i < grid.cells.size(); ++i)
                scene_->cells_[grid.cells[i]] = Scene::Cell{&grid, static_cast<int>(i)};
        }
    }

    // Field parts name their TextInput, which may be listed after them.
    void ResolveFieldParts() {
        for (const PendingPart& p : pendingParts_) {
            const char* key = p.backdrop ? "backdropOf" : "onlyWhileEmpty";
            Element* field = scene_->Find(p.field);
            if (!field)
                throw SceneError(p.where + ": \"" + key + "\" names no element " + Quote(p.field));
            if (field->kind() != ElementKind::TextInput)
                throw SceneError(p.where + ": \"" + key + "\" names " + Quote(p.field) + ", a " +
                                 KindName(field->kind()) + ", not a TextInput");
            FieldPart part{static_cast<const TextInput*>(field), p.part, p.backdrop, nullptr};
            // The locked look goes to the backdrop part only. For a Picture with both keys, the
            // part made for "onlyWhileEmpty" keeps a null `locked` although its entry contains
            // "lockedSprite".
            if (p.backdrop && p.entry->contains("lockedSprite")) {
                const std::string name = Get<std::string>(*p.entry, "lockedSprite", "", p.where);
                part.locked = scene_->FindSprite(name);
                if (!part.locked) throw SceneError(p.where + ": no sprite named " + Quote(name));
            }
            scene_->fieldParts_.push_back(part);
        }
    }

    std::unique_ptr<Element> Make(const std::string& kind, const std::string& name, const json& e,
                                  const std::string& where) {
        // Tested before the kinds, so the message names the rule about Buttons; left to CheckKeys,
        // it would just say that the kind has no such key.
        if (e.contains("onClick") && kind != "Button")
            throw SceneError(where + ": only a Button has \"onClick\"");
        if (kind == "Panel") {
            auto p = std::make_unique<Panel>(name);
            p->image.sprite = SpriteOf(e, where);
            if (e.contains("color")) p->image.color = ParseColor(e["color"], where);
            // A Panel without a sprite draws its colour as a plain fill; without either it is
            // only a holder and draws nothing.
            else if (!p->image.sprite)
                p->image.color.a = 0;
            return p;
        }
        if (kind == "Label") {
            auto l = std::make_unique<Label>(name);
            l->SetText(Get<std::string>(e, "text", "", where));
            // The label's own size is passed as the fallback, so the default is kept in the Label
            // type and not repeated here.
            l->fontSize = GetFloat(e, "fontSize", l->fontSize, where);
            if (e.contains("color")) l->color = ParseColor(e["color"], where);
            std::string align = Get<std::string>(e, "align", "center", where);
            if (align == "left")
                l->align = TextAlign::Left;
            else if (align == "right")
                l->align = TextAlign::Right;
            else if (align == "center")
                l->align = TextAlign::Center;
            else
                throw SceneError(where + ": \"align\" must be left, center or right");
            l->bold = Get<bool>(e, "bold", false, where);
            if (e.contains("sizeGroup")) {
                const std::string group = Get<std::string>(e, "sizeGroup", "", where);
                if (group.empty()) throw SceneError(where + ": \"sizeGroup\" must name a group");
                // All Labels of one group share a single vector. Looking up a new name creates an
                // empty pointer, which is filled on first use; each later Label adds itself to the
                // same vector, so the earlier ones see it too. Three Labels with the same
                // "sizeGroup" end up sharing one list of three.
                auto& members = sizeGroups_[group];
                if (!members) members = std::make_shared<std::vector<const Label*>>();
                members->push_back(l.get());
                l->sizeGroup = members;
            }
            return l;
        }
        if (kind == "Picture") {
            auto p = std::make_unique<Picture>(name);
            p->SetSprite(SpriteOf(e, where));
            if (e.contains("color")) p->SetColor(ParseColor(e["color"], where));
            return p;
        }
        if (kind == "Button") {
            auto b = std::make_unique<Button>(name);
            b->SetSprite(SpriteOf(e, where));
            if (e.contains("color")) b->SetColor(ParseColor(e["color"], where));
            b->SetInteractable(Get<bool>(e, "enabled", true, where));
            return b;
        }
        if (kind == "TextInput") {
            auto t = std::make_unique<TextInput>(name);
            t->SetText(Get<std::string>(e, "text", "", where));
            t->hint = Get<std::string>(e, "hint", "", where);
            t->fontSize = GetFloat(e, "fontSize", t->fontSize, where);
            if (e.contains("maxLength")) {
                long long n = 0;
                // Without the key the input keeps its type's own limit. A negative number is
                // refused here, before the cast to the unsigned size_t could turn -1 into an
                // enormous length.
                if (!IntegerIn(e["maxLength"], 0, std::numeric_limits<int>::max(), n))
                    throw SceneError(where +
                                     ": \"maxLength\" must be a whole number of "
                                     "characters, 0 or more");
                t->maxLength = static_cast<std::size_t>(n);
            }
            t->SetInteractable(Get<bool>(e, "enabled", true, where));
            return t;
        }
        if (kind == "Slider") {
            auto s = std::make_unique<Slider>(name);
            s->SetValue(GetFloat(e, "value", 0.0f, where));
            return s;
        }
        throw SceneError(where + ": unknown kind " + Quote(kind));
    }

    void MakeControllers(const json& doc) {
        // A named object, not a temporary, because `entries` below is a reference and has to stay
        // valid to the end of the method. With no "controllers" key, each controller simply binds
        // by its default names.
        const json empty = json::object();
        const json& entries = doc.contains("controllers") ? doc["controllers"] : empty;
        if (!entries.is_object())
            throw SceneError(setup_.file + ": \"controllers\" must be an object");
        std::set<std::string> known;
        // The scene setup decides which controllers exist; the description only configures them.
        // An entry for a class outside the setup is an error, while a class without an entry is
        // not.
        for (const auto& entry : setup_.controllers) known.insert(entry.className);
        for (const auto& [cls, _] : entries.items()) {
            if (!known.count(cls))
                throw SceneError(At("controller", cls) + ": this scene has no such controller");
        }
        // All controllers are created, attached and listed before the first one is bound in the
        // next loop, so the set is complete during every Bind, whatever the order.
        for (const auto& entry : setup_.controllers) {
            std::unique_ptr<Controller> c = entry.make();
            c->AttachToScene(scene_);
            scene_->controllerOrder_.push_back(c.get());
            scene_->controllers_.push_back(std::move(c));
        }
        for (Controller* c : scene_->controllerOrder_) {
            SceneBinder::Impl impl{setup_.file, *scene_, c->className(), nullptr, {}};
            auto it = entries.find(c->className());
            if (it != entries.end()) {
                if (!it->is_object())
                    throw SceneError(At("controller", c->className()) + ": must be an object");
                impl.fields = &*it;
            }
            SceneBinder binder(impl);
            c->Bind(binder);
            // This can be judged only after Bind, when `used` is complete. A misspelt key for an
            // optional field would otherwise leave the default in force unnoticed; here it stops
            // the load.
            if (impl.fields) {
                for (const auto& [field, _] : impl.fields->items()) {
                    if (!impl.used.count(field))
                        throw SceneError(At("controller", c->className()) + ": no field named " +
                                         Quote(field));
                }
            }
        }
        // The named classes start first, in the order given, and names this scene does not have
        // are skipped. The loop below adds the others in creation order: for controllers A, B, C
        // and a start order of just C, the result is C, A, B.
        for (const std::string& cls : setup_.startOrder) {
            Controller* c = scene_->FindController(cls);
            if (c) scene_->startOrder_.push_back(c);
        }
        for (Controller* c : scene_->controllerOrder_) {
            if (std::find(scene_->startOrder_.begin(), scene_->startOrder_.end(), c) ==
                scene_->startOrder_.end())
                scene_->startOrder_.push_back(c);
        }
    }

    void ResolveCalls() {
        for (const Pending& p : pendingCalls_) {
            const json& list = (*p.entry)["onClick"];
            if (!list.is_array()) throw SceneError(p.where + ": \"onClick\" must be a list");
            for (std::size_t i = 0; i < list.size(); ++i) {
                const json& call = list[i];
                // Calls are numbered from 1 in messages, so the first entry of the list reads as
                // "onClick 1".
                std::string where = p.where + ", onClick " + std::to_string(i + 1);
                std::string name = Get<std::string>(call, "call", "", where);
                // With no registry in the runtime every operation counts as unknown, so a
                // description with click calls cannot be loaded then.
                const Operation* op = rt_.operations ? rt_.operations->Find(name) : nullptr;
                if (!op) throw SceneError(where + ": unknown operation " + Quote(name));
                // The part before the first dot names the controller class: "UIManager.Show" gives
                // "UIManager". Without a dot, find returns npos and substr keeps the whole name,
                // which is then looked up as the class.
                std::string cls = name.substr(0, name.find('.'));
                Controller* target = scene_->FindController(cls);
                if (!target)
                    throw SceneError(where + ": no controller " + Quote(cls) + " in this scene");
                BoundCall bound{target, op, {}, nullptr};
                bound.arg.type = op->argType;
                for (auto it = call.begin(); call.is_object() && it != call.end(); ++it) {
                    if (it.key() != "call" && it.key() != "arg" && it.key() != "whileShown")
                        throw SceneError(where + ": unknown key " + Quote(it.key()));
                }
                if (call.contains("whileShown")) {
                    const json& w = call["whileShown"];
                    if (!w.is_string())
                        throw SceneError(where + ": \"whileShown\" must be an element's name");
                    // Any kind of element will do, listed before or after the Button, since all
                    // elements exist by now. If the key is absent the pointer stays null, which
                    // stands for no condition.
                    bound.whileShown = scene_->Find(w.get<std::string>());
                    if (!bound.whileShown)
                        throw SceneError(where + ": no element named " +
                                         Quote(w.get<std::string>()));
                }
                // The operation's declared type decides whether "arg" must be there: one that
                // takes nothing refuses it, any other demands it. A call with a surplus or missing
                // argument is thus caught at load and not at the first click.
                const bool hasArg = call.contains("arg");
                std::string want = ArgTypeName(op->argType);
                if (op->argType == CallArg::Type::None) {
                    if (hasArg) throw SceneError(where + ": " + name + " takes no argument");
                } else if (!hasArg) {
                    throw SceneError(where + ": " + name + " needs a " + want + " argument");
                } else {
                    const json& a = call["arg"];
                    auto wrong = [&]() {
                        return SceneError(where + ": " + name + " takes a " + want + " argument");
                    };
                    switch (op->argType) {
                        case CallArg::Type::Bool:
                            if (!a.is_boolean()) throw wrong();
                            bound.arg.b = a.get<bool>();
                            break;
                        case CallArg::Type::Int:
                            // Lets any number through to IntOf, which refuses 1.5 or a number too
                            // large with a more exact message than a wrong type would give.
                            if (!a.is_number()) throw wrong();
                            bound.arg.i = IntOf(a, name + "'s argument", where);
                            break;
                        case CallArg::Type::Text:
                            if (!a.is_string()) throw wrong();
                            bound.arg.text = a.get<std::string>();
                            break;
                        case CallArg::Type::Element: {
                            if (!a.is_string()) throw wrong();
                            Element* e = scene_->Find(a.get<std::string>());
                            if (!e)
                                throw SceneError(where + ": no element named " +
                                                 Quote(a.get<std::string>()));
                            // An operation may accept any element or just one kind. The kind has
                            // to be settled here, because the bound argument carries only a plain
                            // Element pointer.
                            if (!op->anyElement && e->kind() != op->elementKind)
                                throw SceneError(where + ": " + name + " takes a " +
                                                 KindName(op->elementKind));
                            bound.arg.element = e;
                            break;
                        }
                        case CallArg::Type::None:
                            break;
                    }
                }
                // Calls are appended in the order of the description, so the Button's list mirrors
                // the file. A call is added only after all of its checks have passed.
                p.button->onClick.push_back(bound);
            }
        }
    }

    // Work put off until other entries exist. `entry` points into the document that Build holds
    // and is good only during Build; `button` points to an element the scene owns.
    struct Pending {
        Button* button;
        const json* entry;
        std::string where;
    };
    struct PendingPart {
        Element* part;
        std::string field;
        bool backdrop;
        const json* entry;
        std::string where;
    };
    std::vector<PendingPart> pendingParts_;
    // Needed only while Labels are being made, to find a group by its name. The shared pointers in
    // the Labels keep the lists alive after the builder is gone.
    std::map<std::string, std::shared_ptr<std::vector<const Label*>>> sizeGroups_;
    struct PendingThemed {
        Sprite* sprite;
        const json* looks;
        std::string where;
    };
    std::vector<PendingThemed> pendingThemed_;
    struct PendingTurn {
        Element* badge;
        const json* entry;
        std::string where;
    };
    std::vector<PendingTurn> pendingTurns_;
    // Where each element's rect starts on the canvas, before it is rounded to a float.
    struct Origin {
        double x = 0, y = 0;
    };
    // Filled for every element at the end of its placement, and read when a later element names it
    // as parent.
    std::map<const Element*, Origin> origins_;
    std::vector<std::string> gridWhere_;
    // Kept as references, so the setup and the runtime must outlive the builder. Load meets this
    // by using the builder as a temporary within one statement.
    const SceneSetup& setup_;
    Runtime& rt_;
    bool awake_;
    // Borrowed from the unique_ptr in Build and set before any Read step runs, as they all write
    // through it.
    Scene* scene_ = nullptr;
    std::vector<Pending> pendingCalls_;
};

// The builder and its pending lists vanish when this statement ends. The caller owns the returned
// scene; on any mistake in the description a SceneError leaves here and there is no scene to clean
// up.
std::unique_ptr<Scene> Scene::Load(const SceneSetup& setup, Runtime& runtime, bool awake) {
    return SceneBuilder(setup, runtime, awake).Build();
}

Scene::~Scene() {
    // Controllers first, newest first: their tasks and delayed calls go with them, and they may
    // still look at elements while they are destroyed.
    while (!controllers_.empty()) controllers_.pop_back();
}

Element* Scene::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const Sprite* Scene::FindSprite(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

SoundPlayer* Scene::FindSound(const std::string& name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : it->second.get();
}

// Compares the exact host and does not look at its parents; InsideLogo does the climbing. Null
// means that the element carries no logo of its own.
LogoAnimation* Scene::AnimationOf(const Element* host) const {
    for (LogoAnimation* a : animationOrder_) {
        if (a->host == host) return a;
    }
    return nullptr;
}

// An element without a condition counts as fulfilled, so callers can ask about any element.
// Sprites are compared by address, which works because a name occurs once per scene and all users
// share that one object. With three Pictures, one that shows another sprite is enough for false.
bool Scene::ConditionHolds(const Element* e) const {
    auto it = conditions_.find(e);
    if (it == conditions_.end()) return true;
    for (const Picture* p : it->second.pictures)
        if (p->sprite() != it->second.sprite) return false;
    return true;
}

// An element that is not a grid cell gets a default Cell, so the lookup itself does not fail on
// ordinary elements.
Scene::Cell Scene::CellOf(const Element* e) const {
    auto it = cells_.find(e);
    return it == cells_.end() ? Cell{} : it->second;
}

Controller* Scene::FindController(const std::string& className) const {
    for (Controller* c : controllerOrder_) {
        if (className == c->className()) return c;
    }
    return nullptr;
}

void Scene::RunStartAndUpdate() {
    // The first call does three things in order: it plays the sounds marked for it, runs each
    // Start, and then falls through to the first Update. Every Start has thus finished before any
    // controller is updated. The flag is set first, so a nested call would not start everything
    // again.
    if (!started_) {
        started_ = true;
        for (SoundPlayer* s : soundOrder_) {
            if (s->playOnAwake) s->Play();
        }
        for (Controller* c : startOrder_) c->Start();
    }
    // Updates follow the order of creation, not startOrder_; the special order applies to Start
    // alone.
    for (Controller* c : controllerOrder_) c->Update();
}

}  // namespace vx
