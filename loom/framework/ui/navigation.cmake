# Navigation, UI actions register, arrangement, widget style and platform theme.
# Included from CMakeLists.txt; builds loom_ui_navigation over loom_ui.
