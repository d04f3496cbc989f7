#include "app/w.h"
