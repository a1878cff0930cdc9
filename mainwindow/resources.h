#pragma once
// The main window's resources: menu 102, accelerator table 130 and the save question's dialog
// template 124, registered with the platform's resource table.

// Registers the three; calling it again does no harm.
void RegisterMainWindowResources();
