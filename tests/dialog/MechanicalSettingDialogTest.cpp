#include "Dialog/MechanicalSettingDialog.h"
#include "DialogTestSupport.h"
