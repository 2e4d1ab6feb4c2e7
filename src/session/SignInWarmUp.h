#pragma once

// What the screens after the sign-in need, made ready while the user signs in: the worker pool's
// threads, the home pages' and the charts' fonts (loaded on the GUI thread, one per idle turn of
// its event loop), the home pages' pictures (rendered on a worker) and the fonts of their drawn
// maps (on the thread that draws them). Each screen of the sign-in starts it once its first frame
// is drawn; only the first start of a run does anything.
namespace SignInWarmUp {
void start();
}
