// The finish line of the start-up benchmarks: the first message box on screen.
#pragma once

class QApplication;

namespace kelu::bench {

// Watches app's events. Once the X server has exposed the window of a message box and the box
// has drawn itself, makes one round trip to the server, so that it has handled the box's map and
// picture too, and ends the process at once: the figure is the start, not the teardown.
void ExitWhenMessageBoxOnScreen(QApplication &app);

} // namespace kelu::bench
