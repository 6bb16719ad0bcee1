// The one settings object of the internet layer.
#include "platform/net/NetSettings.h"

TNetSettings& NetSettings() {
  static TNetSettings settings;
  return settings;
}
