# The program the Xvfb smoke test starts: a main window with the wait dialog over it, on sdl.
add_executable(display_smoke ${CMAKE_CURRENT_LIST_DIR}/smoke/DisplaySmoke.cpp)
target_link_libraries(display_smoke PRIVATE veltrin_app)
add_dependencies(platform_display_tests display_smoke)
# A desktop that never maps a window, for the test that the program does not wait for it for good.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SMOKE_X11 IMPORTED_TARGET x11)
if(SMOKE_X11_FOUND)
  add_executable(no_map_desktop ${CMAKE_CURRENT_LIST_DIR}/smoke/NoMapDesktop.cpp)
  target_link_libraries(no_map_desktop PRIVATE PkgConfig::SMOKE_X11)
  add_dependencies(platform_display_tests no_map_desktop)
endif()
