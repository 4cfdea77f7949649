#pragma once
// The one GL dialect of the engine: OpenGL ES 3.0 (WebGL 2 in the browser).
// Desktop builds reach it through the system's GLES library, with a context
// the backend makes current before any renderer object is created.
#include <GLES3/gl3.h>
