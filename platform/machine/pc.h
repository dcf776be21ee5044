// The program reaches its machine through one accessor, as DOS code reaches its
// hardware. A host installs the machine at start; tests install a fresh one each.
#pragma once

#include "platform/machine/machine.h"

namespace platform {

Machine& Pc();

// Installs `machine` as Pc() for the guard's lifetime.
class PcInstall {
 public:
  explicit PcInstall(Machine& machine);
  ~PcInstall();
  PcInstall(const PcInstall&) = delete;
  PcInstall& operator=(const PcInstall&) = delete;

 private:
  Machine* previous_;
};

}  // namespace platform
