// Compiled as the virtual PC's own sources are: its headers and those of the
// layers below it are found, the program's above it are not.
#include "app/program.h"
#include "platform/machine/pc.h"
