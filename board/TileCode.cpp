#include "board/TileCode.h"
