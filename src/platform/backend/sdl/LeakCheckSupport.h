#pragma once
// What the sanitizer build needs to leak-check programs that draw: the GL
// driver (Mesa and the LLVM it compiles shaders with) keeps blocks for the
// life of the process, which are no leaks of ours. The suppression file
// tools/sanitizers/graphics-driver.lsan names the driver's modules; it is
// compiled into every program that links this backend, so they are checked
// with it wherever they run.
namespace platform {

// Marks every loaded module as never to be unloaded. The driver's modules are
// otherwise unloaded at exit, before the leak check, which then finds their
// blocks with stacks that name no module, and no suppression can tell those
// from our own. Does nothing outside the sanitizer build.
void KeepGraphicsDriverLoaded();

}  // namespace platform
