/*
 * Sets the log switch once, at Start: off in a device build, the scene's flag in the Linux editor,
 * and left as it was on any other platform.
 */
#include "ads/LoggerSettings.h"

#include "platform/app/app.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace Vantrel {

#if defined(BELZORA_DEVICE_BUILD) && BELZORA_DEVICE_BUILD
bool LoggerSettings::deviceBuild = true;
#else
bool LoggerSettings::deviceBuild = false;
#endif

void LoggerSettings::Start() {
  if (deviceBuild) bz::Log::setEnabled(false);
  else if (bz::App::platform() == bz::RuntimePlatform::LinuxEditor) bz::Log::setEnabled(logsEnabledInEditor);
}

}  // namespace Vantrel

using Vantrel::LoggerSettings;
BZ_COMPONENT_NAMED(LoggerSettings, "Vantrel.LoggerSettings") {
  t.field("logsEnabledInEditor", &LoggerSettings::logsEnabledInEditor);
}
