#pragma once

class QMainWindow;

// With PARVANE_SCREENSHOT_DIR set in the environment (scripts/screenshot sets
// it), the window photographs itself and its question dialogs into that folder
// a few seconds after it was first shown, then quits. Without it, nothing.
void ArmScreenshotHook(QMainWindow& window);
