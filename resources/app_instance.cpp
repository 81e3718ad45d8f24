#include "resources/app_instance.h"

HINSTANCE app_instance;
