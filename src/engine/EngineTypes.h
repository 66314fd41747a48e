#pragma once

namespace sb {
// Registers the class binding of every engine type; call once at start-up.
void RegisterEngineTypes();
} // namespace sb
