/*
 * Deals a random colour, shifting the draw by one to skip Empty.
 */
#include "match3/Cell.h"

void Cell::SetRandomTile(int total, engine::Random& rng) {
  cellType = static_cast<Data::TileTypes>(rng.Range(0, total) + 1);
}
