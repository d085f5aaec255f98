#include "common/programinfo.h"
