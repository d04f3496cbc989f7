#include "astro/a.h"
#include "astro/b.h"
#include "astro/c.h"
