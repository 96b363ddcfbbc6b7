#include "screens/theme/app_colors.h"
