#pragma once

#include <span>
#include <string_view>

namespace tovira {

// The embedded land outlines as Base64 text, in pieces to be joined in order
// (one literal near 64 KB is past some compilers' limit).
std::span<const std::string_view> landAssetChunks();

}  // namespace tovira
