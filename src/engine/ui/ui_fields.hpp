// Widgets read their template fields (2D vectors, colours, names from a list) through the one
// set of readers in engine/core; this header stays so widget sources name what they use.
#pragma once
#include "engine/core/field_readers.hpp"
