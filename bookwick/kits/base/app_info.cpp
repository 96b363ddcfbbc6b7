#include "kits/base/app_info.h"
