#pragma once

#include <nlohmann/json.hpp>

#include <utility>

namespace tovira {

// One key and value of an object under construction.
struct JsonEntry {
    const char* key;
    nlohmann::ordered_json value;
};

inline JsonEntry kv(const char* key, nlohmann::ordered_json value)
{
    return {key, std::move(value)};
}

// An ordered object built at its final size, its values moved in. An ordered
// object copies every entry whenever it grows (the keys are const and cannot
// be moved), so a braced object literal deep-copies its earlier values again
// and again; the configuration is built per connect and this keeps it cheap.
template <typename... Entries>
nlohmann::ordered_json jsonObject(Entries&&... entries)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    auto& map = static_cast<nlohmann::ordered_json::object_t::Container&>(
        object.get_ref<nlohmann::ordered_json::object_t&>());
    map.reserve(sizeof...(entries));
    (map.emplace_back(entries.key, std::move(entries.value)), ...);
    return object;
}

}  // namespace tovira
