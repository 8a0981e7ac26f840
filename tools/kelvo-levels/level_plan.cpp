/*
 * Works out the settings of the generated levels from a table with one entry per chapter.
 * PlannedLevels walks each chapter's positions, moves tiles, layers and kinds in a straight line
 * from the chapter's first values to its last, eases every fifth level, and takes names and shapes
 * from lists. The first kHandMade positions of the first chapter are left out. Nothing is drawn at
 * random here: each spec gets a seed from its place, so the plan is the same on every run.
 */
#include "level_plan.h"

#include <algorithm>
#include <cmath>

#include "state/chapter_names.h"
#include "state/game_config.h"

namespace kelvo::levels {

namespace {
// Values ending in 0 hold at position 0 and those ending in 1 at the last position; the ones
// between are rounded from a straight line.
struct Chapter {
  std::vector<std::string> names;   // one per planned level
  std::vector<std::string> shapes;  // taken in turn
  int tiles0, tiles1;               // tiles at the chapter's start and end
  int layers0, layers1;
  int kinds0, kinds1;
  int nextLayerEvery;  // toCheckNextLayer on every n-th level (0: never)
  int nextLayerFrom;   // position in the chapter from which it may be on
  bool scattered;      // stacks without a mirror
};

const std::vector<Chapter>& Chapters() {
  static const std::vector<Chapter> chapters = {
      {{"Tulip Bed",   "Clover",       "Sunflower",  "Beehive",     "Picket Fence",  "Rose Window",
        "Garden Gate", "Pebble Path",  "Lily Pad",   "Bird Bath",   "Snail Shell",   "Acorn",
        "Fern",        "Watering Can", "Ladybug",    "Dandelion",   "Mushroom Ring", "Hedge Maze",
        "Pumpkin",     "Greenhouse",   "Apple Tree", "Honeycomb",   "Hollyhock",     "Sundial",
        "Old Well",    "Orchard",      "Bramble",    "Harvest Moon"},
       {"heart", "circle", "diamond", "square", "stripes", "ring", "cross"},
       90,
       170,
       3,
       6,
       8,
       11,
       2,
       32,
       false},
      {{"A for Anchor", "Lighthouse",   "H for Harbour",
        "Buoy",         "Fishing Nets", "I for Island",
        "Pier",         "M for Mast",   "Crab",
        "Starfish",     "O for Oar",    "Seagull",
        "T for Tide",   "Driftwood",    "U for Undertow",
        "Sailcloth",    "V for Voyage", "Compass",
        "W for Wave",   "Tugboat",      "X Marks the Spot",
        "Rope Ladder",  "Y for Yacht",  "Lobster Pot",
        "Z for Zephyr", "Tide Pool",    "Ship's Wheel",
        "Fog Bell",     "Dockyard",     "Harbour Wall",
        "Keel",         "Bowline",      "Mooring",
        "Sea Chest",    "Breakwater",   "Ferry",
        "Quay",         "Galley",       "Spyglass",
        "Last Light"},
       {"letter", "square", "letter", "circle", "stripes", "letter", "diamond"},
       110,
       210,
       4,
       8,
       9,
       12,
       3,
       0,
       false},
      {{"Roundabout",       "Milestone",    "Crossroads",    "Toll Gate",    "Carousel",
        "Wagon Wheel",      "Signpost",     "Hourglass Inn", "Bridge Arch",  "Coach House",
        "Lantern",          "Weathervane",  "Market Cross",  "Clock Tower",  "Cartwheel",
        "Inn Sign",         "Horseshoe",    "Turnpike",      "Stone Circle", "Windmill",
        "Mill Pond",        "Ferris Wheel", "Town Square",   "Fountain",     "Bell Tower",
        "Sundown",          "Waystation",   "Caravan",       "Old Bridge",   "Cobblestones",
        "Milepost",         "Fairground",   "Gatehouse",     "Hay Cart",     "Junction",
        "Traveller's Rest", "Lamplighter",  "Ring of Bells", "Night Coach",  "Homeward"},
       {"ring", "cross", "circle", "hourglass", "ring", "diamond", "cross", "hourglass"},
       140,
       250,
       5,
       10,
       10,
       13,
       2,
       0,
       false},
      {{"Atoll",       "Lagoon",       "Reef",        "Sandbar",      "Coral Garden",
        "Palm Grove",  "Lagoon Light", "Tide Stones", "Sea Stacks",   "Puffin Rock",
        "Kelp Forest", "Basalt Steps", "Shell Beach", "Blowhole",     "Dune",
        "Mangrove",    "Skerry",       "Cove",        "Grotto",       "Outcrop",
        "Archipelago", "Drift Isle",   "Cormorant",   "Salt Flats",   "Sunken Pier",
        "Turtle Bay",  "Whale Rock",   "Seal Point",  "Cliff Path",   "Tern Colony",
        "Wreck",       "Far Shoals",   "Rockpool",    "Headland",     "Spit",
        "Islet",       "Sea Cave",     "Storm Beach", "Lantern Isle", "Last Isle"},
       {"stacks", "stacks", "heart", "stacks", "stacks", "circle"},
       160,
       280,
       6,
       11,
       10,
       14,
       2,
       0,
       true},
      {{"Base Camp",   "Foothills",   "Scree",
        "Switchback",  "Cairn",       "Ridge",
        "Col",         "Glacier",     "Moraine",
        "Crevasse",    "Icefall",     "Snowfield",
        "Cornice",     "Arete",       "Couloir",
        "Tarn",        "High Camp",   "Rockband",
        "Pinnacle",    "Buttress",    "Serac",
        "Bergschrund", "Overhang",    "Chimney",
        "Traverse",    "Headwall",    "False Summit",
        "Windslab",    "Plateau",     "Saddle",
        "Spur",        "Eyrie",       "Sky Ladder",
        "Cloud Line",  "Thin Air",    "Storm Ridge",
        "Last Camp",   "Summit Push", "Top of the World",
        "Summit"},
       {"pyramid", "diamond", "square", "pyramid", "circle", "pyramid", "hourglass"},
       220,
       330,
       8,
       13,
       11,
       14,
       2,
       0,
       false},
  };
  return chapters;
}

// Each of these has a glyph in level_gen.cpp; for a letter without one BuildLayout fails. The 12
// in PlannedLevels is this string's length.
const std::string kLetters = "AHIMOTUVWXYZ";
}  // namespace

const std::vector<std::string>& ChapterNames() {
  // Read at the first call and then kept, so the data folder has to be set before that.
  static const std::vector<std::string> names = ChapterNamesOrNone(Config().dataDir + "/levels");
  return names;
}

std::vector<LevelSpec> PlannedLevels() {
  std::vector<LevelSpec> out;
  int letter = 0;
  for (std::size_t c = 0; c < Chapters().size(); ++c) {
    const Chapter& ch = Chapters()[c];
    const int first = c == 0 ? kHandMade : 0;
    for (int p = first; p < kLevelsPerChapter; ++p) {
      // Names, shapes and the next-layer rhythm follow k, the count of planned levels; the ramp,
      // the breathers and the seed follow p, the place in the chapter. names[k] has no bounds
      // check, so the list needs a name for every planned level.
      const int k = p - first;
      const double t = static_cast<double>(p) / (kLevelsPerChapter - 1);
      // Every fifth level is a breather: smaller, fewer kinds.
      const bool breather = p % 5 == 4;
      LevelSpec s;
      s.name = ch.names[k];
      const std::string& shape = ch.shapes[k % ch.shapes.size()];
      // The counter moves on for letter entries alone and wraps after twelve: chapter 2's
      // thirteenth letter, at k = 28, is A again.
      s.shape.shape =
          shape == "letter" ? "letter:" + std::string(1, kLetters[letter++ % 12]) : shape;
      s.shape.tiles = static_cast<int>(std::lround(ch.tiles0 + (ch.tiles1 - ch.tiles0) * t));
      s.shape.layers = static_cast<int>(std::lround(ch.layers0 + (ch.layers1 - ch.layers0) * t));
      s.similarTiles = static_cast<int>(std::lround(ch.kinds0 + (ch.kinds1 - ch.kinds0) * t));
      if (breather) {
        // Integer division drops the fraction, so 221 tiles become 154.
        s.shape.tiles = s.shape.tiles * 7 / 10;
        s.similarTiles -= 2;
      }
      // Seeds differ from level to level. For figures the remainder by 6 picks the layer pattern:
      // 2000 gives pattern 2, 2001 pattern 3.
      s.shape.seed = 1000 * (c + 1) + p;
      // Even in a scattered chapter, only stacks with an even k lose the mirror: in chapter 4, k =
      // 0 and 4 are scattered, 1 and 3 mirrored.
      s.shape.symmetric = !(ch.scattered && shape == "stacks" && k % 2 == 0);
      // The last of every n levels has it on: with n = 3 that is k = 2, 5, 8 and so on. In chapter
      // 2, k = 14 would have its turn but is a breather, so it stays off.
      s.toCheckNextLayer = ch.nextLayerEvery > 0 && p >= ch.nextLayerFrom && !breather &&
                           k % ch.nextLayerEvery == ch.nextLayerEvery - 1;
      out.push_back(s);
    }
  }
  return out;
}

}  // namespace kelvo::levels
