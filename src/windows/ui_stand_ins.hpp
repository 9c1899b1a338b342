// Windows that the map opens and closes but that show nothing yet: the mini-games' in-game HUD,
// the exam start transition and the exam result.
#pragma once
#include "framework/windows/ui_base.hpp"

namespace GF {

class UIGamming : public UIBase {};
class UITest : public UIBase {};
class UIExamResult : public UIBase {};

}  // namespace GF
