#pragma once

// Tool tips appear after 1500 ms and stay 15000 ms; installed once on the application.
void InstallToolTipTiming();

// The "Enable hints" setting: while off, no window shows a tool tip.
void SetToolTipsEnabled(bool enabled);
bool ToolTipsEnabled();
