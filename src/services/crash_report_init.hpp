// Starts the crash-report service before the launcher's first frame, with the application id of
// the build, so a crash anywhere later is reported.
#pragma once
#include "engine/core/component.hpp"

namespace GF {

class CrashReportInit : public eng::Component {
 protected:
  void Start() override;
};

}  // namespace GF
