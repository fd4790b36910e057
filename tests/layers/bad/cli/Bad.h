// A command that computes a view itself instead of asking the views service.
#pragma once
#include "views/Layout.h"
