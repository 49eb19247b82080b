#include "recharge/KAVFirstPayOrNot.h"
