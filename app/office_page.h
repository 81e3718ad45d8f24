// The office page of the menu entry 勤怠管理: portelia-office, a program
// installed beside the clock's own, serves the data folder to the browser.
#pragma once
#include "platform/win32/win32.h"

// Starts `portelia-office --open` from the folder of the clock's program
// file, on the data folder (the current folder), and returns without waiting
// for it: it opens the browser itself and runs until it is ended. When it
// can not be started, says so in a message box over `owner` and returns
// false; the clock goes on either way.
bool open_office_page(HWND owner);
