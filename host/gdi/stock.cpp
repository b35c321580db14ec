#include "win16.h"

// Stock objects have fixed handles that are never freed.
#define STOCK_OBJECT_BASE 0x0F00

HGDIOBJ GetStockObject(int object) {
    if (object < WHITE_BRUSH || object > SYSTEM_FONT) return 0;
    return static_cast<HGDIOBJ>(STOCK_OBJECT_BASE + object);
}
