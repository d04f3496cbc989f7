#include "astro/b.h"
