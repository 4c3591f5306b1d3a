#include "combat/PcControl.h"

float PcControl::tempHealth = 0;

void PcControl::Reflect(engine::Reflection& r) {
  r.Field("AttackPower", AttackPower);
  r.Field("Health", Health);
  r.Field("Defence", Defence);
  r.Field("tempHealth", tempHealth);
  r.Operation("SetHealthDamage", [this](const nlohmann::json& j) {
    if (j.is_number()) SetHealthDamage(j.get<float>());
  });
  r.Operation("Attack", [this] { Attack(); });
  r.Operation("HeavyAttack", [this] { HeavyAttack(); });
  r.Operation("Damage", [this] { Damage(); });
}
