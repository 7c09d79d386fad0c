#include "enemies/cross_.h"

bool cross_::crossOn = false;
