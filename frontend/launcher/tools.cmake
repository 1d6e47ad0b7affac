# The quick snapshot, screenshots and the four tool windows (information,
# settings, controls, audio). Included from frontend/CMakeLists.txt.
# Functions of the launcher and the frame tick that these call
# (SetStatusText, UpdateLauncherState, RefreshPicture) come from the program's
# own libraries at its link.
if(NOT TARGET kvx_frontend_media)
  return()
endif()

set(kvx_tools_dir ${CMAKE_CURRENT_LIST_DIR}/..)

# Quick snapshot file and BMP screenshots of the running game.
add_library(kvx_frontend_capture STATIC
  ${kvx_tools_dir}/host/bmp_image.cpp
  ${kvx_tools_dir}/host/quick_snapshot.cpp
  ${kvx_tools_dir}/host/screenshot.cpp)
target_link_libraries(kvx_frontend_capture PUBLIC kvx_frontend_host kvx_frontend_media kvx_frontend_settings)

# The information, settings, controls and audio settings windows.
add_library(kvx_frontend_tool_windows STATIC
  ${kvx_tools_dir}/launcher/audio_window.cpp
  ${kvx_tools_dir}/launcher/controls_window.cpp
  ${kvx_tools_dir}/launcher/information_window.cpp
  ${kvx_tools_dir}/launcher/settings_window.cpp
  ${kvx_tools_dir}/launcher/tool_window_parts.cpp)
target_link_libraries(kvx_frontend_tool_windows PUBLIC kvx_frontend_globals kvx_frontend_settings kvx_frontend_media
                      kvx_frontend_host)
