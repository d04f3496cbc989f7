#pragma once
#include "astro/d.h"
