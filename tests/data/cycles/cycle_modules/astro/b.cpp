#include "astro/b.h"
#include "astro/a.h"
