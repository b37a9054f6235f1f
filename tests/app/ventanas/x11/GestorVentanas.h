#pragma once
// A window manager (Openbox) on the test's X display for as long as the
// object lives: it frames, places and maximizes windows as a desktop does,
// which a bare virtual display never does. Started as a child process of the
// test and ended with it; `activo()` once it manages the display.

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#ifdef VRK_CLIC_X
#include "ClicX.h"
#endif

namespace manox {

class GestorVentanas {
 public:
  GestorVentanas() {
#if defined(VRK_CLIC_X) && defined(OPENBOX_EXE)
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    // One already managing the display (a desktop) serves as well.
    if ((activo_ = hayGestorDeVentanas())) return;
    proceso_.setProgram(QStringLiteral(OPENBOX_EXE));
    proceso_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proceso_.setStandardOutputFile(QProcess::nullDevice());
    proceso_.start();
    activo_ = proceso_.waitForStarted(10000) && QTest::qWaitFor([] { return hayGestorDeVentanas(); }, 30000);
#endif
  }
  ~GestorVentanas() {
    if (proceso_.state() == QProcess::NotRunning) return;
    proceso_.terminate();
    if (!proceso_.waitForFinished(10000)) {
      proceso_.kill();
      proceso_.waitForFinished(10000);
    }
  }
  GestorVentanas(const GestorVentanas&) = delete;
  GestorVentanas& operator=(const GestorVentanas&) = delete;

  bool activo() const { return activo_; }

 private:
  QProcess proceso_;
  bool activo_ = false;
};

}  // namespace manox
