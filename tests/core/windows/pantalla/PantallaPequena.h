#pragma once
// The small screen this program runs on: narrower than the progress window
// centred over a narrow owner would need.

inline constexpr int kAnchoPantalla = 900;
inline constexpr int kAltoPantalla = 560;
