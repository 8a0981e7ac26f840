/*
 * Turns Markdown into complete HTML pages and keeps the two finished legal pages for the life of
 * the process. Conversion goes line by line, gathering paragraph text until another kind of line
 * or the end of the input closes it; the text of each block is escaped and given its bold parts as
 * it is written.
 */
#include "legal.h"

#include <sstream>

#include "legal_texts.h"  // generated from docs/legal at build time

namespace kelvo::server {
namespace {

// Each "**" opens or closes bold in turn, and a lone "*" is plain text. Bold left open is closed
// at the end, so it cannot run past its block.
std::string Inline(std::string_view text) {
  std::string out;
  bool bold = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '*' && i + 1 < text.size() && text[i + 1] == '*') {
      out += bold ? "</strong>" : "<strong>";
      bold = !bold;
      ++i;
    } else if (ch == '<') {
      out += "&lt;";
    } else if (ch == '>') {
      out += "&gt;";
    } else if (ch == '&') {
      out += "&amp;";
    } else if (ch == '"') {
      out += "&quot;";
    } else {
      out += ch;
    }
  }
  if (bold) out += "</strong>";
  return out;
}

}  // namespace

std::string MarkdownToHtml(std::string_view title, std::string_view markdown) {
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
       << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
       << "<title>" << Inline(title) << "</title>"
       << "<style>body{font-family:sans-serif;max-width:40em;margin:2em auto;padding:0 1em;"
       << "line-height:1.5}</style></head><body>\n";
  std::string paragraph;
  bool inList = false;
  // A paragraph and a list are never open together, since the branch that starts one ends the
  // other.
  auto flush = [&] {
    if (!paragraph.empty()) html << "<p>" << Inline(paragraph) << "</p>\n";
    paragraph.clear();
    if (inList) html << "</ul>\n";
    inList = false;
  };
  std::istringstream in{std::string(markdown)};
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) {
      flush();
    } else if (line[0] == '#') {
      flush();
      std::size_t level = line.find_first_not_of('#');
      // A line of nothing but "#" gives an empty heading. Deeper levels are capped, so "#### A"
      // becomes level 3.
      if (level == std::string::npos) level = line.size();
      std::size_t h = level > 3 ? 3 : level;
      std::string text = line.substr(level);
      if (!text.empty() && text[0] == ' ') text.erase(0, 1);
      html << "<h" << h << ">" << Inline(text) << "</h" << h << ">\n";
    } else if (line.rfind("- ", 0) == 0) {
      if (!paragraph.empty()) {
        html << "<p>" << Inline(paragraph) << "</p>\n";
        paragraph.clear();
      }
      if (!inList) html << "<ul>\n";
      inList = true;
      html << "<li>" << Inline(line.substr(2)) << "</li>\n";
    } else {
      // A plain line ends the list, so a list item must fit on one source line.
      if (inList) {
        html << "</ul>\n";
        inList = false;
      }
      if (!paragraph.empty()) paragraph += ' ';
      paragraph += line;
    }
  }
  // Closes a last block that no blank line follows.
  flush();
  html << "</body></html>\n";
  return html.str();
}

// Converted on the first call; C++ runs this initialisation once even when threads arrive
// together.
const std::string& PrivacyPolicyHtml() {
  static const std::string html = MarkdownToHtml("Kelvo privacy policy", kPrivacyMarkdown);
  return html;
}

const std::string& TermsOfServiceHtml() {
  static const std::string html = MarkdownToHtml("Kelvo terms of service", kTermsMarkdown);
  return html;
}

}  // namespace kelvo::server
