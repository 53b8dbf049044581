// A scene: the element tree of one screen description, its sprites and SoundPlayers, and the
// controllers that live with it. Scenes are loaded from JSON files in assets/scenes/; every name
// in the file is checked on loading, and a broken entry stops the load with one line that names
// the file and the entry (SceneError).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/controller.h"
#include "platform/elements.h"
#include "platform/operations.h"

namespace vx {

class OperationRegistry;
struct Runtime;

class SceneError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What the application knows of a scene: its file and its controllers, in creation order.
struct SceneSetup {
    std::string name;  // "intro", "game"
    int index = 0;
    std::string file;  // path of the JSON description
    struct ControllerEntry {
        std::string className;
        std::function<std::unique_ptr<Controller>()> make;
    };
    std::vector<ControllerEntry> controllers;
    // Class names in the order their Start steps run; classes not named start after, in
    // creation order.
    std::vector<std::string> startOrder;
};

// A Panel whose Buttons are the cells of a square board, in the description's order row by row
// from the top left ("grid": {"size": 3, "line": 3}): the arrow keys move across it, and a run
// of one mark `line` cells long is drawn through.
struct Grid {
    const Panel* host = nullptr;
    int size = 0, line = 0;
    std::vector<Button*> cells;
};

// A part of a TextInput's look drawn by another element: the field picture behind it
// ("backdropOf", drawn with `locked` while the field cannot be edited), or a hint or warning
// outline shown only while the field is empty ("onlyWhileEmpty").
struct FieldPart {
    const TextInput* field = nullptr;
    const Element* part = nullptr;
    bool backdrop = false;
    const Sprite* locked = nullptr;
};

// A side's badge beside its name ("turn": {"mark": 1, "label": "Player1NameTxt"} on the
// badge's Picture): while the badge is at full strength that side is to move, and the window
// draws the badge and the name as the active side's, in the colour of `mark`.
struct TurnPart {
    const Picture* badge = nullptr;
    const Label* label = nullptr;
    int mark = 0;
};

class Scene {
  public:
    Scene(std::string name, int index)
        : name_(std::move(name)), index_(index), serial_(++serials_) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Builds the scene: elements, sprites, sounds, controllers (constructed in order), their
    // bound fields and the Buttons' calls, then every Awake (unless only checking the
    // description). Throws SceneError.
    static std::unique_ptr<Scene> Load(const SceneSetup& setup, Runtime& runtime,
                                       bool awake = true);

    const std::string& name() const { return name_; }
    int index() const { return index_; }
    // Different for every scene built in this process, also when one is built where an old one
    // was freed: caches keyed by scene use it.
    std::uint64_t serial() const { return serial_; }

    Element* Find(const std::string& name) const;
    template <class T>
    T* FindAs(const std::string& name) const {
        Element* e = Find(name);
        return e && e->kind() == KindOf<T>() ? static_cast<T*>(e) : nullptr;
    }
    // Every element in the order of the description (parents before children).
    const std::vector<Element*>& elements() const { return order_; }
    const std::vector<Element*>& roots() const { return roots_; }

    const Sprite* FindSprite(const std::string& name) const;
    const std::vector<const Sprite*>& sprites() const { return spriteOrder_; }
    SoundPlayer* FindSound(const std::string& name) const;
    const std::vector<SoundPlayer*>& sounds() const { return soundOrder_; }
    // The logo animation carried by the element, if it carries one.
    LogoAnimation* AnimationOf(const Element* host) const;
    const std::vector<LogoAnimation*>& animations() const { return animationOrder_; }
    // Whether the element moves with the logo animation of the Panel holding it ("pulse").
    bool Pulses(const Element* e) const { return pulsing_.count(e) != 0; }

    // The grid a Button is a cell of, with its index from 0 (no grid: not a cell).
    struct Cell {
        const Grid* grid = nullptr;
        int index = 0;
    };
    Cell CellOf(const Element* e) const;
    const std::vector<const Grid*>& grids() const { return gridOrder_; }
    // The Panels of screens that never show the ad banner ("bannerFree"): while one is up and
    // no banner is shown, the screen may take the banner's room.
    const std::vector<const Element*>& bannerFree() const { return bannerFree_; }
    // What a decoration waits for to be drawn ("shownWhile"): every Picture listed showing the
    // sprite.
    struct SpriteCondition {
        std::vector<const Picture*> pictures;
        const Sprite* sprite = nullptr;
    };
    // False only for a decoration whose condition does not hold now.
    bool ConditionHolds(const Element* e) const;
    // In the order of the description.
    const std::vector<FieldPart>& fieldParts() const { return fieldParts_; }
    const std::vector<TurnPart>& turnParts() const { return turnParts_; }

    const std::vector<Controller*>& controllers() const { return controllerOrder_; }
    Controller* FindController(const std::string& className) const;

    // One frame of the scene's own steps: Start for controllers that have not started, then
    // every Update in creation order.
    void RunStartAndUpdate();
    bool started() const { return started_; }

  private:
    friend class SceneBuilder;
    std::string name_;
    int index_;
    std::uint64_t serial_;
    static inline std::uint64_t serials_ = 0;
    std::vector<std::unique_ptr<Element>> owned_;
    std::vector<Element*> order_, roots_;
    std::map<std::string, Element*> byName_;
    std::map<std::string, std::unique_ptr<Sprite>> sprites_;
    std::vector<const Sprite*> spriteOrder_;
    std::map<std::string, std::unique_ptr<SoundPlayer>> sounds_;
    std::vector<SoundPlayer*> soundOrder_;
    std::vector<std::unique_ptr<LogoAnimation>> animations_;
    std::vector<LogoAnimation*> animationOrder_;
    std::set<const Element*> pulsing_;
    std::vector<std::unique_ptr<Grid>> grids_;
    std::vector<const Grid*> gridOrder_;
    std::vector<const Element*> bannerFree_;
    std::map<const Element*, SpriteCondition> conditions_;
    std::map<const Element*, Cell> cells_;
    std::vector<FieldPart> fieldParts_;
    std::vector<TurnPart> turnParts_;
    std::vector<std::unique_ptr<Controller>> controllers_;
    std::vector<Controller*> controllerOrder_;
    std::vector<Controller*> startOrder_;
    bool started_ = false;
};

// Fills a controller's fields from its entry of the scene description. A field that the entry
// does not name binds to the element, sprite or SoundPlayer of the same name.
class SceneBinder {
  public:
    void operator()(const char* field, Element*& out);
    void operator()(const char* field, Panel*& out);
    void operator()(const char* field, Label*& out);
    void operator()(const char* field, Picture*& out);
    void operator()(const char* field, Button*& out);
    void operator()(const char* field, TextInput*& out);
    void operator()(const char* field, Slider*& out);
    void operator()(const char* field, const Sprite*& out);
    void operator()(const char* field, SoundPlayer*& out);
    void operator()(const char* field, std::vector<Button*>& out);
    void operator()(const char* field, std::vector<Picture*>& out);
    void operator()(const char* field, std::vector<const Sprite*>& out);
    // A text the description must give ("fields": {"tv_easy": "Easy"}).
    void operator()(const char* field, std::string& out);
    // A starting value the description may give; the field keeps its value otherwise.
    void Optional(const char* field, int& out);
    void Optional(const char* field, bool& out);
    void Optional(const char* field, std::string& out);

    // For the loader.
    struct Impl;
    explicit SceneBinder(Impl& impl) : impl_(impl) {}

  private:
    Impl& impl_;
};

}  // namespace vx
