/*
 * Defines base(). Its only includes are its own header and a standard header, so it pulls in no
 * other module.
 */
#include "astro/base.h"
#include <cmath>
// Returns the constant 1, with no inputs or side effects.
int base() { return 1; }
