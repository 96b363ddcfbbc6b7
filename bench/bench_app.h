// How a page bench opens: its application on the offscreen platform.
#pragma once

#include "bench_kit.h"

#include <QGuiApplication>

namespace bench_kit {

enum class Platform {
  OffscreenUnlessSet,  // a run may name a platform of its own
  Offscreen,           // whatever the run names
};

namespace detail {
// A base made before the application, so the platform is chosen before Qt reads it.
struct PlatformChosen {
  explicit PlatformChosen(Platform p) { p == Platform::Offscreen ? drawOffscreen() : offscreenUnlessSet(); }
};
}  // namespace detail

class PageApp : private detail::PlatformChosen, public QGuiApplication {
 public:
  PageApp(int& argc, char** argv, Platform p = Platform::OffscreenUnlessSet) : PlatformChosen(p), QGuiApplication(argc, argv) {}
};

}  // namespace bench_kit
