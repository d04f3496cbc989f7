#pragma once
#include "astro/base.h"
