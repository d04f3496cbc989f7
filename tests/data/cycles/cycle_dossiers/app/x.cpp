#include "sky/y.h"
