// Helpers for tests that edit a scene description as JSON before loading it.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

// The element named `name` in a scene description; throws when there is none.
inline nlohmann::json& ElementNamed(nlohmann::json& doc, const std::string& name) {
    for (nlohmann::json& e : doc["elements"]) {
        if (e["name"] == name) return e;
    }
    throw std::runtime_error("no element " + name);
}
