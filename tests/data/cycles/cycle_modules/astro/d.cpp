#include "astro/d.h"
#include "a.h"
