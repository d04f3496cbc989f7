#include "astro/e.cpp"
#include "astro/a.h"
