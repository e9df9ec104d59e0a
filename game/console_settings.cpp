// The console program's settings from its command line, and the frame style
// settled by where standard output goes.
#include "game/console_settings.h"

#include "core/io.h"

namespace velmar {

ConsoleSettings ConsoleOptions;

void SettleFrameStyle() {
  if (ConsoleOptions.Frame == FrameStyle::Auto) {
    ConsoleOptions.Frame = OutputIsUtf8Terminal() ? FrameStyle::Utf8 : FrameStyle::Byte;
  }
}

}  // namespace velmar
