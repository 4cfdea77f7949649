#pragma once
// What the sanitizer build needs to leak-check programs that draw: the GL
// driver (Mesa and the LLVM it compiles shaders with) keeps blocks for the
// life of the process, which are no leaks of ours, and so does the sound
// server's client library that SDL loads. The suppression files
// tools/sanitizers/graphics-driver.lsan and sound-server.lsan name those
// modules; they are compiled into every program that links this backend, so
// they are checked with them wherever they run.
namespace platform {

// Marks every loaded module as never to be unloaded. The driver's modules are
// otherwise unloaded at exit, before the leak check, which then finds their
// blocks with stacks that name no module, and no suppression can tell those
// from our own. Does nothing outside the sanitizer build.
void KeepGraphicsDriverLoaded();

}  // namespace platform
