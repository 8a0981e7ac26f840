/*
 * Reads a command line through a table of entries built by chained calls. Most entries carry a
 * setter that checks a value and stores it through a reference to the caller's variable, so those
 * variables must outlive the last Parse. Parse matches arguments to entries from left to right and
 * stops at the first fault, leaving the values stored before it in place. Help prints from the
 * same table, in the order the entries were added.
 */
#include "platform/core/args.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvo {
namespace {

std::string Quoted(std::string_view text) {
  std::string q = "\"";
  q += text;
  q += '"';
  return q;
}

std::string Joined(const std::vector<std::string>& words, const char* between) {
  std::string out;
  for (const std::string& w : words) {
    // The separator depends on out being non-empty, so empty words at the front leave no separator
    // behind.
    if (!out.empty()) out += between;
    out += w;
  }
  return out;
}

// The shortest text of a bound: "0.5", not "0.500000".
std::string DecimalText(double v) {
  // %g keeps six significant digits, so a bound of 1234567 is shown as 1.23457e+06. This rounds
  // the message, not the check, and the text fits the buffer easily.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

// Serves both double and float targets. On a fault the target keeps its earlier value, which lets
// callers preset a default.
template <typename T>
ArgReader::Setter DecimalSetter(std::string field, T& out, double min, double max) {
  return [&out, field = std::move(field), min, max](const std::string& v) -> Result<void> {
    auto d = ArgReader::ReadDecimal(field, v, min, max);
    if (!d) return Failure{d.Error()};
    out = static_cast<T>(*d);
    return {};
  };
}

}  // namespace

ArgReader::ArgReader(std::string program, std::string about)
    : program_(std::move(program)), about_(std::move(about)) {}

ArgReader& ArgReader::Usage(std::string usage) {
  usage_ = std::move(usage);
  return *this;
}

ArgReader& ArgReader::Flag(std::string name, bool& out, std::string help) {
  Entry e;
  e.names = {std::move(name)};
  e.help = std::move(help);
  // A non-null flag pointer is what marks an entry as a switch. Its setter stays empty, so Parse
  // must test flag before calling set.
  e.flag = &out;
  entries_.push_back(std::move(e));
  return *this;
}

// The typed options end up here, differing in the setter they pass. Names are not checked for
// duplicates; Find returns the entry added first.
ArgReader& ArgReader::Option(std::string name, std::string valueName, std::string help,
                             Setter set) {
  Entry e;
  e.names = {std::move(name)};
  e.valueName = valueName.empty() ? "VALUE" : std::move(valueName);
  e.help = std::move(help);
  e.set = std::move(set);
  entries_.push_back(std::move(e));
  return *this;
}

ArgReader& ArgReader::Text(std::string name, std::string& out, std::string valueName,
                           std::string help) {
  return Option(std::move(name), std::move(valueName), std::move(help),
                [&out](const std::string& v) -> Result<void> {
                  out = v;
                  return {};
                });
}

ArgReader& ArgReader::Path(std::string name, std::string& out, std::string valueName,
                           std::string help) {
  // Copied before name is moved into the entry, because the setter needs the name for its message.
  std::string field = name;
  return Option(std::move(name), std::move(valueName), std::move(help),
                [&out, field](const std::string& v) -> Result<void> {
                  if (v.empty()) return Failure{field + " needs a value"};
                  out = v;
                  return {};
                });
}

// Values are appended, so anything already in out stays in front of them.
ArgReader& ArgReader::Repeated(std::string name, std::vector<std::string>& out,
                               std::string valueName, std::string help) {
  return Option(std::move(name), std::move(valueName), std::move(help),
                [&out](const std::string& v) -> Result<void> {
                  out.push_back(v);
                  return {};
                });
}

// The match is exact, including case. Choices "low" and "high" show as low|high in the help and as
// "low, high" in the fault. The setter keeps its own copy of the list, as the parameter is gone
// when Parse runs.
ArgReader& ArgReader::Choice(std::string name, std::string& out, std::vector<std::string> choices,
                             std::string help) {
  std::string field = name;
  const std::string valueName = Joined(choices, "|");
  return Option(
      std::move(name), valueName, std::move(help),
      [&out, field, choices](const std::string& v) -> Result<void> {
        if (std::find(choices.begin(), choices.end(), v) == choices.end())
          return Failure{field + " needs one of " + Joined(choices, ", ") + ", not " + Quoted(v)};
        out = v;
        return {};
      });
}

Result<double> ArgReader::ReadDecimal(const std::string& field, std::string_view text, double min,
                                      double max) {
  const std::optional<double> v = ParseDecimal(text);
  // The bounds are inclusive. The finite test matters when a bound is infinite, since infinity
  // would then pass the comparisons.
  if (v && std::isfinite(*v) && *v >= min && *v <= max) return *v;
  return Failure{field + " needs a number from " + DecimalText(min) + " to " + DecimalText(max) +
                 ", not " + Quoted(text)};
}

ArgReader& ArgReader::Decimal(std::string name, double& out, double min, double max,
                              std::string valueName, std::string help) {
  std::string field = name;
  return Option(std::move(name), std::move(valueName), std::move(help),
                DecimalSetter(std::move(field), out, min, max));
}

ArgReader& ArgReader::Decimal(std::string name, float& out, float min, float max,
                              std::string valueName, std::string help) {
  std::string field = name;
  return Option(std::move(name), std::move(valueName), std::move(help),
                DecimalSetter(std::move(field), out, min, max));
}

ArgReader& ArgReader::Size(std::string name, int& width, int& height, int min, int max,
                           std::string help) {
  std::string field = name;
  return Option(std::move(name), "WIDTHxHEIGHT", std::move(help),
                [&width, &height, field, min, max](const std::string& v) -> Result<void> {
                  // Splits at the first lowercase x: "1280x720" gives 1280 and 720. Without an x
                  // both halves are empty and the value is refused.
                  const auto x = v.find('x');
                  const auto w = x == std::string::npos
                                     ? std::nullopt
                                     : ParseInteger<int>(std::string_view(v).substr(0, x));
                  const auto h = x == std::string::npos
                                     ? std::nullopt
                                     : ParseInteger<int>(std::string_view(v).substr(x + 1));
                  if (!w || !h || *w < min || *w > max || *h < min || *h > max)
                    return Failure{field + " needs WIDTHxHEIGHT, each from " + std::to_string(min) +
                                   " to " + std::to_string(max) + ", not " + Quoted(v)};
                  // Written after both numbers have passed, so a fault never leaves a new width
                  // beside an old height.
                  width = *w;
                  height = *h;
                  return {};
                });
}

// The alias goes behind the existing names, so the first name remains the one that Parse reports
// and the usage line shows. On an empty table the call does nothing.
ArgReader& ArgReader::Alias(std::string alias) {
  if (!entries_.empty()) entries_.back().names.push_back(std::move(alias));
  return *this;
}

ArgReader& ArgReader::Others(std::string valueName, std::string help, Setter set) {
  Entry e;
  e.valueName = std::move(valueName);
  e.help = std::move(help);
  e.set = std::move(set);
  // A second call replaces the first handler.
  others_ = std::move(e);
  return *this;
}

ArgReader& ArgReader::Note(std::string left, std::string help) {
  notes_.emplace_back(std::move(left), std::move(help));
  return *this;
}

// With noTop, set by ReadInteger when max is the type's largest value, the upper bound is left
// out: a min of 1 reads "of at least 1" instead of ending in a meaningless huge number.
std::string ArgReader::IntegerFault(const std::string& field, std::string_view text,
                                    const std::string& min, const std::string& max, bool noTop) {
  std::string fault = field + " needs a whole number ";
  if (noTop) {
    fault += "of at least " + min;
  } else {
    fault += "from " + min + " to " + max;
  }
  return fault + ", not " + Quoted(text);
}

// The pointer leads into entries_, so adding another entry may invalidate it. Null means that no
// entry has the name.
const ArgReader::Entry* ArgReader::Find(std::string_view name) const {
  for (const Entry& e : entries_)
    if (std::find(e.names.begin(), e.names.end(), name) != e.names.end()) return &e;
  return nullptr;
}

Result<ArgReader::Given> ArgReader::Parse(const std::vector<std::string>& args) const {
  Given given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The empty argument, a lone "-" and words without a leading dash go to the Others handler;
    // "-5" in this position is looked up as an option.
    if (a.size() < 2 || a[0] != '-') {
      if (!others_) return Failure{"unexpected argument " + a};
      if (auto r = others_->set(a); !r) return Failure{r.Error()};
      continue;
    }
    // An equals sign splits long options only, at its first occurrence: "--name=a=b" has the value
    // "a=b", while "-n=1" is looked up whole. With eq at npos, substr below returns the full
    // argument.
    const auto eq = a.rfind("--", 0) == 0 ? a.find('=') : std::string::npos;
    const std::string name = a.substr(0, eq);
    const Entry* e = Find(name);
    if (!e) return Failure{"unknown option " + name};
    if (e->flag) {
      if (eq != std::string::npos) return Failure{name + " takes no value"};
      *e->flag = true;
      given.emplace_back(e->names.front(), "");
      continue;
    }
    std::string value;
    if (eq != std::string::npos) {
      // "--name=" yields an empty value, which the setter may accept or refuse.
      value = a.substr(eq + 1);
    } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      // The next argument is used up as the value, and ++i keeps the loop from reading it again.
      // Since just a leading "--" rules it out, "--level -5" works, but a value starting with "--"
      // must be attached with an equals sign.
      value = args[++i];
    } else {
      return Failure{name + " needs a value"};
    }
    if (auto r = e->set(value); !r) return Failure{r.Error()};
    // Recorded under the entry's first name, so callers look for one spelling even when an alias
    // was typed. A refused value never gets this far.
    given.emplace_back(e->names.front(), std::move(value));
  }
  return given;
}

