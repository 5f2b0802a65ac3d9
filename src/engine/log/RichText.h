#pragma once
// The rich-text tags that the game's texts and log lines carry (<b>, </b>, <i>, </i>,
// <color=...>, </color>, <size=...>, </size>): what a text reads as without them, for places
// that show plain text only, such as a terminal.

#include <string>
#include <string_view>

namespace Engine {

/// `text` with every rich-text tag removed; anything else between '<' and '>' stays as written.
std::string StripRichText(std::string_view text);

}  // namespace Engine
