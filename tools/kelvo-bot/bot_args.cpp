// The bot's command line and its scripts.
#include <limits>
#include <sstream>

#include "bot.h"
#include "platform/core/args.h"

namespace kelvo {
namespace {

// Turns the command line into BotOptions and a script into a list of BotAction. A script is split
// at commas, each entry at its first colon, and ReadArgument checks the argument against the
// action's name. BotArgs builds the one option table that ParseBotArgs reads with and BotUsage
// prints, so the options and their help stay in step. The first bad script entry ends the parse
// with a Failure, so a caller gets no half-read list.
constexpr int kMost = std::numeric_limits<int>::max();

// These take no argument. A new name here also needs a branch in Bot::Perform, which passes over
// names it does not know.
constexpr const char* kPlainActions[] = {"hint",    "undo",    "shuffle", "quick", "tryagain",
                                         "skip",    "restart", "next",    "home",  "back",
                                         "watchad", "closead", "online",  "play",  "share"};
// These take any text that is not empty. The text cannot hold a comma, since ParseBotScript splits
// there first.
constexpr const char* kTextActions[] = {"press", "shot", "open", "key", "link", "type"};

// N is deduced from the array, so a list can grow without a count to keep up to date.
template <std::size_t N>
bool OneOf(const std::string& name, const char* const (&names)[N]) {
  for (const char* n : names)
    if (name == n) return true;
  return false;
}

// Reads the argument of one action into `a`; false when it is not the action's kind.
bool ReadArgument(BotAction& a, const std::string& arg) {
  if (a.name == "tap" || a.name == "level") {
    const auto n = ParseInteger<int>(arg);
    a.tile = n.value_or(-1);
    // Tiles count from 0 and levels from 1, so "tap:0" is accepted and "level:0" is refused.
    return n && *n >= (a.name == "tap" ? 0 : 1);
  }
  if (a.name == "wait") {
    const auto s = ParseDecimalFloat(arg);
    a.seconds = s.value_or(0);
    // The comparisons also refuse NaN and infinity, which would give no usable length of time.
    return s && *s >= 0 && *s <= std::numeric_limits<float>::max();
  }
  if (OneOf(a.name, kTextActions)) return !arg.empty();
  if (a.name == "resize") {
    // For "720x1280" x is 3, so the width is read from "720" and the height from "1280". Without
    // an x the height stays empty and the entry is refused.
    const auto x = arg.find('x');
    const auto w = ParseInteger<int>(std::string_view(arg).substr(0, x));
    const auto h = x == std::string::npos ? std::nullopt
                                          : ParseInteger<int>(std::string_view(arg).substr(x + 1));
    a.width = w.value_or(0), a.height = h.value_or(0);
    // The same limits as --size below; change them together.
    return w && h && *w >= 16 && *h >= 16 && *w <= 8192 && *h <= 8192;
  }
  if (a.name == "drag") {
    const auto at = arg.rfind(':');
    // Splits at the last colon, so a slider's name may itself hold colons. A colon at 0 means that
    // the name is empty.
    if (at == std::string::npos || at == 0) return false;
    const auto f = ParseDecimalFloat(std::string_view(arg).substr(at + 1));
    // The fraction travels in the seconds field, from where Perform hands it to Drag.
    a.seconds = f.value_or(0);
    return f && *f >= 0 && *f <= 1;
  }
  return arg.empty();  // a plain action takes none
}

// The reader writes into o through references, so o must outlive it.
ArgReader BotArgs(BotOptions& o) {
  ArgReader t("kelvo-bot",
              "actions: tap:TILE wait:SECONDS hint undo shuffle quick tryagain skip restart next\n"
              "         home back press:NAME shot:FILE watchad closead online open:PANEL level:N\n"
              "         drag:NAME:FRACTION key:NAME type:TEXT link:URL share play\n"
              "         resize:WIDTHxHEIGHT");
  // An option that is not given leaves its field at the default from BotOptions. For coins,
  // referred and unlocked that is an empty optional, which means that the game's own value stays.
  t.Integer("--level", o.level, 1, kMost, "N", "the level to play")
      .Integer("--seed", o.seed, 0, std::numeric_limits<std::uint64_t>::max(), "S",
               "the first deal; play k uses seed S + k")
      .Integer("--plays", o.plays, 0, kMost, "K", "how many plays")
      .Flag("--trace", o.trace, "the deal, then the game's state after each action")
      .Text("--script", o.script, "ACTIONS", "exactly these actions instead of the strategy")
      .Decimal("--pace", o.pace, 0, 3600, "SECONDS",
               "game time between the strategy's actions (default one frame)")
      .Path("--screenshot", o.screenshot, "FILE.png", "a PNG of the last frame")
      .Path("--data", o.dataDir, "DIR", "the app's data folder (default: a fresh one in memory)")
      .Size("--size", o.width, o.height, 16, 8192, "the screen in pixels (default 1080x1920)")
      .Flag("--menu", o.menu, "start on the main screen instead of a level")
      .Integer("--coins", o.coins, 0, kMost, "N", "the coins before each play")
      .Integer("--referred", o.referred, 0, kMost, "N", "players this player has referred")
      .Integer("--unlocked", o.unlocked, 1, kMost, "N", "the highest level the player may play")
      .Integer("--max-actions", o.maxActions, 0, kMost, "N",
               "the most actions of the strategy in a play (default 2000)")
      .Option("--hints", "risky|always|never", "when the strategy asks for a hint (default risky)",
              [&o](const std::string& v) -> Result<void> {
                using H = BotOptions::Hints;
                const std::pair<const char*, H> hints[] = {
                    {"risky", H::Risky}, {"always", H::Always}, {"never", H::Never}};
                for (auto [name, h] : hints) {
                  // v is a std::string, so this compares the text and not the pointers.
                  if (v != name) continue;
                  o.hints = h;
                  return {};
                }
                return Failure{"--hints needs one of risky, always, never, not \"" + v + "\""};
              })
      .Flag("--ad-fail", o.adFail, "every ad load fails")
      .Option("--consent", "accept|decline|ask",
              "the answer to the ad consent panel on the main screen (default accept)",
              [&o](const std::string& v) -> Result<void> {
                using C = BotOptions::Consent;
                const std::pair<const char*, C> answers[] = {
                    {"accept", C::Accept}, {"decline", C::Decline}, {"ask", C::Ask}};
                for (auto [name, c] : answers) {
                  if (v != name) continue;
                  o.consent = c;
                  return {};
                }
                return Failure{"--consent needs one of accept, decline, ask, not \"" + v + "\""};
              })
      .Text("--server", o.server, "URL", "the backend's address (default: the build's)")
      .Path("--ca", o.caFile, "FILE", "CA certificates to trust for it")
      .Path("--services", o.services, "DIR", "the game-services folder")
      .Option("--services-fail", "signin|open|commit",
              "a step the game services refuse (again for more)",
              [&o](const std::string& v) -> Result<void> {
                if (v != "signin" && v != "open" && v != "commit")
                  return Failure{"--services-fail needs one of signin, open, commit, not \"" + v +
                                 "\""};
                // Each use of the option adds one entry, so several steps can be refused in one
                // run.
                o.servicesFail.push_back(v);
                return {};
              })
      .Flag("--help", o.help, "this text")
      .Alias("-h");
  return t;
}

}  // namespace

Result<std::vector<BotAction>> ParseBotScript(const std::string& script) {
  std::vector<BotAction> actions;
  std::stringstream in(script);
  std::string item;
  while (std::getline(in, item, ',')) {
    // Skips the gaps in "hint,,undo". An empty script therefore gives an empty list and not a
    // failure.
    if (item.empty()) continue;
    BotAction a;
    // The whole entry is kept, because Perform cuts the text arguments out of it again.
    a.text = item;
    const auto colon = item.find(':');
    a.name = item.substr(0, colon);
    const std::string arg = colon == std::string::npos ? "" : item.substr(colon + 1);
    // The name must be checked before ReadArgument, which treats a name it does not recognise as a
    // plain action.
    const bool known = a.name == "tap" || a.name == "wait" || a.name == "level" ||
                       a.name == "drag" || a.name == "resize" || OneOf(a.name, kTextActions) ||
                       OneOf(a.name, kPlainActions);
    if (!known) return Failure{"unknown action \"" + item + "\""};
    if (!ReadArgument(a, arg)) return Failure{"bad argument in \"" + item + "\""};
    actions.push_back(a);
  }
  return actions;
}

Result<BotOptions> ParseBotArgs(const std::vector<std::string>& args) {
  BotOptions o;
  if (auto parsed = BotArgs(o).Parse(args); !parsed) return Failure{parsed.Error()};
  return o;
}

std::string BotUsage() {
  // Only gives the table something to refer to; no option is read into it.
  BotOptions unused;
  return BotArgs(unused).Help();
}

}  // namespace kelvo
