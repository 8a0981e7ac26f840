#pragma once
// One way to read a command line, for the game, its tools and its server. A table of options
// reads the arguments (`--name value` or `--name=value`, flags, repeated options, the other
// arguments) and writes the help text, so what is read and what is shown never drift apart.
// Every fault is one sentence in one form: "unknown option --x", "--level needs a value",
// "--level needs a whole number from 1 to 100, not \"x\"".
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/number_text.h"
#include "platform/core/result.h"

namespace kelvo {

template <typename T>
struct IntegerIn {
  using type = T;
};
template <typename T>
struct IntegerIn<std::optional<T>> {
  using type = T;
};

class ArgReader {
 public:
  // Reads a value (or, for the other arguments, one argument); refuses it with the whole reason.
  using Setter = std::function<Result<void>(const std::string& value)>;

  // `about` follows the help's usage line.
  explicit ArgReader(std::string program, std::string about = "");
  // The usage line after "usage: PROGRAM ", when the one made from the table would mislead.
  ArgReader& Usage(std::string usage);

  // A switch without a value.
  ArgReader& Flag(std::string name, bool& out, std::string help);
  // An option whose value `set` reads; given twice, the later value counts.
  ArgReader& Option(std::string name, std::string valueName, std::string help, Setter set);
  // Any text, the empty one too.
  ArgReader& Text(std::string name, std::string& out, std::string valueName, std::string help);
  // A file or folder: not empty.
  ArgReader& Path(std::string name, std::string& out, std::string valueName, std::string help);
  // Every value of an option that may be given again and again, in order.
  ArgReader& Repeated(std::string name, std::vector<std::string>& out, std::string valueName,
                      std::string help);
  // One of a few words.
  ArgReader& Choice(std::string name, std::string& out, std::vector<std::string> choices,
                    std::string help);
  // A whole number from `min` to `max`, into an integer or an optional one.
  template <typename Out, typename T = typename IntegerIn<Out>::type>
  ArgReader& Integer(std::string name, Out& out, std::type_identity_t<T> min,
                     std::type_identity_t<T> max, std::string valueName, std::string help) {
    std::string field = name;
    return Option(std::move(name), std::move(valueName), std::move(help),
                  [&out, min, max, field](const std::string& v) -> Result<void> {
                    auto n = ReadInteger<T>(field, v, min, max);
                    if (!n) return Failure{n.Error()};
                    out = *n;
                    return {};
                  });
  }
  ArgReader& Decimal(std::string name, double& out, double min, double max, std::string valueName,
                     std::string help);
  ArgReader& Decimal(std::string name, float& out, float min, float max, std::string valueName,
                     std::string help);
  // WIDTHxHEIGHT, each from `min` to `max`.
  ArgReader& Size(std::string name, int& width, int& height, int min, int max, std::string help);
  // Another name for the option added last ("-h" for "--help").
  ArgReader& Alias(std::string alias);
  // The arguments that are no option; without this, each of them is refused as unknown.
  ArgReader& Others(std::string valueName, std::string help, Setter set);
  // A line of the help for what the table does not read (an environment variable).
  ArgReader& Note(std::string left, std::string help);

  // The options given, each with its value as written (empty for a flag), in order; the other
  // arguments are not among them.
  using Given = std::vector<std::pair<std::string, std::string>>;
  Result<Given> Parse(const std::vector<std::string>& args) const;
  std::string Help() const;

  // The number in `text`, or why it is none, worded for the option or field `field`.
  template <typename T>
  static Result<T> ReadInteger(const std::string& field, std::string_view text,
                               std::type_identity_t<T> min, std::type_identity_t<T> max) {
    const std::optional<T> n = ParseInteger<T>(text);
    if (n && *n >= min && *n <= max) return *n;
    return Failure{
        IntegerFault(field, text, ToText(min), ToText(max), max == std::numeric_limits<T>::max())};
  }
  static Result<double> ReadDecimal(const std::string& field, std::string_view text, double min,
                                    double max);

 private:
  struct Entry {
    std::vector<std::string> names;
    std::string valueName;  // empty for a flag
    std::string help;
    Setter set;
    bool* flag = nullptr;
  };
  template <typename T>
  static std::string ToText(T v) {
    return std::to_string(v);
  }
  static std::string IntegerFault(const std::string& field, std::string_view text,
                                  const std::string& min, const std::string& max, bool noTop);
  const Entry* Find(std::string_view name) const;

  std::string program_, usage_, about_;
  std::vector<Entry> entries_;
  std::optional<Entry> others_;
  std::vector<std::pair<std::string, std::string>> notes_;
};

}  // namespace kelvo
