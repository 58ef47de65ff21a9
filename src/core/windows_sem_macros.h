#pragma once

// windows.h without its min and max macros, which break std::min, std::max
// and numeric_limits in every file that includes it.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif
