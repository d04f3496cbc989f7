#pragma once
// the header and its source include each other: one module, no cycle
#include "astro/haut.cpp"
