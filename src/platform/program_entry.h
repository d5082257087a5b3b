// The seam between the program entry and the application, both sides: each side's entry (main,
// WinMain) readies what the platform needs and then runs the application. The platform only
// declares the run; the application defines it.
#pragma once

namespace platform {

// The whole run of the program; returns the process exit code.
int runApplication();

}  // namespace platform
