// Compiled with what a game file sees: the physics library's header must not be found.
#include "engine/physics/Physics.h"
#include <btBulletCollisionCommon.h>
