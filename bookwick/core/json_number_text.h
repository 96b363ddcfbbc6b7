#pragma once
// A real's text form (as json::doubleText gives it) written into a buffer of kDoubleTextRoom chars, for a
// reader that makes many of them and keeps none as a QString. Gives the length; the text is Latin-1.
#include <cstddef>

namespace json {

inline constexpr std::size_t kDoubleTextRoom = 64;
std::size_t doubleTextChars(double d, char* out);

}  // namespace json
