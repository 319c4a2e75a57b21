#include "core/cubit.h"
