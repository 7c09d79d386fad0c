#include "interaction/DetectObjectThroughRayCast.h"

DetectObjectThroughRayCast* DetectObjectThroughRayCast::instance = nullptr;
bool DetectObjectThroughRayCast::BelzoraActiveImage = false;
