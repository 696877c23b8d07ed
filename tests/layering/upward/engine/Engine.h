// The engine reaching up into the shared layer.
#include "Sheet.h"
