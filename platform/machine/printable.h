// Text from outside (file names, archive entry names) made safe to show in a terminal.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` safe for a terminal: valid UTF-8 stays as it is; control characters
// (00h-1Fh, 7Fh, and the C1 controls 80h-9Fh that many terminals take as
// commands, raw or UTF-8 encoded) and bytes that are no UTF-8 are written as \xHH.
// Newlines and NUL bytes of names are escaped too, so a name is shown whole.
std::string Printable(std::string_view text);

}  // namespace platform
