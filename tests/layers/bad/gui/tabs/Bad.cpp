// A tab that parses stakes with the engine's own parser instead of app/.
#include "stakes/StakeInput.h"
