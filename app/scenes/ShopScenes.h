#pragma once

#include "engine/Engine.h"

class MainMenu;

// The menu's shop: the upgrade panel and the sword shop, the controls on the home page that open
// them, and the menu characters that wear what was bought.
void BuildShop(engine::Engine& e, MainMenu& menu, engine::GameObject& canvas,
               engine::GameObject& home);

// A layer of the home page's backdrop that drifts left for ever; made right after the page's
// own picture, so that everything else is drawn over it.
void BuildDriftingBackdrop(engine::Engine& e, engine::GameObject& home);
