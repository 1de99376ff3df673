#pragma once

#include <QString>

#include <span>

namespace tovira {

// One choice of the protocol preference, its texts in simplified Chinese.
struct ProtocolRowText {
    const char16_t* key;
    const char16_t* label;
    const char16_t* badge;
    const char16_t* description;
};

// The choices in the picker's order. The texts are translated at each use so
// that they follow the interface language.
std::span<const ProtocolRowText> protocolRows();

// The protocol keys' label; an unknown key is its own label.
QString protocolLabel(const QString& key);

}  // namespace tovira
