// The base of every controller: a single object that lives as long as its scene, with steps at
// creation (Awake), before the first frame (Start) and every frame (Update), FrameTasks hosted on
// it and delayed calls of its own operations by name.
#pragma once

#include <string>
#include <vector>

#include "platform/elements.h"
#include "platform/frame_loop.h"

namespace vx {

class SceneBinder;
class Scene;
class SoundPlayer;
struct LogoAnimation;

// Receives a controller's state fields for the driver's `state` answer.
class StateWriter {
  public:
    virtual ~StateWriter() = default;
    virtual void Field(const char* name, int value) = 0;
    virtual void Field(const char* name, bool value) = 0;
    virtual void Field(const char* name, float value) = 0;
    virtual void Field(const char* name, const std::string& value) = 0;
    virtual void Field(const char* name, const std::vector<int>& value) = 0;
    virtual void Field(const char* name, const Sprite* value) = 0;
    virtual void Field(const char* name, const std::vector<const Sprite*>& value) = 0;
    void Field(const char* name, const char* value) { Field(name, std::string(value)); }
};

class Controller {
  public:
    Controller() = default;
    virtual ~Controller();
    Controller(const Controller&) = delete;
    Controller& operator=(const Controller&) = delete;

    virtual const char* className() const = 0;
    // Fills the element fields from the scene description.
    virtual void Bind(SceneBinder&) {}
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void WriteState(StateWriter&) const {}

    // Runs the task's first step now and the rest on later frames; it dies with this controller.
    // The handle stops it or tells whether it has ended; it may be dropped.
    TaskHandle StartCoroutine(FrameTask task);
    void StopAllCoroutines();
    // Calls this controller's operation `method` (registered as "Class.method") after `delay`
    // seconds of game time. An unknown name is a programming error and throws.
    void Invoke(const std::string& method, float delay);

    Scene* scene() const { return scene_; }
    void AttachToScene(Scene* scene) { scene_ = scene; }

  private:
    Scene* scene_ = nullptr;
};

// Sets `instance` to `self` if it is empty, and clears it on destruction if it still points
// there, so a reloaded scene hands the place to its new controllers.
// Used as a base beside Controller: `class UIManager : public Controller, public
// SingleInstance<UIManager>`, whose constructor calls TakeInstance(this).
template <class T>
class SingleInstance {
  public:
    static inline T* instance = nullptr;

  protected:
    // Takes the place if it is empty; `always` takes it even when it is held.
    void TakeInstance(T* self, bool always = false) {
        if (always || !instance) {
            instance = self;
            self_ = self;
        }
    }
    ~SingleInstance() {
        if (self_ && instance == self_) instance = nullptr;
    }

  private:
    T* self_ = nullptr;
};

}  // namespace vx
