#pragma once

// The program's names: its title, and where the settings store keeps its
// values. The tests use the same names.

namespace identity {

// The main window's title, and its warnings'.
inline constexpr char kTitle[] = "Ventorium Tool";
// The settings store's organisation and application, and the section that
// holds the window placement.
inline constexpr char kOrganisation[] = "Ventorium";
inline constexpr char kApplication[] = "Ventorium";
inline constexpr char kSettingsSection[] = "Settings";
// The desktop finds the program's entry and icon by this.
inline constexpr char kDesktopFileName[] = "ventorium";

} // namespace identity
