// The coroutine library's names, from <coroutine> where the C++ library has it. The browser's
// library (libc++ 13) still keeps them in <experimental/coroutine>; the language support is the
// same, so its names stand in under ours.
#pragma once

#if defined(__EMSCRIPTEN__) && !__has_include(<coroutine>)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#include <experimental/coroutine>
#pragma clang diagnostic pop
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#else
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#endif
