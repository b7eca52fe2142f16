#pragma once
// What every program of the system sets up on its application before its first window:
// Qt's own texts and the calendars in Chinese, Enter on a focused button pressing it, and the
// wait cursor while a write waits for another program's write lock.

void prepareDeskApplication();
