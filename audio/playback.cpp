#include "audio/playback.h"

#include "audio/sound_module.h"
#include "platform/win32/win32.h"

void play_tone() { Beep(262, 500); }

void play_wave(const char* name) { PlaySoundA(name, sound_module(), SND_RESOURCE | SND_ASYNC); }
