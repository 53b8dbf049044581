// What the standard libraries this game builds with do not all have: the coroutine types
// (libc++ 13, under emscripten, has them only in <experimental/coroutine>), <source_location>
// (absent there: __cpp_lib_source_location tells) and floating-point to_chars/from_chars
// (deleted in libc++ 13). Everything else uses the standard directly.
#pragma once

#if __has_include(<source_location>)
#include <source_location>
#endif

#include <string>
#include <string_view>

#if __has_include(<coroutine>)
#include <coroutine>
namespace vx::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace vx::coro
#else
#include <experimental/coroutine>
namespace vx::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace vx::coro
#endif

namespace vx {

// The shortest decimal text that reads back as the same number ("1", "0.5", "1e+20"), as
// std::to_chars writes it without a format.
std::string ShortestText(float value);
std::string ShortestText(double value);
// Reads the whole of `text` as a decimal double; false on anything left over, or a value
// beyond a double's range (including an underflow).
bool ReadDouble(std::string_view text, double& out);

// The stand-ins used where <charconv> has no floating point, built everywhere so that they are
// tested against it.
namespace compat {
std::string ShortestTextPrintf(float value);
std::string ShortestTextPrintf(double value);
bool ReadDoubleStrtod(std::string_view text, double& out);
}  // namespace compat

}  // namespace vx
