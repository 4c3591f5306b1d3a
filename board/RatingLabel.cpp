/*
 * Enables the Text only while the Animator on the same object holds "State" 1; lacking either, it
 * does nothing.
 */
#include "board/RatingLabel.h"

#include "engine/Animation.h"
#include "engine/Ui.h"

void RatingLabel::LateUpdate() {
  auto* text = gameObject().GetComponent<engine::Text>();
  auto* animator = gameObject().GetComponent<engine::Animator>();
  if (text && animator) text->enabled = animator->GetInteger("State") == 1;
}
