// One front end reaching sideways into another.
#include "Console.h"
#include "Sheet.h"
