#pragma once
// One place that pulls in the GL loader, so every render file sees the same entry points.
#include <epoxy/gl.h>
