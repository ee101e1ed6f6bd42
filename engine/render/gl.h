#pragma once
// The one place that includes the OpenGL ES 2.0 headers. Only ES 2 entry points are used, even
// where the driver hands back a newer context, so the code stays correct on the ES 2 target.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
