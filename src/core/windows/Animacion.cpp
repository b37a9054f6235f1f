/*
 * Draws a ring of dots and, while its timer runs, advances the bright one by a frame at each tick
 * and asks for a repaint.
 */
#include "core/windows/Animacion.h"

#include <QPainter>
#include <cmath>

Animacion::Animacion(QWidget* parent) : QWidget(parent) {
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, [this] {
    frame_ = (frame_ + 1) % kFrames;
    update();
  });
}

void Animacion::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double side = std::min(width(), height());
  const QPointF centre(width() / 2.0, height() / 2.0);
  const double ring = side * 0.36;
  const double dot = side * 0.09;
  const QColor base(0, 0, 128);
  for (int i = 0; i < kFrames; ++i) {
    // The dot of the current frame is solid; the ones behind it fade.
    const int age = (frame_ - i + kFrames) % kFrames;
    QColor c = base;
    // With frame_ 2, dot 0 has age 2 and alpha 0.76; ages 8 and 9 stop at 0.15. When stopped, the
    // other dots share 0.25.
    c.setAlphaF(running() || age == 0 ? std::max(0.15, 1.0 - age * 0.12) : 0.25);
    const double angle = 2 * M_PI * i / kFrames - M_PI / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(centre + QPointF(ring * std::cos(angle), ring * std::sin(angle)), dot, dot);
  }
}
