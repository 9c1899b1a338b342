// What the ads bridge asks of the layers above it, wired when the app root is created.
#include "framework/hub/facade.hpp"
#include "framework/hub/msg.hpp"
#include "framework/startup/client.hpp"
#include "framework/windows/ui_toast.hpp"
#include "services/union.hpp"

namespace GF {

void Client::InstallServiceHost() {
  Union::Host host;
  host.ready = [] { Client::Ready(0); };
  host.showToast = [](const std::string& key) {
    if (UIToast::Instance) UIToast::Instance->ShowToast(key, 0, true);
  };
  host.playAds = [](bool playing) { MVC::Facade::getInstance().SendNotification(MSGLiteral::PlayAds, playing); };
  Union::SetHost(std::move(host));
}

}  // namespace GF
