/*
 * Shows one board's best scores and the player's rank in text nodes that a template supplies. The
 * registered builder collects and checks those nodes, Start blanks them and asks GameServices for
 * entries, and the callback fills them when the reply comes. The back key and the close button
 * both end in Close, which destroys the screen's object.
 */
#include "platform/services/leaderboard_screen.h"

#include "platform/services/game_services.h"
#include "platform/ui/ui_template.h"

namespace kelvo {

void LeaderboardScreen::Start() {
  GameServices* services = GameServices::Instance;
  for (Text* row : rows) row->text.clear();
  for (Text* score : scores) score->text.clear();
  if (rankText) rankText->text.clear();
  if (!services || loading_) return;
  // Set before the call, so that a reply delivered inside LoadScores still leaves it false.
  loading_ = true;
  services->LoadScores(
      board, static_cast<int>(rows.size()),
      [this, life = std::weak_ptr<char>(life_)](std::vector<LeaderboardEntry> top,
                                                std::optional<LeaderboardEntry> player) {
        // Must come before any member is touched: `this` dangles once life_ is gone.
        if (life.expired()) return;
        loading_ = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
          // With 10 rows and 3 entries, rows 3 to 9 are blanked.
          const bool filled = i < top.size();
          rows[i]->text = filled ? std::to_string(top[i].rank) + ".  " + top[i].playerName : "";
          scores[i]->text = filled ? std::to_string(top[i].score) : "";
        }
        // Follows the loop, which has just blanked row 0.
        if (top.empty() && !rows.empty()) rows[0]->text = emptyText;
        if (rankText)
          rankText->text = player ? "Your rank: " + std::to_string(player->rank) + "   " +
                                        std::to_string(player->score)
                                  : "You have no score yet";
      });
}

void LeaderboardScreen::Update() {
  if (engine().input().GetKeyDown(Key::Back)) Close();
}

void LeaderboardScreen::Close() {
  gameObject().SetActive(false);
  engine().Destroy(&gameObject());
}

void RegisterGameServicesComponents(ComponentRegistry& registry) {
  // Fields: rows (text nodes), scores (a text node for each row), rankText, closeButton.
  registry.Register("LeaderboardScreen", [](ComponentContext& c) {
    auto& screen = c.object().AddComponent<LeaderboardScreen>();
    for (GameObject* row : c.Nodes("rows")) {
      Text* text = row->GetComponent<Text>();
      if (!text) throw TemplateFault{"a row of 'rows' has no text"};
      screen.rows.push_back(text);
    }
    screen.scores = c.NodeComponents<Text>("scores");
    // The reply's loop indexes scores by row number, so a shorter list would be read past its end.
    if (screen.scores.size() != screen.rows.size())
      throw TemplateFault{"'scores' must name a text for every row"};
    screen.rankText = &c.NodeComponent<Text>("rankText");
    EnsureButton(c.Node("closeButton")).onClick.Add([&screen] { screen.Close(); });
  });
}

}  // namespace kelvo
