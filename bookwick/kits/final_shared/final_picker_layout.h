#pragma once
// Whether a window gets the period picker's dialog or its sheet. The layout rules inside the picker belong to
// its state, which decides everything it shows.

namespace final_picker_layout {

// Windows from this width get the dialog; narrower ones the bottom sheet.
inline constexpr double kDialogFromWidth = 600;
inline constexpr double kDialogWidth = 480;
inline constexpr double kDialogHeightShare = 0.88;

inline bool useSheet(double windowWidth) { return windowWidth < kDialogFromWidth; }

}  // namespace final_picker_layout
