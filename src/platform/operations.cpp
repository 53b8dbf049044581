// The operation registry's lookups.
#include "platform/operations.h"

namespace vx {

const char* ArgTypeName(CallArg::Type type) {
    switch (type) {
        case CallArg::Type::None:
            return "no";
        case CallArg::Type::Bool:
            return "bool";
        case CallArg::Type::Int:
            return "int";
        case CallArg::Type::Text:
            return "text";
        case CallArg::Type::Element:
            return "element";
    }
    // Reached when the value matches no case above, so the caller still gets a printable string.
    return "?";
}

// The pointer leads into the map's own node, so adding other operations later leaves it valid; an
// unknown name gives null.
const Operation* OperationRegistry::Find(const std::string& fullName) const {
    auto it = ops_.find(fullName);
    return it == ops_.end() ? nullptr : &it->second;
}

}  // namespace vx
