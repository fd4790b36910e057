// What a front end may include: app/, the listed data-type headers, and its
// own folders (models/ is the desktop program's, not the engine's model/).
#pragma once
#include "QtUiHooks.h"
#include "app/StakesService.h"
#include "dialogs/StakeDialog.h"
#include "model/Format.h"
#include "models/StakesModel.h"
#include "stakes/StakeRecord.h"
