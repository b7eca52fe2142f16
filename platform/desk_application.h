#pragma once
// What every program of the system sets up on its application before its first window:
// Qt's own texts and the calendars in Chinese, and Enter on a focused button pressing it.

void prepareDeskApplication();
