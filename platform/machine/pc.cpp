/*
 * One pointer names the current machine; guards save and restore it, so they must nest.
 */
#include "platform/machine/pc.h"

namespace platform {

namespace {
Machine* installed = nullptr;
}

Machine& Pc() { return *installed; }

PcInstall::PcInstall(Machine& machine) : previous_(installed) { installed = &machine; }

PcInstall::~PcInstall() { installed = previous_; }

}  // namespace platform
