// Compiled as the virtual PC's own sources are: its headers and those of the
// layers below it are found, the program's above it are not. The machine's
// header comes first, so a missing include root fails on it instead.
// clang-format off
#include "platform/machine/pc.h"
#include "app/program.h"
// clang-format on
