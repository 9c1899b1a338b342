// Widget paths are object paths: the finders live in the engine core.
#pragma once
#include "engine/core/object_path.hpp"
