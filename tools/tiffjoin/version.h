#pragma once

// CMake reads the version from this line (TIFFJOIN_VERSION), so keep its shape.
#define TIFFJOIN_VERSION "1.1"
