#include "Program.h"

#include "NumberText.h"

namespace lw {

std::string ListingText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

std::string Rs274Program(const std::vector<std::string>& lines, std::string_view feed) {
  while (!feed.empty() && feed.front() == ' ') feed.remove_prefix(1);
  while (!feed.empty() && feed.back() == ' ') feed.remove_suffix(1);
  std::string text = "G20 G90 G94\nG1 F";
  text.append(feed);
  text += '\n';
  text += ListingText(lines);
  text += "M2\n";
  return text;
}

bool IsFeed(std::string_view feed) {
  const std::optional<long double> value = ReadNumber(feed);
  return value && *value > 0;
}

}  // namespace lw
