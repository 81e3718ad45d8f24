// Where the sound finds its waves: the module whose WAVE resources
// play_wave plays. Declared here, where the sound needs it, and defined at
// link time by the program shell (app/: the module WinMain was given) or by
// a test with a module of its own.
#pragma once
#include "platform/win32/win32.h"

HINSTANCE sound_module();
