#include "app/app_instance.h"

#include "audio/sound_module.h"

HINSTANCE app_instance;

HINSTANCE sound_module() { return app_instance; }
