// One declaration of a controller's surface: the fields the scene description binds, the
// operations that Buttons and delayed calls reach by name with their argument types, and the
// fields the driver's `state` shows. Binding, the operation registry, `state` and
// `vornel-xo --describe` are all read off this one table, so none of them can drift.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/audio.h"
#include "platform/controller.h"
#include "platform/elements.h"
#include "platform/operations.h"
#include "platform/scene.h"

// A table entry named after its member, so a name can never drift from its field:
// `VX_MEMBER(UIManager, MenuPanel)` is {"MenuPanel", &UIManager::MenuPanel}.
#define VX_MEMBER(C, member) \
    { #member, &C::member }

namespace vx {

// What `--describe` says of one controller.
struct SurfaceDescription {
    struct Field {
        std::string name;
        std::string type;  // "Panel", "Button[]", "Sprite", "SoundPlayer", "text", "int", ...
        bool optional = false;
    };
    struct Op {
        std::string name;
        std::string arg;  // "none", "bool", "int", "text", "element" or an element kind
    };
    struct State {
        std::string name;
        std::string type;
    };
    std::string className;
    std::vector<Field> fields = {};
    std::vector<Op> operations = {};
    std::vector<State> state = {};
};

template <class C>
struct Surface {
    using Bound =
        std::variant<Element * C::*, Panel * C::*, Label * C::*, Picture * C::*, Button * C::*,
                     TextInput * C::*, Slider * C::*, const Sprite * C::*, SoundPlayer * C::*,
                     std::vector<Button*> C::*, std::vector<Picture*> C::*,
                     std::vector<const Sprite*> C::*, std::string C::*, int C::*, bool C::*>;
    // A field bound from the controller's entry in the scene description (an element, sprite
    // or SoundPlayer of the field's own name unless the entry names another). Texts are
    // required unless `optional`; integers and flags always keep their value when not given.
    struct Field {
        const char* name;
        Bound member;
        bool optional = false;
    };

    using Call = std::variant<void (C::*)(), void (C::*)(bool), void (C::*)(int),
                              void (C::*)(const std::string&), void (C::*)(Element*),
                              void (C::*)(Panel*), void (C::*)(Label*), void (C::*)(Picture*),
                              void (C::*)(Button*), void (C::*)(TextInput*), void (C::*)(Slider*)>;
    // An operation, registered as "Class.name".
    struct Op {
        const char* name;
        Call fn;
    };

    using Shown =
        std::variant<int C::*, bool C::*, float C::*, std::string C::*, std::vector<int> C::*,
                     const Sprite * C::*, std::vector<const Sprite*> C::*, bool (C::*)() const>;
    // A field of the driver's `state` answer, in the order it is written.
    struct State {
        const char* name;
        Shown member;
    };

    std::vector<Field> fields = {};
    std::vector<Op> operations = {};
    std::vector<State> state = {};
};

namespace surface_detail {

template <class T>
struct Always {
    static constexpr bool value = false;
};

inline void BindOne(SceneBinder& b, const char* name, std::string& out, bool optional) {
    if (optional)
        b.Optional(name, out);
    else
        b(name, out);
}
inline void BindOne(SceneBinder& b, const char* name, int& out, bool) {
    b.Optional(name, out);
}
inline void BindOne(SceneBinder& b, const char* name, bool& out, bool) {
    b.Optional(name, out);
}
template <class T>
void BindOne(SceneBinder& b, const char* name, T& out, bool) {
    b(name, out);
}

template <class M>
const char* BoundTypeName() {
    if constexpr (std::is_same_v<M, Element*>)
        return "Element";
    else if constexpr (std::is_same_v<M, Panel*>)
        return "Panel";
    else if constexpr (std::is_same_v<M, Label*>)
        return "Label";
    else if constexpr (std::is_same_v<M, Picture*>)
        return "Picture";
    else if constexpr (std::is_same_v<M, Button*>)
        return "Button";
    else if constexpr (std::is_same_v<M, TextInput*>)
        return "TextInput";
    else if constexpr (std::is_same_v<M, Slider*>)
        return "Slider";
    else if constexpr (std::is_same_v<M, const Sprite*>)
        return "Sprite";
    else if constexpr (std::is_same_v<M, SoundPlayer*>)
        return "SoundPlayer";
    else if constexpr (std::is_same_v<M, std::vector<Button*>>)
        return "Button[]";
    else if constexpr (std::is_same_v<M, std::vector<Picture*>>)
        return "Picture[]";
    else if constexpr (std::is_same_v<M, std::vector<const Sprite*>>)
        return "Sprite[]";
    else if constexpr (std::is_same_v<M, std::string>)
        return "text";
    else if constexpr (std::is_same_v<M, int>)
        return "int";
    else if constexpr (std::is_same_v<M, bool>)
        return "bool";
    else if constexpr (std::is_same_v<M, float>)
        return "float";
    else if constexpr (std::is_same_v<M, std::vector<int>>)
        return "int[]";
    else
        static_assert(Always<M>::value, "a type no surface field may have");
}

template <class M>
struct MemberType;
template <class C, class M>
struct MemberType<M C::*> {
    using type = M;
};

template <class A>
const char* ArgName() {
    if constexpr (std::is_same_v<A, void>)
        return "none";
    else if constexpr (std::is_same_v<A, bool>)
        return "bool";
    else if constexpr (std::is_same_v<A, int>)
        return "int";
    else if constexpr (std::is_same_v<A, const std::string&>)
        return "text";
    else if constexpr (std::is_same_v<A, Element*>)
        return "element";
    else
        return KindName(KindOf<std::remove_pointer_t<A>>());
}

template <class F>
struct CallArgOf;
template <class C>
struct CallArgOf<void (C::*)()> {
    using type = void;
};
template <class C, class A>
struct CallArgOf<void (C::*)(A)> {
    using type = A;
};

}  // namespace surface_detail

template <class C>
void BindSurface(C& c, const Surface<C>& s, SceneBinder& b) {
    for (const auto& f : s.fields) {
        std::visit([&](auto m) { surface_detail::BindOne(b, f.name, c.*m, f.optional); }, f.member);
    }
}

template <class C>
void WriteSurfaceState(const C& c, const Surface<C>& s, StateWriter& w) {
    for (const auto& f : s.state) {
        std::visit(
            [&](auto m) {
                if constexpr (std::is_member_function_pointer_v<decltype(m)>)
                    w.Field(f.name, (c.*m)());
                else
                    w.Field(f.name, c.*m);
            },
            f.member);
    }
}

// Registers every operation of `s` as "D::kClassName.name"; D is C or a class derived from it
// (the two boards share one surface).
template <class D, class C>
void RegisterSurface(OperationRegistry& ops, const Surface<C>& s) {
    for (const auto& op : s.operations) {
        std::visit(
            [&](auto fn) {
                using A = typename surface_detail::CallArgOf<decltype(fn)>::type;
                if constexpr (std::is_same_v<A, void>) {
                    ops.Add<D>(op.name, static_cast<void (D::*)()>(fn));
                } else if constexpr (std::is_pointer_v<A>) {
                    ops.Add<D, std::remove_pointer_t<A>>(op.name, static_cast<void (D::*)(A)>(fn));
                } else {
                    ops.Add<D>(op.name, static_cast<void (D::*)(A)>(fn));
                }
            },
            op.fn);
    }
}

template <class C>
SurfaceDescription DescribeSurface(const char* className, const Surface<C>& s) {
    using namespace surface_detail;
    SurfaceDescription d;
    d.className = className;
    for (const auto& f : s.fields) {
        std::visit(
            [&](auto m) {
                using M = typename MemberType<decltype(m)>::type;
                const bool optional = std::is_same_v<M, int> || std::is_same_v<M, bool> ||
                                      (std::is_same_v<M, std::string> && f.optional);
                d.fields.push_back({f.name, BoundTypeName<M>(), optional});
            },
            f.member);
    }
    for (const auto& op : s.operations) {
        std::visit(
            [&](auto fn) {
                d.operations.push_back(
                    {op.name, ArgName<typename CallArgOf<decltype(fn)>::type>()});
            },
            op.fn);
    }
    for (const auto& f : s.state) {
        std::visit(
            [&](auto m) {
                if constexpr (std::is_member_function_pointer_v<decltype(m)>)
                    d.state.push_back({f.name, "bool"});
                else
                    d.state.push_back(
                        {f.name, BoundTypeName<typename MemberType<decltype(m)>::type>()});
            },
            f.member);
    }
    return d;
}

// The base of a controller whose surface is declared: `static const Surface<C>& Declared()`
// in C gives the table; binding, `state` and registration follow from it.
template <class C>
class DeclaredController : public Controller {
  public:
    void Bind(SceneBinder& b) override { BindSurface(static_cast<C&>(*this), C::Declared(), b); }
    void WriteState(StateWriter& w) const override {
        WriteSurfaceState(static_cast<const C&>(*this), C::Declared(), w);
    }
    static void Register(OperationRegistry& ops) { RegisterSurface<C>(ops, C::Declared()); }
};

}  // namespace vx
