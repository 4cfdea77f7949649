#pragma once
// The size the drawing commands take as "WIDTHxHEIGHT" (--screen, --size):
// 16 to 8192 pixels each way, what the offscreen renderer can make.
#include <string>

// False, leaving `width` and `height` as they were, unless `text` is such a size.
bool ParseScreenSize(const std::string& text, int& width, int& height);
