// The writable data folder that every test of this program starts with (a temporary one).
#pragma once

namespace eng::test {

// Tests that point the writable folder elsewhere put it back with this.
void UseTestWritableDir();

}  // namespace eng::test
