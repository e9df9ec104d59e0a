// The program's name and version, as both programs and the game record give it.
#pragma once

namespace velmar {

constexpr char VersionText[] = "Velmar 0.5";

}  // namespace velmar
