// The campus components' object references are the engine's (engine/core/object_ref.hpp).
#pragma once
#include "engine/core/object_ref.hpp"

namespace GF {

using eng::ObjectRef;
using eng::ReadObjectRef;
using eng::ResolveGroupRef;
using eng::ResolveObjectRef;

}  // namespace GF
