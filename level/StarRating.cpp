/*
 * Copies the battle's current rating onto the star pictures, touching them only when it changes.
 */
#include "level/StarRating.h"

#include "engine/Ui.h"
#include "level/BattleView.h"

void StarRating::LateUpdate() {
  const GameManager* gm = battleController ? BattleView::On(*battleController) : nullptr;
  // Without a controller or an initialized battle the rating is 0, which hides the stars.
  const int rating = gm && BattleView::Initialized(*gm) ? BattleView::Read(*gm).stars : 0;
  if (rating == shown_) return;
  shown_ = rating;
  Show(stars, rating > 0);
  for (int i = 0; i < Rewards::kMaxStars; ++i)
    if (engine::Image* star = Stars[static_cast<std::size_t>(i)])
      star->sprite = i < rating ? Filled : Empty;
}

void StarRating::Reflect(engine::Reflection& r) {
  r.Value("Shown", [this] { return shown_; });
}
