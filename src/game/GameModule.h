#pragma once

namespace sb {
// Registers the class binding of every game type and each system's report section; call once
// at start-up.
void RegisterGameTypes();
} // namespace sb