std::string ArgReader::Help() const {
  const std::string head = "usage: " + program_ + " ";
  std::string out = head;
  if (!usage_.empty()) {
    out += usage_;
  } else {
    // Wrapped under the program's name, so a long table still reads as one usage.
    std::size_t column = head.size();
    // Breaks before a word that would pass column 100. With "usage: tool " the head is 12 wide; at
    // column 95 a word of 6 would reach 102, so it starts a new line at column 12. The first word
    // on a line is placed without a test, so an overlong one cannot cause endless breaks.
    auto add = [&](const std::string& word) {
      if (column > head.size() && column + 1 + word.size() > 100) {
        out += '\n';
        out.append(head.size(), ' ');
        column = head.size();
      } else if (column > head.size()) {
        out += ' ';
        ++column;
      }
      out += word;
      column += word.size();
    };
    for (const Entry& e : entries_)
      add("[" + e.names.front() + (e.flag ? "" : " " + e.valueName) + "]");
    if (others_) add(others_->valueName);
  }
  out += "\n";
  // Adds a line break only if the text lacks one, so the rows start on a fresh line either way.
  if (!about_.empty()) out += about_ + (about_.back() == '\n' ? "" : "\n");

  std::vector<std::pair<std::string, std::string>> rows;
  if (others_ && !others_->help.empty()) rows.emplace_back(others_->valueName, others_->help);
  for (const Entry& e : entries_) {
    std::string left = Joined(e.names, ", ");
    if (!e.flag) left += " " + e.valueName;
    rows.emplace_back(left, e.help);
  }
  rows.insert(rows.end(), notes_.begin(), notes_.end());
  // Left parts over 24 characters do not count towards the width, so one long option does not push
  // every help text to the right; its own text starts further right instead.
  std::size_t width = 0;
  for (const auto& [left, help] : rows)
    if (left.size() <= 24) width = std::max(width, left.size());
  for (const auto& [left, help] : rows) {
    out += "  " + left;
    // The size test prevents the unsigned subtraction from wrapping for an overlong left part.
    // With a width of 10, a left part of 6 gets 4 + 2 spaces, so its text starts at column 14,
    // which is the width + 4 used for continuation lines.
    out.append((left.size() < width ? width - left.size() : 0) + 2, ' ');
    // Continuation lines of a help text line up under its first.
    for (char c : help) {
      out += c;
      if (c == '\n') out.append(width + 4, ' ');
    }
    out += '\n';
  }
  return out;
}

}  // namespace kelvo
