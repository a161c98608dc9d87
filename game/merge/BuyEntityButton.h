#pragma once
// A lobby buy button for one unit kind: buys a level-1 unit for coins onto the first empty
// board slot. The price grows with the number of units of the kind ever bought (the
// preference "{0}BuyCount"). A player who cannot afford the unit after the first level is
// offered two free units for a rewarded advertisement instead.
#include <cstdint>
#include <string>

#include "engine/render/SpriteId.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"
#include "game/data/BalanceTable.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

// The price of the next unit after `boughtCount` purchases: the base price when nothing was
// bought, otherwise base x coefficient^(count + 1), rounded to nearest, halves to even,
// saturating.
int32_t BuyPrice(int32_t basePrice, float priceCoefficient, int32_t boughtCount);

// "FighterBuyCount", "ArcherBuyCount".
std::string BuyCountKey(EntityType type);

class BuyEntityButton : public engine::Component {
 public:
  static constexpr int32_t kDefaultBasePrice = 50;
  static constexpr float kDefaultPriceCoefficient = 1.5f;
  static constexpr engine::Color kGrey{0.5f, 0.5f, 0.5f, 1};
  static constexpr engine::Color kWhite{1, 1, 1, 1};

  EntityType _type = EntityType::Fighter;  // set in the scene
  engine::SpriteId _activeSprite;          // button image while the action is available
  engine::SpriteId _unactiveSprite;        // ... and while it is not
  engine::Text* _priceText = nullptr;
  engine::Image* _img = nullptr;
  engine::GameObject* _activePanel = nullptr;      // affordable
  engine::GameObject* _unactivePanel = nullptr;    // not affordable, no ad offer
  engine::GameObject* _adActivePanel = nullptr;    // ad offer, an ad can be shown now
  engine::GameObject* _adUnactivePanel = nullptr;  // ad offer, no ad can be shown now
  int32_t _basePrice = kDefaultBasePrice;
  int32_t _currentPrice = kDefaultBasePrice;
  float _priceCoefficient = kDefaultPriceCoefficient;

  void Awake() override;
  void Update() override;

  void UpdatePrice();
  void OnBalanceLoaded(const BalanceTable& data);
  // The button's press handler.
  void OnBuy();

  // Whether this frame shows the advertisement offer.
  bool isAdMode() const { return _adMode; }

 private:
  void OnBuyForAd();
  void OnBuyForCoins();
  bool _adMode = false;
};

}  // namespace game
