// The one registry of operations that Buttons and delayed calls reach by name
// ("UIManager.ShowMenuPanel"). Each entry knows the type of its single optional argument, so a
// scene description with a wrong argument is rejected when it loads, not when a Button is pressed.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>

#include "platform/elements.h"

namespace vx {

class Controller;

struct Operation {
    std::string name;  // "Class.Method"
    CallArg::Type argType = CallArg::Type::None;
    // For element arguments: the kind the element must have (Panel for a Panel*, ...).
    bool anyElement = true;
    ElementKind elementKind = ElementKind::Panel;
    std::function<void(Controller&, const CallArg&)> invoke;
};

const char* ArgTypeName(CallArg::Type type);

template <class E>
constexpr ElementKind KindOf() {
    if constexpr (std::is_same_v<E, Panel>)
        return ElementKind::Panel;
    else if constexpr (std::is_same_v<E, Label>)
        return ElementKind::Label;
    else if constexpr (std::is_same_v<E, Picture>)
        return ElementKind::Picture;
    else if constexpr (std::is_same_v<E, Button>)
        return ElementKind::Button;
    else if constexpr (std::is_same_v<E, TextInput>)
        return ElementKind::TextInput;
    else
        return ElementKind::Slider;
}

class OperationRegistry {
  public:
    // Registers C::method under "C::kClassName.name". C must derive from Controller.
    template <class C>
    void Add(const std::string& name, void (C::*fn)()) {
        Put<C>(name, CallArg::Type::None,
               [fn](Controller& c, const CallArg&) { (Cast<C>(c).*fn)(); });
    }
    template <class C>
    void Add(const std::string& name, void (C::*fn)(bool)) {
        Put<C>(name, CallArg::Type::Bool,
               [fn](Controller& c, const CallArg& a) { (Cast<C>(c).*fn)(a.b); });
    }
    template <class C>
    void Add(const std::string& name, void (C::*fn)(int)) {
        Put<C>(name, CallArg::Type::Int,
               [fn](Controller& c, const CallArg& a) { (Cast<C>(c).*fn)(a.i); });
    }
    template <class C>
    void Add(const std::string& name, void (C::*fn)(const std::string&)) {
        Put<C>(name, CallArg::Type::Text,
               [fn](Controller& c, const CallArg& a) { (Cast<C>(c).*fn)(a.text); });
    }
    template <class C, class E>
    requires std::is_base_of_v<Element, E>
    void Add(const std::string& name, void (C::*fn)(E*)) {
        Operation& op = Put<C>(name, CallArg::Type::Element, [fn](Controller& c, const CallArg& a) {
            (Cast<C>(c).*fn)(static_cast<E*>(a.element));
        });
        if constexpr (!std::is_same_v<E, Element>) {
            op.anyElement = false;
            op.elementKind = KindOf<E>();
        }
    }

    const Operation* Find(const std::string& fullName) const;
    const std::map<std::string, Operation>& all() const { return ops_; }

  private:
    template <class C>
    static C& Cast(Controller& c) {
        return static_cast<C&>(c);
    }
    template <class C>
    Operation& Put(const std::string& name, CallArg::Type type,
                   std::function<void(Controller&, const CallArg&)> fn) {
        std::string full = std::string(C::kClassName) + "." + name;
        Operation& op = ops_[full];
        op.name = full;
        op.argType = type;
        op.invoke = std::move(fn);
        return op;
    }

    std::map<std::string, Operation> ops_;
};

}  // namespace vx
