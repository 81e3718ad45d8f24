// The program's module instance, kept from start-up for the whole run: the
// window class, the menu, the dialog template and the wave sounds come from
// it. Set by WinMain; read by the main window and the sound.
#pragma once
#include "platform/win32/win32.h"

extern HINSTANCE app_instance;
