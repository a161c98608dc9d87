/*
 * Chooses a simulated player's next move from one Observation, as at most one press or drag, or
 * nothing when it is better to wait. Panels over the game are dealt with first, then the result
 * screen, fight or lobby by its own rules. Nothing here touches the game: whatever must last
 * between looks is kept in PolicyMemory, which the caller passes to each call along with a rising
 * frame number.
 */
#include "app/sim/Policy.h"

namespace app::sim {

namespace {

constexpr int kTopLevel = 10;
constexpr int64_t kClaimPatienceFrames = 60;  // a claimed wheel that pays nothing is declined
constexpr int64_t kSkillPressGap = 30;        // frames between two skill casts
constexpr int64_t kLobbySettleFrames = 10;    // a player looks at the lobby before acting
const char* const kBuyButtons[2] = {"BuyFighterButton", "BuyArcherButton"};
const char* const kBonusButtons[2] = {"BonusFighterButton", "BonusArcherButton"};

std::vector<std::string> Press(const std::string& name) { return {"press " + name}; }

int EmptySlots(const Observation& o) {
  int n = 0;
  for (const Observation::Unit& u : o.board) n += u.present ? 0 : 1;
  return n;
}

int LevelOneCount(const Observation& o, int type) {
  int n = 0;
  for (const Observation::Unit& u : o.board) n += u.present && u.type == type && u.level == 1 ? 1 : 0;
  return n;
}

bool CanWatch(const Policy& p, const Observation& o) { return p.watchesAds && o.rewardedReady && o.canUseRewardAd; }

std::vector<std::string> SkillOffer(const Policy& p, const Observation& o) {
  for (int i = 0; i < 3; ++i) {
    std::string card = "SkillCard" + std::to_string(i);
    // The first acceptable card from the left is taken; the cards are not compared.
    if (!o.Usable(card)) continue;
    // A card that needs an advertisement is taken only by a player who watches them (and
    // is gained without one while an advertisement is already in flight).
    if (o.cardIsReward[static_cast<size_t>(i)] && !p.watchesAds) continue;
    return Press(card);
  }
  if (o.Usable("SkillNoThanksButton")) return Press("SkillNoThanksButton");
  return {};
}

std::vector<std::string> ResultScreen(const Policy& p, const Observation& o, PolicyMemory& m, int64_t frame) {
  // Runs once per result screen, as Lobby clears the flag, so a claim from an earlier fight does
  // not block this one.
  if (!m.resultSeen) {
    m.resultSeen = true;
    m.claimFrame = -1;
  }
  if (o.Usable("NextButton")) return Press("NextButton");
  if (o.Usable("ReplayButton")) return Press("ReplayButton");
  if (m.claimFrame < 0 && o.Usable("ClaimButton") && CanWatch(p, o)) {
    m.claimFrame = frame;
    return Press("ClaimButton");
  }
  // After a claim at frame 1000 this waits until frame 1061; without a claim it presses at once.
  if (o.Usable("NoThanksButton") && (m.claimFrame < 0 || frame - m.claimFrame > kClaimPatienceFrames))
    return Press("NoThanksButton");
  return {};
}

std::vector<std::string> Lobby(const Policy& p, const Observation& o, PolicyMemory& m, int64_t frame) {
  m.resultSeen = false;
  // The buttons show their looks for this lobby visit once it has settled.
  if (!o.Shown("LobbyPanel")) {
    m.lobbySince = -1;
    return {};
  }
  if (m.lobbySince < 0) m.lobbySince = frame;
  // A lobby first seen at frame 500 is acted on from frame 510, and only while the board accepts
  // moves.
  if (frame - m.lobbySince < kLobbySettleFrames || !o.boardReady) return {};
  int from = 0, to = 0;
  if (BestMerge(o, from, to)) return {"drag " + std::to_string(from) + " " + std::to_string(to)};

  const int empty = EmptySlots(o);
  for (int k = 0; k < 2; ++k)
    if (empty > 0 && o.Usable(kBonusButtons[k]) && CanWatch(p, o)) return Press(kBonusButtons[k]);

  if (empty > 0) {
    int pick = -1;
    for (int k = 0; k < 2; ++k) {
      if (!o.Usable(kBuyButtons[k]) || o.adOffer[k] || o.price[k] > o.money) continue;
      if (p.savesForMerges) {
        // A purchase that completes a pair, or enough coins for a whole pair.
        bool pairs = LevelOneCount(o, k) % 2 == 1;
        // Asks for 2.5 times the price in whole numbers: at a price of 100, 250 coins are enough
        // (500 >= 500) and 249 are not.
        bool both = empty >= 2 && o.money * 2 >= o.price[k] * 5;
        if (!pairs && !both) continue;
      }
      // The cheaper type wins, and equal prices keep the Fighter.
      if (pick < 0 || o.price[k] < o.price[pick]) pick = k;
    }
    if (pick >= 0) return Press(kBuyButtons[pick]);
    // At most one such offer is taken before each fight; starting the fight clears the flag.
    if (!m.usedBuyAdOffer && empty >= 2 && CanWatch(p, o)) {
      for (int k = 0; k < 2; ++k) {
        if (o.adOffer[k] && o.Usable(kBuyButtons[k])) {
          m.usedBuyAdOffer = true;
          return Press(kBuyButtons[k]);
        }
      }
    }
  }
  if (!m.usedChest && o.Usable("ChestButton") && CanWatch(p, o)) {
    m.usedChest = true;
    return Press("ChestButton");
  }
  if (o.Usable("StartFightButton")) {
    m.usedBuyAdOffer = false;
    m.lobbySince = -1;
    return Press("StartFightButton");
  }
  return {};
}

}  // namespace

// An unknown name returns false and leaves out untouched.
bool FindPolicy(const std::string& name, Policy& out) {
  if (name == "greedy") out = {"greedy", true, false};
  else if (name == "frugal") out = {"frugal", false, false};
  else if (name == "hoarder") out = {"hoarder", true, true};
  else return false;
  return true;
}

bool BestMerge(const Observation& o, int& from, int& to) {
  int bestLevel = 0;
  for (int a = 0; a < 15; ++a) {
    const Observation::Unit& ua = o.board[static_cast<size_t>(a)];
    // Only a level above the best so far is considered, so the highest pair wins and the first one
    // found wins a tie. With level 2 on slots 0 and 4 and level 3 on 1 and 7, the answer is from 7
    // to 1. Without a pair, from and to keep their values.
    if (!ua.present || ua.level >= kTopLevel || ua.level <= bestLevel) continue;
    for (int b = a + 1; b < 15; ++b) {
      const Observation::Unit& ub = o.board[static_cast<size_t>(b)];
      if (ub.present && ub.type == ua.type && ub.level == ua.level) {
        bestLevel = ua.level;
        from = b;
        to = a;
        break;
      }
    }
  }
  return bestLevel > 0;
}

std::vector<std::string> Decide(const Policy& p, const Observation& o, PolicyMemory& m, int64_t frame) {
  // Panels over the game come first, whatever the state.
  if (o.Shown("SkillOfferPanel")) return SkillOffer(p, o);
  // While its button cannot be used, this panel does not hold things up and the rules below still
  // apply; the skill offer and bonus panels wait instead.
  if (o.Shown("CardInfoPanel") && o.Usable("CardInfoButton")) return Press("CardInfoButton");
  if (o.Shown("BonusEntityPanel")) {
    if (CanWatch(p, o) && o.Usable("BonusGetItButton")) return Press("BonusGetItButton");
    if (o.Usable("BonusNoThanksButton")) return Press("BonusNoThanksButton");
    return {};
  }
  if (o.Shown("SettingsPanel") && o.Usable("SettingsCloseButton")) return Press("SettingsCloseButton");
  if (o.Shown("CollectionPanel") && o.Usable("CollectionCloseButton")) return Press("CollectionCloseButton");

  if (o.state == "Result") return ResultScreen(p, o, m, frame);
  if (o.state == "Fight") {
    // Half a second passes between casts, and the lowest-numbered usable skill goes first.
    if (frame - m.lastSkillPress < kSkillPressGap) return {};
    for (int i = 0; i < 6; ++i) {
      std::string button = "SkillButton" + std::to_string(i);
      if (o.Usable(button)) {
        m.lastSkillPress = frame;
        return Press(button);
      }
    }
    return {};
  }
  if (o.state == "Lobby") return Lobby(p, o, m, frame);
  return {};
}

}  // namespace app::sim
