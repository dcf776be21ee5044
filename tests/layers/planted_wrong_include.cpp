// Compiled as the virtual PC's own sources are: its headers and those of the
// layers below it are found, the program's above it are not.
#include "platform/machine/pc.h"
#include "app/program.h"
