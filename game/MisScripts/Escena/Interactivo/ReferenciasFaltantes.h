// Scene wiring the story's objects need but scene data may leave out. Each component checks
// its references once and says in one WARN line which are missing; the operations then skip
// the missing parts instead of failing.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

namespace locura {
class Component;
}

/// Warns once, naming `who`'s class, object and every field of `fields` whose flag is false
/// ("ScreamerTV en Pantalla: faltan referencias: Display, audioScreen"). Returns true when
/// nothing is missing.
bool ComprobarReferencias(const locura::Component& who,
                          std::initializer_list<std::pair<const char*, bool>> fields);
