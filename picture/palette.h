// The VGA colour and retrace steps that every fade is made of.
#pragma once

#include <array>
#include <cstdint>

namespace picture {

// The standard colours of the 16 text attributes, six bits each, red, green, blue.
extern const std::array<uint8_t, 48> BaseTextPalette;

// Returns at the start of a vertical retrace; called during a retrace it waits for the next one.
void WaitRetraceStart();

// A computed colour value brought into the DAC's range 0 to 63.
uint8_t ClampDac(int16_t v);

// Text colour i shows BaseTextPalette entry i plus `offset` per component, clamped.
// Does not wait for the retrace: callers call WaitRetraceStart first.
void SetTextPalette(int16_t offset);

}  // namespace picture
