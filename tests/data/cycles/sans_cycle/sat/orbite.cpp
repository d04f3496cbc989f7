#include "sat/orbite.h"
#include "astro/base.h"
