#pragma once
// With WINDOW_SHOTS set to a folder, a window test writes a picture of a window there as
// <name>.png, for a look at the layout without a screen.

class QWidget;

void saveWindowShot(QWidget& widget, const char* name);
