#pragma once
// lowest module
int base();
