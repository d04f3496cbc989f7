#pragma once
#include "astro/haut.h"
#include "QString"
