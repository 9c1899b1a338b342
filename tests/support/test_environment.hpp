// The writable data folder that every test program starts with: a temporary one of its own, so
// no test writes into the player's real folder of the game. Every test program also runs with the
// strict error policy (engine/core/error_policy.hpp): a throw out of a component's hook fails the
// test; eng::NonStrictScope turns that off where a test checks the lenient path.
#pragma once

namespace eng::test {

// Points the writable folder back at this program's temporary folder, emptied. Fixtures call it
// so each test starts clean; tests that point the folder elsewhere put it back with it.
void UseTestWritableDir();

}  // namespace eng::test
