// The program's module instance, kept from start-up for the whole run: the
// window class, the menu, the dialog template and the wave sounds come from
// it. Set by WinMain; read by the main window, and handed to the sound as
// its sound_module() (audio/sound_module.h).
#pragma once
#include "platform/win32/win32.h"

extern HINSTANCE app_instance;
