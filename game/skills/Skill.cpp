/*
 * Gives passive skills a per-level value list whose length also sets the level cap, with a neutral
 * 1 for a level outside the list.
 */
#include "game/skills/Skill.h"

namespace game {

ValueSkillPassive::ValueSkillPassive(SkillType type, std::vector<float> defaults) : SkillPassive(type) {
  SetMultiplier(defaults);
}

float ValueSkillPassive::GetMultiplier() const {
  int32_t i = currentLevel() - 1;
  if (i < 0 || static_cast<size_t>(i) >= _values.size()) return 1.0f;
  return _values[static_cast<size_t>(i)];
}

void ValueSkillPassive::SetMultiplier(const std::vector<float>& values) {
  _values = values;
  maxLevel = static_cast<int32_t>(values.size());
}

}  // namespace game
