// Programs a controller runs as they are: the grinder listing wrapped for an RS-274 interpreter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lw {

inline constexpr std::string_view DefaultFeed = "10";

// The listing's lines, each ending in "\n".
std::string ListingText(const std::vector<std::string>& lines);

// The listing as a program: "G20 G90 G94" (inches, absolute, feed per minute) and "G1 F<feed>"
// before it, "M2" after it; the listing's lines themselves unchanged. `feed` is written as given,
// without the blanks around it.
std::string Rs274Program(const std::vector<std::string>& lines, std::string_view feed);

// Whether a feed text is a number above 0 (blanks around it allowed).
bool IsFeed(std::string_view feed);

}  // namespace lw
