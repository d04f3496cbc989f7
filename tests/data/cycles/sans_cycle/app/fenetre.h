#pragma once
#include "sat/orbite.h"
